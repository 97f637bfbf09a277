"""Frames of the popups and notices: the nine-slice window and the popup buttons."""

import math

import canvas as cv
import icons
import palette as pal
import widgets as wg

WIDE = (260, 64)
SMALL = (150, 64)
SLIDE_ITEM = (160, 64)
# The windows and the side panel keep a transparent margin round their picture: the screens place
# them at or near the window's edges, and the margin keeps them off those edges.
WINDOW = 120
WINDOW_MARGIN = 10
SLIDE = (204, 600)
SLIDE_MARGIN = (14, 12)


def cross(ctx, cx, cy, s, fill=pal.WHITE, outline=pal.OUTLINE):
    k = s * 0.14
    r = s * 0.40
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.pi / 4)
    ctx.move_to(-k, -r)
    for x, y in ((k, -r), (k, -k), (r, -k), (r, k), (k, k), (k, r), (-k, r), (-k, k), (-r, k), (-r, -k), (-k, -k)):
        ctx.line_to(x, y)
    ctx.close_path()
    ctx.restore()
    cv.outlined(ctx, fill, outline)


def window():
    s, ctx = cv.surface(WINDOW, WINDOW)
    side = WINDOW - 2 * WINDOW_MARGIN
    cv.panel(ctx, WINDOW_MARGIN, WINDOW_MARGIN, side, side, 26, edge_w=4)
    return s


def slide_panel():
    w, h = SLIDE
    mx, my = SLIDE_MARGIN
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, mx + 2, my + 2, w - 2 * mx - 4, h - 2 * my - 4, 26)
    ctx.set_source(cv.vgrad(0, h, [(0, pal.WHITE), (1, pal.PANEL_SHADE)]))
    ctx.fill_preserve()
    cv.rgba(ctx, pal.PANEL_EDGE)
    ctx.set_line_width(4)
    ctx.stroke()
    return s


def review_star(ctx, cx, cy, s):
    icons.star(ctx, cx, cy, s * 1.05)


def frames():
    f = {}
    f["Window.webp"] = window()
    f["Continue.webp"] = wg.labelled_button(*WIDE, "CONTINUE", pal.GREEN, icons.triangle_right)
    f["Menu.webp"] = wg.labelled_button(*WIDE, "MAIN MENU", pal.BLUE, icons.home)
    f["Retry.webp"] = wg.labelled_button(*WIDE, "RESTART", pal.ORANGE, icons.retry_arrow)
    f["SoundOn.webp"] = wg.labelled_button(*WIDE, "SOUND ON", pal.TEAL,
                                           lambda c, x, y, s: icons.speaker(c, x, y, s, True))
    f["SoundOff.webp"] = wg.labelled_button(*WIDE, "SOUND OFF", pal.GREY,
                                            lambda c, x, y, s: icons.speaker(c, x, y, s, False))
    f["Face.webp"] = wg.labelled_button(*WIDE, "FOLLOW US", pal.BLUE, icons.thumbs_up)
    f["Review.webp"] = wg.labelled_button(*WIDE, "RATE US", pal.ORANGE, review_star)
    f["Info.webp"] = wg.labelled_button(*WIDE, "INFO", pal.PURPLE, icons.info_i)
    f["Close.webp"] = wg.round_button(52, pal.RED, cross, 0.6)
    f["Slide.webp"] = slide_panel()
    f["SlideAchieve.webp"] = wg.labelled_button(*SLIDE_ITEM, "AWARDS", pal.GOLD_DARK, icons.trophy, icon_scale=0.5)
    f["SlideLeader.webp"] = wg.labelled_button(*SLIDE_ITEM, "RANKING", pal.BLUE, icons.podium, icon_scale=0.5)
    f["signin.png"] = wg.labelled_button(*SLIDE_ITEM, "SIGN IN", pal.GREEN, icons.person, icon_scale=0.5)
    f["signout.png"] = wg.labelled_button(*SLIDE_ITEM, "SIGN OUT", pal.GREY,
                                          lambda c, x, y, s: icons.door_arrow(c, x, y, s, True), icon_scale=0.5)
    f["Yes.webp"] = wg.labelled_button(*SMALL, "YES", pal.GREEN)
    f["No.webp"] = wg.labelled_button(*SMALL, "NO", pal.RED)
    f["Ok.webp"] = wg.labelled_button(*SMALL, "OK", pal.GREEN)
    f["MenuMoregames.png"] = wg.labelled_button(*SMALL, "MORE\nGAMES", pal.PURPLE)
    return f
