#!/usr/bin/python3
"""Composes mock screens from the built sheets at the game's layout positions, to judge the art in place."""

import argparse
import os
import plistlib
import re

from PIL import Image, ImageDraw, ImageFont

import figure

W, H = 480, 800
ROPE = (142, 164, 175, 255)
KEY_ROWS = [("ABCDEFG", 40, 245), ("HIJKLM", 72, 180), ("NOPQRST", 40, 115), ("UVWXYZ", 72, 50)]
COURIER = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"


class Frames:
    def __init__(self, assets):
        self.assets = assets
        self.frames = {}
        for name in os.listdir(os.path.join(assets, "plist")):
            if not name.endswith(".plist"):
                continue
            with open(os.path.join(assets, "plist", name), "rb") as f:
                doc = plistlib.load(f)
            atlas = Image.open(os.path.join(assets, "plist", doc["metadata"]["textureFileName"])).convert("RGBA")
            for fname, fr in doc["frames"].items():
                x, y, w, h = [int(v) for v in re.findall(r"\d+", fr["frame"])]
                self.frames[fname] = atlas.crop((x, y, x + w, y + h))

    def get(self, name):
        if name in self.frames:
            return self.frames[name]
        return Image.open(os.path.join(self.assets, name)).convert("RGBA")


class Screen:
    def __init__(self, frames):
        self.f = frames
        self.im = Image.new("RGBA", (W, H), (0, 0, 0, 255))

    def put(self, name, x, y, anchor=(0.5, 0.5), scale=(1.0, 1.0), opacity=255, tint=None, parent=None):
        """Places a frame with the engine's conventions: y up, anchor in the frame's own size."""
        im = self.f.get(name) if isinstance(name, str) else name
        if isinstance(scale, (int, float)):
            scale = (scale, scale)
        if parent is not None:
            px, py, pw, ph = parent
            x, y = px - pw / 2 + x, py - ph / 2 + y
        w, h = im.size
        sw, sh = max(1, round(w * abs(scale[0]))), max(1, round(h * abs(scale[1])))
        if (sw, sh) != (w, h):
            im = im.resize((sw, sh), Image.LANCZOS)
        if tint is not None or opacity != 255:
            im = im.copy()
            px = im.load()
            for j in range(im.height):
                for i in range(im.width):
                    r, g, b, a = px[i, j]
                    if tint is not None:
                        r, g, b = r * tint[0] // 255, g * tint[1] // 255, b * tint[2] // 255
                    px[i, j] = (r, g, b, a * opacity // 255)
        left = x - anchor[0] * sw
        top = H - (y + (1 - anchor[1]) * sh)
        self.im.alpha_composite(im, (int(round(left)), int(round(top))))
        return (x - (anchor[0] - 0.5) * sw, y - (anchor[1] - 0.5) * sh, sw, sh)

    def ropes(self, fx, fy, hearts):
        stage = 9 - hearts
        pts = figure.tie_points(stage)
        d = ImageDraw.Draw(self.im)
        for i in figure.live_ropes(stage):
            x, y = fx + pts[i][0], fy + pts[i][1]
            d.line([(x, H - y), (x, 0)], fill=ROPE, width=2)

    def label(self, text, x, y, size=15, colour=(255, 255, 255, 255), anchor="lm"):
        d = ImageDraw.Draw(self.im)
        d.text((x, H - y), text, font=ImageFont.truetype(COURIER, size), fill=colour, anchor=anchor)

    def digits(self, n, x, y, scale=1.0, spacing=0, big=False):
        for i, ch in enumerate(str(n)):
            im = self.f.get(("NumBig%s.webp" if big else "Num%s.webp") % ch)
            self.put(im, x + i * (im.width + spacing) * scale, y, scale=scale)


def keyboard(s, dim=""):
    for letters, x0, y in KEY_ROWS:
        for k, ch in enumerate(letters):
            s.put("Keypad%s.webp" % ch, x0 + 65 * k, y, opacity=100 if ch in dim else 255)


def word(s, text, shown):
    n = len(text)
    for j, ch in enumerate(text):
        box = s.put("Word.webp", 240 + 46 * j - 23 * (n - 1), 304)
        if ch in shown:
            s.put("Word%s.webp" % ch, box[2] / 2, 22, parent=box)


def clouds(s):
    for name, x, y in (("Cloud1", 64, 570), ("Cloud1", 340, 586), ("Cloud2", 410, 600), ("Cloud2", 124, 480),
                       ("Cloud3", 386, 500)):
        s.put(name + ".webp", x, y)


def board_top(s, mode, category, pause=True):
    s.put("Bg.webp", 240, 400)
    clouds(s)
    s.put("InfoZone.webp", 215, 689)
    if pause:
        s.put("Pause.webp", 446, 689)
    s.put("Text%s.webp" % mode, 27, 689, anchor=(0, 0.5))
    if category:
        s.put("Text%s.webp" % category, 207, 689, anchor=(0, 0.5))


def main_menu(f):
    s = Screen(f)
    s.put("Bg.webp", 240, 400)
    s.ropes(96.5, 565, 9)
    s.put("Drelvan0.webp", 96.5, 565)
    s.put("DrelvanShadow.webp", 101, 448)
    s.put("Title.webp", 330, 555)
    s.put("Bar.webp", 240, 29.5, scale=(1, 1.2))
    s.put("Back.webp", 33, 690)
    s.put("Option.webp", 446, 690)
    for name, x, y in (("MenuClassic.png", 120, 332), ("MenuSurvival.png", 359, 332), ("MenuTwoplayer.png", 240, 231),
                       ("MenuAchieve.png", 80, 131), ("MenuMore.png", 240, 131), ("MenuLeader.png", 400, 131),
                       ("BottomShare.webp", 185, 30), ("etc/youtube_480x800.png", 315, 30),
                       ("BottomControl.webp", 445, 30), ("etc/more_480x800.png", 55, 30)):
        s.put(name, x, y)
    return s


def classic_play(f):
    s = Screen(f)
    board_top(s, "Classic", "Food")
    s.ropes(240, 532, 7)
    s.put("Drelvan2.webp", 240, 532)
    word(s, "BANANA", "AN")
    s.put("Hart.webp", 240, 397)
    s.put("Num7.webp", 240, 397)
    hint = s.put("IngameItem.webp", 404, 396)
    s.put("Num3.webp", 88.5, 32, parent=hint)
    keyboard(s, "ANXQ")
    s.put("BubbleE.webp", 300, 245 + 29 + 39)
    return s


def classic_result(f):
    s = Screen(f)
    board_top(s, "Classic", "Food", pause=False)
    s.ropes(240, 532, 6)
    s.put("Drelvan3.webp", 240, 532)
    word(s, "BANANA", "BAN")
    s.put("Hart.webp", 240, 397)
    s.put("Num6.webp", 240, 397)
    s.put("ResultBox.webp", 240, 198.5)
    s.put("ButtonMenu.webp", 105, 51)
    s.put("Clear.webp", 240, 555.5)
    s.put("Hart.webp", 168.5, 200)
    s.put("Num6.webp", 209, 200)
    s.put("Same.webp", 239, 198.5)
    s.put("lStar.webp", 283, 202)
    s.put("Num6.webp", 325, 200)
    s.put("Box.webp", 129, 133)
    s.put("BoxFood.webp", 31, 132.5, anchor=(0, 0.5))
    s.put("lStar.webp", 126.5, 132.5, scale=0.4)
    s.digits(128, 142, 132, scale=0.6)
    s.put("Box.webp", 352, 133)
    s.put("BoxTotal.webp", 276.5, 133)
    s.put("lStar.webp", 347, 132.5, scale=0.4)
    s.digits(1045, 362.5, 132, scale=0.6)
    s.put("ButtonNext.webp", 374.5, 51)
    s.put("share.png", 426.5, 250)
    return s


def survival_play(f):
    s = Screen(f)
    board_top(s, "Survival", "Place")
    s.ropes(240, 532, 9)
    s.put("Drelvan0.webp", 240, 532)
    word(s, "CANADA", "")
    s.put("Hart.webp", 240, 397)
    s.put("Num9.webp", 240, 397)
    hint = s.put("ItemTime.webp", 404, 396)
    s.put("Colon.webp", 80, 32, parent=hint)
    for x, d in ((65, 4), (95, 5), (110, 9)):
        s.put("Num%d.webp" % d, x, 32, scale=0.8, parent=hint)
    for x, tag in ((74, "Now"), (407, "Best")):
        s.put("SuvivalBox.webp", x, 582)
        s.put(tag + ".webp", x, 607)
    s.digits(12, 74, 569, spacing=3)
    s.digits(27, 407, 569, spacing=3)
    keyboard(s)
    return s


def survival_result(f):
    s = Screen(f)
    board_top(s, "Survival", "Place", pause=False)
    s.put("Drelvan9.webp", 240, 532)
    word(s, "CANADA", "CANAD")
    s.put("Hart.webp", 240, 397)
    s.put("Num0.webp", 240, 397)
    s.put("ResultBox.webp", 240, 198.5)
    s.put("ButtonMenu.webp", 105, 51)
    s.put("Gameover.webp", 250.5, 528.5)
    s.put("Answer.webp", 102, 176, scale=1.6)
    s.digits(128, 170, 176, spacing=3, big=True)
    s.put("Newrecord.webp", 132.5, 126)
    s.put("Best.webp", 282.5, 197.5)
    for name, y, n in (("1st", 198, 128), ("2nd", 172, 27), ("3rd", 146, 9)):
        s.put(name + ".webp", 340, y)
        s.digits(n, 420, y - 0.5, scale=0.6, spacing=1)
    s.put("ButtonRetry.webp", 374.5, 51)
    s.put("share.png", 426.5, 250)
    return s


def two_player(f):
    s = Screen(f)
    board_top(s, "Twoplayer", "Animal")
    s.ropes(101, 532, 8)
    s.ropes(376, 532, 5)
    s.put("Drelvan1.webp", 101, 532, tint=(100, 100, 100))
    s.put("DrelvanGirl4.webp", 376, 532)
    s.put("VS.webp", 240, 532, )
    word(s, "RABBIT", "RABT")
    for slot_x in (240 + 46 * 4 - 23 * 5,):
        s.put("Crown.webp", 21, 22, scale=0.7, parent=(slot_x, 304, 42, 44))
    for x, n in ((100, 8), (375, 5)):
        s.put("Hart.webp", x, 392)
        s.put("Num%d.webp" % n, x, 392)
    keyboard(s, "RABTXZOE")
    return s


def versus(f):
    s = Screen(f)
    board_top(s, "Multi", "Sport", pause=False)
    s.ropes(101, 532, 9)
    s.put("Drelvan0.webp", 101, 532)
    s.put("DrelvanGirl1.webp", 376, 532, tint=(100, 100, 100))
    s.put("VS.webp", 240, 532)
    word(s, "TENNIS", "N")
    for hx, px, gx, fx, lx, who, code in ((59, 144, 100, 117, 139, "ME", "kr"),
                                          (300, 384, 339, 357, 376, "PLAYER", "br")):
        s.put("Hart.webp", hx, 392)
        s.put("Num9.webp", hx, 392)
        s.put("UserInfo.webp", px, 392)
        s.put("UserInfoGage.webp", gx, 406, anchor=(0, 0.5), scale=(0.7 if who == "ME" else 1.0, 1.0))
        s.put("nationflag/%s.png" % code, fx, 383, scale=0.5)
        s.label(who, lx, 383)
    keyboard(s, "N")
    return s


def vs_screen(f):
    s = versus(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    for x, who, code, rec in ((240 - 90 - 40, "ME", "kr", "W12 L3"), (240 + 90 + 40, "PLAYER", "none", "W0 L0")):
        box = s.put("VSBox.webp", x, 370)
        s.put("nationflag/%s.png" % code, 90, 70 + 30, parent=box)
        s.label(who, x, 370 - 15, colour=(226, 226, 172, 255), anchor="mm")
        s.label(rec, x, 370 - 43, colour=(226, 226, 172, 255), anchor="mm")
    s.put("VSRed.webp", 240, 350)
    return s


def category(f):
    s = Screen(f)
    s.put("Bg.webp", 240, 400)
    s.put("Back.webp", 33.5, 690)
    panel = s.put("Total.webp", 240, 557)
    star = f.get("lStar.webp")
    nx, ny = 150 + star.width / 2, 65 - 35
    s.put("lStar.webp", nx - (star.width + 3), ny + 3, parent=panel)
    for i, ch in enumerate("213"):
        im = f.get("Num%s.webp" % ch)
        s.put(im, nx + i * (im.width + 3), ny, parent=panel)
    for name, x, y, score in (("Food", 136, 408, 58), ("Animal", 344, 408, 40), ("Place", 136, 298, 9),
                              ("Job", 344, 298, 0), ("Sport", 136, 188, 77), ("Fashion", 344, 188, 29)):
        card = s.put("Category%s.webp" % name, x, y)
        ox, oy = 98 + star.width / 3, 50 - 20
        s.put(star, ox - 0.5 * (star.width + 3), oy + 0.5 * 3, scale=0.5, parent=card)
        for i, ch in enumerate(str(score)):
            im = f.get("Num%s.webp" % ch)
            s.put(im, ox + 0.5 * i * (im.width + 3), oy, scale=0.5, parent=card)
    s.put("CategoryEvery.webp", 240, 78)
    return s


def option_popup(f):
    s = main_menu(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    s.put(nine_slice(f.get("Window.webp"), 389, 436), 240, 228)
    for name, y in (("res/gdpr/bt_option_gdpr.webp", 386), ("SoundOn.webp", 310), ("Review.webp", 234),
                    ("Face.webp", 161), ("Info.webp", 88)):
        s.put(name, 240, y)
    s.put("Close.webp", 438, 448)
    s.label("1.0.3", 240, 40, size=14, colour=(0, 0, 0, 255), anchor="mm")
    return s


def pause_popup(f):
    s = classic_play(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    for name, y in (("SoundOff.webp", 519), ("Menu.webp", 419), ("Retry.webp", 319), ("Continue.webp", 219)):
        s.put(name, 240, y)
    return s


def game_menu(f):
    s = main_menu(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    slide = f.get("Slide.webp")
    pw, ph = slide.size
    x = W - pw / 2
    s.put("Slide.webp", x, H / 2 - 40, scale=(1, 1.2))
    st = (ph - 100) / 6
    for name, y in (("SlideAchieve.webp", 5 * st), ("SlideLeader.webp", 4 * st), ("signin.png", st)):
        s.put(name, x, y)
    s.put("BottomControl.webp", 445, 30)
    return s


def daily_popup(f):
    s = main_menu(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    s.put("Everyday.webp", 240, 560)
    s.put("Shine2.webp", 229, 411)
    s.put("Shine1.webp", 229, 411)
    s.put("Item.webp", 240, 401)
    for x, y, sc in ((201, 438.5, 1), (278, 426.5, 1.2), (232.5, 374, 0.7)):
        s.put("Twinkle.webp", x, y, scale=sc)
    s.put("Get.webp", 240, 226)
    return s


def hint_popups(f):
    s = classic_play(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    s.put(nine_slice(f.get("Window.webp"), 383, 407), 240, 387)
    for name, y in (("Getfree.webp", 543.5), ("GetfreeEvery.webp", 461), ("GetfreeMulti.webp", 361),
                    ("GetfreeMin.webp", 261)):
        s.put(name, 240, y)
    s.put("Close.webp", 425.5, 592)
    return s


def first_free(f):
    s = classic_play(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    s.put(nine_slice(f.get("Window.webp"), 383, 342), 240, 329.5)
    s.put("Getfree.webp", 240, 446)
    s.put("GetfreeFace.webp", 240, 341)
    s.put("Ok.webp", 240, 219.5)
    s.put("Close.webp", 426.5, 503)
    return s


def notice_quit(f):
    s = main_menu(f)
    s.put("Bg.webp", 240, 400, opacity=175)
    s.put(nine_slice(f.get("Window.webp"), 440, 310), 240, 250)
    s.put("No.webp", 95, 160, scale=(0.8, 1))
    s.put("Yes.webp", 385, 160, scale=(0.8, 1))
    s.put("MenuMoregames.png", 240, 160)
    s.label("Are you sure you want to close the game?", 240, 274, colour=(0, 0, 0, 255), anchor="mm")
    return s


def notice_review(f):
    s = classic_result(f)
    s.put("Bg.webp", 240, 400, opacity=175)
    s.put(nine_slice(f.get("Window.webp"), 412, 300), 240, 250)
    s.put("Ok.webp", 240, 182)
    s.put("Close.webp", 438, 392)
    s.label("Did you enjoy the game ?", 70, 300, colour=(0, 0, 0, 255))
    s.label("Please review if you liked the game", 70, 280, colour=(0, 0, 0, 255))
    return s


def matching(f):
    s = main_menu(f)
    s.put("Bg.webp", 240, 400, opacity=200)
    s.put("loading00.png", 240, 400)
    s.put("loading01.png", 240, 400)
    return s


def agree(f):
    s = Screen(f)
    board = s.put("agree/Board.png", 240, 400)
    bw, bh = board[2], board[3]
    s.put("agree/InBoard.png", bw / 2, bh - 15, anchor=(0.5, 1), parent=board)
    row = f.get("agree/CheckButton_Service.png")
    left = (bw - row.width) / 2
    for name, y in (("agree/CheckButton_Service.png", bh / 2 + 75), ("agree/CheckButton_Privacy.png", bh / 2 - 15)):
        s.put(name, bw / 2, y, parent=board)
        s.put("agree/LinkButton.png", (bw + row.width) / 2 - 20, y, anchor=(1, 0.5), parent=board)
    s.put("agree/Check.png", left + 30, bh / 2 + 75, parent=board)
    s.put("agree/OkButton.png", bw / 2, 10, anchor=(0.5, 0), parent=board, tint=(120, 120, 120))
    return s


def nine_slice(im, w, h):
    """Stretches the middle third of a frame in both directions, as the engine's nine-slice sprite does."""
    fw, fh = im.size
    cx, cy = fw // 3, fh // 3
    out = Image.new("RGBA", (w, h))
    xs = [(0, cx, 0, cx), (cx, fw - cx, cx, w - cx), (fw - cx, fw, w - cx, w)]
    ys = [(0, cy, 0, cy), (cy, fh - cy, cy, h - cy), (fh - cy, fh, h - cy, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            piece = im.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.LANCZOS)
            out.paste(piece, (dx0, dy0))
    return out


SCREENS = [main_menu, classic_play, classic_result, survival_play, survival_result, two_player, versus, vs_screen,
           category, option_popup, pause_popup, game_menu, daily_popup, first_free, hint_popups, notice_quit,
           notice_review, matching, agree]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("assets")
    ap.add_argument("out_dir")
    args = ap.parse_args()
    f = Frames(args.assets)
    os.makedirs(args.out_dir, exist_ok=True)
    shots = []
    for make in SCREENS:
        s = make(f)
        s.im.save(os.path.join(args.out_dir, "screen-%s.png" % make.__name__))
        shots.append(s.im)
    cols = 4
    rows = (len(shots) + cols - 1) // cols
    half = [im.resize((W // 2, H // 2), Image.LANCZOS) for im in shots]
    grid = Image.new("RGBA", (cols * (W // 2 + 8), rows * (H // 2 + 8)), (255, 255, 255, 255))
    for i, im in enumerate(half):
        grid.paste(im, ((i % cols) * (W // 2 + 8), (i // cols) * (H // 2 + 8)))
    grid.save(os.path.join(args.out_dir, "screens.png"))
    print("screens: %s (%d mock screens)" % (os.path.join(args.out_dir, "screens.png"), len(shots)))


if __name__ == "__main__":
    main()
