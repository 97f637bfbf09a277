"""test_online_bot.py: a player alone in quick match gets the server's bot, which shows a name and
a record and plays its turns, and the game goes to a result."""
import unittest

from online import LOSE, WIN, Player, drive, play_against_bot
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
        self.assertTrue(any(s.startswith("Versus ") for s in ann.statuses()), ann.statuses())
        word, bot_moves = play_against_bot(ann)
        for key, hit in bot_moves:
            self.assertEqual(hit, int(chr(97 + key) in word), "the bot reports its hits truly")
        self.assertIn(ann.result(), (WIN, LOSE))


if __name__ == "__main__":
    unittest.main()
