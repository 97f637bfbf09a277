"""test_services.py: the game services through the real programs: a signed-in game's score and
achievement last across restarts and show on the server's page; a snapshot moves between two data
directories of one player and a stale write is refused; the launcher's local server serves the terms
agreement and the catalogue; a score and snapshot the server could not take reach it later."""
import json
import os
import socket
import stat
import time
import unittest
import urllib.request

from chromium import dom, screenshot
from harness import EVENT_WAIT_SECONDS, scratch
from services import CutProxy, Server, free_port
from services_game import ANIMAL, FOOD, Game
from session import Session
from shots import keep

ACCOUNT = "services-account.json"


def get_json(base, path):
    with urllib.request.urlopen(base + path, timeout=10) as answer:
        return json.load(answer)


class GameServices(unittest.TestCase):
    def start_server(self, data, *options):
        server = Server("--no-bot", "--data-dir", data, *options)
        self.addCleanup(server.close)
        return server

    def test_a_signed_in_score_and_achievement_outlast_restarts_and_show_on_the_page(self):
        server_data = scratch("drelvan-services-data-")
        device = scratch("drelvan-device-")
        server = self.start_server(server_data)
        game = Game(server, device, "Ana")
        game.to_menu()
        game.play_word(FOOD)
        game.close()
        base = "http://" + server.address
        self.assertEqual(server.close(), 0)

        # The key is kept for the next start, readable by the user alone, and never logged.
        account_file = os.path.join(device, ACCOUNT)
        self.assertEqual(stat.S_IMODE(os.stat(account_file).st_mode), 0o600)
        with open(account_file, encoding="utf-8") as f:
            account = json.load(f)
        with open(game.session.log_path, encoding="utf-8") as f:
            self.assertNotIn(account["keys"].split(",")[0], f.read())
        with open(server.log_path, encoding="utf-8") as f:
            self.assertNotIn(account["keys"].split(",")[0], f.read())

        server = self.start_server(server_data)
        base = "http://" + server.address
        game = Game(server, device, "Ana")
        game.session.frames(95)
        game.play_word(ANIMAL)
        game.close()
        for board in (20, 21):
            top = get_json(base, "/api/leaderboards/%d" % board)["top"]
            self.assertEqual([(e["name"], e["score"], e["player"]) for e in top], [("Ana", 9, account["player"])])
        self.assertEqual(get_json(base, "/api/leaderboards/26")["top"][0]["player"], account["player"])

        player_page = f"{base}/player/{account['player']}"
        page = dom(player_page)
        self.assertIn('<tr class="unlocked" id="achievement-first-stars">', page)
        self.assertIn("Ana", page)
        shot = screenshot(player_page, os.path.join(game.session.work, "player-page.png"))
        picture = keep(shot)
        self.assertGreater(len(set(picture.resize((90, 110)).getdata())), 20, "the page drew something")
        front = dom(base + "/")
        self.assertIn('href="/player/%d">Ana</a>' % account["player"], front)
        screenshot(base + "/", os.path.join(game.session.work, "front-page.png"))

    def test_a_snapshot_moves_to_a_second_device_and_a_stale_write_is_merged_not_applied(self):
        server = self.start_server(scratch("drelvan-services-data-"))
        first_dir, second_dir = scratch("drelvan-device-a-"), scratch("drelvan-device-b-")
        first = Game(server, first_dir, "Bo")
        first.to_menu()
        first.wait_signed_in()
        first.play_word(FOOD)
        self.assertEqual(first.saved("iOftenData.json")["foodscore"], 9)
        with open(os.path.join(first_dir, ACCOUNT), encoding="utf-8") as f:
            account = f.read()
        key = json.loads(account)["keys"].split(",")[0]
        self.wait_snapshot_version(server, key, 1)

        # The second device of the same player: the kept key, a fresh data directory.
        with open(os.path.join(second_dir, ACCOUNT), "w", encoding="utf-8") as f:
            f.write(account)
        os.chmod(os.path.join(second_dir, ACCOUNT), 0o600)
        second = Game(server, second_dir, "Bo")
        second.to_menu()
        second.wait_signed_in()
        self.assertEqual(second.saved("iOftenData.json")["foodscore"], 9, "the first device's progress arrived")
        second.play_word(ANIMAL)
        self.assertEqual(second.saved("iOftenData.json")["animalscore"], 9)

        # The first device still holds the version it wrote: its next write is stale.
        words = len(first.session.of("word"))
        first.session.send("key space")  # the next food word
        first.session.frames(60)
        self.assertEqual(len(first.session.of("word")), words + 1)
        word = first.session.last("word")["word"]
        for letter in sorted(set(word)):
            first.session.send(f"key {letter}")
            first.session.frames(3)
        first.session.frames(120)
        first.close()
        second.close()
        token = self.sign_in(server, key)
        stored = self.snapshot(server, token)
        data = json.loads(stored["data"])
        self.assertEqual(stored["version"], 3, "A wrote 1, B wrote 2, A's write on 1 was refused and merged as 3")
        # Each device's stars are kept: the first's two food words, the second's animal word.
        self.assertEqual((data["foodscore"], data["animalscore"]), (18, 9))

    def test_a_score_and_snapshot_made_while_the_server_is_away_reach_it_when_it_is_back(self):
        server_data = scratch("drelvan-services-data-")
        server = self.start_server(server_data)
        # One address for the game, whichever of the two servers is up behind it.
        later_port = free_port()
        proxy = CutProxy(server.host, server.port, "127.0.0.1", later_port)
        self.addCleanup(proxy.close)
        game = Game(proxy, scratch("drelvan-device-"), "Ed")
        self.addCleanup(game.close)
        game.to_menu()
        game.wait_signed_in()
        self.assertEqual(server.close(), 0)
        game.play_word(FOOD)
        self.wait_logged(game, "score 9 for board 20 not kept for now")
        self.assertEqual(game.saved("iOftenData.json")["foodscore"], 9)

        server = self.start_server(server_data, "--listen", "127.0.0.1:%d" % later_port)
        with open(os.path.join(game.data_dir, ACCOUNT), encoding="utf-8") as f:
            account = json.load(f)
        # The snapshot goes after the scores.
        token = self.sign_in(server, account["keys"].split(",")[0])
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while json.loads(self.snapshot(server, token)["data"] or "{}").get("foodscore") != 9:
            self.assertLess(time.monotonic(), deadline, "the snapshot never reached the server")
            time.sleep(0.2)  # below the address's budget, which the game shares
        base = "http://" + server.address
        top = get_json(base, "/api/leaderboards/20")["top"]
        self.assertEqual([(e["player"], e["score"]) for e in top], [(account["player"], 9)])
        self.assertEqual(get_json(base, "/api/leaderboards/26")["top"][0]["player"], account["player"])

    def test_an_unreachable_server_leaves_the_game_offline_with_a_clear_line(self):
        with socket.socket() as closed:
            closed.bind(("127.0.0.1", 0))
            port = closed.getsockname()[1]
        game = Session("--server", "ws://127.0.0.1:%d" % port, "--signed-in")
        self.addCleanup(game.close)
        game.frames(95)
        self.assertEqual(game.scene(), "MainScene")
        game.send("tap 240 226")
        game.frames(20)
        game.close()
        with open(game.log_path, encoding="utf-8") as f:
            log = f.read()
        self.assertIn("sign-in failed: the game services at http://127.0.0.1:%d cannot be reached" % port, log)
        self.assertIn("the game goes on offline", log)
        self.assertEqual(game.of("host", code=72), [], "the game never believed it was signed in")

    def test_the_menus_achievements_and_leaderboards_open_the_servers_pages(self):
        server = self.start_server(scratch("drelvan-services-data-"))
        os.environ["DRELVAN_OPENER"] = "/bin/true"  # opened pages show on the trace; nothing really opens
        self.addCleanup(os.environ.pop, "DRELVAN_OPENER", None)
        game = Game(server, scratch("drelvan-device-"), "Di")
        game.to_menu()
        game.wait_signed_in()
        game.play_word(FOOD)  # the score goes after the sign-in: then the player's page exists
        game.session.send("key back")  # from the result to the menu
        game.session.frames(60)
        self.assertEqual(game.session.scene(), "MainScene")
        game.session.send("tap 80 131")  # achievements
        game.session.frames(5)
        game.session.send("tap 400 131")  # leaderboards
        game.session.frames(5)
        game.close()
        with open(os.path.join(game.data_dir, ACCOUNT), encoding="utf-8") as f:
            player = json.load(f)["player"]
        base = "http://" + server.address
        self.assertEqual([e["url"] for e in game.session.of("open")], [f"{base}/player/{player}", f"{base}/leaderboards"])

    @staticmethod
    def wait_logged(game, text):
        """Runs frames until the game's log has `text`: the host's calls go on off the frames."""
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while True:
            with open(game.session.log_path, encoding="utf-8") as f:
                if text in f.read():
                    return
            assert time.monotonic() < deadline, f"the game never logged {text!r}"
            game.session.frames(5)

    def sign_in(self, server, key):
        request = urllib.request.Request("http://%s/api/signin" % server.address, method="POST",
                                         data=json.dumps({"name": "Bo", "key": key}).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.load(answer)["token"]

    def wait_snapshot_version(self, server, key, version):
        """Until the server holds the player's snapshot at `version`: the game writes it off its frames."""
        token = self.sign_in(server, key)
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while self.snapshot(server, token)["version"] < version:
            self.assertLess(time.monotonic(), deadline, f"no snapshot version {version} on the server")
            time.sleep(0.05)

    def snapshot(self, server, token):
        request = urllib.request.Request("http://%s/api/snapshot" % server.address,
                                         headers={"Authorization": "Bearer " + token})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.load(answer)


if __name__ == "__main__":
    unittest.main()
