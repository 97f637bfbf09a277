"""Frames of the main menu: background, title, mode buttons, bottom bar icons."""

import canvas as cv
import figure
import icons
import palette as pal
import widgets as wg

MODE_BUTTON = (210, 92)
SMALL_BUTTON = (140, 78)
BAR_ICON = (56, 48)
TITLE = (290, 190)


def bar_icon(colour, icon, w=BAR_ICON[0], h=BAR_ICON[1]):
    s, ctx = cv.surface(w, h)
    cv.button_body(ctx, 0, 0, w, h, colour, r=14, lip=4)
    icon(ctx, w / 2, (h - 4) / 2, h * 0.62)
    return s


def bar():
    w, h = 480, 50
    s, ctx = cv.surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(cv.vgrad(0, h, [(0, (*pal.NAVY, 0.70)), (1, (*pal.NAVY, 0.88))]))
    ctx.fill()
    ctx.rectangle(0, 0, w, 2)
    cv.rgba(ctx, pal.WHITE, 0.45)
    ctx.fill()
    return s


def two_people(ctx, cx, cy, s):
    icons.person(ctx, cx - s * 0.2, cy, s * 0.8, pal.WHITE)
    icons.person(ctx, cx + s * 0.22, cy + s * 0.04, s * 0.8, pal.lighter(pal.PINK, 0.5))


def heart_icon(ctx, cx, cy, s):
    icons.heart(ctx, cx, cy, s * 0.95, s * 0.85)


def star_icon(ctx, cx, cy, s):
    icons.star(ctx, cx, cy, s)


def title(korean):
    w, h = TITLE
    s, ctx = cv.surface(w, h)
    family = pal.FONT_KOREAN if korean else pal.FONT
    word = "드렐반" if korean else "DRELVAN"
    sub = "단어 맞히기" if korean else "GUESS THE WORD"
    colours = [pal.ORANGE, pal.GOLD, pal.GREEN, pal.BLUE, pal.PURPLE, pal.PINK, pal.RED]
    size = 66 if korean else 60
    size = cv.fit_size(ctx, word, size, w - 20, family)
    cv.set_font(ctx, size, family=family)
    total = ctx.text_extents(word).x_advance
    x = (w - total) / 2
    base = 96
    letters = []
    for i, ch in enumerate(word):
        adv = ctx.text_extents(ch).x_advance
        letters.append((ch, x, base + (-5 if i % 2 else 4), colours[i % len(colours)]))
        x += adv
    for width, src in ((size * 0.36, pal.NAVY), (size * 0.22, pal.WHITE)):
        for ch, lx, ly, _ in letters:
            ctx.move_to(lx, ly + (4 if src == pal.NAVY else 0))
            ctx.text_path(ch)
            cv.rgba(ctx, src)
            ctx.set_line_width(width)
            ctx.stroke()
    for ch, lx, ly, col in letters:
        ctx.move_to(lx, ly)
        ctx.text_path(ch)
        ctx.set_source(cv.vgrad(ly - size * 0.75, ly, [(0, pal.lighter(col, 0.35)), (1, col)]))
        ctx.fill()
    rw, rh = w - 40, 40
    rx, ry = 20, 124
    ctx.move_to(rx, ry)
    ctx.line_to(rx + rw, ry)
    ctx.line_to(rx + rw - 12, ry + rh / 2)
    ctx.line_to(rx + rw, ry + rh)
    ctx.line_to(rx, ry + rh)
    ctx.line_to(rx + 12, ry + rh / 2)
    ctx.close_path()
    cv.outlined(ctx, cv.vgrad(ry, ry + rh, [(0, pal.lighter(pal.RED, 0.2)), (1, pal.RED)]))
    cv.text(ctx, sub, w / 2, ry + rh / 2, 22, family=family, outline=pal.darker(pal.RED, 0.5),
            outline_w=1.8, max_w=rw - 40)
    for sx, sy, sz in ((16, 22, 22), (w - 18, 30, 18), (w - 40, 112, 14)):
        icons.star(ctx, sx, sy, sz, outline=1.8)
    return s


def frames():
    f = {}
    f["Bg.webp"] = wg.background()
    f["Back.webp"] = wg.round_button(56, pal.ORANGE, icons.arrow_left, 0.56)
    f["Option.webp"] = wg.round_button(56, pal.BLUE, icons.gear, 0.6)
    f["DrelvanShadow.webp"] = figure.shadow()
    f["Title.webp"] = title(False)
    f["TitleK.webp"] = title(True)
    f["Bar.webp"] = bar()
    f["MenuClassic.png"] = wg.labelled_button(*MODE_BUTTON, "CLASSIC", pal.ORANGE, star_icon, size=30)
    f["MenuSurvival.png"] = wg.labelled_button(*MODE_BUTTON, "SURVIVAL", pal.RED, heart_icon, size=30)
    f["MenuTwoplayer.png"] = wg.labelled_button(*MODE_BUTTON, "2 PLAYERS", pal.GREEN, two_people, size=30)
    f["MenuAchieve.png"] = wg.stacked_button(*SMALL_BUTTON, "AWARDS", pal.GOLD_DARK, icons.trophy)
    f["MenuMore.png"] = wg.stacked_button(*SMALL_BUTTON, "MORE GAMES", pal.PURPLE, icons.grid4)
    f["MenuLeader.png"] = wg.stacked_button(*SMALL_BUTTON, "RANKING", pal.BLUE, icons.podium)
    f["BottomShare.webp"] = bar_icon(pal.PURPLE, icons.share)
    f["BottomFace.webp"] = bar_icon(pal.BLUE, icons.thumbs_up)
    f["BottomControl.webp"] = bar_icon(pal.TEAL, icons.gamepad)
    return f
