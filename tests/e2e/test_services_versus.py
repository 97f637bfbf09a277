"""test_services_versus.py: the server counts a signed-in player's versus record from the round it
relayed (never from what the game submits): a round against the bot ends, and the player's wins or
losses, the wins board and the first-win achievement follow."""
import json
import os
import time
import unittest

from harness import EVENT_WAIT_SECONDS
from online import LOSE, WIN, Player, drive, play_against_bot
from services import Server
from services_common_path import Api


class VersusRecords(unittest.TestCase):
    def test_a_round_against_the_bot_counts_in_the_players_record(self):
        server = Server("--bot-after", "1")
        self.addCleanup(server.close)
        ann = Player(server.url, "Ann", "KR", "--quick-match", "--signed-in")
        self.addCleanup(ann.close)
        drive([ann], lambda: ann.round_started(0) is not None, what="the start of the round")
        play_against_bot(ann)
        result = ann.result()
        self.assertIn(result, (WIN, LOSE))
        with open(os.path.join(ann.game.data_dir, "services-account.json"), encoding="utf-8") as f:
            key = json.load(f)["keys"].split(",")[0]

        api = Api(server)
        _, signed = api.call("POST", "/api/signin", {"name": "Ann", "key": key})
        want = (1, 0) if result == WIN else (0, 1)
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while True:  # the record is counted off the network threads, just after the round
            _, me = api.call("GET", "/api/me", None, signed["token"])
            if (me["wins"], me["losses"]) == want or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertEqual((me["wins"], me["losses"]), want)
        if result == WIN:
            self.assertEqual(me["bests"]["28"], 1)
            self.assertIn("first-win", [a["id"] for a in me["achievements"]])
        status, refused = api.call("POST", "/api/scores", {"board": 28, "score": 99}, signed["token"])
        self.assertEqual((status, refused["error"]), (403, "server-board"))
        api.close()


if __name__ == "__main__":
    unittest.main()
