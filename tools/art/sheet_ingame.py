"""Frames of the play board: figures, keys, word slots, hearts, digits, versus parts."""

import math
import string

import cairo

import canvas as cv
import figure
import icons
import palette as pal
import widgets as wg

KEY = 58
SLOT = (42, 44)
LETTER = (36, 36)
BUBBLE = (64, 78)
NUM = (22, 32)
HINT = (128, 64)
MODE_LABEL = (170, 40)
CATEGORY_LABEL = (200, 40)

MODES = {"Classic": "CLASSIC", "Survival": "SURVIVAL", "Twoplayer": "2 PLAYERS", "Multi": "VERSUS"}


def key(letter):
    s, ctx = cv.surface(KEY, KEY)
    cv.button_body(ctx, 0, 0, KEY, KEY, (0.97, 0.99, 1.0), r=12, lip=6)
    cv.text(ctx, letter, KEY / 2, (KEY - 6) / 2 + 1, 30, fill=pal.NAVY, outline=None)
    return s


def slot():
    w, h = SLOT
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 8)
    cv.outlined(ctx, cv.vgrad(0, h, [(0, pal.WHITE), (1, pal.PANEL_SHADE)]), 2, pal.PANEL_EDGE)
    cv.rounded_rect(ctx, 7, h - 8, w - 14, 3.5, 1.5)
    cv.rgba(ctx, pal.NAVY_SOFT, 0.55)
    ctx.fill()
    return s


def letter(ch):
    w, h = LETTER
    s, ctx = cv.surface(w, h)
    cv.text(ctx, ch, w / 2, h / 2, 32, fill=pal.NAVY, outline=None, max_w=w - 2)
    return s


def bubble(ch):
    w, h = BUBBLE
    s, ctx = cv.surface(w, h)
    r = w / 2 - 3
    cy = r + 3
    ctx.arc(w / 2, cy, r, math.radians(120), math.radians(60))
    ctx.line_to(w / 2 + 8, h - 12)
    ctx.line_to(w / 2, h - 3)
    ctx.line_to(w / 2 - 8, h - 12)
    ctx.close_path()
    cv.outlined(ctx, pal.WHITE)
    cv.text(ctx, ch, w / 2, cy, 40, fill=pal.ORANGE, max_w=w - 16)
    return s


def heart():
    s, ctx = cv.surface(58, 52)
    icons.heart(ctx, 29, 27, 52, 46)
    return s


def hint_button(clock):
    w, h = HINT
    s, ctx = cv.surface(w, h)
    cv.button_body(ctx, 0, 0, w, h, pal.GREY if clock else pal.TEAL, r=22)
    face_cy = (h - 5) / 2
    if clock:
        icons.clock(ctx, 30, face_cy, 40)
        cv.rounded_rect(ctx, 54, face_cy - 15, 68, 30, 13)
        cv.rgba(ctx, pal.NAVY, 0.55)
        ctx.fill()
    else:
        icons.bulb(ctx, 34, face_cy + 2, 48, glow=False)
        ctx.arc(88.5, 32, 18, 0, 2 * math.pi)
        cv.outlined(ctx, pal.darker(pal.TEAL, 0.35), 2)
    return s


def colon():
    s, ctx = cv.surface(10, 26)
    for y in (8, 18):
        ctx.arc(5, y, 3, 0, 2 * math.pi)
        cv.outlined(ctx, pal.WHITE, 1.6)
    return s


def info_zone():
    w, h = 410, 56
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 26)
    cv.rgba(ctx, pal.WHITE, 0.86)
    ctx.fill_preserve()
    cv.rgba(ctx, pal.PANEL_EDGE)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(191, h / 2, 4, 0, 2 * math.pi)
    cv.rgba(ctx, pal.PANEL_EDGE)
    ctx.fill()
    return s


def cloud(w, h):
    s, ctx = cv.surface(w, h)
    icons.cloud(ctx, 2, 2, w - 4, h - 4)
    return s


def crown():
    s, ctx = cv.surface(60, 46)
    icons.crown(ctx, 30, 23, 54, 40)
    return s


def user_info():
    w, h = 104, 44
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 1, 1, w - 2, h - 2, 12)
    cv.rgba(ctx, pal.NAVY, 0.85)
    ctx.fill_preserve()
    cv.rgba(ctx, pal.WHITE, 0.7)
    ctx.set_line_width(2)
    ctx.stroke()
    cv.rounded_rect(ctx, 7, 4, 90, 9, 4.5)
    cv.rgba(ctx, (0.05, 0.12, 0.18), 0.8)
    ctx.fill()
    return s


def gauge():
    w, h = 88, 8
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 0, 0, w, h, 4)
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgb(0, *pal.RED)
    g.add_color_stop_rgb(0.4, *pal.GOLD)
    g.add_color_stop_rgb(1, *pal.GREEN)
    ctx.set_source(g)
    ctx.fill()
    cv.rounded_rect(ctx, 2, 1, w - 4, 2.5, 1.2)
    cv.rgba(ctx, pal.WHITE, 0.45)
    ctx.fill()
    return s


def vs_box():
    w, h = 180, 140
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 2, 2, w - 4, h - 4, 20)
    ctx.set_source(cv.vgrad(0, h, [(0, pal.lighter(pal.NAVY, 0.18)), (1, pal.NAVY)]))
    ctx.fill_preserve()
    cv.rgba(ctx, pal.GOLD)
    ctx.set_line_width(4)
    ctx.stroke()
    cv.rounded_rect(ctx, 8, 8, w - 16, h - 16, 15)
    cv.rgba(ctx, pal.WHITE, 0.18)
    ctx.set_line_width(1.5)
    ctx.stroke()
    return s


def vs_red():
    w, h = 100, 80
    s, ctx = cv.surface(w, h)
    cv.star_path(ctx, w / 2, h / 2, 40, 26, points=12, rot=0.1)
    cv.outlined(ctx, pal.GOLD, 2.5)
    ctx.set_source_surface(wg.headline(w, h, "VS", pal.RED, size=44), 0, 0)
    ctx.paint()
    return s


def spinner():
    d = 110
    s, ctx = cv.surface(d, d)
    n = 12
    for i in range(n):
        a = -math.pi / 2 + i * 2 * math.pi / n
        k = (i + 1) / n
        ctx.arc(d / 2 + math.cos(a) * 42, d / 2 + math.sin(a) * 42, 4 + 5 * k, 0, 2 * math.pi)
        cv.rgba(ctx, pal.WHITE, 0.25 + 0.75 * k)
        ctx.fill_preserve()
        cv.rgba(ctx, pal.NAVY, 0.25 + 0.75 * k)
        ctx.set_line_width(2)
        ctx.stroke()
    return s


def spinner_centre():
    d = 56
    s, ctx = cv.surface(d, d)
    ctx.arc(d / 2, d / 2, d / 2 - 2, 0, 2 * math.pi)
    cv.outlined(ctx, pal.WHITE)
    icons.magnifier(ctx, d / 2, d / 2, 34)
    return s


def survival_box():
    return wg.white_panel(124, 92, r=18)


def frames():
    f = {}
    f["Pause.webp"] = wg.round_button(56, pal.BLUE, icons.pause_bars, 0.5)
    f["InfoZone.webp"] = info_zone()
    for key_name, label in MODES.items():
        f["Text%s.webp" % key_name] = wg.word_label(*MODE_LABEL, label, fill=pal.ORANGE, size=26, align="left")
    for cat, label in pal.CATEGORY_LABELS.items():
        f["Text%s.webp" % cat] = wg.word_label(*CATEGORY_LABEL, label, fill=pal.CATEGORY_COLOURS[cat],
                                               size=26, align="left")
    f["Cloud1.webp"] = cloud(120, 58)
    f["Cloud2.webp"] = cloud(96, 48)
    f["Cloud3.webp"] = cloud(140, 66)
    for stage in range(10):
        f["Drelvan%d.webp" % stage] = figure.frame(False, stage)
        f["DrelvanGirl%d.webp" % stage] = figure.frame(True, stage)
    f["Word.webp"] = slot()
    for ch in string.ascii_uppercase:
        f["Word%s.webp" % ch] = letter(ch)
        f["Keypad%s.webp" % ch] = key(ch)
        f["Bubble%s.webp" % ch] = bubble(ch)
    f["Hart.webp"] = heart()
    for d in range(10):
        f["Num%d.webp" % d] = wg.digit(str(d), *NUM)
    f["Colon.webp"] = colon()
    f["IngameItem.webp"] = hint_button(False)
    f["ItemTime.webp"] = hint_button(True)
    f["Crown.webp"] = crown()
    f["VS.webp"] = wg.headline(84, 64, "VS", pal.ORANGE, size=40)
    f["UserInfo.webp"] = user_info()
    f["UserInfoGage.webp"] = gauge()
    f["VSBox.webp"] = vs_box()
    f["VSRed.webp"] = vs_red()
    f["loading00.png"] = spinner()
    f["loading01.png"] = spinner_centre()
    f["SuvivalBox.webp"] = survival_box()
    f["Now.webp"] = wg.pill(64, 24, "NOW", pal.BLUE)
    f["Best.webp"] = wg.pill(64, 24, "BEST", pal.ORANGE)
    return f
