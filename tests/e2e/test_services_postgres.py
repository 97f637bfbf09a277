"""test_services_postgres.py: two server processes sharing one PostgreSQL and one Redis serve one set
of players, boards and snapshots: a game plays through one, the other shows and guards the same
data."""
import json
import os
import unittest
import urllib.request

from chromium import dom
from harness import scratch
from services import Server
from services_common_path import Api, Postgres, Redis
from services_game import FOOD, Game


class SharedPostgresAndRedis(unittest.TestCase):
    def setUp(self):
        self.pg = Postgres()
        self.addCleanup(self.pg.close)
        self.redis = Redis()
        self.addCleanup(self.redis.close)
        self.first = Server("--no-bot", "--store", self.pg.url, "--redis", self.redis.url)
        self.addCleanup(self.first.close)
        self.second = Server("--no-bot", "--store", self.pg.url, "--redis", self.redis.url)
        self.addCleanup(self.second.close)

    def test_a_game_on_one_process_shows_on_the_other_and_snapshots_stay_compare_and_set(self):
        device = scratch("drelvan-device-")
        game = Game(self.first, device, "Cy")
        game.to_menu()
        game.play_word(FOOD)
        game.close()
        with open(os.path.join(device, "services-account.json"), encoding="utf-8") as f:
            account = json.load(f)
        key = account["keys"].split(",")[0]

        other = Api(self.second)
        status, top = other.call("GET", "/api/leaderboards/20")
        self.assertEqual(status, 200)
        self.assertEqual([(e["name"], e["score"]) for e in top["top"]], [("Cy", 9)])
        page = dom("http://%s:%d/player/%d" % (self.second.host, self.second.port, account["player"]))
        self.assertIn('<tr class="unlocked" id="achievement-first-stars">', page)

        _, on_second = other.call("POST", "/api/signin", {"name": "Cy", "key": key})
        status, snapshot = other.call("GET", "/api/snapshot", None, on_second["token"])
        self.assertEqual(snapshot["version"], 1, "the game's snapshot, written through the first process")
        self.assertEqual(json.loads(snapshot["data"])["foodscore"], 9)
        self.assertEqual(other.call("PUT", "/api/snapshot", {"base": 0, "data": "{}"}, on_second["token"])[0], 409)

        first = Api(self.first)
        _, on_first = first.call("POST", "/api/signin", {"name": "Cy", "key": key})
        status, written = first.call("PUT", "/api/snapshot", {"base": 1, "data": '{"foodscore":10}'}, on_first["token"])
        self.assertEqual((status, written["version"]), (200, 2))
        status, stale = other.call("PUT", "/api/snapshot", {"base": 1, "data": '{"foodscore":1}'}, on_second["token"])
        self.assertEqual((status, stale["version"], stale["data"]), (409, 2, '{"foodscore":10}'))
        with urllib.request.urlopen("http://%s:%d/" % (self.second.host, self.second.port), timeout=10) as answer:
            self.assertIn("Cy", answer.read().decode())
        first.close()
        other.close()


if __name__ == "__main__":
    unittest.main()
