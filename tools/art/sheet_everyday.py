"""Frames of the daily gift popup: heading, turning rays, the hint item, sparkles."""

import math

import cairo

import canvas as cv
import icons
import palette as pal
import widgets as wg

RAYS = 260


def rays(count, colour, alpha, width):
    s, ctx = cv.surface(RAYS, RAYS)
    c = RAYS / 2
    r = RAYS / 2 - 2
    ctx.save()
    for i in range(count):
        a = i * 2 * math.pi / count
        ctx.move_to(c, c)
        ctx.arc(c, c, r, a - width / 2, a + width / 2)
        ctx.close_path()
    ctx.clip()
    g = cairo.RadialGradient(c, c, 0, c, c, r)
    g.add_color_stop_rgba(0, *colour, alpha)
    g.add_color_stop_rgba(0.55, *colour, alpha * 0.6)
    g.add_color_stop_rgba(1, *colour, 0)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()
    return s


def item():
    s, ctx = cv.surface(100, 100)
    icons.bulb(ctx, 50, 52, 92)
    return s


def twinkle():
    s, ctx = cv.surface(40, 40)
    icons.sparkle(ctx, 20, 20, 38)
    return s


def frames():
    return {
        "Everyday.webp": wg.headline(340, 84, "DAILY GIFT", pal.GOLD),
        "Shine1.webp": rays(12, (1.0, 0.86, 0.35), 0.85, 0.16),
        "Shine2.webp": rays(8, (1.0, 1.0, 0.92), 0.75, 0.30),
        "Item.webp": item(),
        "Twinkle.webp": twinkle(),
        "Get.webp": wg.labelled_button(200, 72, "GET!", pal.GREEN, size=32),
    }
