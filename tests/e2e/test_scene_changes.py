"""test_scene_changes.py: every change of screen a player makes in classic, survival and two-player
play, read from the trace: which scene comes, and whether it comes at once or through the 0.5 s fade."""
import unittest

from session import Session
from shots import wrong_letters

GIFT, CLASSIC, SURVIVAL, TWO_PLAYER, FOOD = (240, 226), (120, 332), (359, 332), (240, 231), (136, 408)


def tap(at):
    return f"tap {at[0]} {at[1]}"


class SceneChanges(unittest.TestCase):
    def setUp(self):
        self.game = Session()
        self.addCleanup(self.game.close)

    def change(self, *lines, within=2, frames=45):
        """Sends the lines and returns the one scene change they made, which must start within
        `within` frames; then lets `frames` more run."""
        g = self.game
        before = len(g.of("scene"))
        g.send(*lines)
        g.frames(within)
        new = g.of("scene")[before:]
        g.frames(frames)
        self.assertEqual(len(new), 1, f"{lines}: {new}")
        self.assertEqual(len(g.of("scene")), before + 1, f"{lines}: one change only")
        return new[0]

    def word(self):
        return self.game.last("word")["word"]

    def solve(self):
        return [f"key {c}" for c in sorted(set(self.word()))]

    def lose(self):
        return [f"key {c}" for c in wrong_letters(self.word())]

    def test_each_change_of_screen_is_a_fade_of_half_a_second_or_at_once(self):
        g = self.game
        g.frames(95)
        splash, menu = g.of("scene")
        self.assertEqual((splash["name"], splash["change"]), ("InitScene", "first"))
        observed = [("splash to menu", menu)]
        g.send(tap(GIFT))
        g.frames(40)
        observed.append(("classic button", self.change(tap(CLASSIC))))
        observed.append(("category to play", self.change(tap(FOOD))))
        g.send(*self.solve())
        g.frames(120)
        observed.append(("next word", self.change("key space")))
        g.send(*self.lose())
        g.frames(120)
        observed.append(("back key on the result to the menu", self.change("key back")))
        observed.append(("survival button", self.change(tap(SURVIVAL))))
        observed.append(("survival word solved", self.change(*self.solve(), within=75)))
        g.send(*self.lose())
        g.frames(90)
        observed.append(("survival over, back key to the menu", self.change("key back")))
        observed.append(("two-player button", self.change(tap(TWO_PLAYER))))

        expected = [
            ("splash to menu", "MainScene", "fade", 500),
            ("classic button", "CategoryScene", "direct", 0),
            ("category to play", "BaseScene", "fade", 500),
            ("next word", "BaseScene", "fade", 500),
            ("back key on the result to the menu", "MainScene", "fade", 500),
            ("survival button", "BaseScene", "fade", 500),
            ("survival word solved", "BaseScene", "direct", 0),
            ("survival over, back key to the menu", "MainScene", "fade", 500),
            ("two-player button", "TwoPlayScene", "fade", 500),
        ]
        self.assertEqual([(what, e["name"], e["change"], e["ms"]) for what, e in observed], expected)


if __name__ == "__main__":
    unittest.main()
