"""test_keyboard.py: a whole classic round played with the keyboard alone: the daily gift, the menu,
the categories, the board, the result panel and back to the menu, the focus ring in every shot."""
import unittest

from session import Session
from shots import keep

MENU_CLASSIC, BOARD_MENU, CATEGORY_FOOD = 2, 51, 100
RING = (255, 222, 40)  # the focus band's colour


def ring_pixels(image):
    px = image.load()
    w, h = image.size
    return sum(1 for y in range(0, h, 2) for x in range(0, w, 2) if px[x, y] == RING)


class Keyboard(unittest.TestCase):
    def setUp(self):
        self.game = Session()
        self.addCleanup(self.game.close)

    def key(self, name, frames=2):
        self.game.send(f"key {name}")
        self.game.frames(frames)

    def focus_on(self, tag, move="tab", limit=40):
        """Moves the focus until the button with the tag has it."""
        for _ in range(limit):
            focus = self.game.last("focus")
            if focus and focus["tag"] == tag:
                return
            self.key(move)
        self.fail(f"the focus never reached button {tag}")

    def shot_with_ring(self, name):
        image = keep(self.game.shot(name))
        self.assertGreater(ring_pixels(image), 50, f"{name}: the focus ring shows")
        return image

    def test_a_classic_round_from_the_menu_and_back_by_keyboard(self):
        g = self.game
        g.frames(95)
        self.assertEqual(g.scene(), "MainScene")
        self.key("tab")  # the first move shows the focus, on the daily gift's only button
        self.shot_with_ring("keys-gift.png")
        self.key("enter", 40)
        self.assertEqual(g.scene(), "MainScene")

        self.key("down")
        self.focus_on(MENU_CLASSIC, "right")
        self.shot_with_ring("keys-menu.png")
        self.key("enter", 40)
        self.assertEqual(g.scene(), "CategoryScene")

        self.key("down")
        self.focus_on(CATEGORY_FOOD, "tab")
        self.shot_with_ring("keys-categories.png")
        self.key("space", 40)  # space presses the focused button as return does
        self.assertEqual(g.scene(), "BaseScene")
        word = g.last("word")
        self.assertEqual(word["category"], CATEGORY_FOOD)

        for letter in sorted(set(word["word"])):
            self.key(letter, 3)
        g.frames(120)
        self.assertEqual(len(g.of("host", code=118)), 2, "the round was won and scored")

        words = len(g.of("word"))
        self.key("space", 45)  # on the board space keeps its meaning: the next word
        self.assertEqual(len(g.of("word")), words + 1)
        for letter in sorted(set(g.last("word")["word"])):
            self.key(letter, 3)
        g.frames(120)

        self.key("tab")
        self.focus_on(BOARD_MENU, "tab")
        self.shot_with_ring("keys-result.png")
        self.key("enter", 45)
        self.assertEqual(g.scene(), "MainScene")
        self.assertEqual(g.of("missing"), [])

    def test_escape_opens_the_pause_popup_and_the_keyboard_closes_it(self):
        g = self.game
        g.frames(95)
        self.key("tab")
        self.key("enter", 40)
        self.key("down")
        self.focus_on(MENU_CLASSIC, "right")
        self.key("enter", 40)
        self.key("down")
        self.focus_on(CATEGORY_FOOD, "tab")
        self.key("enter", 40)
        self.key("back", 30)
        popup = self.shot_with_ring("keys-pause.png")
        self.assertEqual(g.scene(), "BaseScene")
        self.key("back", 40)  # escape is back, as before
        board = keep(g.shot("keys-board.png"))
        self.assertNotEqual(list(popup.getdata())[::997], list(board.getdata())[::997])
        self.key("z", 30)  # letters still play the board behind the closed popup
        guessed = keep(g.shot("keys-guessed.png"))
        self.assertNotEqual(list(board.getdata()), list(guessed.getdata()))


if __name__ == "__main__":
    unittest.main()
