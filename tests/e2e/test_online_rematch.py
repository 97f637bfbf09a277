"""test_online_rematch.py: what each way a versus round ends offers on the two result panels, in
one match of two real games through a real server. After a word solved both players ask for
another round, and it starts on both and plays to its result; after a player left mid-round, the
one who stays wins and is offered no rematch, only the way back to the menu. (The rematch after a
draw or a turn nobody played is in test_online_match.)"""
import unittest

from online import (LEFT, LOSE, REMATCH, REMATCH_BUTTON, WIN, Player, Round, assert_moves_agree, drive,
                    rematch, run_frames)
from services import Server

MENU_BUTTON = "tap 105 51"  # the result panel's menu button
LEAVE_IN_NOTICE = "tap 330 182"


def by_word(r):
    """The player to move reveals the word; returns the winner."""
    return r.finish_by_word()


def by_leaving(r):
    """The player to move leaves through the back key's notice; returns the other."""
    leaver, stayer = r.turn, r.other(r.turn)
    mark = len(stayer.events)
    leaver.game.send("key back")
    run_frames(r.players, 12)
    leaver.game.send(LEAVE_IN_NOTICE)
    drive(r.players, lambda: [LEFT] in stayer.received(mark), what="the leave reaching the other")
    drive([stayer], lambda: stayer.result(mark) is not None, what="the stayer's result")
    return stayer


class Rematch(unittest.TestCase):
    def setUp(self):
        self.server = Server("--no-bot")
        self.addCleanup(self.server.close)
        self.ann = Player(self.server.url, "Ann", "KR", "--quick-match")
        self.addCleanup(self.ann.close)
        self.bob = Player(self.server.url, "Bob", "JP", "--quick-match")
        self.addCleanup(self.bob.close)

    def test_what_each_ending_offers(self):
        ann, bob = self.ann, self.bob
        # Rounds in the order played: how each ends, and whether both panels then offer a rematch.
        endings = [("word solved", by_word, True), ("word solved in the rematch", by_word, True),
                   ("player left", by_leaving, False)]
        r = Round(ann, bob, (0, 0))
        for ending, finish, offered in endings:
            winner = finish(r)
            # A player who left sees no result: the game went back to the menu.
            expected = {winner: WIN, r.other(winner): LOSE if offered else None}
            self.assertEqual(dict(zip(r.players, r.results())), expected, ending)
            if offered:
                r = rematch(ann, bob)
                continue
            asked = len(winner.game.of("host", code=REMATCH))
            winner.game.send(REMATCH_BUTTON)
            run_frames([winner], 12)
            self.assertEqual(len(winner.game.of("host", code=REMATCH)), asked, "a rematch with nobody")
            self.assertEqual(winner.game.scene(), "MultiPlayScene")
            winner.game.send(MENU_BUTTON)
            drive([winner], lambda: winner.game.scene() == "MainScene", what="the way back to the menu")
        assert_moves_agree(self, ann, bob)


if __name__ == "__main__":
    unittest.main()
