"""Palette and fonts shared by every generated picture."""

NAVY = (0.137, 0.255, 0.353)  # outlines and dark text
NAVY_SOFT = (0.30, 0.42, 0.53)
WHITE = (1.0, 1.0, 1.0)
PANEL = (1.0, 1.0, 1.0)
PANEL_EDGE = (0.62, 0.80, 0.93)
PANEL_SHADE = (0.86, 0.93, 0.98)

SKY_TOP = (0.30, 0.64, 0.90)
SKY_HORIZON = (0.80, 0.93, 0.99)
HILL_FAR = (0.62, 0.85, 0.70)
HILL_NEAR = (0.47, 0.77, 0.58)
HILL_BASE = (0.37, 0.67, 0.52)

ORANGE = (1.0, 0.60, 0.16)
GREEN = (0.24, 0.75, 0.42)
RED = (0.96, 0.35, 0.36)
BLUE = (0.23, 0.60, 0.90)
PURPLE = (0.58, 0.45, 0.92)
TEAL = (0.16, 0.70, 0.72)
GOLD = (1.0, 0.80, 0.20)
GOLD_DARK = (0.90, 0.58, 0.08)
PINK = (1.0, 0.45, 0.65)
GREY = (0.62, 0.68, 0.74)

SKIN = (1.0, 0.86, 0.74)
SKIN_SHADE = (0.96, 0.74, 0.62)
HAIR_BOY = (0.45, 0.28, 0.16)
HAIR_GIRL = (0.36, 0.20, 0.13)
SHIRT_BOY = (1.0, 0.58, 0.20)
PANTS_BOY = (0.22, 0.42, 0.68)
DRESS_GIRL = (0.96, 0.38, 0.62)
SHOE = (0.30, 0.26, 0.32)
CHEEK = (1.0, 0.55, 0.55)

# One colour per word category, used on every screen that names a category.
CATEGORY_COLOURS = {
    "Food": ORANGE,
    "Animal": GREEN,
    "Place": BLUE,
    "Job": PURPLE,
    "Sport": RED,
    "Fashion": PINK,
}
CATEGORY_LABELS = {
    "Food": "FOOD",
    "Animal": "ANIMAL",
    "Place": "COUNTRY",
    "Job": "JOB",
    "Sport": "SPORTS",
    "Fashion": "FASHION",
}

FONT = "DejaVu Sans"
FONT_KOREAN = "Noto Sans CJK KR"

OUTLINE = 2.5


def lighter(c, k=0.35):
    return tuple(v + (1.0 - v) * k for v in c)


def darker(c, k=0.25):
    return tuple(v * (1.0 - k) for v in c)
