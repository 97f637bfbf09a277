"""Cairo drawing helpers: surfaces, rounded shapes, gradients, outlined text."""

import math

import cairo
import numpy as np
from PIL import Image

import palette as pal


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, ctx


def to_pil(s):
    """Un-premultiplied RGBA image of a cairo ARGB32 surface."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    buf = np.frombuffer(s.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float64)
    a = bgra[:, :, 3]
    rgb = np.zeros((h, w, 3))
    nz = a > 0
    for i, ch in enumerate((2, 1, 0)):
        plane = np.zeros((h, w))
        plane[nz] = np.clip(bgra[:, :, ch][nz] * 255.0 / a[nz], 0, 255)
        rgb[:, :, i] = plane
    out = np.dstack([np.rint(rgb), a]).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c in stops:
        if len(c) == 3:
            g.add_color_stop_rgb(off, *c)
        else:
            g.add_color_stop_rgba(off, *c)
    return g


def rgba(ctx, c, a=1.0):
    if len(c) == 4:
        ctx.set_source_rgba(*c)
    else:
        ctx.set_source_rgba(c[0], c[1], c[2], a)


def panel(ctx, x, y, w, h, r, fill=pal.PANEL, edge=pal.PANEL_EDGE, edge_w=3.0, shade=True):
    """White rounded panel with a soft inner shade at the bottom and a tinted rim."""
    rounded_rect(ctx, x + edge_w / 2, y + edge_w / 2, w - edge_w, h - edge_w, r)
    if shade:
        ctx.set_source(vgrad(y, y + h, [(0, fill), (0.75, fill), (1, pal.PANEL_SHADE)]))
    else:
        rgba(ctx, fill)
    ctx.fill_preserve()
    rgba(ctx, edge)
    ctx.set_line_width(edge_w)
    ctx.stroke()


def button_body(ctx, x, y, w, h, colour, r=None, lip=5.0, outline=pal.OUTLINE):
    """Raised rounded button: gradient face, darker lip below, glossy top band, navy rim."""
    if r is None:
        r = min(h / 2.6, 22)
    o = outline
    rounded_rect(ctx, x + o / 2, y + o / 2, w - o, h - o, r)
    rgba(ctx, pal.darker(colour, 0.28))
    ctx.fill()
    rounded_rect(ctx, x + o / 2, y + o / 2, w - o, h - o - lip, r)
    ctx.set_source(vgrad(y, y + h - lip, [(0, pal.lighter(colour, 0.30)), (1, colour)]))
    ctx.fill()
    ctx.save()
    rounded_rect(ctx, x + o + 4, y + o + 3, w - 2 * o - 8, (h - lip) * 0.38, r * 0.7)
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, x + o / 2, y + o / 2, w - o, h - o, r)
    rgba(ctx, pal.NAVY)
    ctx.set_line_width(o)
    ctx.stroke()


def set_font(ctx, size, bold=True, family=pal.FONT):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def fit_size(ctx, text, size, max_w, family=pal.FONT, bold=True):
    """Largest font size up to `size` whose text fits in max_w."""
    while size > 6:
        set_font(ctx, size, bold, family)
        if ctx.text_extents(text).x_advance <= max_w:
            return size
        size -= 0.5
    return size


def text(ctx, s, cx, cy, size, fill=pal.WHITE, outline=pal.NAVY, outline_w=None, max_w=None,
         family=pal.FONT, bold=True, align="center"):
    """Draws `s` with its ink box centred vertically on cy; align says where cx is."""
    if max_w is not None:
        size = fit_size(ctx, s, size, max_w, family, bold)
    set_font(ctx, size, bold, family)
    ext = ctx.text_extents(s)
    if align == "center":
        x = cx - ext.x_bearing - ext.width / 2
    elif align == "left":
        x = cx - ext.x_bearing
    else:
        x = cx - ext.x_bearing - ext.width
    y = cy - ext.y_bearing - ext.height / 2
    if outline_w is None:
        outline_w = max(2.0, size * 0.16)
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline is not None and outline_w > 0:
        rgba(ctx, outline)
        ctx.set_line_width(outline_w * 2)
        ctx.stroke_preserve()
    rgba(ctx, fill)
    ctx.fill()
    ctx.new_path()
    return size


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(px, py)
        else:
            ctx.line_to(px, py)
    ctx.close_path()


def heart_path(ctx, cx, cy, w, h):
    """Heart filling roughly w x h centred on (cx, cy)."""
    top = cy - h * 0.30
    ctx.move_to(cx, cy + h * 0.50)
    ctx.curve_to(cx - w * 0.12, cy + h * 0.36, cx - w * 0.50, cy + h * 0.10, cx - w * 0.50, top)
    ctx.curve_to(cx - w * 0.50, cy - h * 0.62, cx - w * 0.05, cy - h * 0.62, cx, cy - h * 0.28)
    ctx.curve_to(cx + w * 0.05, cy - h * 0.62, cx + w * 0.50, cy - h * 0.62, cx + w * 0.50, top)
    ctx.curve_to(cx + w * 0.50, cy + h * 0.10, cx + w * 0.12, cy + h * 0.36, cx, cy + h * 0.50)
    ctx.close_path()


def outlined(ctx, fill, width=pal.OUTLINE, line=pal.NAVY):
    """Fills the current path and strokes it with the navy outline."""
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        rgba(ctx, fill)
    ctx.fill_preserve()
    rgba(ctx, line)
    ctx.set_line_width(width)
    ctx.stroke()


def placed(src, w, h, dx, dy):
    """A w x h transparent surface with `src` drawn centred (dx, dy) from its centre, y up: a frame
    whose anchor is not the middle of its picture."""
    s, ctx = surface(w, h)
    ctx.set_source_surface(src, w / 2 + dx - src.get_width() / 2, h / 2 - dy - src.get_height() / 2)
    ctx.paint()
    return s
