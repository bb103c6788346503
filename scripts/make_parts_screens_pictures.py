#!/usr/bin/python3
"""Draws the pictures of the parts factory's screens into bundle/res/pic/ (PNG).

  /usr/bin/python3 scripts/make_parts_screens_pictures.py

The four unit kinds of the class pages seen from the side (tank, anti-tank
gun, self-propelled gun, rocket launcher) on a hangar plate, the page
arrows, and the supply lines icon of the entry list. The part icons, frames and stones are those of
make_parts_pictures.py. Deterministic: the same files every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round as plate, save  # noqa: E402
from make_research_pictures import ellipse, line, poly  # noqa: E402
from PIL import ImageDraw  # noqa: E402

DARK = (24, 28, 28)
W, H = 240, 140
PAINT = {1: (104, 122, 70), 2: (150, 128, 84), 3: (92, 110, 128), 4: (134, 84, 70)}


def shade(c, t):
    return tuple(max(0, int(v * (1 - t))) for v in c)


def wheels(d, y, x0, x1, n, r):
    step = (x1 - x0) / (n - 1)
    for i in range(n):
        cx = x0 + i * step
        ellipse(d, (cx - r, y - r, cx + r, y + r), (60, 64, 62))
        ellipse(d, (cx - r / 2.5, y - r / 2.5, cx + r / 2.5, y + r / 2.5), (150, 156, 150), width=1)


def tracks(d, paint, x0, x1, y):
    poly(d, [(x0, y - 14), (x1, y - 14), (x1 + 10, y), (x1, y + 14), (x0, y + 14), (x0 - 10, y)], (46, 48, 46))
    wheels(d, y, x0 + 4, x1 - 4, 6, 9)


def tank(d, p):
    tracks(d, p, 40, 190, 106)
    poly(d, [(30, 92), (200, 92), (212, 78), (40, 74)], p)
    poly(d, [(80, 74), (168, 74), (158, 52), (96, 50)], shade(p, 0.12))
    line(d, [(160, 62), (228, 56)], shade(p, 0.35), 7)
    ellipse(d, (110, 42, 126, 54), shade(p, 0.2), width=1)


def antitank(d, p):
    wheels(d, 110, 70, 150, 2, 18)
    poly(d, [(60, 96), (170, 96), (176, 86), (70, 80)], p)
    poly(d, [(86, 86), (150, 86), (146, 60), (92, 62)], shade(p, 0.1))
    line(d, [(140, 72), (232, 64)], shade(p, 0.35), 6)
    line(d, [(70, 96), (14, 124)], shade(p, 0.3), 6)
    line(d, [(80, 98), (30, 128)], shade(p, 0.4), 5)


def autogun(d, p):
    tracks(d, p, 40, 190, 106)
    poly(d, [(30, 92), (200, 92), (210, 80), (40, 76)], p)
    poly(d, [(56, 78), (150, 78), (150, 44), (74, 40)], shade(p, 0.12))
    line(d, [(140, 56), (224, 26)], shade(p, 0.35), 9)


def rocket(d, p):
    wheels(d, 112, 50, 190, 3, 15)
    poly(d, [(30, 100), (204, 100), (204, 76), (30, 80)], p)
    poly(d, [(160, 76), (204, 76), (204, 50), (172, 50)], shade(p, 0.15))
    poly(d, [(44, 74), (150, 40), (158, 54), (52, 88)], shade(p, 0.25))
    for k in range(3):
        line(d, [(52 + k * 3, 72 + k * 5), (152 + k * 3, 40 + k * 5)], (200, 200, 190), 2)


def kinds():
    names = {1: "tank", 2: "hunter", 3: "destroyer", 4: "rocket"}
    for kind, draw in ((1, tank), (2, antitank), (3, autogun), (4, rocket)):
        img = canvas(W, H)
        plate(img, (2, 2, W - 2, H - 2), 18, (58, 66, 66), (24, 28, 30), rim=(120, 128, 120), gloss=0.15)
        d = ImageDraw.Draw(img)
        d.rectangle((8 * S, 120 * S, (W - 8) * S, 126 * S), fill=(34, 38, 38, 255))
        draw(d, PAINT[kind])
        save(img, f"res/pic/accessory/accessory/icon_lineTank_{names[kind]}.png")


def supply_lines():
    img = canvas(100, 100)
    plate(img, (4, 4, 96, 96), 16, (90, 110, 80), (40, 52, 36), rim=(170, 190, 150), gloss=0.2)
    d = ImageDraw.Draw(img)
    line(d, [(18, 78), (40, 52), (60, 62), (82, 26)], (240, 220, 120), 5)
    for x, y in ((18, 78), (40, 52), (60, 62), (82, 26)):
        ellipse(d, (x - 7, y - 7, x + 7, y + 7), (230, 90, 60))
    save(img, "res/pic/mission/battle/icon_supply_lines.png")


def arrows():
    # The right arrow of the class pages is the left one mirrored by its node.
    for name, flip in (("left", True),):
        img = canvas(40, 70)
        d = ImageDraw.Draw(img)
        pts = [(8, 6), (34, 35), (8, 64), (4, 52), (20, 35), (4, 18)]
        if flip:
            pts = [(40 - x, y) for x, y in pts]
        poly(d, pts, (250, 214, 110), outline=(90, 60, 10))
        save(img, f"res/pic/accessory/accessory/icon_arrow_{name}.png")


if __name__ == "__main__":
    kinds()
    supply_lines()
    arrows()
