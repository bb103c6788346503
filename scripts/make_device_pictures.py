#!/usr/bin/python3
"""Draws the pictures of the device workshop window (PNG).

  /usr/bin/python3 scripts/make_device_pictures.py

The item icons of the workshop's recipes that the bundle lacked: the five
production boosts (items 2 to 11, plain and senior) and the two march
speed-ups (21, 22), the honour icon of the medal need, and the backgrounds of
the item panel and the order panel of an open recipe. Drawn with the helpers of
make_window_pictures.py at twice the size and scaled down; the same files
every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

N = 96  # icon size
ITEM = "res/pic/common/item/icon_item{:02d}.png"
GOLD = (236, 196, 90)
STEEL = (176, 184, 190)


def pts(points, dx=0, dy=0, k=1.0):
    return [((dx + x * k) * S, (dy + y * k) * S) for x, y in points]


def star(d, cx, cy, outer, inner, fill, outline=None):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + math.pi * i / 5
        points.append(((cx + r * math.cos(a)) * S, (cy + r * math.sin(a)) * S))
    d.polygon(points, fill=fill + (255,), outline=(outline + (255,)) if outline else None)


def card(colour, senior):
    """The order card every recipe icon stands on; a senior one has a gold rim and star."""
    img = canvas(N, N)
    gradient_round(img, (3, 3, N - 4, N - 4), 16, mix(colour, (255, 255, 255), 0.18), mix(colour, (0, 0, 0), 0.35),
                   rim=GOLD if senior else STEEL, rim_w=4 if senior else 3, gloss=0.18)
    d = ImageDraw.Draw(img)
    if senior:
        star(d, 18, 18, 10, 4, (255, 226, 120), (150, 104, 20))
    return img, d


def up_arrows(d, senior):
    """Green rise arrows at the lower right: one plain, two side by side for senior."""
    for x in ((60, 78) if senior else (72,)):
        y = 84
        shape = [(x, y - 24), (x + 14, y - 10), (x + 6, y - 10), (x + 6, y), (x - 6, y), (x - 6, y - 10),
                 (x - 14, y - 10)]
        d.polygon(pts(shape), fill=(60, 40, 20, 255))
        d.polygon(pts(shape, 0, -2), fill=(120, 220, 80, 255), outline=(30, 90, 30, 255))


def ore(d):
    """Two iron-ore lumps, each a dark and a lit face, with rust-red veins."""
    rocks = [[(12, 46), (22, 26), (40, 20), (52, 34), (46, 58), (24, 64)],
             [(34, 56), (46, 42), (60, 44), (64, 62), (52, 72), (36, 70)]]
    for shape in rocks:
        d.polygon(pts(shape), fill=(92, 80, 76, 255), outline=(40, 34, 32, 255))
        lit = shape[:3] + [(sum(x for x, _ in shape) / len(shape), sum(y for _, y in shape) / len(shape))]
        d.polygon(pts(lit), fill=(146, 128, 118, 255))
    for a, b in (((20, 44), (34, 36)), ((30, 52), (40, 46)), ((44, 60), (56, 54))):
        d.line(pts([a, b]), fill=(176, 84, 48, 255), width=3 * S)


def oil(d):
    drop = [(36, 16)] + [(36 + 20 * math.sin(a), 50 - 20 * math.cos(a)) for a in
                         [math.pi * (0.35 + 1.3 * i / 24) for i in range(25)]]
    d.polygon(pts(drop), fill=(26, 30, 36, 255), outline=(250, 196, 40, 255))
    d.ellipse((26 * S, 42 * S, 34 * S, 52 * S), fill=(120, 130, 150, 255))


def ingot(d, top, side, rim):
    for y in (46, 30):
        d.polygon(pts([(12, y + 16), (60, y + 16), (52, y + 26), (20, y + 26)]), fill=side + (255,),
                  outline=rim + (255,))
        d.polygon(pts([(20, y), (52, y), (60, y + 16), (12, y + 16)]), fill=top + (255,), outline=rim + (255,))
        d.line(pts([(22, y + 4), (42, y + 4)]), fill=(255, 255, 255, 150), width=2 * S)


def crystal(d):
    shards = [((36, 12), (48, 34), (40, 68), (30, 68), (24, 34)), ((16, 32), (24, 40), (24, 66), (14, 64), (10, 44)),
              ((54, 30), (60, 44), (56, 64), (46, 66), (46, 40))]
    for shape in shards:
        d.polygon(pts(shape), fill=(90, 200, 240, 255), outline=(20, 90, 140, 255))
        d.line(pts([shape[0], shape[2]]), fill=(210, 246, 255, 255), width=2 * S)


def speed(d):
    """Chevrons racing right with speed lines: the march speed-up."""
    for i, x in enumerate((28, 46, 64)):
        shade = mix((255, 236, 150), (255, 170, 40), i / 2)
        shape = [(x - 10, 26), (x + 2, 26), (x + 18, 46), (x + 2, 66), (x - 10, 66), (x + 6, 46)]
        d.polygon(pts(shape, 1, 2), fill=(40, 30, 10, 200))
        d.polygon(pts(shape), fill=shade + (255,), outline=(120, 70, 10, 255))
    for y, x0 in ((32, 12), (46, 8), (60, 12)):
        d.line(pts([(x0, y), (x0 + 12, y)]), fill=(255, 255, 255, 200), width=3 * S)


# item: (card colour, emblem)
BOOSTS = {
    2: ((112, 92, 80), ore),
    4: ((40, 70, 76), oil),
    6: ((70, 78, 100), lambda d: ingot(d, (150, 156, 176), (104, 110, 128), (50, 54, 66))),
    8: ((96, 104, 114), lambda d: ingot(d, (214, 222, 236), (160, 170, 186), (76, 84, 98))),
    10: ((40, 80, 124), crystal),
}


def recipe_icons():
    for plain, (colour, emblem) in BOOSTS.items():
        for item, senior in ((plain, False), (plain + 1, True)):
            img, d = card(colour, senior)
            emblem(d)
            up_arrows(d, senior)
            save(img, ITEM.format(item))
    for item, senior in ((21, False), (22, True)):
        img, d = card((70, 96, 52), senior)
        speed(d)
        save(img, ITEM.format(item))


def honour():
    """The honour icon of the medal need: a silver star on a red shield with laurels."""
    img = canvas(N, N)
    d = ImageDraw.Draw(img)
    for side in (-1, 1):
        for k in range(5):
            a = math.radians(150 + k * 24)
            cx, cy = 48 + side * 36 * math.cos(a), 50 - 36 * math.sin(a)
            d.ellipse(((cx - 7) * S, (cy - 4) * S, (cx + 7) * S, (cy + 4) * S), fill=(90, 150, 60, 255),
                      outline=(40, 80, 30, 255))
    shield = [(48, 12), (76, 22), (72, 58), (48, 84), (24, 58), (20, 22)]
    d.polygon(pts(shield), fill=(120, 24, 24, 255), outline=GOLD + (255,))
    d.polygon(pts(shield, 48 * 0.12, 48 * 0.12, 0.88), fill=(186, 46, 40, 255))
    star(d, 48, 46, 20, 8, (236, 240, 244), (110, 116, 124))
    save(img, "res/pic/common/item/icon_item78.png")


def panels():
    """The item panel above an open recipe, and the order panel's background (stretched in the window)."""
    w, h = 600, 140
    img = canvas(w, h)
    gradient_round(img, (0, 0, w - 1, h - 1), 12, (58, 64, 60), (38, 42, 40), rim=(112, 120, 116), rim_w=2)
    gradient_round(img, (18, 16, 122, 122), 10, (30, 34, 33), (22, 25, 24), rim=(86, 92, 90), rim_w=2)
    save(img, "res/pic/device_workshop/panel_item.png")
    w, h = 600, 356
    img = canvas(w, h)
    gradient_round(img, (0, 0, w - 1, h - 1), 12, (44, 52, 56), (30, 34, 36), rim=(86, 110, 120), rim_w=2)
    save(img, "res/pic/device_workshop/panel_order.png")


def main():
    recipe_icons()
    honour()
    panels()


if __name__ == "__main__":
    main()
