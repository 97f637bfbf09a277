"""test_classic.py: classic play through the real program: a won word, a lost word, the next word,
back to the menu, the random category; with screenshots of each screen and a few pixel probes."""
import json
import os
import unittest

from session import Session
from shots import ROPE, keep, wrong_letters

FOOD, EVERY = (136, 408), (240, 78)


def rope_pixels(image, top=0, bottom=800):
    """How many pixels of the rope colour lie in the rows between top and bottom (image rows)."""
    w, _ = image.size
    px = image.load()
    return sum(1 for y in range(top, bottom) for x in range(w) if px[x, y] == ROPE)


class Classic(unittest.TestCase):
    def setUp(self):
        self.game = Session()
        self.addCleanup(self.game.close)

    def start_category(self, where):
        g = self.game
        g.frames(95)  # the splash, then the fade to the menu
        self.assertEqual(g.scene(), "MainScene")
        g.send("tap 240 226")  # a new player's first menu shows the daily gift: take it
        g.frames(40)
        self.menu_shot = g.shot("menu.png")
        g.send("tap 120 332")  # classic
        g.frames(3)
        self.assertEqual(g.scene(), "CategoryScene")
        self.category_shot = g.shot("categories.png")
        g.send(f"tap {where[0]} {where[1]}")
        g.frames(40)
        self.assertEqual(g.scene(), "BaseScene")
        return g.last("word")

    def press(self, letters):
        for letter in letters:
            self.game.send(f"key {letter}")
            self.game.frames(3)

    def saved(self, name):
        with open(os.path.join(self.game.data_dir, name), encoding="utf-8") as f:
            return json.load(f)

    def test_a_new_player_wins_a_food_word(self):
        word = self.start_category(FOOD)
        self.assertEqual(word["category"], 100)
        before = len(self.game.events)
        self.press(sorted(set(word["word"])))
        self.game.frames(120)
        after = self.game.events[before:]
        food_total = self.saved("iOftenData.json")["foodscore"]
        self.assertEqual(food_total, 9, "no wrong letter: nine hearts become nine stars")
        scores = [(e["a"], e["b"]) for e in after if e.get("ev") == "host" and e["code"] == 118]
        self.assertEqual(scores, [(20, 9), (26, 9)])
        snapshots = [e for e in after if e.get("ev") == "text" and e["code"] == 71]
        self.assertEqual(len(snapshots), 1)
        self.assertEqual(json.loads(snapshots[0]["text"])["foodscore"], 9)
        keep(self.game.shot("won.png"))
        self.assertEqual(self.game.of("missing"), [])

    def test_a_lost_word_gives_no_stars_then_space_plays_the_next_and_back_leaves(self):
        word = self.start_category(FOOD)
        wrong = wrong_letters(word["word"])
        self.press(wrong[:2])
        play = keep(self.game.shot("two-ropes-cut.png"))
        self.press(wrong[2:])
        self.game.frames(120)
        self.assertEqual(self.saved("iOftenData.json")["foodscore"], 0)
        self.assertIn((20, 0), [(e["a"], e["b"]) for e in self.game.of("host", code=118)])
        lost = keep(self.game.shot("lost.png"))
        self.assertNotEqual(list(lost.getdata())[::997], list(play.getdata())[::997])

        words_before = len(self.game.of("word"))
        self.game.send("key space")
        self.game.frames(45)
        self.assertEqual(len(self.game.of("word")), words_before + 1)
        self.assertEqual(self.game.scene(), "BaseScene")

        self.press(wrong_letters(self.game.last("word")["word"]))
        self.game.frames(120)
        breaks = len(self.game.of("host", code=127))
        self.game.send("key back")
        self.game.frames(45)
        self.assertEqual(self.game.scene(), "MainScene")
        self.assertEqual(len(self.game.of("host", code=127)), breaks + 1)
        self.assertEqual(self.game.of("missing"), [])

    def test_the_random_category_follows_the_word_played(self):
        word = self.start_category(EVERY)
        self.assertIn(word["category"], range(100, 106))
        self.press(sorted(set(word["word"])))
        self.game.frames(120)
        boards = [e["a"] for e in self.game.of("host", code=118)]
        self.assertEqual(boards, [word["category"] - 80, 26])

    def test_screens_show_their_ropes(self):
        self.start_category(FOOD)
        menu = keep(self.menu_shot)
        self.assertGreater(rope_pixels(menu, 0, 150), 9 * 50, "nine ropes above the figure")
        keep(self.category_shot)
        board = keep(self.game.shot("board.png"))
        self.assertGreater(rope_pixels(board), 9 * 20)


if __name__ == "__main__":
    unittest.main()
