"""The hanging figures: ten poses each, from calm on nine ropes to fallen, for two characters.

Poses are written as offsets from the frame centre with y up, the space the rope tie points
are given in, so each tie point sits on the outline of the limb it holds.
"""

import math

import cairo

import canvas as cv
import palette as pal

W, H = 160, 210
CX, CY = W / 2, H / 2
O = pal.OUTLINE

# Rope tie points at stage 0 and the two that move when the legs swing loose.
TIE_POINTS = [(-71, 26), (-45, -64), (-47, 21), (-24, -50), (0, 100),
              (32, -49), (44, 28), (56, -64), (70, 35)]
TIE_MOVES = {1: (1, (-31, -66)), 2: (7, (44, -62))}
CUT_ORDER = [3, 5, 1, 7, 0, 8, 2, 6, 4]

HEAD = (0, 70)
HEAD_R = 30
SHOULDERS = ((-17, 28), (17, 28))
HIPS = ((-10, -18), (10, -18))
LIMB = 12  # limb thickness
HAND_R = 7.5
SHOE = (11, 6.5)

# (left elbow, left hand), (right elbow, right hand), (left knee, left shoe), (right knee, right shoe)
ARM_L = {0: ((-47, 15), (-70, 19)), 5: ((-47, 15), (-49, -12)), 7: ((-25, -2), (-27, -28))}
ARM_R = {0: ((44, 22), (69, 28)), 6: ((44, 22), (46, -5)), 8: ((25, -2), (27, -28))}
LEG_L = {0: ((-27, -57), (-47, -70)), 1: ((-21, -46), (-31, -72)), 3: ((-14, -46), (-20, -78))}
LEG_R = {0: ((34, -56), (57, -70)), 2: ((25, -45), (44, -68)), 4: ((14, -46), (20, -78))}


def P(d):
    return CX + d[0], CY - d[1]


def pose_at(table, stage):
    key = max(k for k in table if k <= stage)
    return table[key]


def tie_points(stage):
    """Tie points as the board computes them for a stage (the two that move, moved)."""
    pts = list(TIE_POINTS)
    for s, (i, p) in TIE_MOVES.items():
        if stage >= s:
            pts[i] = p
    return pts


def live_ropes(stage):
    return CUT_ORDER[stage:] if stage < 9 else []


def limb(ctx, pts, colour, width=LIMB, second=None, split=1):
    """Stroke a polyline with a navy rim; `second` colours the part after point `split`."""
    ctx.set_line_join(1)
    ctx.set_line_cap(1)
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(width + 2 * O)
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.stroke()
    cv.rgba(ctx, colour)
    ctx.set_line_width(width)
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.stroke()
    if second is not None:
        cv.rgba(ctx, second)
        ctx.move_to(*pts[split])
        for p in pts[split + 1:]:
            ctx.line_to(*p)
        ctx.stroke()


def ellipse(ctx, c, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(*c)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def shoe(ctx, c, colour):
    ellipse(ctx, c, SHOE[0], SHOE[1])
    cv.outlined(ctx, colour)
    ellipse(ctx, (c[0] - 3, c[1] - 2), 4, 1.6)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()


def hand(ctx, c):
    ctx.arc(c[0], c[1], HAND_R, 0, 2 * math.pi)
    cv.outlined(ctx, pal.SKIN)


class Look:
    def __init__(self, girl):
        self.girl = girl
        self.top = pal.DRESS_GIRL if girl else pal.SHIRT_BOY
        self.legs = pal.SKIN if girl else pal.PANTS_BOY
        self.shoes = pal.RED if girl else pal.SHOE
        self.hair = pal.HAIR_GIRL if girl else pal.HAIR_BOY


def torso(ctx, look, centre, angle=0.0, skirt=1.0):
    ellipse(ctx, centre, 21, 31, angle)
    g = cv.vgrad(centre[1] - 31, centre[1] + 31, [(0, pal.lighter(look.top, 0.25)), (1, look.top)])
    cv.outlined(ctx, g)
    if look.girl:
        ctx.save()
        ctx.translate(*centre)
        ctx.rotate(angle)
        ctx.translate(0, 10)
        ctx.scale(1.0, skirt)
        ctx.translate(0, -10)
        ctx.move_to(-19, 10)
        ctx.curve_to(-24, 22, -32, 32, -34, 38)
        ctx.curve_to(-12, 45, 12, 45, 34, 38)
        ctx.curve_to(32, 32, 24, 22, 19, 10)
        ctx.close_path()
        ctx.restore()
        cv.outlined(ctx, cv.vgrad(centre[1], centre[1] + 44, [(0, look.top), (1, pal.darker(look.top, 0.12))]))
        ctx.save()
        ctx.translate(*centre)
        ctx.rotate(angle)
        ctx.translate(0, 10)
        ctx.scale(1.0, skirt)
        ctx.translate(0, -10)
        for dx in (-22, -8, 8, 22):
            ctx.arc(dx, 36, 2.2, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.fill()
    else:
        ctx.save()
        ctx.translate(*centre)
        ctx.rotate(angle)
        ctx.arc(0, -6, 6, 0, 2 * math.pi)
        ctx.restore()
        cv.outlined(ctx, pal.GOLD, 1.6)
        ctx.save()
        ctx.translate(*centre)
        ctx.rotate(angle)
        cv.star_path(ctx, 0, -6, 4.2, 1.9)
        ctx.restore()
        cv.rgba(ctx, pal.WHITE)
        ctx.fill()


def hair_back(ctx, look, c, r):
    if not look.girl:
        return
    for sx in (-1, 1):
        ellipse(ctx, (c[0] + sx * (r + 3), c[1] + 10), 9, 17, sx * 0.25)
        cv.outlined(ctx, look.hair)


def hair_front(ctx, look, c, r):
    x, y = c
    ctx.new_path()
    ctx.arc(x, y, r, math.pi * 1.0, math.pi * 2.0)
    if look.girl:
        ctx.curve_to(x + r, y - r * 0.05, x + r * 0.6, y - r * 0.45, x + r * 0.15, y - r * 0.40)
        ctx.curve_to(x - r * 0.2, y - r * 0.30, x - r * 0.7, y - r * 0.25, x - r, y)
    else:
        ctx.curve_to(x + r * 0.9, y - r * 0.30, x + r * 0.5, y - r * 0.55, x + r * 0.25, y - r * 0.45)
        ctx.line_to(x + r * 0.05, y - r * 0.62)
        ctx.line_to(x - r * 0.15, y - r * 0.45)
        ctx.curve_to(x - r * 0.5, y - r * 0.50, x - r * 0.9, y - r * 0.30, x - r, y)
    ctx.close_path()
    cv.outlined(ctx, look.hair)
    if look.girl:
        bx, by = x - r * 0.62, y - r * 0.78
        for sx in (-1, 1):
            ctx.move_to(bx, by)
            ctx.line_to(bx + sx * 11, by - 7)
            ctx.line_to(bx + sx * 11, by + 7)
            ctx.close_path()
            cv.outlined(ctx, pal.GOLD, 2)
        ctx.arc(bx, by, 3.5, 0, 2 * math.pi)
        cv.outlined(ctx, pal.GOLD, 2)


def eyes(ctx, c, r, stage):
    x, y = c
    ey = y + r * 0.05
    dx = r * 0.36
    cv.rgba(ctx, pal.NAVY)
    if stage == 9:
        ctx.set_line_width(2.6)
        for sx in (-1, 1):
            ex = x + sx * dx
            ctx.move_to(ex - 5, ey - 5)
            ctx.line_to(ex + 5, ey + 5)
            ctx.move_to(ex + 5, ey - 5)
            ctx.line_to(ex - 5, ey + 5)
        ctx.stroke()
        return
    if stage == 0:
        ctx.set_line_width(3)
        for sx in (-1, 1):
            ctx.arc(x + sx * dx, ey + 2, 5.5, math.pi * 1.1, math.pi * 1.9)
            ctx.stroke()
        return
    big = 1.0 + (0.18 if stage >= 7 else 0.0)
    for sx in (-1, 1):
        ex = x + sx * dx
        ellipse(ctx, (ex, ey), 4.2 * big, 5.6 * big)
        cv.rgba(ctx, pal.NAVY)
        ctx.fill()
        ctx.arc(ex + 1.4, ey - 2, 1.7, 0, 2 * math.pi)
        cv.rgba(ctx, pal.WHITE)
        ctx.fill()
    if stage >= 3:
        lift = min(stage - 2, 5) * 0.9
        cv.rgba(ctx, pal.NAVY)
        ctx.set_line_width(2.4)
        for sx in (-1, 1):
            ex = x + sx * dx
            ctx.move_to(ex - sx * 6, ey - 10 + lift * 0.2)
            ctx.line_to(ex + sx * 5, ey - 10 - lift)
        ctx.stroke()


def mouth(ctx, c, r, stage):
    x, y = c
    my = y + r * 0.48
    cv.rgba(ctx, pal.NAVY)
    ctx.set_line_width(2.6)
    if stage <= 2:
        w = (11, 9, 7)[stage]
        ctx.arc(x, my - w * 0.6, w, 0.25 * math.pi, 0.75 * math.pi)
        if stage == 0:
            ctx.close_path()
            ctx.fill_preserve()
            cv.rgba(ctx, pal.NAVY)
        ctx.stroke()
    elif stage == 3:
        ctx.move_to(x - 6, my)
        ctx.line_to(x + 6, my)
        ctx.stroke()
    elif stage in (4, 5):
        ctx.arc(x, my + 8, 8, 1.25 * math.pi, 1.75 * math.pi)
        ctx.stroke()
    elif stage == 9:
        ctx.move_to(x - 9, my)
        for i in range(1, 7):
            ctx.line_to(x - 9 + i * 3, my + (2.5 if i % 2 else -2.5))
        ctx.stroke()
    else:
        rr = 4 if stage == 6 else 6
        ellipse(ctx, (x, my), rr, rr * 1.2)
        cv.outlined(ctx, (0.55, 0.15, 0.2), 2.2)


def cheeks(ctx, c, r, stage):
    if stage >= 5:
        return
    x, y = c
    for sx in (-1, 1):
        ellipse(ctx, (x + sx * r * 0.62, y + r * 0.36), 5, 3)
        ctx.set_source_rgba(*pal.CHEEK, 0.55)
        ctx.fill()


def sweat(ctx, c, r, stage):
    if stage < 5 or stage == 9:
        return
    x, y = c
    drops = [(r * 0.85, -r * 0.15)] + ([(-r * 0.9, -r * 0.05)] if stage >= 7 else [])
    for dx, dy in drops:
        px, py = x + dx, y + dy
        ctx.move_to(px, py - 8)
        ctx.curve_to(px + 5, py - 1, px + 4, py + 4, px, py + 4)
        ctx.curve_to(px - 4, py + 4, px - 5, py - 1, px, py - 8)
        ctx.close_path()
        cv.outlined(ctx, (0.70, 0.88, 1.0), 1.8)
    if stage == 8:
        for sx in (-1, 1):
            ctx.move_to(x + sx * r * 0.36, y + r * 0.22)
            ctx.line_to(x + sx * r * 0.40, y + r * 0.55)
        ctx.set_source_rgba(0.45, 0.75, 1.0, 0.9)
        ctx.set_line_width(3)
        ctx.stroke()


def head(ctx, look, c, r, stage, angle=0.0):
    ctx.save()
    ctx.translate(*c)
    ctx.rotate(angle)
    ctx.translate(-c[0], -c[1])
    hair_back(ctx, look, c, r)
    ctx.arc(c[0], c[1], r, 0, 2 * math.pi)
    cv.outlined(ctx, cv.vgrad(c[1] - r, c[1] + r, [(0, pal.SKIN), (1, pal.SKIN_SHADE)]))
    hair_front(ctx, look, c, r)
    cheeks(ctx, c, r, stage)
    eyes(ctx, c, r, stage)
    mouth(ctx, c, r, stage)
    sweat(ctx, c, r, stage)
    ctx.restore()


def hanging(ctx, look, stage):
    for (hip, tbl) in ((HIPS[0], LEG_L), (HIPS[1], LEG_R)):
        knee, foot = pose_at(tbl, stage)
        ankle = (foot[0] + (2 if foot[0] < 0 else -2), foot[1] + 4)
        limb(ctx, [P(hip), P(knee), P(ankle)], look.legs)
        shoe(ctx, P(foot), look.shoes)
    torso(ctx, look, P((0, 8)))
    for (sh, tbl) in ((SHOULDERS[0], ARM_L), (SHOULDERS[1], ARM_R)):
        elbow, hnd = pose_at(tbl, stage)
        limb(ctx, [P(sh), P(elbow), P(hnd)], look.top, second=pal.SKIN, split=1)
        hand(ctx, P(hnd))
    head(ctx, look, P(HEAD), HEAD_R, stage)


def fallen(ctx, look):
    """Sitting on the ground at the foot of the frame, dazed."""
    for hip, knee, foot in (((-8, -86), (-34, -83), (-56, -92)), ((8, -86), (34, -82), (58, -92))):
        limb(ctx, [P(hip), P(knee), P((foot[0] - (3 if foot[0] < 0 else -3), foot[1] + 3))], look.legs)
        shoe(ctx, P(foot), look.shoes)
    torso(ctx, look, P((-3, -60)), -0.18, skirt=0.72)
    for sh, el, hd in (((-16, -48), (-36, -68), (-46, -88)), ((12, -48), (32, -66), (44, -86))):
        limb(ctx, [P(sh), P(el), P(hd)], look.top, second=pal.SKIN, split=1)
        hand(ctx, P(hd))
    hc = P((-8, -22))
    head(ctx, look, hc, HEAD_R, 9, -0.22)
    for i, (dx, dy) in enumerate(((-34, -40), (4, -48), (34, -38))):
        cx, cy = hc[0] + dx, hc[1] + dy
        cv.star_path(ctx, cx, cy, 7, 3.2, rot=-math.pi / 2 + i * 0.5)
        cv.outlined(ctx, pal.GOLD, 1.8)
    cv.rgba(ctx, pal.NAVY_SOFT)
    ctx.set_line_width(1.6)
    ellipse(ctx, (hc[0], hc[1] - 42), 40, 8)
    ctx.stroke()


def draw(ctx, girl, stage):
    look = Look(girl)
    if stage >= 9:
        fallen(ctx, look)
    else:
        hanging(ctx, look, stage)


def frame(girl, stage):
    s, ctx = cv.surface(W, H)
    draw(ctx, girl, stage)
    return s


def shadow():
    s, ctx = cv.surface(112, 28)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, *pal.NAVY, 0.45)
    g.add_color_stop_rgba(0.7, *pal.NAVY, 0.25)
    g.add_color_stop_rgba(1, *pal.NAVY, 0)
    ctx.translate(56, 14)
    ctx.scale(55, 13)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    return s
