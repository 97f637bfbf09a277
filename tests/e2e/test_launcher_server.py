"""test_launcher_server.py: the launcher's own local server serves what a newcomer needs: the terms
agreement for a Korean-language player, and the more-games catalogue with its pictures."""
import os
import time
import unittest

from harness import EVENT_WAIT_SECONDS, scratch
from session import Session
from shots import keep

KOREAN = "1"
CATALOGUE_REQUESTS = 2 + 6 + 14  # two documents, the six frame pictures, the icons
MORE_BUTTON = "tap 240 131"
DAILY_GIFT_TAP = "tap 240 226"


class LauncherServer(unittest.TestCase):
    def setUp(self):
        # The local server keeps its database under XDG_DATA_HOME: a fresh one per test.
        self.old = os.environ.get("XDG_DATA_HOME")
        os.environ["XDG_DATA_HOME"] = scratch("drelvan-xdg-")
        self.addCleanup(self.restore)

    def restore(self):
        if self.old is None:
            os.environ.pop("XDG_DATA_HOME", None)
        else:
            os.environ["XDG_DATA_HOME"] = self.old

    def answered(self, game, count, path_part=""):
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while time.monotonic() < deadline:
            done = [e for e in game.of("http") if path_part in e.get("url", "")]
            if len(done) >= count:
                return done
            game.frames(1)
            time.sleep(0.01)
        raise AssertionError(f"only {len(game.of('http'))} answers arrived: {game.of('http')}")

    def test_a_korean_player_on_a_fresh_data_dir_sees_the_terms_agreement(self):
        game = Session("--lang", KOREAN, "--nation", "KR", launcher_server=True)
        self.addCleanup(game.close)
        game.frames(5)
        self.assertEqual(game.of("scene")[0]["name"], "AgreeLayer")
        policy = self.answered(game, 1)
        self.assertEqual(policy[0]["status"], 200)
        keep(game.shot("agreement.png"))

    def test_the_catalogue_shows_our_games_with_their_pictures(self):
        game = Session("--consent-delay", "30", "--nation", "KR", launcher_server=True)
        self.addCleanup(game.close)
        answers = self.answered(game, CATALOGUE_REQUESTS)
        self.assertTrue(all(e["status"] == 200 for e in answers), answers)
        game.frames(2)
        game.send("wait 31")
        game.frames(40)
        if game.scene() != "MoreScene":  # the automatic show comes one time in ten
            self.assertEqual(game.scene(), "MainScene")
            game.send(DAILY_GIFT_TAP)
            game.frames(10)
            game.send(MORE_BUTTON)
            game.frames(40)
        self.assertEqual(game.scene(), "MoreScene")
        stored = os.listdir(game.data_dir)
        self.assertEqual(len([n for n in stored if n.startswith("icon_") and n.endswith(".png")]), 14)
        picture = keep(game.shot("catalogue.png"))
        self.assertGreater(len(set(picture.resize((48, 80)).getdata())), 40, "the screen shows pictures")


if __name__ == "__main__":
    unittest.main()
