#!/usr/bin/python3
"""Draws the pictures of the wheel events (PNG).

  /usr/bin/python3 scripts/make_wheel_pictures.py

The steel prize ring behind the slots (rim with rivets and a ring of lights,
spokes, a hub with a tank-turret emblem and the pointer at the top), the
glowing frame that runs from slot to slot during a spin, and the plate of the
result panel. Drawn at twice the size with the helpers of
make_window_pictures.py and scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save, rivets  # noqa: E402

BASE = "res/pic/activity/wheel/"


def circle(d, cx, cy, r, **kw):
    d.ellipse(((cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S), **kw)


def ring():
    n = 580
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    c = n / 2
    # Outer rim, dark steel with a bright edge.
    circle(d, c, c, 286, fill=(60, 66, 72, 255), outline=(170, 176, 182, 255), width=4 * S)
    circle(d, c, c, 262, fill=(38, 44, 50, 255), outline=(110, 116, 122, 255), width=3 * S)
    # The track the slots sit on: a lighter band.
    circle(d, c, c, 210, fill=(86, 74, 46, 255), outline=(200, 168, 90, 255), width=3 * S)
    circle(d, c, c, 170, fill=(44, 50, 40, 255), outline=(120, 110, 70, 255), width=2 * S)
    # Spokes from the hub to the track.
    for k in range(12):
        a = 2 * math.pi * k / 12
        x0, y0 = c + 60 * math.sin(a), c - 60 * math.cos(a)
        x1, y1 = c + 168 * math.sin(a), c - 168 * math.cos(a)
        d.line((x0 * S, y0 * S, x1 * S, y1 * S), fill=(92, 100, 80, 255), width=8 * S)
    # Lights on the rim, alternating warm and white.
    for k in range(24):
        a = 2 * math.pi * (k + 0.5) / 24
        x, y = c + 274 * math.sin(a), c - 274 * math.cos(a)
        col = (255, 214, 90) if k % 2 == 0 else (255, 250, 230)
        circle(d, x, y, 8, fill=mix(col, (120, 90, 20), 0.35) + (255,))
        circle(d, x - 1.5, y - 1.5, 5, fill=col + (255,))
    # Rivets on the inner rim.
    for k in range(36):
        a = 2 * math.pi * k / 36
        x, y = c + 236 * math.sin(a), c - 236 * math.cos(a)
        circle(d, x, y, 3, fill=(150, 156, 160, 255))
    # The hub: a turret seen from above, barrel pointing up.
    circle(d, c, c, 64, fill=(70, 84, 58, 255), outline=(180, 190, 150, 255), width=3 * S)
    circle(d, c, c, 40, fill=(96, 112, 78, 255), outline=(50, 60, 40, 255), width=2 * S)
    d.rectangle(((c - 7) * S, (c - 110) * S, (c + 7) * S, (c - 36) * S), fill=(84, 98, 68, 255), outline=(40, 48, 34, 255))
    d.rectangle(((c - 10) * S, (c - 116) * S, (c + 10) * S, (c - 104) * S), fill=(60, 70, 50, 255))
    # A star on the turret.
    pts = []
    for k in range(10):
        r = 18 if k % 2 == 0 else 8
        a = math.pi * k / 5
        pts.append(((c + r * math.sin(a)) * S, (c - r * math.cos(a)) * S))
    d.polygon(pts, fill=(230, 196, 80, 255))
    # The pointer at the top of the rim.
    d.polygon([((c - 22) * S, 2 * S), ((c + 22) * S, 2 * S), (c * S, 40 * S)], fill=(210, 40, 30, 255),
              outline=(255, 220, 200, 255))
    save(img, BASE + "bg_wheel_ring.png")


def selected():
    n = 100
    img = canvas(n, n)
    glow = canvas(n, n)
    gd = ImageDraw.Draw(glow)
    gd.rounded_rectangle((3 * S, 3 * S, 97 * S, 97 * S), 12 * S, outline=(255, 230, 120, 200), width=8 * S)
    glow = glow.filter(ImageFilter.GaussianBlur(4 * S))
    img.alpha_composite(glow)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((5 * S, 5 * S, 95 * S, 95 * S), 10 * S, outline=(255, 214, 70, 255), width=4 * S)
    d.rounded_rectangle((9 * S, 9 * S, 91 * S, 91 * S), 8 * S, outline=(255, 250, 220, 255), width=1 * S)
    # Corner brackets.
    for x, y, sx, sy in ((5, 5, 1, 1), (95, 5, -1, 1), (5, 95, 1, -1), (95, 95, -1, -1)):
        d.line((x * S, y * S, (x + 20 * sx) * S, y * S), fill=(255, 255, 255, 255), width=3 * S)
        d.line((x * S, y * S, x * S, (y + 20 * sy) * S), fill=(255, 255, 255, 255), width=3 * S)
    save(img, BASE + "frame_wheel_selected.png")


def result_plate():
    w, h = 520, 420
    img = canvas(w, h)
    gradient_round(img, (2, 2, w - 2, h - 2), 18, (72, 80, 88), (30, 34, 40), rim=(200, 170, 90), rim_w=3, gloss=0.15)
    gradient_round(img, (20, 24, w - 20, 92), 12, (120, 90, 40), (70, 52, 24), rim=(230, 196, 110), rim_w=2, gloss=0.2)
    rivets(img, (2, 2, w - 2, h - 2), 60)
    save(img, BASE + "panel_wheel_result.png")


if __name__ == "__main__":
    ring()
    selected()
    result_plate()
