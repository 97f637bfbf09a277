"""Frames of the result panels: headlines, stars, totals, rankings, result buttons."""

import canvas as cv
import icons
import palette as pal
import widgets as wg

RESULT_BUTTON = (190, 72)
NUM_BIG = (30, 44)

# The headlines of the play board. The board puts each frame's centre over the figure, so each
# picture is drawn off its frame's centre, clear of the figure, the score boxes and the hint button
# even at the top of its pulse (x 1.05): frame size, picture size, picture centre from the frame's
# centre (y up), letter size, and for a word beside the figure the turn of the badge it sits on.
HEADLINES = {
    "Clear.webp": ("CLEAR!", pal.GOLD, (446, 234), (144, 84), (150.5, -71.5), 34, -0.12),
    "Failed.webp": ("FAILED", pal.BLUE, (300, 262), (300, 76), (0, 93), 54, None),
    "Gameover.webp": ("GAME\nOVER", pal.RED, (172, 242), (172, 80), (0, 80.5), 36, None),
}
BADGE = (124, 54)


def badge(w, h, label, colour, size, turn):
    """A word on a small tilted white badge with a star at its corner: it stands beside the figure."""
    s, ctx = cv.surface(w, h)
    bw, bh = BADGE
    ctx.translate(w / 2, h / 2)
    ctx.rotate(turn)
    cv.rounded_rect(ctx, -bw / 2, -bh / 2, bw, bh, 16)
    cv.outlined(ctx, pal.WHITE, 3, pal.GOLD_DARK)
    word = wg.headline(bw, bh, label, colour, size=size, pad=10)
    ctx.set_source_surface(word, -bw / 2, -bh / 2)
    ctx.paint()
    icons.star(ctx, bw / 2 - 6, -bh / 2 + 4, 20)
    return s


def board_headline(label, colour, frame, picture, centre, size, turn):
    if turn is None:
        word = wg.headline(*picture, label, colour, size=size, pad=10)
    else:
        word = badge(*picture, label, colour, size, turn)
    return cv.placed(word, *frame, *centre)


def star_frame(w=48, h=46):
    s, ctx = cv.surface(w, h)
    icons.star(ctx, w / 2, h / 2, min(w, h) - 4)
    return s


def equals():
    s, ctx = cv.surface(30, 26)
    for y in (8, 18):
        cv.rounded_rect(ctx, 4, y - 3, 22, 6, 3)
        cv.outlined(ctx, pal.NAVY_SOFT, 2)
    return s


def total_box():
    w, h = 200, 32
    s, ctx = cv.surface(w, h)
    cv.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 17)
    cv.outlined(ctx, pal.PANEL_SHADE, 2, pal.PANEL_EDGE)
    return s


def ribbon(w, h, label, colour):
    s, ctx = cv.surface(w, h)
    notch = h * 0.35
    ctx.move_to(0, 1.5)
    ctx.line_to(w, 1.5)
    ctx.line_to(w - notch, h / 2)
    ctx.line_to(w, h - 1.5)
    ctx.line_to(0, h - 1.5)
    ctx.line_to(notch, h / 2)
    ctx.close_path()
    cv.outlined(ctx, cv.vgrad(0, h, [(0, pal.lighter(colour, 0.25)), (1, colour)]), 2)
    cv.text(ctx, label, w / 2, h / 2, h * 0.52, outline=pal.darker(colour, 0.5), outline_w=1.6,
            max_w=w - 2 * notch - 6)
    return s


def frames():
    f = {}
    f["ResultBox.webp"] = wg.white_panel(464, 166, r=24, edge_w=4)
    f["ButtonMenu.webp"] = wg.labelled_button(*RESULT_BUTTON, "MENU", pal.BLUE, icons.home)
    f["ButtonNext.webp"] = wg.labelled_button(*RESULT_BUTTON, "NEXT", pal.GREEN, icons.triangle_right,
                                              icon_side="right")
    f["ButtonRetry.webp"] = wg.labelled_button(*RESULT_BUTTON, "RETRY", pal.ORANGE, icons.retry_arrow)
    f["share.png"] = wg.round_button(52, pal.PURPLE, icons.share, 0.6)
    for name, spec in HEADLINES.items():
        f[name] = board_headline(*spec)
    f["Same.webp"] = equals()
    f["lStar.webp"] = star_frame()
    f["Box.webp"] = total_box()
    for cat, label in pal.CATEGORY_LABELS.items():
        f["Box%s.webp" % cat] = wg.pill(84, 28, label, pal.CATEGORY_COLOURS[cat])
    f["BoxTotal.webp"] = wg.pill(48, 26, "TOTAL", pal.NAVY_SOFT)
    f["Answer.webp"] = wg.pill(64, 24, "SOLVED", pal.GREEN)
    for d in range(10):
        f["NumBig%d.webp" % d] = wg.digit(str(d), *NUM_BIG, fill=pal.GOLD, squeeze=0.86)
    f["Newrecord.webp"] = ribbon(132, 28, "NEW RECORD!", pal.RED)
    for name, label, colour in (("1st", "1ST", pal.GOLD_DARK), ("2nd", "2ND", pal.GREY),
                                ("3rd", "3RD", (0.78, 0.50, 0.30))):
        f["%s.webp" % name] = wg.pill(44, 24, label, colour)
    f["1p.webp"] = wg.word_label(170, 42, "PLAYER 1", fill=pal.ORANGE, size=28)
    f["2p.webp"] = wg.word_label(170, 42, "PLAYER 2", fill=pal.PINK, size=28)
    f["Win.webp"] = wg.headline(220, 62, "WIN!", pal.GOLD)
    f["Lose.webp"] = wg.headline(220, 62, "LOSE", pal.BLUE)
    f["Draw.webp"] = wg.headline(220, 62, "DRAW", pal.GREEN)
    f["+1.webp"] = wg.headline(56, 40, "+1", pal.GREEN, size=30)
    return f
