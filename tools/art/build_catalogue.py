#!/usr/bin/python3
"""build_catalogue.py: the more-games catalogue of content/: its two documents and every picture
(icons of our made-up games and the six frame images), drawn from content/games/catalogue.json.
Deterministic: the same input gives the same bytes. Usage: build_catalogue.py CONTENT_DIR"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALE = 4  # drawn large, then reduced, for smooth edges
NAVY = (35, 65, 90)
WHITE = (255, 255, 255)
# Frame pictures: document key, file name, size, drawer.
ICON_SIZE = (60, 60)
PLATE_SIZE = (70, 90)


def font(size):
    return ImageFont.truetype(FONT, size * SCALE)


def canvas(size, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (size[0] * SCALE, size[1] * SCALE), colour)


def finish(picture, size):
    return picture.resize(size, Image.LANCZOS)


def rounded(draw, box, radius, fill, outline=None, width=0):
    draw.rounded_rectangle([v * SCALE for v in box], radius * SCALE, fill=fill, outline=outline,
                           width=width * SCALE)


def centred_text(draw, centre, text, size, fill):
    face = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=face)
    x = centre[0] * SCALE - (right - left) / 2 - left
    y = centre[1] * SCALE - (bottom - top) / 2 - top
    draw.text((x, y), text, font=face, fill=fill)


def glyph(draw, kind, centre, r):
    cx, cy, r = centre[0] * SCALE, centre[1] * SCALE, r * SCALE
    white = WHITE + (235,)
    if kind == "circle":
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=white)
    elif kind == "ring":
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=white, width=int(r / 3))
    elif kind == "square":
        draw.rectangle([cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8], fill=white)
    elif kind == "diamond":
        draw.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=white)
    elif kind == "triangle":
        draw.polygon([(cx, cy - r), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)], fill=white)
    elif kind == "star":
        points = []
        for i in range(10):
            angle = -math.pi / 2 + i * math.pi / 5
            radius = r if i % 2 == 0 else r * 0.45
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
        draw.polygon(points, fill=white)
    elif kind == "wave":
        for k in range(3):
            y = cy - r * 0.6 + k * r * 0.6
            draw.arc([cx - r, y - r * 0.3, cx, y + r * 0.3], 180, 360, fill=white, width=int(r / 5))
            draw.arc([cx, y - r * 0.3, cx + r, y + r * 0.3], 0, 180, fill=white, width=int(r / 5))
    elif kind == "leaf":
        draw.ellipse([cx - r * 0.5, cy - r, cx + r * 0.5, cy + r], fill=white)
        draw.line([cx, cy - r, cx, cy + r * 1.1], fill=NAVY + (255,), width=int(r / 8))
    elif kind == "line":
        draw.line([cx - r * 0.7, cy + r * 0.8, cx + r * 0.7, cy - r * 0.8], fill=white, width=int(r / 3))


def icon(game):
    picture = canvas(ICON_SIZE)
    draw = ImageDraw.Draw(picture)
    colour = tuple(game["colour"])
    dark = tuple(int(c * 0.7) for c in colour)
    rounded(draw, (1, 1, 59, 59), 12, colour + (255,), dark + (255,), 2)
    glyph(draw, game["glyph"], (30, 25), 14)
    initials = "".join(word[0] for word in game["name"].split())[:2]
    centred_text(draw, (30, 49), initials, 11, WHITE)
    return finish(picture, ICON_SIZE)


def background(size):
    picture = Image.new("RGBA", size)
    draw = ImageDraw.Draw(picture)
    for y in range(size[1]):
        t = y / (size[1] - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip((40, 70, 120), (90, 150, 200)))
        draw.line([(0, y), (size[0], y)], fill=colour + (255,))
    big = canvas(size)
    big_draw = ImageDraw.Draw(big)
    centred_text(big_draw, (size[0] / 2, 90), "MORE GAMES", 34, WHITE)
    centred_text(big_draw, (size[0] / 2, 130), "from the makers of drelvan", 14, (220, 235, 250))
    return Image.alpha_composite(picture, finish(big, size))


def button(size, colour, label, text_size):
    picture = canvas(size)
    draw = ImageDraw.Draw(picture)
    dark = tuple(int(c * 0.7) for c in colour)
    rounded(draw, (1, 1, size[0] - 1, size[1] - 1), min(size) // 3, colour + (255,), dark + (255,), 2)
    centred_text(draw, (size[0] / 2, size[1] / 2), label, text_size, WHITE)
    return finish(picture, size)


def plate():
    picture = canvas(PLATE_SIZE)
    draw = ImageDraw.Draw(picture)
    rounded(draw, (1, 1, 69, 89), 10, (235, 240, 248, 255), (150, 180, 210, 255), 2)
    return finish(picture, PLATE_SIZE)


def close_button():
    size = (44, 44)
    picture = canvas(size)
    draw = ImageDraw.Draw(picture)
    draw.ellipse([2 * SCALE, 2 * SCALE, 42 * SCALE, 42 * SCALE], fill=(220, 70, 70, 255),
                 outline=(150, 40, 40, 255), width=2 * SCALE)
    for a, b in (((14, 14), (30, 30)), ((30, 14), (14, 30))):
        draw.line([a[0] * SCALE, a[1] * SCALE, b[0] * SCALE, b[1] * SCALE], fill=WHITE, width=5 * SCALE)
    return finish(picture, size)


FRAMES = [
    ("BG_IMG_URL_ROW", "more_bg_row", lambda: background((480, 800))),
    ("BG_IMG_URL_COL", "more_bg_col", lambda: background((480, 800))),
    ("GOTIT_IMG_URL", "more_gotit", lambda: button((44, 20), (60, 170, 90), "GOT", 9)),
    ("ICONBACK_IMG_URL", "more_plate", plate),
    ("MORE_IMG_URL", "more_more", lambda: button((110, 44), (90, 120, 200), "MORE", 18)),
    ("START_IMG_URL", "more_start", lambda: button((130, 54), (235, 130, 40), "START", 22)),
    ("X_IMG_URL", "more_close", close_button),
]


def save(picture, folder, name):
    picture.save(os.path.join(folder, name + ".png"), "PNG", optimize=True)
    picture.save(os.path.join(folder, name + ".webp"), "WEBP", lossless=True, quality=100, method=6)


def short(game_id):
    return game_id.rsplit(".", 1)[-1]


def main(content):
    with open(os.path.join(content, "games", "catalogue.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    images = os.path.join(content, "moregame", "img")
    os.makedirs(images, exist_ok=True)
    for name in os.listdir(images):
        os.remove(os.path.join(images, name))
    category = {"DENY_APPID": "empty", "RATE": catalogue["rate"]}
    for key, name, draw in FRAMES:
        save(draw(), images, name)
        category[key] = "{base}/moregame/img/" + name
    category["PACKAGE"] = []
    for game in catalogue["games"]:
        name = "icon_" + short(game["id"])
        save(icon(game), images, name)
        category["PACKAGE"].append({"AOS_PACKAGE": game["id"], "AOS_ALLOW_CONTRY_CODE": "all",
                                    "AOS_DENY_CONTRY_CODE": "empty", "iOS_APPID": game["id"],
                                    "IOS_ALLOW_CONTRY_CODE": "all", "IOS_DENY_CONTRY_CODE": "empty",
                                    "IMG_URL": "{base}/moregame/img/" + name})
    main_doc = {"APPS": {catalogue["own"]: catalogue["category"]},
                "CATEGORYS": {catalogue["category"]: "{base}/moregame/" + catalogue["category"] + ".json"}}
    for name, document in (("main", main_doc), (catalogue["category"], category)):
        with open(os.path.join(content, "moregame", name + ".json"), "w", encoding="utf-8") as f:
            json.dump(document, f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
