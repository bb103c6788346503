#!/usr/bin/env python3
"""Draws the pictures of the report windows and the leaderboards (deterministic).

  /usr/bin/python3 scripts/make_report_pictures.py

Writes bundle/res/pic/report/: the win and loss banners of a war report, the
part quality cells, the loss-list header plate, and the leaderboard medals of
places 1 to 3.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res", "pic", "report")


def save(img, name):
    os.makedirs(ROOT, exist_ok=True)
    img.save(os.path.join(ROOT, name), optimize=True)


def banner(name, top, bottom, emblem):
    w, h = 560, 64
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (235,)
        d.line([(18, y), (w - 19, y)], fill=c)
    # swallow-tail ends of the ribbon
    d.polygon([(0, 8), (22, 8), (22, h - 8), (0, h - 8), (12, h // 2)], fill=bottom + (235,))
    d.polygon([(w - 1, 8), (w - 23, 8), (w - 23, h - 8), (w - 1, h - 8), (w - 13, h // 2)], fill=bottom + (235,))
    d.line([(18, 3), (w - 19, 3)], fill=(255, 230, 150, 255), width=2)
    d.line([(18, h - 4), (w - 19, h - 4)], fill=(255, 230, 150, 255), width=2)
    cx, cy = 60, h // 2
    if emblem == "star":
        pts = []
        for i in range(10):
            r = 22 if i % 2 == 0 else 9
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        d.polygon(pts, fill=(255, 214, 64, 255), outline=(140, 90, 10, 255))
    else:
        # a broken shield
        d.polygon([(cx - 18, cy - 20), (cx + 18, cy - 20), (cx + 16, cy + 6), (cx, cy + 22), (cx - 16, cy + 6)],
                  fill=(120, 120, 130, 255), outline=(40, 40, 45, 255))
        d.line([(cx - 4, cy - 20), (cx + 4, cy - 4), (cx - 3, cy + 6), (cx + 2, cy + 20)], fill=(40, 40, 45, 255),
               width=3)
    # a tank's track on the right: the band, its road wheels and tread marks
    x0, x1 = w - 150, w - 40
    d.rounded_rectangle([x0, cy - 13, x1, cy + 13], radius=13, outline=(255, 240, 200, 150), width=3)
    for i in range(5):
        wx = x0 + 15 + i * 20
        d.ellipse([wx - 7, cy - 7, wx + 7, cy + 7], fill=(255, 240, 200, 90), outline=(255, 240, 200, 160))
    for i in range(12):
        tx = x0 + 10 + i * 8
        d.line([(tx, cy - 16), (tx + 3, cy - 13)], fill=(255, 240, 200, 120), width=2)
        d.line([(tx, cy + 13), (tx + 3, cy + 16)], fill=(255, 240, 200, 120), width=2)
    save(img, name)


def gear(name, color):
    s = 64
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, s - 2, s - 2], radius=10, fill=(30, 34, 40, 230), outline=color + (255,), width=3)
    cx = cy = s / 2
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + 19 * math.cos(a), cy + 19 * math.sin(a)
        d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=color + (255,))
    d.ellipse([cx - 16, cy - 16, cx + 16, cy + 16], fill=color + (255,))
    d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], fill=(30, 34, 40, 255))
    save(img, name)


def medal(name, face, rim, place):
    w, h = 72, 84
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # ribbon
    d.polygon([(20, 0), (34, 0), (40, 36), (26, 36)], fill=(196, 40, 40, 255))
    d.polygon([(52, 0), (38, 0), (32, 36), (46, 36)], fill=(40, 80, 196, 255))
    # disc
    d.ellipse([8, 26, 64, 82], fill=rim + (255,))
    d.ellipse([14, 32, 58, 76], fill=face + (255,))
    cx, cy = 36, 54
    pts = []
    for i in range(10):
        r = 16 if i % 2 == 0 else 7
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=rim + (255,))
    # place pips under the star
    for i in range(place):
        x = cx - (place - 1) * 5 + i * 10
        d.ellipse([x - 3, 70, x + 3, 76], fill=(255, 255, 255, 230))
    save(img, name)


def plate(name):
    w, h = 560, 40
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=8, fill=(58, 66, 52, 230), outline=(150, 160, 110, 255), width=2)
    for x in range(12, w - 12, 24):
        d.line([(x, h - 6), (x + 12, h - 6)], fill=(150, 160, 110, 120), width=2)
    save(img, name)


def main():
    banner("banner_win.png", (214, 150, 30), (150, 80, 10), "star")
    banner("banner_fail.png", (120, 40, 40), (60, 20, 24), "shield")
    for q, c in enumerate([(220, 220, 220), (70, 200, 90), (60, 140, 235), (170, 80, 230)], start=1):
        gear("part_q%d.png" % q, c)
    medal("medal_1.png", (255, 210, 70), (180, 120, 10), 1)
    medal("medal_2.png", (225, 228, 235), (130, 135, 150), 2)
    medal("medal_3.png", (220, 150, 90), (140, 80, 40), 3)
    plate("plate_loss.png")


if __name__ == "__main__":
    main()
