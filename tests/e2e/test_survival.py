"""test_survival.py: survival play through the real program: words solved in a row with the direct
step between them, the game over with its saved best three and score report, retry, the way back
to the menu; with screenshots of a word in play and of the game over."""
import json
import os
import unittest

from PIL import Image

from session import Session
from shots import keep, wrong_letters

SURVIVAL = (359, 332)
FOOD, ANIMAL = 100, 101


class Survival(unittest.TestCase):
    def setUp(self):
        self.game = Session()
        self.addCleanup(self.game.close)

    def start_survival(self):
        g = self.game
        g.frames(95)  # the splash, then the fade to the menu
        self.assertEqual(g.scene(), "MainScene")
        g.send("tap 240 226")  # a new player's first menu shows the daily gift: take it
        g.frames(40)
        g.send(f"tap {SURVIVAL[0]} {SURVIVAL[1]}")
        g.frames(40)
        self.assertEqual(g.scene(), "BaseScene")
        self.assertIn((112, 27), [(e["code"], e["a"]) for e in g.of("host")])
        return g.last("word")

    def press(self, letters):
        for letter in letters:
            self.game.send(f"key {letter}")
            self.game.frames(3)

    def solve(self, word):
        """Types the word's letters; returns the next word once its scene runs."""
        g = self.game
        words = len(g.of("word"))
        scenes = len(g.of("scene"))
        # All at once: the word is complete within this frame, whichever letters were shown.
        g.send(*[f"key {letter}" for letter in sorted(set(word["word"]))])
        g.frames(1)
        solved_at = g.events[-1]["frame"]
        g.frames(49)
        self.assertEqual(len(g.of("word")), words, "the celebration lasts a second")
        g.frames(20)
        self.assertEqual(len(g.of("word")), words + 1)
        self.assertEqual(len(g.of("scene")), scenes + 1)
        new_word, new_scene = g.of("word")[-1], g.of("scene")[-1]
        self.assertEqual(new_scene["name"], "BaseScene")
        self.assertLessEqual(new_scene["frame"] - new_word["frame"], 1, "no fade between words")
        self.assertGreater(new_word["frame"] - solved_at, 50)
        return new_word

    def saved(self, name):
        with open(os.path.join(self.game.data_dir, name), encoding="utf-8") as f:
            return json.load(f)

    def test_two_words_in_a_row_then_a_lost_one_saves_and_reports_two(self):
        g = self.game
        word = self.start_survival()
        self.assertEqual(word["category"], FOOD)
        word = self.solve(word)
        self.assertEqual(word["category"], ANIMAL)
        wrong = wrong_letters(word["word"])
        self.press(wrong[:2])
        keep(g.shot("survival-play.png"))
        self.press(sorted(set(word["word"])))
        g.frames(70)
        word = g.last("word")
        self.assertEqual(word["category"], FOOD)

        before = len(g.events)
        self.press(wrong_letters(word["word"]))
        g.frames(60)
        after = g.events[before:]
        self.assertEqual([(e["a"], e["b"]) for e in after if e.get("ev") == "host" and e["code"] == 118],
                         [(27, 2)])
        rare = self.saved("iRareData.json")
        self.assertEqual((rare["survivalfirst"], rare["survivalsecond"], rare["survivalthird"]), (2, 0, 0))
        self.assertIn("sound_and/result.ogg", [e["file"] for e in after if e.get("ev") == "sound"])
        snapshots = [e for e in after if e.get("ev") == "text" and e["code"] == 71]
        self.assertEqual(len(snapshots), 1)
        self.assertEqual(json.loads(snapshots[0]["text"])["survivalfirst"], 2)
        over = keep(g.shot("survival-over.png"))
        play = Image.open(os.path.join(g.work, "survival-play.png")).convert("RGB")
        self.assertNotEqual(list(over.getdata())[::997], list(play.getdata())[::997])

        # Retry: a new run from nothing; losing at once beats none of the best three.
        g.send("tap 374.5 51")
        g.frames(45)
        self.assertEqual(g.scene(), "BaseScene")
        word = g.last("word")
        self.assertEqual(word["category"], FOOD, "the new run starts again at the first rung")
        before = len(g.events)
        self.press(wrong_letters(word["word"]))
        g.frames(60)
        self.assertEqual([e for e in g.events[before:] if e.get("ev") == "host" and e["code"] == 118], [])
        rare = self.saved("iRareData.json")
        self.assertEqual((rare["survivalfirst"], rare["survivalsecond"], rare["survivalthird"]), (2, 0, 0))

        breaks = len(g.of("host", code=127))
        g.send("key back")
        g.frames(45)
        self.assertEqual(g.scene(), "MainScene")
        self.assertEqual(len(g.of("host", code=127)), breaks + 1)
        self.assertEqual(g.of("missing"), [])

    def test_the_pause_popup_restarts_the_run_at_once(self):
        g = self.game
        word = self.start_survival()
        word = self.solve(word)
        self.assertEqual(word["category"], ANIMAL)
        g.send("tap 446 689")  # pause
        g.frames(3)
        g.send("tap 240 319")  # retry
        g.frames(3)
        scenes = len(g.of("scene"))
        g.send("tap 330 182")  # yes
        g.frames(2)
        self.assertEqual(len(g.of("scene")), scenes + 1, "the restart replaces the scene without a fade")
        self.assertEqual(g.last("word")["category"], FOOD)
        self.assertEqual(self.saved("iRareData.json")["survivalfirst"], 0, "a restart saves no score")


if __name__ == "__main__":
    unittest.main()
