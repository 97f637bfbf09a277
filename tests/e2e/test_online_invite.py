"""test_online_invite.py: one game creates an invitation and its code shows on its status line;
the friend first types a wrong code (the match fails cleanly), then the right one through the
window's keys (F4 and the typed line); they play to a win and a loss. A declined invitation
tells its maker so."""
import unittest

from online import LOSE, WIN, Player, Round, assert_moves_agree, drive, run_frames
from services import Server

CODE_LINE = "Invitation code: "
MATCH_FAILED = [ord("l")]


class Invitation(unittest.TestCase):
    def setUp(self):
        self.server = Server("--no-bot")
        self.addCleanup(self.server.close)
        self.ann = Player(self.server.url, "Ann", "KR", "--invite")
        self.addCleanup(self.ann.close)
        self.bob = Player(self.server.url, "Bob", "JP")
        self.addCleanup(self.bob.close)

    def code(self):
        found = [s for s in self.ann.statuses() if s.startswith(CODE_LINE)]
        return found[-1][len(CODE_LINE):].split()[0] if found else None

    def join(self, typed):
        bob = self.bob
        mark = len(bob.events)
        bob.game.send("key f4")
        run_frames([self.ann, bob], 6)
        self.assertTrue(bob.game.last("ask")["text"].startswith("Friend's code"))
        bob.game.send(f"type {typed}")
        return mark

    def test_a_code_passed_on_joins_the_two_players(self):
        ann, bob = self.ann, self.bob
        drive([ann, bob], lambda: self.code() is not None, what="the invitation code")
        code = self.code()
        self.assertEqual(len(code), 6)

        wrong = "ZZZZZZ" if code != "ZZZZZZ" else "YYYYYY"
        mark = self.join(wrong)
        drive([ann, bob], lambda: MATCH_FAILED in bob.received(mark), what="the failed join")
        run_frames([ann, bob], 90)  # the matching screen closes at its next tick
        self.assertEqual(bob.game.scene(), "MainScene")

        marks = (len(ann.events), self.join(code.lower()))
        r = Round(ann, bob, marks)
        winner = r.finish_by_word()
        results = dict(zip(r.players, r.results()))
        self.assertEqual(results[winner], WIN)
        self.assertEqual(results[r.other(winner)], LOSE)
        assert_moves_agree(self, ann, bob)

    def test_a_declined_invitation_tells_its_maker(self):
        ann = self.ann
        drive([ann, self.bob], lambda: self.code() is not None, what="the invitation code")
        carl = Player(self.server.url, "Carl", "FR", "--decline", self.code())
        self.addCleanup(carl.close)
        drive([ann, carl], lambda: "Your invitation was declined" in ann.statuses(), what="the decline")
        self.assertEqual(ann.game.of("host", code=110), [])  # the game never entered a match


if __name__ == "__main__":
    unittest.main()
