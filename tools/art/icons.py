"""Small outlined icons drawn with cairo, each centred on (cx, cy) and about s points across."""

import math

import cairo

import canvas as cv
import palette as pal

O = pal.OUTLINE


def star(ctx, cx, cy, s, fill=pal.GOLD, outline=O):
    cv.star_path(ctx, cx, cy + s * 0.04, s * 0.5, s * 0.23)
    g = cv.vgrad(cy - s / 2, cy + s / 2, [(0, pal.lighter(fill, 0.45)), (1, fill)])
    cv.outlined(ctx, g, outline)
    ctx.save()
    cv.star_path(ctx, cx - s * 0.04, cy - s * 0.02, s * 0.22, s * 0.10)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    ctx.restore()


def heart(ctx, cx, cy, w, h, fill=pal.RED, outline=O):
    cv.heart_path(ctx, cx, cy, w, h)
    g = cv.vgrad(cy - h / 2, cy + h / 2, [(0, pal.lighter(fill, 0.35)), (1, pal.darker(fill, 0.08))])
    cv.outlined(ctx, g, outline)
    ctx.save()
    ctx.translate(cx - w * 0.25, cy - h * 0.22)
    ctx.rotate(-0.6)
    ctx.scale(w * 0.11, h * 0.07)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


def cloud_path(ctx, x, y, w, h):
    """Puffy cloud inside the box (x, y, w, h)."""
    base = y + h * 0.78
    ctx.new_path()
    puffs = [(0.22, 0.60, 0.20), (0.42, 0.40, 0.26), (0.66, 0.46, 0.22), (0.82, 0.64, 0.16)]
    ctx.move_to(x + w * 0.10, base)
    for px, py, pr in puffs:
        ctx.new_sub_path()
        ctx.arc(x + w * px, y + h * py, w * pr, 0, 2 * math.pi)
    ctx.new_sub_path()
    cv.rounded_rect(ctx, x + w * 0.04, y + h * 0.52, w * 0.92, h * 0.44, h * 0.22)


def cloud(ctx, x, y, w, h):
    cloud_path(ctx, x, y, w, h)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    # soft blue belly
    ctx.save()
    cloud_path(ctx, x, y, w, h)
    ctx.clip()
    ctx.set_source(cv.vgrad(y + h * 0.55, y + h, [(0, (1, 1, 1, 0)), (1, (0.78, 0.89, 0.97, 1))]))
    ctx.paint()
    ctx.restore()


def crown(ctx, cx, cy, w, h, outline=O):
    x0, x1 = cx - w / 2, cx + w / 2
    top, bottom = cy - h / 2, cy + h / 2
    band = bottom - h * 0.26
    ctx.move_to(x0 + w * 0.06, bottom)
    ctx.line_to(x0, top + h * 0.22)
    ctx.line_to(x0 + w * 0.27, top + h * 0.52)
    ctx.line_to(cx, top)
    ctx.line_to(x1 - w * 0.27, top + h * 0.52)
    ctx.line_to(x1, top + h * 0.22)
    ctx.line_to(x1 - w * 0.06, bottom)
    ctx.close_path()
    cv.outlined(ctx, cv.vgrad(top, bottom, [(0, pal.lighter(pal.GOLD, 0.4)), (1, pal.GOLD_DARK)]), outline)
    ctx.move_to(x0 + w * 0.05, band)
    ctx.line_to(x1 - w * 0.05, band)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(outline * 0.8)
    ctx.stroke()
    for px, col in ((0.5, pal.RED), (0.25, pal.BLUE), (0.75, pal.GREEN)):
        ctx.arc(x0 + w * px, band + (bottom - band) / 2, h * 0.08, 0, 2 * math.pi)
        cv.outlined(ctx, col, outline * 0.6)
    for px, py in ((0, 0.22), (0.5, 0), (1, 0.22)):
        ctx.arc(x0 + w * px, top + h * py, h * 0.07, 0, 2 * math.pi)
        cv.outlined(ctx, pal.GOLD, outline * 0.6)


def bulb(ctx, cx, cy, s, outline=O, glow=True):
    r = s * 0.30
    gy = cy - s * 0.10
    if glow:
        g = cairo.RadialGradient(cx, gy, r * 0.5, cx, gy, s * 0.55)
        g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.9)
        g.add_color_stop_rgba(1, 1, 0.95, 0.6, 0)
        ctx.set_source(g)
        ctx.arc(cx, gy, s * 0.55, 0, 2 * math.pi)
        ctx.fill()
    ctx.arc(cx, gy, r, math.radians(135), math.radians(45))
    ctx.line_to(cx + r * 0.45, cy + s * 0.20)
    ctx.line_to(cx - r * 0.45, cy + s * 0.20)
    ctx.close_path()
    cv.outlined(ctx, cv.vgrad(gy - r, cy + s * 0.2, [(0, (1, 0.98, 0.75)), (1, pal.GOLD)]), outline)
    cv.rounded_rect(ctx, cx - r * 0.5, cy + s * 0.19, r, s * 0.17, s * 0.04)
    cv.outlined(ctx, pal.GREY, outline * 0.8)
    ctx.move_to(cx - r * 0.5, cy + s * 0.275)
    ctx.line_to(cx + r * 0.5, cy + s * 0.275)
    ctx.set_line_width(outline * 0.6)
    ctx.stroke()
    ctx.arc(cx - r * 0.35, gy - r * 0.35, r * 0.22, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()


def clock(ctx, cx, cy, s, outline=O):
    r = s * 0.42
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    cv.outlined(ctx, pal.WHITE, outline)
    ctx.move_to(cx, cy)
    ctx.line_to(cx, cy - r * 0.65)
    ctx.move_to(cx, cy)
    ctx.line_to(cx + r * 0.5, cy + r * 0.1)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(outline * 1.1)
    ctx.stroke()
    for i in range(12):
        a = i * math.pi / 6
        ctx.arc(cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8, s * 0.02, 0, 2 * math.pi)
        ctx.fill()


def gear(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    teeth = 8
    ro, ri = s * 0.45, s * 0.34
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4)
        r = ro if (i % 4) in (1, 2) else ri
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        ctx.line_to(px, py)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(cx, cy, s * 0.14, 2 * math.pi, 0)
    cv.outlined(ctx, fill, outline)


def arrow_left(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    h = s * 0.5
    ctx.move_to(cx - s * 0.42, cy)
    ctx.line_to(cx - s * 0.02, cy - h * 0.8)
    ctx.line_to(cx - s * 0.02, cy - h * 0.32)
    ctx.line_to(cx + s * 0.40, cy - h * 0.32)
    ctx.line_to(cx + s * 0.40, cy + h * 0.32)
    ctx.line_to(cx - s * 0.02, cy + h * 0.32)
    ctx.line_to(cx - s * 0.02, cy + h * 0.8)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def triangle_right(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    ctx.move_to(cx - s * 0.32, cy - s * 0.40)
    ctx.line_to(cx + s * 0.42, cy)
    ctx.line_to(cx - s * 0.32, cy + s * 0.40)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def pause_bars(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    for dx in (-0.17, 0.17):
        cv.rounded_rect(ctx, cx + s * dx - s * 0.1, cy - s * 0.36, s * 0.2, s * 0.72, s * 0.05)
        cv.outlined(ctx, fill, outline)


def home(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    ctx.move_to(cx - s * 0.45, cy - s * 0.02)
    ctx.line_to(cx, cy - s * 0.44)
    ctx.line_to(cx + s * 0.45, cy - s * 0.02)
    ctx.line_to(cx + s * 0.32, cy - s * 0.02)
    ctx.line_to(cx + s * 0.32, cy + s * 0.40)
    ctx.line_to(cx + s * 0.10, cy + s * 0.40)
    ctx.line_to(cx + s * 0.10, cy + s * 0.14)
    ctx.line_to(cx - s * 0.10, cy + s * 0.14)
    ctx.line_to(cx - s * 0.10, cy + s * 0.40)
    ctx.line_to(cx - s * 0.32, cy + s * 0.40)
    ctx.line_to(cx - s * 0.32, cy - s * 0.02)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def retry_arrow(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    r = s * 0.32
    w = s * 0.13
    a0, a1 = math.radians(-60), math.radians(230)
    ctx.arc(cx, cy, r + w, a0, a1)
    ctx.arc_negative(cx, cy, r - w, a1, a0)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)
    ex, ey = cx + r * math.cos(a0), cy + r * math.sin(a0)
    ctx.move_to(ex - s * 0.24, ey - s * 0.06)
    ctx.line_to(ex + s * 0.16, ey - s * 0.18)
    ctx.line_to(ex + s * 0.10, ey + s * 0.24)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def share(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    pts = [(cx + s * 0.26, cy - s * 0.28), (cx - s * 0.26, cy), (cx + s * 0.26, cy + s * 0.28)]
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(s * 0.16)
    ctx.stroke_preserve()
    cv.rgba(ctx, fill)
    ctx.set_line_width(s * 0.07)
    ctx.stroke()
    for px, py in pts:
        ctx.arc(px, py, s * 0.15, 0, 2 * math.pi)
        cv.outlined(ctx, fill, outline)


def speaker(ctx, cx, cy, s, on=True, fill=pal.WHITE, outline=O):
    ctx.move_to(cx - s * 0.42, cy - s * 0.14)
    ctx.line_to(cx - s * 0.22, cy - s * 0.14)
    ctx.line_to(cx + s * 0.02, cy - s * 0.36)
    ctx.line_to(cx + s * 0.02, cy + s * 0.36)
    ctx.line_to(cx - s * 0.22, cy + s * 0.14)
    ctx.line_to(cx - s * 0.42, cy + s * 0.14)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)
    cv.rgba(ctx, pal.NAVY)
    if on:
        for r in (0.2, 0.36):
            ctx.arc(cx + s * 0.04, cy, s * r, -0.8, 0.8)
            ctx.set_line_width(s * 0.08)
            ctx.stroke()
    else:
        for sx in (1, -1):
            ctx.move_to(cx + s * 0.14, cy - s * 0.16 * sx)
            ctx.line_to(cx + s * 0.42, cy + s * 0.16 * sx)
        ctx.set_line_width(s * 0.09)
        ctx.stroke()


def smiley(ctx, cx, cy, s, fill=pal.GOLD, outline=O):
    r = s * 0.44
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    cv.outlined(ctx, cv.vgrad(cy - r, cy + r, [(0, pal.lighter(fill, 0.4)), (1, fill)]), outline)
    cv.rgba(ctx, pal.NAVY)
    for dx in (-0.32, 0.32):
        ctx.arc(cx + r * dx, cy - r * 0.22, r * 0.11, 0, 2 * math.pi)
        ctx.fill()
    ctx.arc(cx, cy + r * 0.05, r * 0.52, 0.35, math.pi - 0.35)
    ctx.set_line_width(max(1.5, s * 0.07))
    ctx.stroke()


def thumbs_up(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    cv.rounded_rect(ctx, cx - s * 0.44, cy - s * 0.06, s * 0.2, s * 0.46, s * 0.04)
    cv.outlined(ctx, pal.BLUE, outline)
    ctx.move_to(cx - s * 0.20, cy - s * 0.04)
    ctx.line_to(cx - s * 0.04, cy - s * 0.22)
    ctx.line_to(cx + s * 0.02, cy - s * 0.44)
    ctx.curve_to(cx + s * 0.14, cy - s * 0.46, cx + s * 0.16, cy - s * 0.30, cx + s * 0.10, cy - s * 0.12)
    ctx.line_to(cx + s * 0.36, cy - s * 0.12)
    ctx.curve_to(cx + s * 0.48, cy - s * 0.10, cx + s * 0.46, cy + s * 0.04, cx + s * 0.38, cy + s * 0.06)
    ctx.curve_to(cx + s * 0.46, cy + s * 0.12, cx + s * 0.42, cy + s * 0.26, cx + s * 0.32, cy + s * 0.26)
    ctx.curve_to(cx + s * 0.36, cy + s * 0.36, cx + s * 0.30, cy + s * 0.42, cx + s * 0.20, cy + s * 0.42)
    ctx.line_to(cx - s * 0.20, cy + s * 0.42)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def info_i(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    ctx.arc(cx, cy - s * 0.30, s * 0.11, 0, 2 * math.pi)
    cv.outlined(ctx, fill, outline)
    cv.rounded_rect(ctx, cx - s * 0.10, cy - s * 0.12, s * 0.2, s * 0.52, s * 0.05)
    cv.outlined(ctx, fill, outline)


def trophy(ctx, cx, cy, s, outline=O):
    g = cv.vgrad(cy - s * 0.45, cy + s * 0.2, [(0, pal.lighter(pal.GOLD, 0.45)), (1, pal.GOLD_DARK)])
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(s * 0.14)
    for sx in (-1, 1):
        ctx.arc(cx + sx * s * 0.30, cy - s * 0.22, s * 0.13, 0, 2 * math.pi)
        ctx.stroke()
    cv.rgba(ctx, pal.GOLD)
    ctx.set_line_width(s * 0.06)
    for sx in (-1, 1):
        ctx.arc(cx + sx * s * 0.30, cy - s * 0.22, s * 0.13, 0, 2 * math.pi)
        ctx.stroke()
    ctx.move_to(cx - s * 0.30, cy - s * 0.42)
    ctx.line_to(cx + s * 0.30, cy - s * 0.42)
    ctx.curve_to(cx + s * 0.30, cy + s * 0.02, cx + s * 0.10, cy + s * 0.10, cx + s * 0.06, cy + s * 0.12)
    ctx.line_to(cx + s * 0.06, cy + s * 0.24)
    ctx.line_to(cx - s * 0.06, cy + s * 0.24)
    ctx.line_to(cx - s * 0.06, cy + s * 0.12)
    ctx.curve_to(cx - s * 0.10, cy + s * 0.10, cx - s * 0.30, cy + s * 0.02, cx - s * 0.30, cy - s * 0.42)
    ctx.close_path()
    cv.outlined(ctx, g, outline)
    cv.rounded_rect(ctx, cx - s * 0.24, cy + s * 0.24, s * 0.48, s * 0.18, s * 0.04)
    cv.outlined(ctx, pal.GOLD_DARK, outline)
    cv.star_path(ctx, cx, cy - s * 0.18, s * 0.12, s * 0.055)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()


def podium(ctx, cx, cy, s, outline=O):
    bars = [(-0.30, 0.45, pal.BLUE), (0.0, 0.75, pal.GOLD), (0.30, 0.30, pal.RED)]
    base = cy + s * 0.40
    for dx, hh, col in bars:
        cv.rounded_rect(ctx, cx + s * dx - s * 0.14, base - s * hh, s * 0.28, s * hh, s * 0.04)
        cv.outlined(ctx, col, outline)


def grid4(ctx, cx, cy, s, outline=O):
    cols = [pal.RED, pal.GOLD, pal.GREEN, pal.BLUE]
    for i, col in enumerate(cols):
        dx = -0.22 if i % 2 == 0 else 0.22
        dy = -0.22 if i < 2 else 0.22
        cv.rounded_rect(ctx, cx + s * dx - s * 0.18, cy + s * dy - s * 0.18, s * 0.36, s * 0.36, s * 0.08)
        cv.outlined(ctx, col, outline)


def gamepad(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    w, h = s * 0.92, s * 0.52
    cv.rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, h * 0.45)
    cv.outlined(ctx, fill, outline)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(s * 0.08)
    ctx.set_line_cap(0)
    ctx.move_to(cx - w * 0.36, cy)
    ctx.line_to(cx - w * 0.12, cy)
    ctx.move_to(cx - w * 0.24, cy - h * 0.24)
    ctx.line_to(cx - w * 0.24, cy + h * 0.24)
    ctx.stroke()
    ctx.set_line_cap(1)
    for dx, dy, col in ((0.16, 0.10, pal.RED), (0.30, -0.12, pal.GREEN)):
        ctx.arc(cx + w * dx, cy + h * dy, s * 0.06, 0, 2 * math.pi)
        cv.outlined(ctx, col, outline * 0.6)


def person(ctx, cx, cy, s, fill=pal.WHITE, outline=O):
    ctx.arc(cx, cy - s * 0.20, s * 0.17, 0, 2 * math.pi)
    cv.outlined(ctx, fill, outline)
    ctx.move_to(cx - s * 0.32, cy + s * 0.40)
    ctx.curve_to(cx - s * 0.32, cy + s * 0.02, cx + s * 0.32, cy + s * 0.02, cx + s * 0.32, cy + s * 0.40)
    ctx.close_path()
    cv.outlined(ctx, fill, outline)


def door_arrow(ctx, cx, cy, s, out=False, fill=pal.WHITE, outline=O):
    cv.rounded_rect(ctx, cx - s * 0.05, cy - s * 0.42, s * 0.42, s * 0.84, s * 0.05)
    cv.outlined(ctx, fill, outline)
    ctx.save()
    if out:
        ctx.translate(cx - s * 0.10, cy)
        ctx.scale(-1, 1)
    else:
        ctx.translate(cx - s * 0.10, cy)
    arrow_left(ctx, 0, 0, s * 0.62, pal.GOLD, outline)
    ctx.restore()


def calendar(ctx, cx, cy, s, outline=O):
    cv.rounded_rect(ctx, cx - s * 0.40, cy - s * 0.34, s * 0.80, s * 0.74, s * 0.08)
    cv.outlined(ctx, pal.WHITE, outline)
    cv.rounded_rect(ctx, cx - s * 0.40, cy - s * 0.34, s * 0.80, s * 0.22, s * 0.08)
    cv.outlined(ctx, pal.RED, outline)
    for dx in (-0.2, 0.2):
        cv.rounded_rect(ctx, cx + s * dx - s * 0.04, cy - s * 0.46, s * 0.08, s * 0.2, s * 0.03)
        cv.outlined(ctx, pal.GREY, outline * 0.7)
    cv.text(ctx, "1", cx, cy + s * 0.12, s * 0.36, fill=pal.NAVY, outline=None)


def swords(ctx, cx, cy, s, outline=O):
    for sx in (1, -1):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(sx * math.pi / 4)
        cv.rounded_rect(ctx, -s * 0.06, -s * 0.48, s * 0.12, s * 0.66, s * 0.05)
        cv.outlined(ctx, pal.WHITE, outline)
        cv.rounded_rect(ctx, -s * 0.20, s * 0.16, s * 0.40, s * 0.09, s * 0.04)
        cv.outlined(ctx, pal.GOLD, outline)
        cv.rounded_rect(ctx, -s * 0.05, s * 0.24, s * 0.10, s * 0.22, s * 0.04)
        cv.outlined(ctx, pal.RED, outline)
        ctx.restore()


def hourglass(ctx, cx, cy, s, outline=O):
    w = s * 0.52
    ctx.move_to(cx - w / 2, cy - s * 0.38)
    ctx.line_to(cx + w / 2, cy - s * 0.38)
    ctx.line_to(cx + w * 0.08, cy)
    ctx.line_to(cx + w / 2, cy + s * 0.38)
    ctx.line_to(cx - w / 2, cy + s * 0.38)
    ctx.line_to(cx - w * 0.08, cy)
    ctx.close_path()
    cv.outlined(ctx, (0.85, 0.95, 1.0), outline)
    ctx.move_to(cx - w * 0.30, cy + s * 0.34)
    ctx.line_to(cx + w * 0.30, cy + s * 0.34)
    ctx.line_to(cx, cy + s * 0.14)
    ctx.close_path()
    cv.rgba(ctx, pal.GOLD)
    ctx.fill()
    for y in (-0.42, 0.42):
        cv.rounded_rect(ctx, cx - w * 0.62, cy + s * y - s * 0.05, w * 1.24, s * 0.10, s * 0.04)
        cv.outlined(ctx, pal.ORANGE, outline)


def magnifier(ctx, cx, cy, s, outline=O):
    ctx.move_to(cx + s * 0.10, cy + s * 0.10)
    ctx.line_to(cx + s * 0.38, cy + s * 0.38)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(s * 0.2)
    ctx.stroke()
    ctx.arc(cx - s * 0.08, cy - s * 0.08, s * 0.28, 0, 2 * math.pi)
    cv.outlined(ctx, (0.80, 0.93, 1.0), s * 0.09)
    ctx.arc(cx - s * 0.15, cy - s * 0.15, s * 0.08, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()


def dice(ctx, cx, cy, s, outline=O):
    cv.rounded_rect(ctx, cx - s * 0.40, cy - s * 0.40, s * 0.80, s * 0.80, s * 0.16)
    cv.outlined(ctx, pal.WHITE, outline)
    cv.rgba(ctx, pal.RED)
    for dx, dy in ((-0.2, -0.2), (0, 0), (0.2, 0.2), (0.2, -0.2), (-0.2, 0.2)):
        ctx.arc(cx + s * dx, cy + s * dy, s * 0.07, 0, 2 * math.pi)
        ctx.fill()


def apple(ctx, cx, cy, s, outline=O):
    r = s * 0.36
    ctx.move_to(cx, cy - r * 0.70)
    ctx.curve_to(cx + r * 1.3, cy - r * 1.3, cx + r * 1.45, cy + r * 0.9, cx + r * 0.35, cy + r * 1.1)
    ctx.curve_to(cx + r * 0.1, cy + r * 1.15, cx - r * 0.1, cy + r * 1.15, cx - r * 0.35, cy + r * 1.1)
    ctx.curve_to(cx - r * 1.45, cy + r * 0.9, cx - r * 1.3, cy - r * 1.3, cx, cy - r * 0.70)
    ctx.close_path()
    cv.outlined(ctx, cv.vgrad(cy - r, cy + r, [(0, pal.lighter(pal.RED, 0.3)), (1, pal.RED)]), outline)
    ctx.move_to(cx, cy - r * 0.7)
    ctx.line_to(cx + r * 0.15, cy - r * 1.3)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(outline * 1.2)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx + r * 0.55, cy - r * 1.15)
    ctx.rotate(-0.5)
    ctx.scale(r * 0.42, r * 0.2)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    cv.outlined(ctx, pal.GREEN, outline * 0.8)


def paw(ctx, cx, cy, s, outline=O):
    col = (0.62, 0.42, 0.28)
    ctx.save()
    ctx.translate(cx, cy + s * 0.16)
    ctx.scale(s * 0.26, s * 0.22)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    cv.outlined(ctx, col, outline)
    for dx, dy in ((-0.33, -0.12), (-0.13, -0.33), (0.13, -0.33), (0.33, -0.12)):
        ctx.arc(cx + s * dx, cy + s * dy, s * 0.11, 0, 2 * math.pi)
        cv.outlined(ctx, col, outline)


def globe(ctx, cx, cy, s, outline=O):
    r = s * 0.42
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    cv.outlined(ctx, pal.BLUE, outline)
    ctx.save()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.clip()
    cv.rgba(ctx, pal.GREEN)
    for px, py, rx, ry in ((-0.35, -0.25, 0.35, 0.28), (0.35, 0.25, 0.32, 0.35), (0.25, -0.55, 0.3, 0.15)):
        ctx.save()
        ctx.translate(cx + r * px, cy + r * py)
        ctx.scale(r * rx, r * ry)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.fill()
    ctx.restore()
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(outline * 0.6)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(r * 0.45, r)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.stroke()
    ctx.move_to(cx - r, cy)
    ctx.line_to(cx + r, cy)
    ctx.stroke()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_line_width(outline)
    ctx.stroke()


def briefcase(ctx, cx, cy, s, outline=O):
    cv.rounded_rect(ctx, cx - s * 0.16, cy - s * 0.36, s * 0.32, s * 0.2, s * 0.06)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(s * 0.07)
    ctx.stroke()
    cv.rounded_rect(ctx, cx - s * 0.44, cy - s * 0.22, s * 0.88, s * 0.60, s * 0.08)
    cv.outlined(ctx, (0.68, 0.46, 0.30), outline)
    cv.rounded_rect(ctx, cx - s * 0.08, cy - s * 0.02, s * 0.16, s * 0.12, s * 0.02)
    cv.outlined(ctx, pal.GOLD, outline * 0.7)


def ball(ctx, cx, cy, s, outline=O):
    r = s * 0.42
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    cv.outlined(ctx, pal.ORANGE, outline)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(outline * 0.8)
    ctx.move_to(cx - r, cy)
    ctx.line_to(cx + r, cy)
    ctx.move_to(cx, cy - r)
    ctx.line_to(cx, cy + r)
    ctx.stroke()
    for sx in (-1, 1):
        ctx.arc(cx + sx * r * 1.25, cy, r * 0.85, math.pi - 0.9 if sx > 0 else -0.9, math.pi + 0.9 if sx > 0 else 0.9)
        ctx.stroke()


def shirt(ctx, cx, cy, s, outline=O):
    pts = [(-0.18, -0.40), (-0.46, -0.24), (-0.34, -0.02), (-0.24, -0.08), (-0.24, 0.42),
           (0.24, 0.42), (0.24, -0.08), (0.34, -0.02), (0.46, -0.24), (0.18, -0.40)]
    ctx.move_to(cx + s * pts[0][0], cy + s * pts[0][1])
    for px, py in pts[1:]:
        ctx.line_to(cx + s * px, cy + s * py)
    ctx.curve_to(cx + s * 0.10, cy - s * 0.28, cx - s * 0.10, cy - s * 0.28, cx - s * 0.18, cy - s * 0.40)
    ctx.close_path()
    cv.outlined(ctx, pal.PINK, outline)


CATEGORY_ICONS = {
    "Food": apple,
    "Animal": paw,
    "Place": globe,
    "Job": briefcase,
    "Sport": ball,
    "Fashion": shirt,
}


def sparkle(ctx, cx, cy, s, colour=(1, 1, 1)):
    """Four-pointed twinkle with a soft glow."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, s * 0.5)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 0.9)
    g.add_color_stop_rgba(1, 1, 1, 0.85, 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, s * 0.5, 0, 2 * math.pi)
    ctx.fill()
    r, k = s * 0.48, s * 0.07
    ctx.move_to(cx, cy - r)
    ctx.curve_to(cx + k, cy - k, cx + k, cy - k, cx + r, cy)
    ctx.curve_to(cx + k, cy + k, cx + k, cy + k, cx, cy + r)
    ctx.curve_to(cx - k, cy + k, cx - k, cy + k, cx - r, cy)
    ctx.curve_to(cx - k, cy - k, cx - k, cy - k, cx, cy - r)
    ctx.close_path()
    cv.rgba(ctx, colour)
    ctx.fill()
