"""test_online_redis.py: online versus through a server whose queue, presence and room streams live
in Redis: two games with their Java hosts play a round through it; a connection cut mid-round
resumes from the room's stream in Redis, and Redis killed and started again mid-round only holds
the round up: every key reaches the other game once, in order."""
import unittest

from online import LOSE, WIN, Player, Round, assert_moves_agree
from services import CutProxy, RedisProcess, Server


class OnRedis(unittest.TestCase):
    def test_a_round_through_redis_survives_a_cut_link_and_redis_going_away(self):
        redis = RedisProcess()
        self.addCleanup(redis.close)
        server = Server("--no-bot", "--redis", redis.url)
        self.addCleanup(server.close)
        proxy = CutProxy(server.host, server.port)
        self.addCleanup(proxy.close)
        ann = Player(proxy.url, "Ann", "KR", "--quick-match")
        self.addCleanup(ann.close)
        bob = Player(server.url, "Bob", "JP", "--quick-match")
        self.addCleanup(bob.close)
        r = Round(ann, bob, (0, 0))

        # Ann's link is cut twice (once as she moves, once as Bob does): her game resumes.
        for _ in range(2):
            r.press(r.misses()[0], cut=proxy.cut)
        # Redis is gone when the next key is pressed and comes back with what it had saved.
        self.assertEqual(redis.command(b"SAVE"), b"+OK")
        redis.kill()
        r.press(r.misses()[0], cut=redis.start)

        winner = r.finish_by_word()
        results = dict(zip(r.players, r.results()))
        self.assertEqual(results[winner], WIN)
        self.assertEqual(results[r.other(winner)], LOSE)
        self.assertGreaterEqual(ann.statuses().count("Connection back"), 1)
        assert_moves_agree(self, ann, bob)
        self.assertIn(f"redis commands: no connection to 127.0.0.1:{redis.port}", server.log())


if __name__ == "__main__":
    unittest.main()
