"""test_online_bot.py: a player alone in quick match gets the server's bot, which shows a name and
a record and plays its turns, and the game goes to a result."""
import unittest

from online import LOSE, SHOWN_AFTER_KEY, WIN, Player, drive, run_frames
from services import Server


class AgainstTheBot(unittest.TestCase):
    def setUp(self):
        self.server = Server("--bot-after", "1")
        self.addCleanup(self.server.close)
        self.ann = Player(self.server.url, "Ann", "KR", "--quick-match")
        self.addCleanup(self.ann.close)

    def test_a_round_against_the_bot_ends_in_a_result(self):
        ann = self.ann
        drive([ann], lambda: ann.round_started(0) is not None, what="the start of the round")
        word, agreement = ann.round_started(0)
        self.assertTrue(any(s.startswith("Versus ") for s in ann.statuses()), ann.statuses())
        my_turn = agreement[2] == 0
        pressed = set()
        while ann.result() is None:
            if my_turn:
                letter = next(c for c in sorted(set(word)) if c not in pressed)
                sent = len(ann.keys_sent())
                ann.game.send(f"key {letter}")
                drive([ann], lambda: len(ann.keys_sent()) > sent, what="the key going out")
                pressed.add(letter)
                run_frames([ann], 6)
                continue
            seen = len(ann.keys_received())
            drive([ann], lambda: len(ann.keys_received()) > seen or ann.result() is not None,
                  what="the bot's move")
            moves = ann.keys_received()[seen:]
            for key, hit in moves:
                pressed.add(chr(97 + key))
                self.assertEqual(hit, int(chr(97 + key) in word), "the bot reports its hits truly")
                if not hit:
                    my_turn = True
            # The game shows the opponent's keys one per half second: all of them before ours.
            run_frames([ann], SHOWN_AFTER_KEY * len(moves))
        self.assertIn(ann.result(), (WIN, LOSE))


if __name__ == "__main__":
    unittest.main()
