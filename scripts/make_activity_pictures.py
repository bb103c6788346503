#!/usr/bin/python3
"""Draws the pictures of the activity centre (PNG).

  /usr/bin/python3 scripts/make_activity_pictures.py

The thirty activity icons of the hub's rows (round badges, each with its own
colour and emblem; number 9 is the territory script's and is left alone), the
row icons of the daily tab (war store, energy, campaign experience, army-group
activity), of the gift list (item 80) and of the announcements, the hub's row plate, info and get
buttons, the banner of the gift-code window and its input plate, and the plate
of the reward centre's entries. Drawn at twice the size with the helpers of
make_window_pictures.py and scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

N = 96
ACT = "res/pic/mainmap_left/activiey_announcement/activity/icon_activity{:02d}.png"
BASE = "res/pic/mainmap_left/activiey_announcement/"


def p(points):
    return [(x * S, y * S) for x, y in points]


def badge(colour, emblem, n=N):
    img = canvas(n, n)
    gradient_round(img, (4, 4, n - 5, n - 5), n // 2 - 4, mix(colour, (255, 255, 255), 0.35), mix(colour, (0, 0, 0), 0.35),
                   rim=(236, 206, 120), rim_w=3, gloss=0.2)
    emblem(ImageDraw.Draw(img), n / 2, n / 2, n * 0.3)
    return img


def star(d, cx, cy, r, colour=(255, 230, 120)):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(p(pts), fill=colour + (255,), outline=(120, 80, 20, 255))


def gift(d, cx, cy, r):
    d.rectangle(p([(cx - r, cy - r * 0.5), (cx + r, cy + r)]), fill=(220, 60, 60, 255), outline=(120, 20, 20, 255))
    d.rectangle(p([(cx - r * 0.15, cy - r * 0.5), (cx + r * 0.15, cy + r)]), fill=(255, 220, 90, 255))
    d.rectangle(p([(cx - r * 1.1, cy - r * 0.8), (cx + r * 1.1, cy - r * 0.4)]), fill=(230, 80, 70, 255))
    d.ellipse(p([(cx - r * 0.6, cy - r * 1.2), (cx, cy - r * 0.7)]), outline=(255, 220, 90, 255), width=3 * S)
    d.ellipse(p([(cx, cy - r * 1.2), (cx + r * 0.6, cy - r * 0.7)]), outline=(255, 220, 90, 255), width=3 * S)


def coin(d, cx, cy, r):
    d.ellipse(p([(cx - r, cy - r), (cx + r, cy + r)]), fill=(244, 196, 64, 255), outline=(150, 100, 20, 255), width=2 * S)
    d.ellipse(p([(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)]), outline=(200, 140, 30, 255), width=2 * S)


def tank(d, cx, cy, r):
    d.rounded_rectangle(p([(cx - r * 1.1, cy), (cx + r * 1.1, cy + r * 0.6)]), 4 * S, fill=(90, 110, 70, 255),
                        outline=(30, 40, 20, 255))
    d.rectangle(p([(cx - r * 0.5, cy - r * 0.5), (cx + r * 0.4, cy)]), fill=(110, 130, 84, 255))
    d.line(p([(cx + r * 0.3, cy - r * 0.3), (cx + r * 1.2, cy - r * 0.45)]), fill=(60, 70, 50, 255), width=4 * S)


def shield(d, cx, cy, r):
    d.polygon(p([(cx, cy - r), (cx + r, cy - r * 0.6), (cx + r * 0.8, cy + r * 0.4), (cx, cy + r),
                 (cx - r * 0.8, cy + r * 0.4), (cx - r, cy - r * 0.6)]), fill=(80, 140, 220, 255),
              outline=(20, 50, 110, 255))


def arrow(d, cx, cy, r):
    d.polygon(p([(cx, cy - r), (cx + r * 0.8, cy), (cx + r * 0.3, cy), (cx + r * 0.3, cy + r), (cx - r * 0.3, cy + r),
                 (cx - r * 0.3, cy), (cx - r * 0.8, cy)]), fill=(120, 230, 110, 255), outline=(30, 90, 30, 255))


def bolt(d, cx, cy, r):
    d.polygon(p([(cx + r * 0.2, cy - r), (cx - r * 0.6, cy + r * 0.1), (cx - r * 0.05, cy + r * 0.1),
                 (cx - r * 0.3, cy + r), (cx + r * 0.6, cy - r * 0.15), (cx + r * 0.05, cy - r * 0.15)]),
              fill=(255, 226, 80, 255), outline=(140, 100, 10, 255))


def wheel(d, cx, cy, r):
    d.ellipse(p([(cx - r, cy - r), (cx + r, cy + r)]), fill=(250, 250, 240, 255), outline=(90, 60, 20, 255), width=2 * S)
    for i in range(8):
        a = i * math.pi / 4
        d.line(p([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a))]), fill=(200, 60, 50, 255), width=3 * S)


def flag(d, cx, cy, r):
    d.line(p([(cx - r * 0.7, cy - r), (cx - r * 0.7, cy + r)]), fill=(230, 230, 230, 255), width=3 * S)
    d.polygon(p([(cx - r * 0.7, cy - r), (cx + r, cy - r * 0.55), (cx - r * 0.7, cy - r * 0.1)]),
              fill=(230, 50, 50, 255))


def scroll(d, cx, cy, r):
    d.rounded_rectangle(p([(cx - r * 0.8, cy - r), (cx + r * 0.8, cy + r)]), 4 * S, fill=(244, 236, 210, 255),
                        outline=(120, 100, 60, 255), width=2 * S)
    for i in range(4):
        y = cy - r * 0.55 + i * r * 0.4
        d.line(p([(cx - r * 0.5, y), (cx + r * 0.5, y)]), fill=(120, 100, 60, 255), width=2 * S)


EMBLEMS = [star, gift, coin, tank, shield, arrow, bolt, wheel, flag]
COLOURS = [(200, 60, 50), (60, 120, 200), (70, 150, 80), (170, 90, 190), (220, 150, 40), (60, 160, 170),
           (150, 110, 70), (110, 110, 130), (200, 80, 130), (90, 90, 200)]


def activity_icons():
    for n in range(1, 31):
        if n == 9:
            continue  # drawn by make_territory_pictures.py
        save(badge(COLOURS[(n - 1) % len(COLOURS)], EMBLEMS[(n - 1) % len(EMBLEMS)]), ACT.format(n))


def row_icons():
    save(badge((120, 90, 50), coin), "res/pic/mission/icon/icon_store_shop.png")
    save(badge((60, 140, 200), bolt), "res/pic/common/icon/player/icon_energy.png")
    save(badge((90, 160, 70), star), "res/pic/world/icon/icon_exp.png")
    save(badge((170, 60, 60), flag), "res/pic/army_group/activity/icon_activity_2.png")
    # icon_item80, an item of the bag, is drawn by make_bag_pictures.py.
    save(badge((70, 110, 170), scroll), BASE + "icon_notice.png")


def plates():
    w, h = 600, 130
    img = canvas(w, h)
    gradient_round(img, (2, 2, w - 3, h - 3), 14, (70, 76, 70), (38, 42, 38), rim=(150, 140, 100), rim_w=2, gloss=0.08)
    save(img, BASE + "panel_row_activity.png")
    for name, top, bottom, rim in (("btn_info", (80, 140, 210), (30, 70, 140), (170, 210, 250)),
                                   ("btn_get", (240, 176, 54), (176, 104, 20), (255, 222, 140))):
        for suffix, dim in (("", 0.0), ("Press", 0.22)):
            img = canvas(120, 56)
            gradient_round(img, (2, 2, 117, 53), 12, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
                           gloss=0.25 - dim)
            save(img, BASE + f"{name}{suffix}.png")
    img = canvas(520, 120)
    gradient_round(img, (2, 2, 517, 117), 16, (150, 40, 40), (70, 14, 14), rim=(240, 200, 110), rim_w=3, gloss=0.2)
    d = ImageDraw.Draw(img)
    for i in range(5):
        gift(d, 60 + i * 100, 64, 22)
    save(img, "res/pic/exchange/banner_exchange.png")
    img = canvas(540, 150)
    gradient_round(img, (2, 2, 537, 147), 12, (56, 60, 66), (32, 34, 40), rim=(130, 130, 140), rim_w=2)
    save(img, "res/pic/operation_center/reward_entry.png")


def main():
    activity_icons()
    row_icons()
    plates()


if __name__ == "__main__":
    main()
