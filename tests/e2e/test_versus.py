"""test_versus.py: an online versus match through the real program against an opponent scripted
with host callbacks: an accepted invitation, the matching screen, the VS screen, a few moves each
way, a win, a rematch offer; and a match given up when the agreement never comes."""
import string
import unittest

from session import Session
from shots import keep


def message(*values):
    return "host doneGooPlayMessage " + " ".join(str(v) for v in values)


class Versus(unittest.TestCase):
    def setUp(self):
        self.game = Session("--signed-in", "--nation", "KR")
        self.addCleanup(self.game.close)

    def hosts(self, code, since=0):
        return [(e["a"], e["b"]) for e in self.game.events[since:] if e.get("ev") == "host" and e["code"] == code]

    def codes(self, since=0):
        return [e["code"] for e in self.game.events[since:] if e.get("ev") == "host"]

    def enter_match(self):
        g = self.game
        g.frames(95)
        self.assertEqual(g.scene(), "MainScene")
        g.send("tap 240 226")  # a new player's first menu shows the daily gift: take it
        g.frames(40)
        g.send("host doneGooPlayEnemyNation JP", "host doneGooPlayEnemyWinLose 4 2",
               "host doneGooPlayOtherName rival", "host doneGooPlayAcceptInvite")
        mark = len(g.events)
        g.frames(3)
        self.assertEqual(self.hosts(110, mark), [(31, 0)])
        [(letter, index)] = self.hosts(60, mark)
        [(category, _)] = self.hosts(61, mark)
        keep(g.shot("versus-matching.png"))
        mark = len(g.events)
        g.send(message("b"))
        g.frames(65)
        self.assertEqual(g.scene(), "MultiPlayScene")
        self.assertEqual([c for c in self.codes(mark) if c in (58, 126, 50)], [58, 126, 50])
        return category, letter, index

    def test_a_match_with_moves_each_way_ends_in_a_local_win(self):
        g = self.game
        category, letter, index = self.enter_match()
        # The host agrees on this game's own offer; the local player moves first.
        g.send(message("f", category, 0, chr(letter), index), message("g"))
        g.frames(37)
        keep(g.shot("versus-vs-screen.png"))
        g.frames(70)
        word = g.last("word")["word"]
        self.assertEqual(g.last("word")["category"], category + 80)

        letters = sorted(set(word))
        misses = [c for c in string.ascii_lowercase if c not in word]
        mark = len(g.events)
        g.send(f"key {letters[0]}")
        g.frames(3)
        g.send(f"key {misses[0]}")
        g.frames(3)
        self.assertEqual(self.hosts(62, mark),
                         [(ord(letters[0]) - 97, 1), (ord(misses[0]) - 97, 0)])
        g.send(f"key {letters[1]}")  # the opponent's turn now: ignored
        g.frames(3)
        self.assertEqual(len(self.hosts(62, mark)), 2)

        # The opponent hits once (when the word leaves a letter for the local win), then misses,
        # which hands the turn back.
        left = letters[1:]
        if len(left) > 1:
            g.send(message("h", ord(left[0]) - 97, 1))
            g.frames(40)
            left = left[1:]
        g.send(message("h", ord(misses[1]) - 97, 0))
        g.frames(40)
        keep(g.shot("versus-game.png"))

        mark = len(g.events)
        for c in left:
            g.send(f"key {c}")
            g.frames(3)
        g.frames(60)
        self.assertIn("sound_and/win.ogg", [e["file"] for e in g.of("sound")])
        codes = [c for c in self.codes(mark) if c in (62, 54, 117)]
        self.assertEqual(codes[-2:], [54, 117])
        self.assertEqual(self.hosts(117, mark), [(1, 0)])
        self.assertTrue(any(e.get("ev") == "text" and e["code"] == 71 for e in g.events[mark:]))
        keep(g.shot("versus-won.png"))

        mark = len(g.events)
        g.send("tap 374 51")  # rematch
        g.frames(3)
        self.assertEqual(self.hosts(55, mark), [(0, 0)])
        self.assertEqual(len(self.hosts(60, mark)), 1)
        g.send(message("b"))
        g.frames(3)
        self.assertEqual([c for c in self.codes(mark) if c in (58, 126, 50)], [58, 126, 50])

    def test_bad_agreements_and_no_start_give_up_the_match(self):
        g = self.game
        self.enter_match()
        mark = len(g.events)
        # A hostile agreement (no such category, no letter) and short messages are ignored.
        g.send(message("f", 90, 0, 33, 5), message("h"), message("f", 22), message("h", 200, 1))
        g.frames(60 * 17)
        self.assertEqual(self.hosts(56, mark), [(33, 0)])
        self.assertEqual(g.scene(), "MainScene")


if __name__ == "__main__":
    unittest.main()
