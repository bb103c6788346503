#!/usr/bin/python3
"""Draws the pictures of the recharge window (PNG, the same files every run).

  /usr/bin/python3 scripts/make_recharge_pictures.py

The six gold packs (coin piles growing with the pack), the hot and cheap
banners, the pack row's plate and its selected form, and the month card.
Shapes are drawn with the helpers of make_window_pictures.py at twice the
size and scaled down.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates and rivets of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save  # noqa: E402

COIN = (250, 206, 62)
COIN_SIDE = (176, 122, 16)
COIN_RIM = (120, 78, 8)


def coin(d, cx, cy, r):
    """One coin lying flat: its edge, then its face with an inner ring."""
    for j in range(3):
        y = cy + j * 2
        d.ellipse(((cx - r) * S, (y - r / 2) * S, (cx + r) * S, (y + r / 2) * S), fill=COIN_SIDE + (255,),
                  outline=COIN_RIM + (255,), width=S)
    d.ellipse(((cx - r) * S, (cy - r / 2) * S, (cx + r) * S, (cy + r / 2) * S), fill=COIN + (255,),
              outline=(150, 98, 10, 255), width=S)
    d.ellipse(((cx - r / 2) * S, (cy - r / 4) * S, (cx + r / 2) * S, (cy + r / 4) * S),
              outline=(200, 146, 24, 255), width=S)


def gold_pack(n):
    """Pack n of 1 to 6: a pile of coins, taller and wider for bigger packs, a chest behind the last two."""
    size = 96
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    if n >= 5:
        plate(img, (14, 22, 82, 62), 6, (150, 90, 40), (90, 48, 20), rim=(230, 180, 90), rim_w=2)
    columns = min(n, 4)
    for c in range(columns):
        cx = 48 + (c - (columns - 1) / 2) * 18
        height = 2 + n + (1 if c % 2 else 0)
        for k in range(height):
            coin(d, cx, 80 - k * 6, 12)
    if n == 6:
        for cx, cy in ((24, 30), (72, 28)):
            coin(d, cx, cy, 9)
    return img


def banner(path, top, bottom, rim):
    w, h = 96, 40
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    plate(img, (2, 2, w - 14, h - 3), 6, top, bottom, rim=rim, rim_w=2, gloss=0.3)
    # The ribbon's cut tail.
    d.polygon([((w - 16) * S, 3 * S), ((w - 2) * S, 3 * S), ((w - 10) * S, (h / 2) * S), ((w - 2) * S, (h - 3) * S),
               ((w - 16) * S, (h - 3) * S)], fill=bottom + (255,))
    save(img, path)


def row_plate(path, top, bottom, rim):
    w, h = 120, 60
    img = canvas(w, h)
    plate(img, (2, 2, w - 3, h - 3), 10, top, bottom, rim=rim, rim_w=2, gloss=0.15)
    save(img, path)


def month_card():
    w, h = 560, 240
    img = canvas(w, h)
    plate(img, (2, 2, w - 3, h - 3), 24, (70, 96, 150), (26, 38, 74), rim=(230, 196, 110), rim_w=3, gloss=0.2)
    plate(img, (22, 22, 200, h - 23), 16, (240, 200, 90), (170, 110, 24), rim=(255, 236, 170), rim_w=2)
    d = ImageDraw.Draw(img)
    # A calendar page on the gold plate: its rings and a grid of days.
    for x in (70, 150):
        d.ellipse(((x - 8) * S, 34 * S, (x + 8) * S, 50 * S), fill=(90, 60, 16, 255))
    for r in range(4):
        for c in range(5):
            x0, y0 = 46 + c * 26, 80 + r * 30
            d.rectangle((x0 * S, y0 * S, (x0 + 18) * S, (y0 + 20) * S),
                        fill=(255, 246, 214, 255) if (r, c) != (3, 4) else (200, 50, 40, 255))
    for k in range(5):
        coin(d, 300 + k * 46, 150 - (k % 2) * 10, 20)
    rivets(img, (0, 0, w, h), 60, colour=(230, 196, 110), inset=12)
    save(img, "res/pic/recharge/month_card.png")


def main():
    for n in range(1, 7):
        save(gold_pack(n), f"res/pic/vip/icon/icon_gold_{n}.png")
    banner("res/pic/vip/panel/panel_hot.png", (236, 70, 50), (160, 28, 20), (255, 170, 140))
    banner("res/pic/vip/panel/panel_cheap.png", (90, 180, 80), (36, 112, 34), (190, 240, 170))
    row_plate("res/pic/recharge/panel/panel_vip.png", (52, 70, 96), (28, 38, 56), (96, 130, 170))
    row_plate("res/pic/recharge/panel/panel_vipPress.png", (206, 150, 50), (140, 84, 20), (255, 226, 150))
    month_card()
    return 0


if __name__ == "__main__":
    sys.exit(main())
