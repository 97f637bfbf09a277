"""Reusable pictures: buttons, labels, panels and the sky background."""

import math

import cairo

import canvas as cv
import palette as pal


def labelled_button(w, h, label, colour, icon=None, size=None, icon_side="left", icon_scale=0.62):
    """Raised button with a bold white label (lines split at newlines) and an optional icon."""
    s, ctx = cv.surface(w, h)
    cv.button_body(ctx, 0, 0, w, h, colour)
    lip = 5
    face_h = h - lip
    lines = label.split("\n")
    icon_w = 0
    if icon is not None:
        isz = face_h * icon_scale
        icon_w = isz + 6
    size = size or face_h * (0.44 if len(lines) == 1 else 0.30)
    avail = w - 22 - icon_w
    size = min(cv.fit_size(ctx, line, size, avail) for line in lines)
    cv.set_font(ctx, size)
    tw = max(ctx.text_extents(line).width for line in lines)
    x0 = (w - tw - icon_w) / 2
    cy = face_h / 2 + 1
    tx = x0
    if icon is not None:
        ix = x0 + isz / 2 if icon_side == "left" else x0 + tw + 6 + isz / 2
        icon(ctx, ix, cy, isz)
        if icon_side == "left":
            tx = x0 + icon_w
    step = size * 1.1
    for i, line in enumerate(lines):
        ly = cy + (i - (len(lines) - 1) / 2) * step
        lx = tx + (tw - ctx.text_extents(line).width) / 2 if len(lines) > 1 else tx
        cv.text(ctx, line, lx, ly, size, align="left")
    return s


def stacked_button(w, h, label, colour, icon, size=20):
    """Raised button with the icon above its label."""
    s, ctx = cv.surface(w, h)
    cv.button_body(ctx, 0, 0, w, h, colour)
    face_h = h - 5
    icon(ctx, w / 2, face_h * 0.36, face_h * 0.46)
    cv.text(ctx, label, w / 2, face_h * 0.78, size, max_w=w - 16)
    return s


def round_button(d, colour, icon, icon_scale=0.56):
    """Circular raised button holding one icon."""
    s, ctx = cv.surface(d, d)
    o = pal.OUTLINE
    r = d / 2 - o / 2
    ctx.arc(d / 2, d / 2, r, 0, 2 * math.pi)
    cv.rgba(ctx, pal.darker(colour, 0.28))
    ctx.fill()
    ctx.arc(d / 2, d / 2 - 2, r - 1.5, 0, 2 * math.pi)
    ctx.set_source(cv.vgrad(0, d, [(0, pal.lighter(colour, 0.35)), (1, colour)]))
    ctx.fill()
    ctx.save()
    ctx.translate(d / 2, d * 0.30)
    ctx.scale(r * 0.62, r * 0.30)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()
    ctx.arc(d / 2, d / 2, r, 0, 2 * math.pi)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(o)
    ctx.stroke()
    icon(ctx, d / 2, d / 2 - 1.5, d * icon_scale)
    return s


def word_label(w, h, label, fill=pal.WHITE, outline=pal.NAVY, size=None, align="center"):
    """Transparent frame holding one outlined word."""
    s, ctx = cv.surface(w, h)
    size = size or h * 0.62
    pad = max(3, size * 0.18)
    if align == "left":
        cv.text(ctx, label, pad, h / 2, size, fill=fill, outline=outline, max_w=w - 2 * pad, align="left")
    else:
        cv.text(ctx, label, w / 2, h / 2, size, fill=fill, outline=outline, max_w=w - 2 * pad)
    return s


def pill(w, h, label, colour, size=None):
    """Flat coloured pill with a white label (category tags, small badges)."""
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2)
    cv.outlined(ctx, cv.vgrad(0, h, [(0, pal.lighter(colour, 0.2)), (1, colour)]), 2)
    size = size or h * 0.5
    cv.text(ctx, label, w / 2, h / 2, size, outline=pal.darker(colour, 0.45), outline_w=1.6,
            max_w=w - h * 0.6)
    return s


def headline(w, h, label, colour, size=None, pad=24):
    """Big celebratory word: coloured fill, white rim, navy outer rim, soft shadow. A label with
    newlines is stacked, one line under the other."""
    s, ctx = cv.surface(w, h)
    lines = label.split("\n")
    size = size or h * 0.66 / len(lines)
    size = min(cv.fit_size(ctx, line, size, w - pad) for line in lines)
    cv.set_font(ctx, size)
    step = h / len(lines)
    for i, line in enumerate(lines):
        ext = ctx.text_extents(line)
        x = w / 2 - ext.x_bearing - ext.width / 2
        y = step * (i + 0.5) - ext.y_bearing - ext.height / 2
        for dy, width, src in ((4, size * 0.34, (0, 0, 0, 0.18)), (0, size * 0.34, pal.NAVY),
                               (0, size * 0.20, pal.WHITE)):
            ctx.move_to(x, y + dy)
            ctx.text_path(line)
            cv.rgba(ctx, src)
            ctx.set_line_width(width)
            ctx.stroke()
        ctx.move_to(x, y)
        ctx.text_path(line)
        ctx.set_source(cv.vgrad(y + ext.y_bearing, y, [(0, pal.lighter(colour, 0.35)), (1, colour)]))
        ctx.fill()
    return s


def white_panel(w, h, r=18, edge=pal.PANEL_EDGE, edge_w=3.0):
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, r, edge=edge, edge_w=edge_w)
    return s


def sky(ctx, w, h, horizon):
    """Sky gradient, soft sun glow, rolling hills from `horizon` (pixels from the top) down."""
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(cv.vgrad(0, horizon, [(0, pal.SKY_TOP), (1, pal.SKY_HORIZON)]))
    ctx.fill()
    g = cairo.RadialGradient(w * 0.78, h * 0.10, 0, w * 0.78, h * 0.10, w * 0.55)
    g.add_color_stop_rgba(0, 1, 1, 0.92, 0.55)
    g.add_color_stop_rgba(1, 1, 1, 0.92, 0)
    ctx.set_source(g)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    g = cv.vgrad(horizon - 60, horizon + 10, [(0, (1, 1, 1, 0)), (1, (1, 1, 1, 0.55))])
    ctx.set_source(g)
    ctx.rectangle(0, horizon - 60, w, 70)
    ctx.fill()
    hills = [(horizon - 4, 26, 0.9, pal.HILL_FAR), (horizon + 34, 20, 1.6, pal.HILL_NEAR)]
    for top, amp, freq, col in hills:
        ctx.move_to(0, h)
        steps = 48
        for i in range(steps + 1):
            x = w * i / steps
            y = top + amp * math.sin(x / w * math.pi * 2 * freq + top * 0.01) * 0.5 + amp * 0.5
            ctx.line_to(x, y)
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(cv.vgrad(top, h, [(0, col), (1, pal.HILL_BASE)]))
        ctx.fill()
    ctx.set_source(cv.vgrad(horizon + 40, h, [(0, (1, 1, 1, 0)), (1, (1, 1, 1, 0.18))]))
    ctx.rectangle(0, horizon + 40, w, h - horizon - 40)
    ctx.fill()


def background(w=480, h=800, horizon=None):
    s, ctx = cv.surface(w, h)
    sky(ctx, w, h, horizon if horizon is not None else h * 0.44)
    return s


def digit(ch, w, h, fill=pal.WHITE, outline=pal.NAVY, ink_h=None, squeeze=0.82):
    """One glyph squeezed horizontally so a row of them stays narrow; ink fills about ink_h."""
    s, ctx = cv.surface(w, h)
    ink_h = ink_h or h * 0.74
    cv.set_font(ctx, 100)
    ext = ctx.text_extents("0")
    size = 100 * ink_h / ext.height
    cv.set_font(ctx, size)
    ext = ctx.text_extents(ch)
    ow = max(1.8, size * 0.11)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(squeeze, 1.0)
    ctx.move_to(-ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2)
    ctx.text_path(ch)
    ctx.restore()
    cv.rgba(ctx, outline)
    ctx.set_line_width(ow * 2)
    ctx.stroke_preserve()
    cv.rgba(ctx, fill)
    ctx.fill()
    return s


def info_row(w, h, icon, title, subtitle, colour):
    """Light panel with an icon on the left and two lines of text."""
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, 16, fill=pal.lighter(colour, 0.82), edge=pal.lighter(colour, 0.2), shade=False)
    icon(ctx, h * 0.55, h / 2, h * 0.62)
    x = h * 1.1
    cv.text(ctx, title, x, h * 0.36, h * 0.26, fill=pal.NAVY, outline=None, align="left", max_w=w - x - 12)
    cv.text(ctx, subtitle, x, h * 0.70, h * 0.25, fill=pal.darker(colour, 0.15), outline=pal.WHITE,
            outline_w=1.5, align="left", max_w=w - x - 12)
    return s
