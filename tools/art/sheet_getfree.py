"""Frames of the free-hint popups: heading and the ways to earn hints."""

import canvas as cv
import icons
import palette as pal
import widgets as wg

ROW = (330, 84)


def follow_picture():
    w, h = 320, 110
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, 20, fill=pal.lighter(pal.BLUE, 0.85), edge=pal.BLUE, shade=False)
    icons.thumbs_up(ctx, 52, 52, 64)
    cv.text(ctx, "FOLLOW US", 100, 36, 26, fill=pal.BLUE, align="left", max_w=w - 112)
    cv.text(ctx, "GET 5 FREE HINTS", 100, 72, 20, fill=pal.NAVY, outline=None, align="left", max_w=w - 112)
    for i in range(5):
        icons.bulb(ctx, 110 + i * 26, 96, 20, outline=1.4, glow=False)
    return s


def frames():
    return {
        "Getfree.webp": wg.headline(300, 54, "FREE HINTS", pal.ORANGE),
        "GetfreeFace.webp": follow_picture(),
        "GetfreeEvery.webp": wg.info_row(*ROW, icons.calendar, "COME BACK DAILY", "+1 HINT EVERY DAY", pal.GOLD_DARK),
        "GetfreeMulti.webp": wg.info_row(*ROW, icons.swords, "WIN A VERSUS GAME", "+1 HINT PER WIN", pal.RED),
        "GetfreeMin.webp": wg.info_row(*ROW, icons.hourglass, "WAIT 5 MINUTES", "+1 HINT WHEN EMPTY", pal.TEAL),
    }
