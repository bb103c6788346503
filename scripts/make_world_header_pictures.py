#!/usr/bin/python3
"""Draws the world map's arrow toward the own base and the little map (PNG).

  /usr/bin/python3 scripts/make_world_header_pictures.py

  res/pic/world/btn/arrow_base.png    a red steel plate ending in an arrowhead
                                      on the right; the map turns it toward
                                      the base and writes the distance on it
  res/pic/world/taskbar/task_plate.png  the world task's plate, 420 x 52
  res/pic/world/taskbar/task_bar_bg.png the sunk trough of its progress, 400 x 20
  res/pic/world/taskbar/task_bar.png    the progress fill, amber, 396 x 16
  res/pic/world/panel/little_map.png  the whole world at a glance, 290 x 280:
                                      plains, forests, hills, lakes and a
                                      river under a faint 50-cell grid, in a
                                      steel frame with a compass rose

Drawn with the helpers of make_troops_pictures.py at twice the size and
scaled down; the terrain noise is seeded, so the files are the same every run.
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageOps

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import (  # noqa: E402
    S, blank, brushed, canvas, inner_shadow, line, m_and, m_ellipse, m_poly, m_rect, m_sub, metal, metal_stops,
    rivet, save, soft, star_pts, tint)

RED = (150, 40, 26)
STEEL = (96, 104, 108)


def arrow(w=120, h=44):
    img = canvas(w, h)
    head = w - 26
    pts = [(3, 9), (head, 9), (head, 2), (w - 2, h / 2), (head, h - 2), (head, h - 9), (3, h - 9)]
    shape = m_poly(img, pts)
    tint(img, soft(shape, 1.5), (0, 0, 0), 110)
    metal(img, shape, metal_stops(RED), ow=1.2)
    save(img, "res/pic/world/btn/arrow_base.png")


def noise(size, seed, blur):
    """Smooth noise in 0..255, evenly spread: seeded random grey blurred at two
    scales, then equalised so that a band of values covers its share of the area."""
    rnd = random.Random(seed)
    w, h = size
    raw = Image.new("L", size)
    raw.putdata([rnd.randint(0, 255) for _ in range(w * h)])
    coarse = ImageOps.autocontrast(raw.filter(ImageFilter.GaussianBlur(blur)))
    fine = ImageOps.autocontrast(raw.filter(ImageFilter.GaussianBlur(blur / 3)))
    return ImageOps.equalize(Image.blend(coarse, fine, 0.3))


def band(grey, lo, hi):
    """A mask of where the noise lies between lo and hi, edges softened."""
    return grey.point(lambda v: 255 if lo <= v < hi else 0).filter(ImageFilter.GaussianBlur(S * 0.6))


def little_map(w=290, h=280):
    img = canvas(w, h)
    frame = m_rect(img, (1, 1, w - 1, h - 1), 10)
    tint(img, soft(frame, 2), (0, 0, 0), 120)
    metal(img, frame, metal_stops(STEEL), ow=1.0)
    brushed(img, frame, 71)
    inner = (10, 10, w - 10, h - 10)
    field = m_rect(img, inner, 4)
    tint(img, field, (112, 138, 74))
    grey = noise(img.size, 4403, 9 * S)
    for lo, hi, colour, alpha in ((0, 22, (58, 98, 126), 255),       # lakes
                                  (22, 34, (196, 184, 120), 200),    # shore sand
                                  (140, 196, (70, 104, 50), 220),    # forest
                                  (196, 232, (132, 112, 76), 230),   # hills
                                  (232, 256, (176, 170, 158), 240)): # rocks
        tint(img, m_and(band(grey, lo, hi), field), colour, alpha)
    # Patches of dry ground over the plains.
    tint(img, m_and(band(noise(img.size, 881, 5 * S), 200, 256), field), (150, 150, 86), 110)
    # A river winding from the top edge to the right one.
    rnd = random.Random(12)
    pts, x, y = [], 70.0, 10.0
    while y < h - 10 and x < w - 10:
        pts.append((x, y))
        x += 10 + rnd.uniform(-4, 8)
        y += 12 + rnd.uniform(-8, 6)
    line(img, pts, (58, 98, 126), 3.2)
    line(img, pts, (100, 150, 176), 1.2, 180)
    # The 50-cell grid: eight squares a side.
    grid = blank(img)
    d = ImageDraw.Draw(grid)
    for k in range(1, 8):
        gx = (inner[0] + (inner[2] - inner[0]) * k / 8) * S
        gy = (inner[1] + (inner[3] - inner[1]) * k / 8) * S
        d.line((gx, inner[1] * S, gx, inner[3] * S), fill=255, width=S)
        d.line((inner[0] * S, gy, inner[2] * S, gy), fill=255, width=S)
    tint(img, m_and(grid, field), (240, 236, 200), 50)
    inner_shadow(img, field, 3, alpha=170)
    # Compass rose in the lower right corner, north up.
    cx, cy, r = w - 34, h - 34, 16
    tint(img, m_ellipse(img, (cx - r, cy - r, cx + r, cy + r)), (20, 24, 22), 110)
    rose = m_poly(img, star_pts(cx, cy, r - 2, inner=0.28, n=4))
    tint(img, rose, (230, 222, 190))
    north = m_poly(img, [(cx, cy - r + 2), (cx - 4, cy), (cx + 4, cy)])
    tint(img, north, (190, 44, 34))
    for rx, ry in ((6, 6), (w - 6, 6), (6, h - 6), (w - 6, h - 6)):
        rivet(img, rx, ry, r=2.2)
    save(img, "res/pic/world/panel/little_map.png")


def task_bar():
    w, h = 420, 52
    img = canvas(w, h)
    plate = m_rect(img, (1, 1, w - 1, h - 1), 14)
    tint(img, plate, (18, 22, 24), 190)
    tint(img, m_sub(plate, m_rect(img, (2.5, 2.5, w - 2.5, h - 2.5), 12)), (196, 170, 104), 200)
    save(img, "res/pic/world/taskbar/task_plate.png")

    w, h = 400, 20
    img = canvas(w, h)
    trough = m_rect(img, (0.5, 0.5, w - 0.5, h - 0.5), 9)
    tint(img, trough, (12, 14, 14), 230)
    inner_shadow(img, trough, 2, alpha=200)
    tint(img, m_sub(trough, m_rect(img, (1.5, 1.5, w - 1.5, h - 1.5), 8)), (120, 110, 80), 160)
    save(img, "res/pic/world/taskbar/task_bar_bg.png")

    w, h = 396, 16
    img = canvas(w, h)
    fill = m_rect(img, (0, 0, w, h), 7)
    metal(img, fill, [(255, 226, 120), (246, 184, 52), (214, 130, 20), (168, 92, 12), (222, 148, 36), (150, 80, 10)],
          outline=None)
    tint(img, m_and(fill, m_rect(img, (4, 2, w - 4, 5), 2)), (255, 250, 220), 110)
    save(img, "res/pic/world/taskbar/task_bar.png")


if __name__ == "__main__":
    arrow()
    task_bar()
    little_map()
