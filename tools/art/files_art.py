"""Pictures read by path: splash logo, menu bar icons, privacy button, terms screen."""

import math

import canvas as cv
import figure
import icons
import palette as pal
import sheet_title
import widgets as wg

AGREE_ROW = (420, 70)
LINK = (84, 40)


def studio_logo():
    w, h = 480, 800
    s, ctx = cv.surface(w, h)
    ctx.rectangle(0, 0, w, h)
    cv.rgba(ctx, pal.WHITE)
    ctx.fill()
    cx, cy = w / 2, h / 2 - 40
    for i, col in enumerate((pal.ORANGE, pal.GOLD, pal.GREEN, pal.BLUE)):
        a = -math.pi / 2 + i * math.pi / 2
        ctx.arc(cx + math.cos(a) * 30, cy + math.sin(a) * 30, 30, 0, 2 * math.pi)
        cv.rgba(ctx, col, 0.9)
        ctx.fill()
    ctx.arc(cx, cy, 18, 0, 2 * math.pi)
    cv.rgba(ctx, pal.WHITE)
    ctx.fill()
    cv.text(ctx, "TAVELIN", cx, cy + 100, 52, fill=pal.NAVY, outline=None)
    cv.text(ctx, "G A M E S", cx, cy + 146, 20, fill=pal.NAVY_SOFT, outline=None)
    return s


def video_icon(ctx, cx, cy, s):
    cv.rounded_rect(ctx, cx - s * 0.45, cy - s * 0.32, s * 0.9, s * 0.64, s * 0.12)
    cv.outlined(ctx, pal.WHITE)
    icons.triangle_right(ctx, cx + s * 0.03, cy, s * 0.42, pal.ORANGE)


def shield(ctx, cx, cy, s):
    ctx.move_to(cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.2, cy - s * 0.32, cx + s * 0.32, cy - s * 0.32, cx + s * 0.38, cy - s * 0.32)
    ctx.curve_to(cx + s * 0.38, cy + s * 0.05, cx + s * 0.25, cy + s * 0.32, cx, cy + s * 0.46)
    ctx.curve_to(cx - s * 0.25, cy + s * 0.32, cx - s * 0.38, cy + s * 0.05, cx - s * 0.38, cy - s * 0.32)
    ctx.curve_to(cx - s * 0.32, cy - s * 0.32, cx - s * 0.2, cy - s * 0.32, cx, cy - s * 0.45)
    ctx.close_path()
    cv.outlined(ctx, pal.WHITE)
    ctx.move_to(cx - s * 0.16, cy)
    ctx.line_to(cx - s * 0.03, cy + s * 0.14)
    ctx.line_to(cx + s * 0.18, cy - s * 0.12)
    cv.rgba(ctx, pal.GREEN)
    ctx.set_line_width(s * 0.1)
    ctx.stroke()


def agree_board():
    w, h = 480, 800
    s, ctx = cv.surface(w, h)
    wg.sky(ctx, w, h, 560)
    cv.panel(ctx, 14, 10, w - 28, 690, 28, edge_w=4)
    cv.text(ctx, "Tick both boxes, then press AGREE to start.", w / 2, 470, 16,
            fill=pal.NAVY_SOFT, outline=None, bold=False, max_w=w - 80)
    ctx.set_source_surface(figure.shadow(), w / 2 - 56, 668)
    ctx.paint()
    ctx.save()
    ctx.translate(w / 2 - figure.W * 0.7 / 2, 520)
    ctx.scale(0.7, 0.7)
    figure.draw(ctx, False, 0)
    ctx.restore()
    return s


def agree_header():
    w, h = 420, 220
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, 22, fill=pal.lighter(pal.BLUE, 0.85), edge=pal.BLUE, shade=False)
    cv.text(ctx, "WELCOME!", w / 2, 48, 40, fill=pal.ORANGE)
    lines = ["Before you play, please read and", "agree to our Terms of Service and", "our Privacy Policy."]
    for i, line in enumerate(lines):
        cv.text(ctx, line, w / 2, 112 + i * 30, 19, fill=pal.NAVY, outline=None, bold=False, max_w=w - 30)
    icons.star(ctx, 40, 40, 28, outline=1.8)
    icons.star(ctx, w - 40, 40, 28, outline=1.8)
    return s


def agree_row(title, subtitle):
    w, h = AGREE_ROW
    s, ctx = cv.surface(w, h)
    cv.panel(ctx, 0, 0, w, h, 18, edge_w=3)
    cv.rounded_rect(ctx, 14, h / 2 - 16, 32, 32, 7)
    cv.outlined(ctx, pal.WHITE, 3)
    link_left = w - 20 - LINK[0]
    cv.text(ctx, title, 60, h / 2 - 11, 19, fill=pal.NAVY, outline=None, align="left", max_w=link_left - 70)
    cv.text(ctx, subtitle, 60, h / 2 + 14, 14, fill=pal.NAVY_SOFT, outline=None, bold=False, align="left",
            max_w=link_left - 70)
    return s


def check_mark():
    s, ctx = cv.surface(40, 40)
    ctx.move_to(8, 21)
    ctx.line_to(17, 31)
    ctx.line_to(34, 8)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(10)
    ctx.stroke_preserve()
    cv.rgba(ctx, pal.GREEN)
    ctx.set_line_width(5.5)
    ctx.stroke()
    return s


def files():
    """{asset path: cairo surface}"""
    return {
        "base/CI_tavelin480x800.png": studio_logo(),
        "etc/youtube_480x800.png": sheet_title.bar_icon(pal.PINK, video_icon),
        "etc/more_480x800.png": sheet_title.bar_icon(pal.ORANGE, icons.grid4),
        "res/gdpr/bt_option_gdpr.webp": wg.labelled_button(260, 64, "PRIVACY", pal.NAVY_SOFT, shield),
        "agree/Board.png": agree_board(),
        "agree/InBoard.png": agree_header(),
        "agree/CheckButton_Service.png": agree_row("Terms of Service", "I agree (required)"),
        "agree/CheckButton_Privacy.png": agree_row("Privacy Policy", "I agree (required)"),
        "agree/LinkButton.png": wg.labelled_button(*LINK, "VIEW", pal.BLUE, size=17),
        "agree/Check.png": check_mark(),
        "agree/OkButton.png": wg.labelled_button(240, 70, "AGREE", pal.GREEN, size=30),
    }
