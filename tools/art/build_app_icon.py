"""The application's icon in the freedesktop hicolor sizes: the hanging figure on its ropes against
the sky, in a rounded square. Written to OUT/icons/hicolor/NxN/apps/drelvan.png."""

import os
import sys

import cairo

import canvas as cv
import figure
import palette as pal

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
BASE = 512  # drawn at this size, then each size is drawn again at its own scale (no resampling)
ROPE = (0.56, 0.64, 0.69)


def draw(ctx):
    cv.rounded_rect(ctx, 16, 16, BASE - 32, BASE - 32, 96)
    ctx.set_source(cv.vgrad(16, BASE - 16, [(0, pal.SKY_TOP), (1, pal.SKY_HORIZON)]))
    ctx.fill_preserve()
    ctx.set_source_rgb(*pal.NAVY)
    ctx.set_line_width(12)
    ctx.stroke()
    # The figure's frame is 160 x 210 with its centre at (80, 105); it fills the square's height.
    scale = 2.0
    left = BASE / 2 - figure.CX * scale
    top = BASE / 2 - figure.CY * scale + 20
    ctx.save()
    cv.rounded_rect(ctx, 22, 22, BASE - 44, BASE - 44, 90)
    ctx.clip()
    ctx.set_source_rgb(*ROPE)
    ctx.set_line_width(7)
    for tx, ty in figure.TIE_POINTS:
        x = left + (figure.CX + tx) * scale
        y = top + (figure.CY - ty) * scale
        ctx.move_to(x, 0)
        ctx.line_to(x, y)
    ctx.stroke()
    ctx.translate(left, top)
    ctx.scale(scale, scale)
    figure.draw(ctx, False, 0)
    ctx.restore()


def icon(size):
    s, ctx = cv.surface(size, size)
    ctx.scale(size / BASE, size / BASE)
    draw(ctx)
    return cv.to_pil(s)


def main(out):
    for size in SIZES:
        folder = os.path.join(out, "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon(size).save(os.path.join(folder, "drelvan.png"), optimize=True)


if __name__ == "__main__":
    main(sys.argv[1])
