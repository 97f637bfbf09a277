"""test_online_match.py: two real games meet by quick match on a real server and play: a draw
(or, for a word that cannot end in one, the turn clock), a rematch, a win on one side and a loss
on the other; both traces agree move by move."""
import unittest

from online import DRAW, LOSE, WIN, Player, Round, assert_moves_agree, rematch
from services import Server

MAX_ROUNDS_FOR_A_DRAW = 4


class QuickMatch(unittest.TestCase):
    def setUp(self):
        self.server = Server("--no-bot")
        self.addCleanup(self.server.close)
        self.ann = Player(self.server.url, "Ann", "KR", "--quick-match")
        self.addCleanup(self.ann.close)
        self.bob = Player(self.server.url, "Bob", "JP", "--quick-match")
        self.addCleanup(self.bob.close)

    def test_a_draw_a_rematch_and_a_win_against_a_loss(self):
        ann, bob = self.ann, self.bob
        r = Round(ann, bob, (0, 0))
        self.assertIn("Versus Bob (W0 L0)", ann.statuses())
        self.assertIn("Versus Ann (W0 L0)", bob.statuses())
        drew = False
        for _ in range(MAX_ROUNDS_FOR_A_DRAW):
            if r.can_draw():
                r.finish_by_draw()
                self.assertEqual(r.results(), (DRAW, DRAW))
                drew = True
                break
            # Too many letters for a draw: nobody moves, the player to move loses on both sides. The
            # server keeps the same 30 s in real time, so this waits at real speed.
            loser = r.turn
            results = dict(zip(r.players, r.wait_results(speed=1.0)))
            self.assertEqual(results[loser], LOSE)
            self.assertEqual(results[r.other(loser)], WIN)
            r = rematch(ann, bob)
        self.assertTrue(drew, "no word of the rounds played allowed a draw")

        r = rematch(ann, bob)
        winner = r.finish_by_word()
        results = dict(zip(r.players, r.results()))
        self.assertEqual(results[winner], WIN)
        self.assertEqual(results[r.other(winner)], LOSE)
        assert_moves_agree(self, ann, bob)
        for p in (ann, bob):
            self.assertEqual(p.game.of("missing"), [])


if __name__ == "__main__":
    unittest.main()
