#!/usr/bin/python3
"""Draws the pictures of the ranking and goal event windows (PNG).

  /usr/bin/python3 scripts/make_goalev_pictures.py

Banners of the new-server races (stars, honour, the podium of the ranking),
of the number-one army group, the attack-count rewards, the arms race, the
army-group funds and the supply interception; the ranking rows (plain and
highlighted), the ribbons of the reward and log lists, the small icons (clock,
attack counters, time online, donations), the invitation flag and the box
slot. Drawn at twice the size with the helpers of make_window_pictures.py and
scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

BASE = "res/pic/mainmap_left/activiey_announcement/goalev/"
GOLD = (240, 200, 90)
DARK = (30, 34, 40)


def P(points):
    return [(x * S, y * S) for x, y in points]


def box(b):
    return [v * S for v in b]


def star(d, cx, cy, r, colour=(255, 226, 110)):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(P(pts), fill=colour + (255,), outline=(150, 110, 30, 255))


def tank(d, x, y, w, colour=(96, 116, 72), facing=1):
    """A side view of a tank: tracks with wheels, hull, turret and barrel; x, y the bottom left."""
    h = w * 0.45
    dark = mix(colour, (0, 0, 0), 0.45)
    light = mix(colour, (255, 255, 255), 0.25)
    d.rounded_rectangle(box((x, y - h * 0.36, x + w, y)), radius=h * 0.18 * S, fill=(44, 44, 46, 255))
    for i in range(5):
        cx = x + w * (0.12 + i * 0.19)
        d.ellipse(box((cx - h * 0.13, y - h * 0.31, cx + h * 0.13, y - h * 0.05)), fill=(110, 110, 106, 255))
    d.polygon(P([(x - w * 0.03, y - h * 0.36), (x + w * 1.03, y - h * 0.36), (x + w * 0.92, y - h * 0.62),
                 (x + w * 0.08, y - h * 0.62)]), fill=colour + (255,), outline=dark + (255,))
    tx0, tx1 = x + w * 0.28, x + w * 0.7
    d.rounded_rectangle(box((tx0, y - h * 0.95, tx1, y - h * 0.6)), radius=h * 0.12 * S, fill=light + (255,),
                        outline=dark + (255,))
    by = y - h * 0.8
    if facing > 0:
        d.rectangle(box((tx1, by - h * 0.05, x + w * 1.25, by + h * 0.05)), fill=dark + (255,))
    else:
        d.rectangle(box((x - w * 0.25, by - h * 0.05, tx0, by + h * 0.05)), fill=dark + (255,))


def sky(w, h, top, bottom, ground=None):
    img = canvas(w, h)
    gradient_round(img, (0, 0, w, h), 14, top, bottom, rim=GOLD, rim_w=3)
    d = ImageDraw.Draw(img)
    if ground:
        d.polygon(P([(4, h * 0.74), (w * 0.3, h * 0.68), (w * 0.62, h * 0.73), (w - 4, h * 0.67), (w - 4, h - 4),
                     (4, h - 4)]), fill=ground + (255,))
    return img, d


def trophy(d, cx, cy, s):
    d.polygon(P([(cx - s, cy - s), (cx + s, cy - s), (cx + s * 0.6, cy + s * 0.3), (cx - s * 0.6, cy + s * 0.3)]),
              fill=GOLD + (255,), outline=(150, 110, 30, 255))
    d.arc(box((cx - s * 1.5, cy - s, cx - s * 0.5, cy)), 90, 270, fill=GOLD + (255,), width=4 * S)
    d.arc(box((cx + s * 0.5, cy - s, cx + s * 1.5, cy)), 270, 90, fill=GOLD + (255,), width=4 * S)
    d.rectangle(box((cx - s * 0.15, cy + s * 0.3, cx + s * 0.15, cy + s * 0.8)), fill=GOLD + (255,))
    d.rectangle(box((cx - s * 0.6, cy + s * 0.8, cx + s * 0.6, cy + s * 1.0)), fill=(150, 110, 30, 255))


def banner_stars():
    img, d = sky(600, 160, (24, 36, 84), (60, 90, 150), ground=(80, 74, 52))
    for i, (x, y, r) in enumerate([(60, 40, 16), (130, 28, 10), (210, 52, 13), (400, 30, 11), (470, 56, 15), (545, 34, 10)]):
        star(d, x, y, r)
    trophy(d, 300, 62, 30)
    tank(d, 40, 148, 120)
    tank(d, 440, 150, 120, colour=(90, 104, 120), facing=-1)
    save(img, BASE + "banner_stars.png")


def banner_honor():
    img, d = sky(600, 160, (90, 30, 30), (160, 70, 40), ground=(70, 56, 40))
    for side in (-1, 1):
        for i in range(7):
            a = math.radians(200 - i * 22) if side < 0 else math.radians(-20 + i * 22)
            x = 300 + math.cos(a) * 58 * (-1 if side < 0 else 1) * -1
            y = 80 - math.sin(a) * 58
            d.ellipse(box((x - 9, y - 5, x + 9, y + 5)), fill=(120, 170, 80, 255))
    d.ellipse(box((270, 50, 330, 110)), fill=GOLD + (255,), outline=(150, 110, 30, 255), width=3 * S)
    star(d, 300, 80, 20, colour=(255, 250, 220))
    tank(d, 40, 148, 120, colour=(110, 96, 70))
    tank(d, 440, 150, 120, colour=(96, 116, 72), facing=-1)
    save(img, BASE + "banner_honor.png")


def banner_podium():
    img, d = sky(600, 160, (30, 50, 70), (70, 100, 120))
    for x, h, c, n in [(220, 70, (190, 190, 200), 2), (300, 100, GOLD, 1), (380, 50, (200, 130, 70), 3)]:
        d.rectangle(box((x - 38, 150 - h, x + 38, 150)), fill=c + (255,), outline=DARK + (255,), width=2 * S)
        star(d, x, 150 - h / 2, 12, colour=(255, 255, 255))
        tank(d, x - 30, 150 - h, 60, colour=(96, 116, 72))
    save(img, BASE + "banner_podium.png")


def banner_guild():
    img, d = sky(600, 160, (40, 50, 40), (90, 110, 70), ground=(70, 80, 50))
    d.rectangle(box((240, 50, 360, 125)), fill=(120, 116, 104, 255), outline=DARK + (255,), width=2 * S)
    for i in range(5):
        d.rectangle(box((240 + i * 26, 40, 256 + i * 26, 52)), fill=(120, 116, 104, 255))
    d.rectangle(box((285, 90, 315, 125)), fill=(50, 40, 30, 255))
    for x, c in [(150, (180, 40, 40)), (450, (40, 80, 170))]:
        d.rectangle(box((x, 20, x + 4, 130)), fill=(80, 70, 60, 255))
        d.polygon(P([(x + 4, 22), (x + 64, 36), (x + 4, 52)]), fill=c + (255,))
        star(d, x + 24, 37, 8)
    trophy(d, 300, 22, 10)
    save(img, BASE + "banner_guild.png")


def banner_challenge():
    img, d = sky(600, 160, (70, 40, 30), (150, 90, 50), ground=(90, 70, 50))
    tank(d, 60, 140, 150, colour=(96, 116, 72))
    tank(d, 390, 140, 150, colour=(120, 90, 70), facing=-1)
    for r, c in [(38, (255, 170, 40)), (24, (255, 230, 120))]:
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            rr = r if i % 2 == 0 else r * 0.55
            pts.append((300 + rr * math.cos(a), 70 + rr * math.sin(a)))
        d.polygon(P(pts), fill=c + (255,))
    save(img, BASE + "banner_challenge.png")


def banner_arms():
    img, d = sky(600, 200, (60, 70, 84), (120, 130, 140), ground=(80, 80, 76))
    d.rectangle(box((60, 60, 280, 150)), fill=(130, 110, 90, 255), outline=DARK + (255,), width=2 * S)
    d.polygon(P([(60, 60), (115, 30), (170, 60), (225, 30), (280, 60)]), fill=(100, 84, 70, 255))
    d.rectangle(box((240, 10, 262, 50)), fill=(90, 80, 70, 255))
    for i, r in enumerate([10, 14, 18]):
        d.ellipse(box((246 + i * 12 - r, 0 - i * 2 - r + 6, 246 + i * 12 + r, 6 - i * 2 + r)), fill=(200, 200, 200, 170))
    d.rectangle(box((130, 100, 210, 150)), fill=(40, 40, 44, 255))
    for i in range(3):
        tank(d, 300 + i * 95, 180, 80, colour=mix((96, 116, 72), (120, 120, 90), i / 3))
    save(img, BASE + "banner_arms.png")


def coin(d, x, y, r):
    d.ellipse(box((x - r, y - r * 0.5, x + r, y + r * 0.5)), fill=GOLD + (255,), outline=(150, 110, 30, 255), width=S)


def banner_funds():
    img, d = sky(600, 200, (40, 40, 70), (90, 80, 120), ground=(70, 64, 60))
    d.rectangle(box((120, 20, 126, 170)), fill=(90, 80, 70, 255))
    d.polygon(P([(126, 24), (230, 44), (126, 70)]), fill=(180, 40, 40, 255))
    star(d, 160, 46, 12)
    for row in range(5):
        for i in range(6 - row):
            coin(d, 330 + i * 34 + row * 17, 170 - row * 14, 18)
    tank(d, 40, 190, 70)
    save(img, BASE + "banner_funds.png")


def crate(d, x, y, s, colour=(150, 110, 60)):
    d.rectangle(box((x, y, x + s, y + s * 0.8)), fill=colour + (255,), outline=(70, 50, 30, 255), width=2 * S)
    d.line(P([(x, y), (x + s, y + s * 0.8)]), fill=(90, 66, 36, 255), width=2 * S)
    d.line(P([(x + s, y), (x, y + s * 0.8)]), fill=(90, 66, 36, 255), width=2 * S)


def truck(d, x, y):
    d.rectangle(box((x, y - 50, x + 110, y - 14)), fill=(90, 100, 70, 255), outline=DARK + (255,), width=S)
    d.rectangle(box((x + 110, y - 40, x + 145, y - 14)), fill=(100, 112, 78, 255), outline=DARK + (255,), width=S)
    crate(d, x + 10, y - 80, 36)
    crate(d, x + 55, y - 80, 36, colour=(130, 100, 56))
    for wx in (x + 20, x + 90, x + 128):
        d.ellipse(box((wx - 12, y - 24, wx + 12, y)), fill=(40, 40, 40, 255))


def banner_intercept():
    img, d = sky(600, 200, (50, 60, 50), (110, 120, 90), ground=(100, 88, 60))
    truck(d, 60, 185)
    truck(d, 260, 185)
    cx, cy = 500, 90
    d.ellipse(box((cx - 50, cy - 50, cx + 50, cy + 50)), outline=(220, 40, 40, 255), width=4 * S)
    d.line(P([(cx - 64, cy), (cx + 64, cy)]), fill=(220, 40, 40, 255), width=3 * S)
    d.line(P([(cx, cy - 64), (cx, cy + 64)]), fill=(220, 40, 40, 255), width=3 * S)
    save(img, BASE + "banner_intercept.png")


def rows():
    img = canvas(600, 80)
    gradient_round(img, (2, 2, 598, 78), 10, (56, 64, 72), (34, 38, 44), rim=(110, 120, 128), rim_w=2)
    save(img, BASE + "row_rank.png")
    img = canvas(600, 80)
    gradient_round(img, (2, 2, 598, 78), 10, (120, 96, 40), (70, 54, 24), rim=GOLD, rim_w=3, gloss=0.2)
    save(img, BASE + "row_rank_own.png")
    img = canvas(190, 290)
    gradient_round(img, (2, 2, 188, 288), 12, (60, 70, 60), (34, 40, 34), rim=(140, 150, 120), rim_w=2)
    save(img, BASE + "box_slot.png")


def ribbon(name, emblem):
    img = canvas(420, 56)
    d = ImageDraw.Draw(img)
    d.polygon(P([(0, 10), (40, 10), (30, 28), (40, 46), (0, 46), (12, 28)]), fill=(140, 40, 30, 255))
    d.polygon(P([(420, 10), (380, 10), (390, 28), (380, 46), (420, 46), (408, 28)]), fill=(140, 40, 30, 255))
    gradient_round(img, (30, 4, 390, 52), 6, (210, 70, 50), (150, 40, 30), rim=GOLD, rim_w=2, gloss=0.2)
    emblem(ImageDraw.Draw(img))
    save(img, BASE + name)


def icons():
    img = canvas(44, 44)
    d = ImageDraw.Draw(img)
    d.ellipse(box((3, 3, 41, 41)), fill=(240, 240, 230, 255), outline=GOLD + (255,), width=3 * S)
    d.line(P([(22, 22), (22, 10)]), fill=DARK + (255,), width=3 * S)
    d.line(P([(22, 22), (32, 26)]), fill=DARK + (255,), width=3 * S)
    save(img, BASE + "icon_clock.png")
    for name, c in [("icon_attack_day.png", (230, 150, 40)), ("icon_attack_all.png", (200, 50, 40))]:
        img = canvas(56, 56)
        gradient_round(img, (2, 2, 54, 54), 26, mix(c, (255, 255, 255), 0.3), mix(c, (0, 0, 0), 0.3), rim=GOLD, rim_w=2)
        d = ImageDraw.Draw(img)
        d.ellipse(box((14, 14, 42, 42)), outline=(255, 255, 255, 255), width=3 * S)
        d.line(P([(28, 8), (28, 48)]), fill=(255, 255, 255, 255), width=2 * S)
        d.line(P([(8, 28), (48, 28)]), fill=(255, 255, 255, 255), width=2 * S)
        save(img, BASE + name)
    img = canvas(88, 88)
    gradient_round(img, (4, 4, 84, 84), 16, (70, 120, 170), (30, 60, 100), rim=GOLD, rim_w=3)
    d = ImageDraw.Draw(img)
    d.ellipse(box((18, 18, 70, 70)), fill=(240, 240, 230, 255), outline=DARK + (255,), width=2 * S)
    d.line(P([(44, 44), (44, 26)]), fill=DARK + (255,), width=4 * S)
    d.line(P([(44, 44), (58, 50)]), fill=DARK + (255,), width=4 * S)
    save(img, BASE + "icon_online.png")
    img = canvas(88, 88)
    gradient_round(img, (4, 4, 84, 84), 16, (120, 100, 60), (70, 56, 30), rim=GOLD, rim_w=3)
    d = ImageDraw.Draw(img)
    crate(d, 14, 40, 40)
    d.rounded_rectangle(box((52, 20, 76, 70)), radius=4 * S, fill=(60, 60, 64, 255), outline=(20, 20, 20, 255))
    d.line(P([(52, 36), (76, 36)]), fill=(150, 150, 150, 255), width=2 * S)
    d.line(P([(52, 54), (76, 54)]), fill=(150, 150, 150, 255), width=2 * S)
    save(img, BASE + "icon_res_donate.png")
    img = canvas(300, 260)
    d = ImageDraw.Draw(img)
    d.rectangle(box((40, 10, 50, 250)), fill=(100, 86, 70, 255))
    d.polygon(P([(50, 16), (280, 50), (50, 120)]), fill=(180, 40, 40, 255), outline=(110, 20, 20, 255))
    star(d, 120, 66, 26)
    tank(d, 120, 240, 150)
    save(img, BASE + "invite_flag.png")


def main():
    banner_stars()
    banner_honor()
    banner_podium()
    banner_guild()
    banner_challenge()
    banner_arms()
    banner_funds()
    banner_intercept()
    rows()
    ribbon("ribbon_rewards.png", lambda d: [star(d, 210 + dx, 28, 14) for dx in (-60, 0, 60)])
    ribbon("ribbon_log.png", lambda d: [d.rectangle(box((170 + i * 28, 18, 190 + i * 28, 40)), fill=(250, 240, 220, 255))
                                        for i in range(3)])
    icons()


if __name__ == "__main__":
    main()
