#!/usr/bin/python3
"""Draws the level-up pop-up's three banners (PNG).

  /usr/bin/python3 scripts/make_levelup_pictures.py

A gold-rimmed banner with rays behind a star and an upward chevron, in three
colours: the commander's level (blue), a skill's level (green), the player's
level (red). Drawn with the helpers of make_window_pictures.py; the same files
every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402


def banner(path, top, bottom):
    w, h = 520, 300
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    cx, cy = w / 2, 120
    # rays
    for i in range(24):
        a0 = 2 * math.pi * i / 24
        a1 = a0 + math.pi / 48
        pts = [(cx * S, cy * S)] + [((cx + 240 * math.cos(a)) * S, (cy + 240 * math.sin(a)) * S) for a in (a0, a1)]
        d.polygon(pts, fill=(255, 236, 160, 70))
    # ribbon
    gradient_round(img, (30, 170, 490, 260), 18, top, bottom, rim=(255, 214, 110), rim_w=3, gloss=0.25)
    # star
    star = []
    for i in range(10):
        r = 80 if i % 2 == 0 else 34
        a = -math.pi / 2 + math.pi * i / 5
        star.append(((cx + r * math.cos(a)) * S, (cy - 10 + r * math.sin(a)) * S))
    d.polygon(star, fill=(250, 204, 60, 255), outline=(150, 100, 20, 255))
    # chevron
    for k, dy in enumerate((0, 22)):
        c = mix((255, 255, 255), (255, 230, 150), k * 0.5)
        d.polygon([((cx - 26) * S, (cy + 4 - dy) * S), (cx * S, (cy - 20 - dy) * S), ((cx + 26) * S, (cy + 4 - dy) * S),
                   ((cx + 26) * S, (cy + 16 - dy) * S), (cx * S, (cy - 8 - dy) * S), ((cx - 26) * S, (cy + 16 - dy) * S)],
                  fill=c + (255,))
    save(img, path)


def main():
    banner("res/pic/common/popout/pic_commandup.png", (60, 110, 200), (26, 56, 120))
    banner("res/pic/common/popout/pic_skillup.png", (70, 160, 70), (30, 90, 30))
    banner("res/pic/common/popout/pic_lvup.png", (200, 60, 50), (120, 26, 20))


if __name__ == "__main__":
    main()
