#!/usr/bin/python3
"""Converts the public-domain flag pictures of Debian's iso-flags-png-320x240 into nationflag/<code>.png."""

import argparse
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
import names  # noqa: E402

SOURCE = "/usr/share/iso-flags-png-320x240"
ISO_CODES = "/usr/share/iso-codes/json/iso_3166-1.json"
# The flag itself inside each 320x240 source picture; the rest is transparent margin.
CROP = (26, 26, 294, 214)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def convert(src, size):
    im = Image.open(src).convert("RGBA").crop(CROP)
    return im.resize(size, Image.LANCZOS)


def unknown_flag(size):
    """The neutral flag shown when a country has none: the plain source flag with a question mark."""
    im = convert(os.path.join(SOURCE, "_generic.png"), size)
    d = ImageDraw.Draw(im)
    font = ImageFont.truetype(FONT, int(size[1] * 0.62))
    d.text((size[0] / 2, size[1] / 2), "?", font=font, anchor="mm", fill=(255, 255, 255, 255),
           stroke_width=2, stroke_fill=(35, 65, 90, 255))
    return im


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("assets", nargs="?", default=os.path.join(HERE, "..", "..", "assets"))
    args = ap.parse_args()
    doc = names.load()
    fl = doc["flags"]
    size = tuple(fl["size"])
    if not os.path.isdir(SOURCE):
        print("build_flags: %s missing; run scripts/install-deps" % SOURCE, file=sys.stderr)
        return 1
    if os.path.exists(ISO_CODES):
        with open(ISO_CODES, encoding="utf-8") as f:
            current = sorted(c["alpha_2"].lower() for c in json.load(f)["3166-1"])
        if current != sorted(fl["codes"]):
            print("build_flags: country codes differ from %s; update asset_names.json" % ISO_CODES,
                  file=sys.stderr)
            return 1
    out = os.path.join(args.assets, fl["dir"])
    os.makedirs(out, exist_ok=True)
    missing = []
    for code in fl["codes"]:
        src = os.path.join(SOURCE, code + ".png")
        if not os.path.exists(src):
            missing.append(code)
            continue
        convert(src, size).save(os.path.join(out, code + ".png"), "PNG", optimize=True)
    unknown_flag(size).save(os.path.join(out, fl["fallback"] + ".png"), "PNG", optimize=True)
    for code in missing:
        print("build_flags: no source flag for %s" % code, file=sys.stderr)
    print("%-22s %3d flags  %dx%d" % ("nationflag/", len(fl["codes"]) - len(missing) + 1, *size))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
