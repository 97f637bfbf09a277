"""Frames of the category choice: the total panel and one card per category."""

import canvas as cv
import icons
import palette as pal
import widgets as wg

CARD = (196, 100)


def card(cat):
    w, h = CARD
    colour = pal.CATEGORY_COLOURS[cat]
    s, ctx = cv.surface(w, h)
    cv.button_body(ctx, 0, 0, w, h, colour, r=20, lip=6)
    cv.rounded_rect(ctx, 12, 56, w - 24, 32, 14)
    cv.rgba(ctx, pal.darker(colour, 0.35), 0.55)
    ctx.fill()
    icons.CATEGORY_ICONS[cat](ctx, 36, 30, 38)
    cv.text(ctx, pal.CATEGORY_LABELS[cat], 60, 30, 24, align="left", max_w=w - 72)
    return s


def every():
    return wg.labelled_button(400, 80, "RANDOM MIX", pal.TEAL, icons.dice, size=30)


def total():
    w, h = 300, 130
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, 24, edge_w=4)
    cv.text(ctx, "TOTAL STARS", w / 2, 34, 28, fill=pal.ORANGE)
    cv.rounded_rect(ctx, 40, 78, w - 80, 44, 20)
    cv.rgba(ctx, pal.NAVY, 0.10)
    ctx.fill()
    for x, y, sz in ((24, 24, 18), (w - 24, 24, 18)):
        icons.star(ctx, x, y, sz, outline=1.8)
    return s


def frames():
    f = {"Total.webp": total(), "CategoryEvery.webp": every()}
    for cat in pal.CATEGORY_LABELS:
        f["Category%s.webp" % cat] = card(cat)
    return f
