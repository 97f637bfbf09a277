#!/usr/bin/python3
"""Draws every frame of every sheet, the picture files and the flags, each with its name, into PNGs."""

import argparse
import os
import plistlib
import re

from PIL import Image, ImageDraw, ImageFont

import names

FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WIDTH = 1500
MAX_TILE = 260
BACKDROP = (150, 200, 235, 255)


def rect(s):
    return [int(v) for v in re.findall(r"-?\d+", s)]


def sheet_images(assets, sheet):
    with open(os.path.join(assets, sheet), "rb") as f:
        doc = plistlib.load(f)
    atlas = Image.open(os.path.join(assets, os.path.dirname(sheet), doc["metadata"]["textureFileName"]))
    atlas = atlas.convert("RGBA")
    out = []
    for name, fr in doc["frames"].items():
        x, y, w, h = rect(fr["frame"])
        out.append((name, atlas.crop((x, y, x + w, y + h))))
    return out


def checker(w, h):
    im = Image.new("RGBA", (w, h), BACKDROP)
    d = ImageDraw.Draw(im)
    for y in range(0, h, 12):
        for x in range(0, w, 12):
            if (x // 12 + y // 12) % 2:
                d.rectangle((x, y, x + 11, y + 11), fill=(160, 208, 240, 255))
    return im


def layout(title, items, font, title_font):
    """Flow layout of (name, image) tiles under a title; returns one image."""
    tiles = []
    for name, im in items:
        scale = min(1.0, MAX_TILE / max(im.width, im.height))
        shown = im if scale == 1.0 else im.resize((max(1, round(im.width * scale)), max(1, round(im.height * scale))),
                                                  Image.LANCZOS)
        label = name if scale == 1.0 else "%s (x%.2f)" % (name, scale)
        tw = max(shown.width, int(font.getlength(label))) + 12
        tiles.append((label, shown, tw, shown.height + 24))
    rows, row, x = [], [], 0
    for t in tiles:
        if row and x + t[2] > WIDTH:
            rows.append(row)
            row, x = [], 0
        row.append(t)
        x += t[2]
    if row:
        rows.append(row)
    height = 40 + sum(max(t[3] for t in r) + 8 for r in rows)
    page = Image.new("RGBA", (WIDTH, height), (250, 250, 252, 255))
    d = ImageDraw.Draw(page)
    d.text((10, 8), title, fill=(35, 65, 90, 255), font=title_font)
    y = 40
    for r in rows:
        x = 0
        rh = max(t[3] for t in r)
        for label, shown, tw, th in r:
            bg = checker(shown.width, shown.height)
            bg.alpha_composite(shown)
            page.paste(bg, (x + 6, y))
            d.text((x + 6, y + shown.height + 4), label, fill=(35, 65, 90, 255), font=font)
            x += tw
        y += rh + 8
    return page


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("assets")
    ap.add_argument("out_dir")
    args = ap.parse_args()
    doc = names.load()
    font = ImageFont.truetype(FONT_PATH, 12)
    title_font = ImageFont.truetype(BOLD_PATH, 20)
    pages = []
    for sheet in doc["sheets"]:
        pages.append(layout(sheet, sorted(sheet_images(args.assets, sheet)), font, title_font))
    files = [(p, Image.open(os.path.join(args.assets, p)).convert("RGBA")) for p in doc["files"]]
    pages.append(layout("picture files", files, font, title_font))
    flags = [(os.path.basename(p)[:-4], Image.open(os.path.join(args.assets, p)).convert("RGBA"))
             for p in names.flag_files(doc)]
    pages.append(layout("nationflag/", flags, font, title_font))
    os.makedirs(args.out_dir, exist_ok=True)
    for i, page in enumerate(pages):
        page.save(os.path.join(args.out_dir, "contact-%d.png" % i))
    total_h = sum(p.height for p in pages)
    whole = Image.new("RGBA", (WIDTH, total_h), (255, 255, 255, 255))
    y = 0
    for page in pages:
        whole.paste(page, (0, y))
        y += page.height
    whole.save(os.path.join(args.out_dir, "contact.png"))
    print("contact sheet: %s (%d pages)" % (os.path.join(args.out_dir, "contact.png"), len(pages)))


if __name__ == "__main__":
    main()
