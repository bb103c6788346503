#!/usr/bin/python3
"""Draws the pictures of the level-up rewards, the announcement reader, the
supply-line challenge and the monthly general missions (PNG).

  /usr/bin/python3 scripts/make_notice_pictures.py

Banners (a tank climbing the ranks, a supply convoy on a desert road, a general
with his medal before a tank column), the row and mission plates, the reward
slot frame, the "claimed" stamp and the reader's steel dispatch sheet. Drawn at twice
the size with the helpers of make_window_pictures.py and scaled down; the same
files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, rivets, save  # noqa: E402

BASE = "res/pic/activity/notice/"


def p(points):
    return [(x * S, y * S) for x, y in points]


def box(d, x0, y0, x1, y1, fill, outline=None, width=1):
    d.rectangle(p([(x0, y0), (x1, y1)]), fill=fill + (255,), outline=(outline + (255,)) if outline else None,
                width=width * S)


def star(d, cx, cy, r, colour=(255, 222, 110)):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(p(pts), fill=colour + (255,), outline=(120, 80, 20, 255))


def tank(d, x, y, w, body=(92, 110, 70), facing=1):
    """A side-view tank with its lower left corner of the tracks at (x, y)."""
    h = w * 0.42
    dark = mix(body, (0, 0, 0), 0.45)
    light = mix(body, (255, 255, 255), 0.25)
    # tracks
    d.rounded_rectangle(p([(x, y - h * 0.32), (x + w, y)]), radius=h * 0.16 * S, fill=(46, 46, 42, 255))
    for i in range(6):
        cx = x + w * (0.1 + i * 0.16)
        r = h * 0.12
        d.ellipse(p([(cx - r, y - h * 0.16 - r), (cx + r, y - h * 0.16 + r)]), fill=(120, 120, 110, 255))
    # hull
    d.polygon(p([(x + w * 0.04, y - h * 0.3), (x + w * 0.96, y - h * 0.3), (x + w * 0.88, y - h * 0.58),
                 (x + w * 0.1, y - h * 0.58)]), fill=body + (255,), outline=dark + (255,))
    # turret
    tx = x + w * (0.36 if facing > 0 else 0.3)
    d.rounded_rectangle(p([(tx, y - h * 0.9), (tx + w * 0.34, y - h * 0.56)]), radius=h * 0.1 * S,
                        fill=light + (255,), outline=dark + (255,))
    gx0 = tx + w * 0.34 if facing > 0 else tx
    gx1 = gx0 + w * 0.42 * facing
    d.rectangle(p([(min(gx0, gx1), y - h * 0.8), (max(gx0, gx1), y - h * 0.7)]), fill=dark + (255,))


def truck(d, x, y, w, body=(120, 110, 70)):
    h = w * 0.5
    dark = mix(body, (0, 0, 0), 0.4)
    box(d, x, y - h, x + w * 0.66, y - h * 0.25, mix(body, (255, 255, 255), 0.1), dark)
    # canvas ribs
    for i in range(1, 4):
        xx = x + w * 0.66 * i / 4
        d.line(p([(xx, y - h), (xx, y - h * 0.25)]), fill=dark + (255,), width=S)
    d.polygon(p([(x + w * 0.68, y - h * 0.25), (x + w * 0.68, y - h * 0.7), (x + w * 0.86, y - h * 0.7),
                 (x + w, y - h * 0.45), (x + w, y - h * 0.25)]), fill=body + (255,), outline=dark + (255,))
    box(d, x + w * 0.72, y - h * 0.64, x + w * 0.84, y - h * 0.48, (170, 210, 230), dark)
    for cx in (x + w * 0.16, x + w * 0.5, x + w * 0.86):
        r = h * 0.17
        d.ellipse(p([(cx - r, y - h * 0.25 - r), (cx + r, y - h * 0.25 + r)]), fill=(40, 40, 38, 255))
        d.ellipse(p([(cx - r * 0.45, y - h * 0.25 - r * 0.45), (cx + r * 0.45, y - h * 0.25 + r * 0.45)]),
                  fill=(140, 140, 130, 255))


def crate(d, x, y, s):
    box(d, x, y - s, x + s, y, (176, 130, 70), (96, 66, 30), 2)
    d.line(p([(x, y - s), (x + s, y)]), fill=(110, 76, 36, 255), width=2 * S)
    d.line(p([(x + s, y - s), (x, y)]), fill=(110, 76, 36, 255), width=2 * S)


def sky(img, w, h, top, bottom, ground, horizon):
    gradient_round(img, (0, 0, w - 1, h - 1), 10, top, bottom, rim=(214, 178, 96), rim_w=3)
    d = ImageDraw.Draw(img)
    d.rectangle(p([(3, horizon), (w - 4, h - 4)]), fill=ground + (255,))
    return d


def banner_level_up():
    w, h = 600, 170
    img = canvas(w, h)
    d = sky(img, w, h, (60, 110, 170), (150, 190, 220), (120, 104, 70), 128)
    # a ramp of three steps, a bigger tank on each higher step
    for i, (x, size) in enumerate([(40, 90), (190, 110), (360, 130)]):
        top = 128 - 24 * i
        box(d, x - 10, top, x + size + 20, 166, mix((150, 130, 90), (255, 255, 255), 0.1 * i), (90, 76, 50), 2)
        tank(d, x, top, size, body=mix((80, 100, 60), (150, 150, 90), i / 2))
        for k in range(i + 1):
            star(d, x + size / 2 - 14 * i + 28 * k, top - size * 0.5, 10)
    # rising arrow
    d.polygon(p([(520, 40), (560, 84), (540, 84), (540, 130), (500, 130), (500, 84), (480, 84)]),
              fill=(250, 200, 60, 255), outline=(140, 90, 20, 255))
    save(img, BASE + "banner_level_up.png")


def banner_supply_line():
    w, h = 600, 240
    img = canvas(w, h)
    d = sky(img, w, h, (226, 170, 96), (246, 214, 150), (196, 160, 100), 150)
    # dunes and a road running to the horizon
    d.polygon(p([(3, 150), (140, 120), (300, 148), (460, 116), (596, 146), (596, 150)]), fill=(210, 176, 112, 255))
    d.polygon(p([(250, 150), (350, 150), (560, 236), (40, 236)]), fill=(110, 100, 86, 255))
    for i in range(5):
        y0 = 156 + i * 16
        d.rectangle(p([(298 - i * 4, y0), (302 + i * 4, y0 + 8)]), fill=(236, 220, 150, 255))
    truck(d, 70, 226, 150)
    truck(d, 250, 186, 100)
    truck(d, 390, 166, 70)
    for i, x in enumerate((470, 500, 530)):
        crate(d, x, 220 - (i % 2) * 10, 26)
    # a depot flag
    d.line(p([(560, 60), (560, 150)]), fill=(70, 60, 40, 255), width=3 * S)
    d.polygon(p([(560, 60), (596, 72), (560, 86)]), fill=(200, 50, 40, 255))
    save(img, BASE + "banner_supply_line.png")


def general(d, cx, base, s):
    """Bust of an officer in a peaked cap with a medal."""
    coat = (70, 86, 60)
    d.polygon(p([(cx - s, base), (cx - s * 0.8, base - s * 0.9), (cx + s * 0.8, base - s * 0.9), (cx + s, base)]),
              fill=coat + (255,), outline=(30, 40, 26, 255))
    d.polygon(p([(cx - s * 0.22, base - s * 0.9), (cx, base - s * 0.5), (cx + s * 0.22, base - s * 0.9)]),
              fill=(230, 230, 220, 255))
    d.ellipse(p([(cx - s * 0.42, base - s * 1.75), (cx + s * 0.42, base - s * 0.85)]), fill=(236, 196, 160, 255),
              outline=(120, 80, 60, 255))
    d.polygon(p([(cx - s * 0.55, base - s * 1.55), (cx + s * 0.55, base - s * 1.55), (cx + s * 0.45, base - s * 1.9),
                 (cx - s * 0.45, base - s * 1.9)]), fill=(60, 74, 50, 255))
    d.rectangle(p([(cx - s * 0.6, base - s * 1.6), (cx + s * 0.6, base - s * 1.5)]), fill=(30, 30, 30, 255))
    star(d, cx, base - s * 1.74, s * 0.1, (240, 200, 70))
    for k in range(3):
        box(d, cx - s * 0.7 + k * s * 0.14, base - s * 0.7, cx - s * 0.6 + k * s * 0.14, base - s * 0.55,
            [(200, 40, 40), (40, 80, 200), (240, 200, 60)][k])
    d.ellipse(p([(cx + s * 0.35, base - s * 0.6), (cx + s * 0.6, base - s * 0.35)]), fill=(240, 196, 60, 255),
              outline=(130, 90, 20, 255))


def banner_month_general():
    w, h = 600, 200
    img = canvas(w, h)
    d = sky(img, w, h, (40, 52, 86), (110, 92, 110), (70, 66, 56), 150)
    # searchlight beams over the column
    for x0, x1 in ((330, 250), (450, 520), (560, 430)):
        d.polygon(p([(x0 - 4, 150), (x0 + 4, 150), (x1 + 26, 3), (x1 - 26, 3)]), fill=(84, 92, 126, 255))
    tank(d, 300, 180, 110, body=(86, 96, 70))
    tank(d, 430, 170, 90, body=(80, 90, 66))
    tank(d, 520, 162, 70, body=(76, 86, 62))
    general(d, 130, 196, 84)
    for k in range(5):
        star(d, 250 + k * 34, 40, 13)
    save(img, BASE + "banner_month_general.png")


def plate(path, w, h, top, bottom, rim):
    img = canvas(w, h)
    gradient_round(img, (2, 2, w - 3, h - 3), 12, top, bottom, rim=rim, rim_w=2, gloss=0.12)
    rivets(img, (2, 2, w - 3, h - 3), max(60, w // 6), inset=9)
    save(img, path)


def slot_frame():
    n = 104
    img = canvas(n, n)
    gradient_round(img, (3, 3, n - 4, n - 4), 12, (70, 80, 92), (30, 36, 44), rim=(200, 170, 100), rim_w=3)
    save(img, BASE + "frame_slot.png")


def stamp_claimed():
    w, h = 130, 80
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    red = (200, 36, 30, 230)
    d.rounded_rectangle(p([(6, 8), (w - 7, h - 9)]), radius=10 * S, outline=red, width=5 * S)
    d.rounded_rectangle(p([(14, 16), (w - 15, h - 17)]), radius=6 * S, outline=red, width=2 * S)
    # a check mark in the middle of the stamp
    d.line(p([(42, 40), (58, 54), (92, 24)]), fill=red, width=8 * S)
    save(img, BASE + "stamp_claimed.png")


def paper():
    w, h = 580, 700
    img = canvas(w, h)
    gradient_round(img, (2, 2, w - 3, h - 3), 10, (44, 54, 66), (22, 28, 36), rim=(196, 166, 92), rim_w=3)
    rivets(img, (2, 2, w - 3, h - 3), 96, inset=10)
    d = ImageDraw.Draw(img)
    for y in range(90, h - 20, 36):
        d.line(p([(24, y), (w - 24, y)]), fill=(56, 68, 82, 255), width=S)
    save(img, BASE + "plate_paper.png")


def main():
    banner_level_up()
    banner_supply_line()
    banner_month_general()
    plate(BASE + "plate_row.png", 600, 150, (58, 70, 84), (28, 34, 44), (190, 160, 96))
    plate(BASE + "plate_mission.png", 600, 380, (54, 64, 56), (26, 32, 28), (196, 166, 92))
    slot_frame()
    stamp_claimed()
    paper()


if __name__ == "__main__":
    main()
