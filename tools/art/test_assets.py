#!/usr/bin/python3
"""Tests of the built art and of check_assets.py: the rope tie points sit on the figures, a sound copy
of the assets passes the check and each kind of damage is reported.

Usage: test_assets.py ASSETS_DIR (the built assets; cases damage copies of them).
"""

import os
import plistlib
import re
import shutil
import sys
import tempfile
import unittest

from PIL import Image

import check_assets
import figure
import names

ASSETS = None
GENERATED = ("plist", "base", "etc", "agree", "res", "nationflag", "sound_and")


def edit_plist(root, sheet, change):
    path = os.path.join(root, sheet)
    with open(path, "rb") as f:
        doc = plistlib.load(f)
    change(doc)
    with open(path, "wb") as f:
        plistlib.dump(doc, f)


def cut_half(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[: len(data) // 2])


def drop_frame(doc):
    del doc["frames"]["KeypadQ.webp"]


def frame_outside(doc):
    doc["frames"]["Hart.webp"]["frame"] = "{{5000,0},{58,52}}"


def wrong_size(doc):
    doc["metadata"]["size"] = "{4,4}"


def rotated(doc):
    doc["frames"]["Pause.webp"]["rotated"] = True


DAMAGE = [
    ("a frame missing from its sheet", lambda r: edit_plist(r, "plist/ingame.plist", drop_frame),
     "plist/ingame.plist: missing frame KeypadQ.webp"),
    ("a frame outside the atlas", lambda r: edit_plist(r, "plist/ingame.plist", frame_outside),
     "frame Hart.webp {{5000,0},{58,52}} lies outside"),
    ("a declared size that is not the atlas size", lambda r: edit_plist(r, "plist/title.plist", wrong_size),
     "plist/title.plist: atlas is"),
    ("a rotated frame", lambda r: edit_plist(r, "plist/ingame.plist", rotated),
     "frame Pause.webp must not be rotated"),
    ("a sheet that is not a property list", lambda r: cut_half(os.path.join(r, "plist/popup.plist")),
     "plist/popup.plist: cannot be read"),
    ("a missing atlas picture", lambda r: os.remove(os.path.join(r, "plist/result.png")),
     "plist/result.plist: atlas"),
    ("a missing flag", lambda r: os.remove(os.path.join(r, "nationflag/fr.png")),
     "nationflag/fr.png: missing"),
    ("a missing fallback flag", lambda r: os.remove(os.path.join(r, "nationflag/none.png")),
     "nationflag/none.png: missing"),
    ("a PNG saved under the WebP name",
     lambda r: shutil.copy(os.path.join(r, "agree/Check.png"), os.path.join(r, "res/gdpr/bt_option_gdpr.webp")),
     "res/gdpr/bt_option_gdpr.webp: is not a WEBP file"),
    ("a truncated picture", lambda r: cut_half(os.path.join(r, "base/CI_tavelin480x800.png")),
     "base/CI_tavelin480x800.png: missing or unreadable"),
    ("a truncated sound", lambda r: cut_half(os.path.join(r, "sound_and/win.ogg")),
     "sound_and/win.ogg: not a valid Ogg Vorbis file (truncated"),
    ("a sound over its length limit",
     lambda r: shutil.copy(os.path.join(r, "sound_and/win.ogg"), os.path.join(r, "sound_and/button.ogg")),
     "sound_and/button.ogg: lasts 1.50 s, must be under 1.0 s"),
    ("a sound that is not Ogg",
     lambda r: shutil.copy(os.path.join(r, "agree/Check.png"), os.path.join(r, "sound_and/time.ogg")),
     "sound_and/time.ogg: not a valid Ogg Vorbis file"),
    ("a missing sound", lambda r: os.remove(os.path.join(r, "sound_and/vs.ogg")),
     "sound_and/vs.ogg: missing"),
]


def sheet_frame(sheet, name):
    with open(os.path.join(ASSETS, sheet), "rb") as f:
        doc = plistlib.load(f)
    x, y, w, h = [int(v) for v in re.findall(r"\d+", doc["frames"][name]["frame"])]
    with Image.open(os.path.join(ASSETS, "plist", doc["metadata"]["textureFileName"])) as atlas:
        return atlas.convert("RGBA").crop((x, y, x + w, y + h))


def nearest(alpha, w, h, px, py, opaque, reach):
    """Distance from (px, py) to the nearest pixel that is opaque (or clear), looked for up to reach."""
    best = None
    for j in range(max(0, py - reach), min(h, py + reach + 1)):
        for i in range(max(0, px - reach), min(w, px + reach + 1)):
            if (alpha[i, j] >= 128) == opaque:
                d = ((i - px) ** 2 + (j - py) ** 2) ** 0.5
                best = d if best is None else min(best, d)
    return best


class FigureTest(unittest.TestCase):
    def test_every_rope_is_tied_on_the_outline_of_its_figure(self):
        for base in ("Drelvan", "DrelvanGirl"):
            for stage in range(9):
                frame = sheet_frame("plist/ingame.plist", "%s%d.webp" % (base, stage))
                self.assertEqual(frame.size, (figure.W, figure.H))
                alpha = frame.getchannel("A").load()
                for rope in figure.live_ropes(stage):
                    dx, dy = figure.tie_points(stage)[rope]
                    px, py = int(figure.CX + dx), int(figure.CY - dy)
                    with self.subTest(frame="%s%d" % (base, stage), rope=rope):
                        on = nearest(alpha, figure.W, figure.H, px, py, True, 3)
                        edge = nearest(alpha, figure.W, figure.H, px, py, False, 10)
                        self.assertIsNotNone(on, "tie point off the figure")
                        self.assertLessEqual(on, 2.0)
                        self.assertIsNotNone(edge, "tie point deep inside the figure")

    def test_the_figure_loses_one_rope_per_stage(self):
        self.assertEqual([len(figure.live_ropes(s)) for s in range(10)], list(range(9, -1, -1)))
        self.assertEqual(figure.live_ropes(8), [4])


class CheckAssetsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        for d in GENERATED:
            shutil.copytree(os.path.join(ASSETS, d), os.path.join(self.tmp, d))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_built_assets_have_no_problems(self):
        self.assertEqual(check_assets.check(self.tmp), [])

    def test_each_damage_is_reported_alone(self):
        for what, damage, expected in DAMAGE:
            with self.subTest(what):
                root = os.path.join(self.tmp, "case")
                shutil.rmtree(root, ignore_errors=True)
                for d in GENERATED:
                    shutil.copytree(os.path.join(self.tmp, d), os.path.join(root, d))
                damage(root)
                problems = check_assets.check(root)
                self.assertTrue(any(expected in p for p in problems), "%s not in %s" % (expected, problems))

    def test_patterns_expand_to_letters_and_digits(self):
        self.assertEqual(names.expand("Keypad%c.webp")[:2], ["KeypadA.webp", "KeypadB.webp"])
        self.assertEqual(len(names.expand("Keypad%c.webp")), 26)
        self.assertEqual(names.expand("Num%d.webp")[-1], "Num9.webp")
        self.assertEqual(names.expand("Bg.webp"), ["Bg.webp"])

    def test_every_frame_name_is_in_exactly_one_sheet(self):
        frames = [n for v in names.sheet_frames(names.load()).values() for n in v]
        self.assertEqual(len(frames), len(set(frames)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: test_assets.py ASSETS_DIR", file=sys.stderr)
        sys.exit(2)
    ASSETS = sys.argv[1]
    unittest.main(argv=sys.argv[:1])
