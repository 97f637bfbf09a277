"""test_twoplayer.py: two-player play through the real program: the way in from the menu, turns on
misses, a win for player 2, the retry button, a draw, the restart from the pause popup and the way
back; with screenshots of each screen and pixel probes of the figures and their ropes."""
import string
import unittest

from session import Session
from shots import ROPE, keep

# Image boxes (left, top, right, bottom) around each figure's body, and each side's ropes above the
# information bar.
FIGURE_ONE, FIGURE_TWO = (71, 238, 131, 298), (346, 238, 406, 298)
ROPES_ONE, ROPES_TWO = (0, 0, 200, 60), (280, 0, 480, 60)


def misses(word, n):
    return [c for c in string.ascii_lowercase if c not in word][:n]


def brightness(image, box):
    pixels = list(image.crop(box).getdata())
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


def ropes_in(image, box):
    """Columns of the box that hold the rope colour in every row: one or two per rope."""
    crop = image.crop(box)
    w, h = crop.size
    px = crop.load()
    return sum(1 for x in range(w) if all(px[x, y] == ROPE for y in range(h)))


class TwoPlayer(unittest.TestCase):
    def setUp(self):
        self.game = Session()
        self.addCleanup(self.game.close)

    def enter(self):
        g = self.game
        g.frames(95)  # the splash, then the fade to the menu
        self.assertEqual(g.scene(), "MainScene")
        g.send("tap 240 226")  # a new player's first menu shows the daily gift: take it
        g.frames(40)
        g.send("tap 240 231")  # two players
        g.frames(40)
        self.assertEqual(g.scene(), "TwoPlayScene")
        self.assertIn((28, 0), [(e["a"], e["b"]) for e in g.of("host", code=112)])
        return g.last("word")

    def press(self, letters):
        for letter in letters:
            self.game.send(f"key {letter}")
            self.game.frames(3)

    def restart(self):
        """Pause, retry, yes: a new two-player word at once, without a fade."""
        g = self.game
        words = len(g.of("word"))
        g.send("tap 446 689")
        g.frames(3)
        g.send("tap 240 319")
        g.frames(3)
        g.send("tap 330 182")
        g.frames(2)
        self.assertEqual(g.scene(), "TwoPlayScene")
        self.assertEqual(len(g.of("word")), words + 1)
        return g.last("word")

    def test_turns_a_win_for_player_two_and_the_retry_button(self):
        word = self.enter()
        self.assertIn(word["category"], range(100, 106))
        start = keep(self.game.shot("two-start.png"))
        self.assertEqual(self.game.of("missing"), [])
        self.assertGreaterEqual(ropes_in(start, ROPES_ONE), 9)
        self.assertGreaterEqual(ropes_in(start, ROPES_TWO), 9)
        self.assertGreater(brightness(start, FIGURE_ONE), brightness(start, FIGURE_TWO),
                           "player 1 moves first: player 2 is greyed")

        self.press(misses(word["word"], 1))
        self.game.frames(30)
        turned = keep(self.game.shot("two-turn.png"))
        self.assertLess(brightness(turned, FIGURE_ONE), brightness(turned, FIGURE_TWO),
                        "after player 1's miss, player 2 moves")
        self.assertLess(ropes_in(turned, ROPES_ONE), ropes_in(start, ROPES_ONE))
        self.assertEqual(ropes_in(turned, ROPES_TWO), ropes_in(start, ROPES_TWO))

        sounds = len(self.game.of("sound"))
        letters = sorted(set(word["word"]))
        self.press(letters[:-1])
        self.game.frames(30)
        keep(self.game.shot("two-crowns.png"))  # one letter left: crowns on its slots
        self.press(letters[-1:])
        self.game.frames(60)
        self.assertIn("sound_and/win.ogg", [e["file"] for e in self.game.events if e.get("ev") == "sound"][sounds:])
        won = keep(self.game.shot("two-player2-won.png"))
        self.assertEqual(ropes_in(won, ROPES_ONE), 0, "player 1's figure dropped")
        self.assertGreaterEqual(ropes_in(won, ROPES_TWO), 9)

        words = len(self.game.of("word"))
        self.game.send("tap 374 51")  # retry
        self.game.frames(45)
        self.assertEqual(self.game.scene(), "TwoPlayScene")
        self.assertEqual(len(self.game.of("word")), words + 1)
        again = keep(self.game.shot("two-again.png"))
        self.assertGreaterEqual(ropes_in(again, ROPES_ONE), 9)
        self.assertEqual(self.game.of("missing"), [])

    def test_a_draw_then_back_to_the_menu(self):
        self.enter()
        word = self.restart()
        # A draw needs 18 letters outside the word.
        while len(set(word["word"])) > 8:
            word = self.restart()
        sounds = len(self.game.of("sound"))
        self.press(misses(word["word"], 17))
        self.game.frames(30)
        last_chance = keep(self.game.shot("two-last-chance.png"))
        self.assertEqual(ropes_in(last_chance, ROPES_ONE), 0)
        self.assertGreaterEqual(ropes_in(last_chance, ROPES_TWO), 1)
        self.press(misses(word["word"], 18)[17:])
        self.game.frames(60)
        played = [e["file"] for e in self.game.events if e.get("ev") == "sound"][sounds:]
        self.assertEqual(played[-1], "sound_and/draw.ogg")
        drawn = keep(self.game.shot("two-draw.png"))
        self.assertEqual(ropes_in(drawn, ROPES_ONE) + ropes_in(drawn, ROPES_TWO), 0)

        breaks = len(self.game.of("host", code=127))
        self.game.send("key back")
        self.game.frames(45)
        self.assertEqual(self.game.scene(), "MainScene")
        self.assertEqual(len(self.game.of("host", code=127)), breaks + 1)
        self.assertEqual(self.game.of("missing"), [])


if __name__ == "__main__":
    unittest.main()
