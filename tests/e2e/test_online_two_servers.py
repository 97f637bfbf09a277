"""test_online_two_servers.py: two games with their Java hosts on two drelvan-server processes that
share one redis-server: the players meet across the processes and play a round to a win and a
loss; mid-round the process Ann's game reaches through the one address is killed, her game
reconnects to the other process, and the round finishes there with every key once, in order."""
import unittest

from online import LOSE, WIN, Player, Round, assert_moves_agree, drive
from services import CutProxy, RedisProcess, Server


class TwoServers(unittest.TestCase):
    def test_players_on_two_processes_play_and_a_killed_process_round_finishes_on_the_other(self):
        redis = RedisProcess()
        self.addCleanup(redis.close)
        first = Server("--no-bot", "--redis", redis.url)
        self.addCleanup(first.close)
        second = Server("--no-bot", "--redis", redis.url)
        self.addCleanup(second.close)
        # Ann's one address sends her to the first process while it lives, then to the second.
        address = CutProxy(first.host, first.port, second.host, second.port)
        self.addCleanup(address.close)
        # Bob waits first, so the room runs in the process of Ann, who arrives: its death makes the
        # second process take the room over.
        bob = Player(second.url, "Bob", "JP", "--quick-match")
        self.addCleanup(bob.close)
        drive([bob], lambda: "Looking for an opponent..." in bob.statuses(), what="Bob in the queue")
        ann = Player(address.url, "Ann", "KR", "--quick-match")
        self.addCleanup(ann.close)

        r = Round(ann, bob, (0, 0))
        # A miss on each side crosses the processes both ways; then the first process dies.
        r.press(r.misses()[0])
        r.press(r.misses()[0])
        first.kill()
        r.press(r.misses()[0])
        r.press(r.misses()[0])
        winner = r.finish_by_word()
        results = dict(zip(r.players, r.results()))
        self.assertEqual(results[winner], WIN)
        self.assertEqual(results[r.other(winner)], LOSE)
        self.assertGreaterEqual(ann.statuses().count("Connection back"), 1)
        assert_moves_agree(self, ann, bob)
        self.assertIn("taken over from its gone process", second.log())


if __name__ == "__main__":
    unittest.main()
