"""test_online_bot.py: a player alone in quick match gets the server's bot, which shows a name and
a record and plays its turns, and the game goes to a result."""
import unittest

from online import LOSE, WIN, Player, drive, play_against_bot
from services import Server

SLOW_START = 0.25


class AgainstTheBot(unittest.TestCase):
    def setUp(self):
        self.server = Server("--bot-after", "1")
        self.addCleanup(self.server.close)
        self.ann = Player(self.server.url, "Ann", "KR", "--quick-match")
        self.addCleanup(self.ann.close)

    def test_a_round_against_the_bot_ends_in_a_result(self):
        ann = self.ann
        # The VS screen at a quarter of real time: a bot that moves first sends its first keys
        # (2 to 5 s after the agreement) before the board is up, as on a loaded machine.
        drive([ann], lambda: ann.round_started(0) is not None, speed=SLOW_START, what="the start of the round")
        self.assertTrue(any(s.startswith("Versus ") for s in ann.statuses()), ann.statuses())
        word, bot_moves = play_against_bot(ann)
        self.assertEqual(bot_moves, ann.keys_received(), "the round was played around every key the bot sent")
        for key, hit in bot_moves:
            self.assertEqual(hit, int(chr(97 + key) in word), "the bot reports its hits truly")
        self.assertIn(ann.result(), (WIN, LOSE))
        if any(not hit for _, hit in bot_moves):
            self.assertEqual(ann.result(), WIN, "after the bot's miss the player keeps the turn to the word's end")


if __name__ == "__main__":
    unittest.main()
