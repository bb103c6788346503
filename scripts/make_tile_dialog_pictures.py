#!/usr/bin/python3
"""Draws the pictures of the world tile dialogs into bundle/res/pic/world/tile/ (PNG).

  /usr/bin/python3 scripts/make_tile_dialog_pictures.py

The recess of the 3 x 3 terrain view, the frame of one terrain button (and its
pressed look), the arrow toward the own base, the plate behind an attribute
row and the round spy button (binoculars). The dialogs also use the shared
panel, close button, wide buttons and the world map's info and favourite
buttons. Drawn at twice the size and scaled down; the same files every run.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round as plate, mix, save  # noqa: E402
from make_research_pictures import ellipse, line, poly  # noqa: E402

OUT = "res/pic/world/tile/"
GOLD_RIM = (214, 178, 92)


def geography_panel():
    w, h = 340, 260
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 14, (22, 28, 26), (34, 40, 36), rim=(96, 104, 96), rim_w=2)
    save(img, OUT + "panel_geography.png")


def geography_frame():
    w, h = 108, 82
    for suffix, dim in (("", 0.0), ("Press", 0.3)):
        img = canvas(w, h)
        plate(img, (0, 0, w - 1, h - 1), 8, mix((120, 128, 112), (0, 0, 0), dim), mix((60, 66, 58), (0, 0, 0), dim),
              rim=mix(GOLD_RIM, (0, 0, 0), dim), rim_w=2, gloss=0.15 - dim / 3)
        # the window in which the terrain picture sits
        plate(img, (4, 4, w - 5, h - 5), 6, (16, 18, 16), (24, 26, 24))
        save(img, OUT + "frame_geography" + suffix + ".png")


def arrow():
    w, h = 40, 48
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    pts = [(20, 2), (38, 24), (27, 24), (27, 46), (13, 46), (13, 24), (2, 24)]
    poly(d, [(x + 1, y + 1) for x, y in pts], (0, 0, 0), outline=(0, 0, 0), width=1)
    poly(d, pts, (255, 210, 70), outline=(110, 60, 10), width=2)
    line(d, [(20, 8), (20, 40)], (255, 244, 190), 3)
    save(img, OUT + "icon_arrow.png")


def attribute_plate():
    w, h = 300, 40
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (40, 46, 44), (28, 32, 30), rim=(88, 96, 90), rim_w=1, gloss=0.08)
    save(img, OUT + "plate_attribute.png")


def scout_button():
    n = 70
    for suffix, dim in (("", 0.0), ("Press", 0.25)):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        ellipse(d, (2, 3, n - 2, n - 1), (0, 0, 0), outline=(0, 0, 0), width=1)
        ellipse(d, (2, 2, n - 3, n - 3), GOLD_RIM, outline=(90, 66, 20), width=2)
        plate(img, (7, 7, n - 8, n - 8), (n - 15) // 2, mix((96, 170, 110), (0, 0, 0), dim),
              mix((30, 80, 44), (0, 0, 0), dim), gloss=0.3 - dim)
        d = ImageDraw.Draw(img)
        # binoculars: two barrels joined by a bridge
        for cx in (24, 46):
            poly(d, [(cx - 8, 22), (cx + 8, 22), (cx + 10, 46), (cx - 10, 46)], (40, 44, 48), outline=(10, 12, 14))
            ellipse(d, (cx - 9, 40, cx + 9, 54), (150, 210, 240), outline=(10, 12, 14), width=2)
        poly(d, [(30, 28), (40, 28), (40, 36), (30, 36)], (70, 74, 78), outline=(10, 12, 14))
        save(img, OUT + "btn_scout" + suffix + ".png")


def main():
    geography_panel()
    geography_frame()
    arrow()
    attribute_plate()
    scout_button()


if __name__ == "__main__":
    main()
