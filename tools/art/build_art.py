#!/usr/bin/python3
"""Draws every sprite frame and picture file and writes the sheets and files under an assets folder."""

import argparse
import os
import sys

import atlas
import canvas as cv
import files_art
import names
import sheet_category
import sheet_everyday
import sheet_getfree
import sheet_ingame
import sheet_popup
import sheet_result
import sheet_title

SHEET_MODULES = {
    "plist/category.plist": sheet_category,
    "plist/everyday.plist": sheet_everyday,
    "plist/getfree.plist": sheet_getfree,
    "plist/ingame.plist": sheet_ingame,
    "plist/result.plist": sheet_result,
    "plist/title.plist": sheet_title,
    "plist/popup.plist": sheet_popup,
}


def write_png(im, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, "PNG", optimize=True)


def write_webp(im, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, "WEBP", lossless=True, quality=100, method=6, exact=True)


def build_sheets(doc, out):
    wanted = names.sheet_frames(doc)
    problems = []
    for sheet, listed in wanted.items():
        drawn = SHEET_MODULES[sheet].frames()
        missing = [n for n in listed if n not in drawn]
        extra = [n for n in drawn if n not in listed]
        problems += ["%s: no drawing for %s" % (sheet, n) for n in missing]
        problems += ["%s: %s is drawn but not listed" % (sheet, n) for n in extra]
        if missing or extra:
            continue
        images = {n: cv.to_pil(drawn[n]) for n in listed}
        base = os.path.splitext(os.path.basename(sheet))[0]
        image, plist = atlas.build(images, base + ".png")
        write_png(image, os.path.join(out, "plist", base + ".png"))
        with open(os.path.join(out, sheet), "wb") as f:
            f.write(plist)
        print("%-22s %3d frames  %dx%d" % (sheet, len(listed), image.width, image.height))
    return problems


def build_files(doc, out):
    drawn = files_art.files()
    listed = doc["files"]
    problems = ["no drawing for %s" % p for p in listed if p not in drawn]
    problems += ["%s is drawn but not listed" % p for p in drawn if p not in listed]
    for path, kind in listed.items():
        if path not in drawn:
            continue
        im = cv.to_pil(drawn[path])
        (write_webp if kind == "webp" else write_png)(im, os.path.join(out, path))
    print("%-22s %3d files" % ("picture files", len(listed)))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("assets", nargs="?", default=os.path.join(names.HERE, "..", "..", "assets"))
    args = ap.parse_args()
    doc = names.load()
    problems = build_sheets(doc, args.assets) + build_files(doc, args.assets)
    for p in problems:
        print("build_art: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
