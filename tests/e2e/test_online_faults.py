"""test_online_faults.py: what happens when a player goes: one who leaves mid-round gives the
other the win at once; one whose game is killed is reported left within 10 s; one whose
connection is cut (the game lives on) comes back with nothing lost or doubled."""
import time
import unittest

from online import LEFT, LOSE, WIN, Player, Round, assert_moves_agree, drive, run_frames
from services import CutProxy, Server

# The server reports a vanished player within 10 s, by its own clock: how long the report then takes
# to reach the other game depends on the machine's load, and is waited for.
KILL_REPORT_LIMIT = 10
ROOM_ENDS = "not back in time, the room ends"


class Faults(unittest.TestCase):
    def start(self, ann_url=None):
        self.server = Server("--no-bot")
        self.addCleanup(self.server.close)
        self.ann = Player(ann_url(self.server) if ann_url else self.server.url, "Ann", "KR", "--quick-match")
        self.addCleanup(self.ann.close)
        self.bob = Player(self.server.url, "Bob", "JP", "--quick-match")
        self.addCleanup(self.bob.close)
        r = Round(self.ann, self.bob, (0, 0))
        r.press(r.misses()[0])  # the round runs on both sides
        return r

    def test_a_player_who_leaves_mid_round_gives_the_other_the_win(self):
        r = self.start()
        leaver, stayer = r.turn, r.other(r.turn)
        leaver.game.send("key back")
        run_frames(r.players, 12)
        leaver.game.send("tap 330 182")  # "leave" in the notice
        drive(r.players, lambda: stayer.result(r.marks[r.players.index(stayer)]) == WIN, what="the win")
        self.assertEqual([(e["a"], e["b"]) for e in leaver.game.of("host", code=56)], [(0, 0)])
        self.assertEqual(leaver.game.scene(), "MainScene")

    def test_a_killed_game_is_reported_left_within_ten_seconds(self):
        r = self.start()
        victim, stayer = self.ann, self.bob
        mark = len(stayer.events)
        killed = time.time()
        victim.game.proc.kill()
        drive([stayer], lambda: [LEFT] in stayer.received(mark), speed=1.0, what="the report")
        self.assertLess(self.server.logged_at(ROOM_ENDS) - killed, KILL_REPORT_LIMIT, self.server.log())
        drive([stayer], lambda: stayer.result(mark) is not None, speed=1.0, what="the result")
        self.assertEqual(stayer.result(mark), WIN)

    def test_a_cut_connection_resumes_with_nothing_lost_or_doubled(self):
        proxies = []

        def through_proxy(server):
            proxies.append(CutProxy(server.host, server.port))
            self.addCleanup(proxies[0].close)
            return proxies[0].url

        r = self.start(through_proxy)
        proxy = proxies[0]
        # Cut while Bob moves (his key waits at the server), then while Ann moves (hers went into
        # the dead link, or waits in her host): both arrive once after the resume.
        for _ in range(2):
            r.press(r.misses()[0], cut=proxy.cut)
        winner = r.finish_by_word()
        results = dict(zip(r.players, r.results()))
        self.assertEqual(results[winner], WIN)
        self.assertEqual(results[r.other(winner)], LOSE)
        self.assertGreaterEqual(proxy.accepted, 3)
        self.assertGreaterEqual(self.ann.statuses().count("Connection back"), 1)
        assert_moves_agree(self, self.ann, self.bob)


if __name__ == "__main__":
    unittest.main()
