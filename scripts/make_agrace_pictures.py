#!/usr/bin/python3
"""Draws the pictures of the army-group race and gathering race windows (PNG).

  /usr/bin/python3 scripts/make_agrace_pictures.py

The three banners (an army-group headquarters with its level stars, a dungeon
gate with a tank column, a supply truck at an ore field with an oil derrick),
the reward table's edges and band row, the ranking rows (gold, silver, bronze
and plain, each with its highlighted form), the rule rows (separator, heading,
boxed and key plates), the resource leader plate, the target rows and flags,
the leader's crown and the round info button. Drawn at twice the size and
scaled down; nothing is random, so the files are the same every run.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
DIR = "pic/mainmap_left/activiey_announcement/activity/agrace"
S = 2
GOLD, GOLD_DARK = (236, 196, 92), (150, 110, 40)
STEEL, STEEL_DARK = (58, 70, 82), (24, 30, 38)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * S, h * S), fill)


def save(img, name, folder=DIR):
    path = os.path.join(ROOT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img.resize((w // S, h // S), Image.LANCZOS).save(path, "PNG", optimize=True)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vgrad(img, box, top, bottom, alpha=255):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = [v * S for v in box]
    for y in range(y0, y1):
        d.line([(x0, y), (x1 - 1, y)], fill=mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1)) + (alpha,))


def plate(w, h, top, bottom, rim=GOLD_DARK, radius=12, alpha=255, rivets=False):
    img = canvas(w, h)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((2 * S, 2 * S, (w - 2) * S, (h - 2) * S), radius * S, fill=alpha)
    fill = canvas(w, h)
    vgrad(fill, (0, 0, w, h), top, bottom)
    img.paste(fill, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2 * S, 2 * S, (w - 2) * S, (h - 2) * S), radius * S, outline=rim + (255,), width=2 * S)
    d.rounded_rectangle((5 * S, 5 * S, (w - 5) * S, (h - 5) * S), max(1, radius - 3) * S, outline=(255, 255, 255, 36),
                        width=S)
    if rivets:
        for x, y in ((10, h // 2), (w - 10, h // 2)):
            d.ellipse(((x - 3) * S, (y - 3) * S, (x + 3) * S, (y + 3) * S), fill=(190, 190, 180, 255))
    return img


def P(pts):
    return [(x * S, y * S) for x, y in pts]


def star(d, cx, cy, r, fill):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(P(pts), fill=fill + (255,), outline=(90, 60, 10, 255))


def tank(d, cx, cy, k, body=(92, 110, 70), dark=(46, 56, 38), facing=1):
    d.polygon(P([(cx - 30 * k, cy), (cx + 30 * k, cy), (cx + 25 * k, cy + 12 * k), (cx - 25 * k, cy + 12 * k)]),
              fill=dark + (255,))
    for i in range(5):
        x = cx - 20 * k + i * 10 * k
        d.ellipse(P([(x - 4 * k, cy + 2 * k), (x + 4 * k, cy + 10 * k)]), fill=(30, 30, 30, 255))
    d.polygon(P([(cx - 26 * k, cy), (cx - 22 * k, cy - 10 * k), (cx + 24 * k, cy - 10 * k), (cx + 28 * k, cy)]),
              fill=body + (255,))
    d.rounded_rectangle(P([(cx - 12 * k, cy - 20 * k), (cx + 10 * k, cy - 9 * k)]), 3 * S, fill=mix(body, (255, 255, 255), 0.12) + (255,))
    x0 = cx + 8 * k if facing > 0 else cx - 38 * k
    d.rectangle(P([(x0, cy - 17 * k), (x0 + 30 * k, cy - 13 * k)]), fill=dark + (255,))


def sky(img, w, h, top, bottom):
    vgrad(img, (0, 0, w, h), top, bottom)


def hills(d, w, h, y, colour, amp, period, phase):
    pts = [(0, h)]
    for x in range(0, w + 10, 10):
        pts.append((x, y + amp * math.sin(x / period + phase) + amp * 0.5 * math.sin(x / (period * 0.37) + phase * 2)))
    pts.append((w, h))
    d.polygon(P(pts), fill=colour + (255,))


def frame(img, w, h):
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((1 * S, 1 * S, (w - 1) * S, (h - 1) * S), 10 * S, outline=GOLD_DARK + (255,), width=3 * S)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * S, h * S), 10 * S, fill=255)
    out = canvas(w, h)
    out.paste(img, (0, 0), mask)
    return out


def banner_level():
    w, h = 600, 128
    img = canvas(w, h)
    sky(img, w, h, (40, 70, 120), (190, 150, 90))
    d = ImageDraw.Draw(img)
    hills(d, w, h, 96, (70, 84, 60), 6, 40, 0.4)
    # The headquarters: a fortified hall with a flag and level stars over it.
    cx = 430
    d.rectangle(P([(cx - 90, 50), (cx + 90, 108)]), fill=(120, 112, 96, 255), outline=(60, 54, 44, 255))
    for i in range(7):
        x = cx - 90 + i * 30
        d.rectangle(P([(x, 42), (x + 16, 52)]), fill=(120, 112, 96, 255), outline=(60, 54, 44, 255))
    d.rectangle(P([(cx - 20, 72), (cx + 20, 108)]), fill=(60, 44, 30, 255))
    for x in (cx - 65, cx + 45):
        d.rectangle(P([(x, 64), (x + 20, 80)]), fill=(250, 220, 120, 255), outline=(60, 54, 44, 255))
    d.line(P([(cx, 42), (cx, 8)]), fill=(60, 60, 60, 255), width=2 * S)
    d.polygon(P([(cx, 8), (cx + 34, 15), (cx, 22)]), fill=(200, 40, 40, 255))
    for i, x in enumerate((cx - 60, cx - 30, cx + 30, cx + 60)):
        star(d, x, 26 - (i % 2) * 6, 9, GOLD)
    # A rising arrow on the left: the army group climbing the ranks.
    pts = [(40, 104), (150, 58), (140, 50), (190, 36), (172, 78), (164, 68), (52, 116)]
    d.polygon(P(pts), fill=(90, 200, 110, 255), outline=(30, 90, 40, 255))
    tank(d, 260, 96, 0.9)
    return frame(img, w, h)


def banner_fb():
    w, h = 600, 128
    img = canvas(w, h)
    sky(img, w, h, (30, 26, 40), (110, 60, 50))
    d = ImageDraw.Draw(img)
    hills(d, w, h, 70, (54, 46, 50), 14, 50, 1.2)
    hills(d, w, h, 100, (70, 58, 48), 5, 30, 0.2)
    # The dungeon gate cut into the rock, torches either side.
    cx = 450
    d.rounded_rectangle(P([(cx - 70, 20), (cx + 70, 112)]), 8 * S, fill=(80, 76, 84, 255), outline=(30, 28, 34, 255),
                        width=2 * S)
    d.pieslice(P([(cx - 42, 36), (cx + 42, 120)]), 180, 360, fill=(16, 12, 14, 255))
    d.rectangle(P([(cx - 42, 78), (cx + 42, 112)]), fill=(16, 12, 14, 255))
    for i in range(-3, 4):
        d.line(P([(cx + i * 12, 42 + abs(i) * 3), (cx + i * 12, 112)]), fill=(120, 110, 90, 255), width=S * 2)
    for x in (cx - 84, cx + 84):
        d.rectangle(P([(x - 3, 60), (x + 3, 100)]), fill=(70, 50, 30, 255))
        d.ellipse(P([(x - 9, 44), (x + 9, 64)]), fill=(255, 170, 40, 255))
        d.ellipse(P([(x - 5, 48), (x + 5, 60)]), fill=(255, 240, 160, 255))
    for i, x in enumerate((110, 200, 290)):
        tank(d, x, 100 - i * 2, 0.8, body=(110, 100, 70), facing=1)
    return frame(img, w, h)


def banner_gather():
    w, h = 600, 160
    img = canvas(w, h)
    sky(img, w, h, (70, 130, 190), (200, 210, 170))
    d = ImageDraw.Draw(img)
    hills(d, w, h, 110, (110, 140, 80), 8, 45, 0.7)
    # An oil derrick, crystal outcrops, an ore heap and a loaded supply truck.
    x = 90
    d.polygon(P([(x - 30, 130), (x, 30), (x + 30, 130)]), outline=(50, 50, 50, 255), width=3 * S)
    for yy in (60, 90, 120):
        t = (yy - 30) / 100
        d.line(P([(x - 30 * t, yy), (x + 30 * t, yy)]), fill=(50, 50, 50, 255), width=2 * S)
    d.rectangle(P([(x - 40, 128), (x + 40, 140)]), fill=(40, 40, 40, 255))
    for cx, col in ((200, (120, 220, 255)), (230, (150, 120, 255)), (214, (90, 200, 240))):
        d.polygon(P([(cx - 12, 138), (cx, 96), (cx + 12, 138)]), fill=col + (255,), outline=(30, 60, 90, 255))
    d.pieslice(P([(270, 110), (350, 170)]), 180, 360, fill=(130, 90, 60, 255))
    for i in range(6):
        d.ellipse(P([(280 + i * 10, 122 - (i % 2) * 6), (292 + i * 10, 132 - (i % 2) * 6)]), fill=(170, 120, 80, 255))
    tx = 470
    d.rectangle(P([(tx - 70, 86), (tx + 20, 128)]), fill=(110, 120, 70, 255), outline=(50, 60, 30, 255))
    for i in range(3):
        d.rectangle(P([(tx - 64 + i * 28, 70), (tx - 42 + i * 28, 88)]), fill=(170, 130, 70, 255), outline=(90, 60, 30, 255))
    d.polygon(P([(tx + 20, 96), (tx + 46, 96), (tx + 60, 112), (tx + 60, 128), (tx + 20, 128)]), fill=(90, 100, 60, 255))
    d.rectangle(P([(tx + 28, 100), (tx + 44, 110)]), fill=(180, 220, 240, 255))
    for wx in (tx - 50, tx - 10, tx + 40):
        d.ellipse(P([(wx - 11, 120), (wx + 11, 142)]), fill=(30, 30, 30, 255))
        d.ellipse(P([(wx - 4, 127), (wx + 4, 135)]), fill=(150, 150, 150, 255))
    return frame(img, w, h)


def medal_row(w, h, tint, highlight=False):
    top, bottom = mix(tint, (30, 30, 30), 0.45), mix(tint, (10, 10, 10), 0.75)
    if highlight:
        top, bottom = mix(tint, (255, 255, 255), 0.15), mix(tint, (40, 40, 40), 0.45)
    img = plate(w, h, top, bottom, rim=mix(tint, (0, 0, 0), 0.3) if not highlight else (255, 240, 150), radius=10)
    d = ImageDraw.Draw(img)
    # Laurel leaves behind the place column.
    for i in range(5):
        a = math.pi * (0.65 + i * 0.17)
        for side in (-1, 1):
            x = 60 + side * 34 * math.cos(a)
            y = h / 2 + 26 * math.sin(a) * -1 + 8
            d.ellipse(P([(x - 6, y - 3), (x + 6, y + 3)]), fill=mix(tint, (60, 120, 40), 0.5) + (200,))
    if highlight:
        d.rounded_rectangle(P([(4, 4), (w - 4, h - 4)]), 8 * S, outline=(255, 250, 200, 255), width=3 * S)
    return img


def plain_row(w, h, highlight=False):
    top, bottom = ((60, 86, 110), (30, 44, 60)) if highlight else ((44, 52, 62), (26, 30, 38))
    img = plate(w, h, top, bottom, rim=(255, 236, 140) if highlight else (84, 96, 108), radius=10)
    if highlight:
        d = ImageDraw.Draw(img)
        d.polygon(P([(6, 6), (26, 6), (6, 26)]), fill=(255, 220, 90, 255))
    return img


def info_button(pressed):
    w = h = 64
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    top, bottom = ((70, 140, 220), (30, 70, 140)) if not pressed else ((50, 100, 170), (20, 50, 100))
    for r in range(28, 0, -1):
        c = mix(bottom, top, r / 28)
        d.ellipse(P([(32 - r, 32 - r), (32 + r, 32 + r)]), fill=c + (255,))
    d.ellipse(P([(4, 4), (60, 60)]), outline=GOLD + (255,), width=3 * S)
    d.ellipse(P([(28, 14), (36, 22)]), fill=(255, 255, 255, 255))
    d.rounded_rectangle(P([(28, 26), (36, 50)]), 3 * S, fill=(255, 255, 255, 255))
    return img


def flag(k):
    img = canvas(44, 44)
    d = ImageDraw.Draw(img)
    col = [(120, 200, 120), (90, 170, 230), (190, 120, 230), (240, 170, 60)][k - 1]
    d.line(P([(10, 4), (10, 42)]), fill=(80, 70, 60, 255), width=3 * S)
    d.polygon(P([(12, 5), (40, 12), (12, 22)]), fill=col + (255,), outline=(40, 40, 40, 255))
    for i in range(k):
        star(d, 16 + i * 7, 32, 4, GOLD)
    return img


def crown():
    img = canvas(32, 26)
    d = ImageDraw.Draw(img)
    d.polygon(P([(2, 22), (4, 6), (10, 14), (16, 2), (22, 14), (28, 6), (30, 22)]), fill=GOLD + (255,),
              outline=GOLD_DARK + (255,))
    for x in (4, 16, 28):
        d.ellipse(P([(x - 2, 2 if x == 16 else 5), (x + 2, 6 if x == 16 else 9)]), fill=(220, 60, 60, 255))
    return img


def main():
    save(banner_level(), "banner_level.png")
    save(banner_fb(), "banner_fb.png")
    save(banner_gather(), "banner_gather.png")
    save(plate(600, 56, (96, 78, 40), (52, 40, 20), rim=GOLD, radius=10), "table_top.png")
    save(plate(600, 24, (60, 48, 26), (36, 28, 14), rim=GOLD_DARK, radius=8), "table_bottom.png")
    save(plate(600, 124, (40, 50, 60), (22, 28, 36), rim=(90, 80, 60), radius=8, rivets=True), "table_row.png")
    for k, tint in ((1, (230, 180, 60)), (2, (190, 196, 210)), (3, (200, 120, 60))):
        save(medal_row(600, 86, tint), f"row_place_{k}.png")
        save(medal_row(600, 86, tint, True), f"row_own_{k}.png")
    save(plain_row(600, 86), "row_plain.png")
    save(plain_row(600, 86, True), "row_own_n.png")
    sep = canvas(600, 14)
    d = ImageDraw.Draw(sep)
    d.line(P([(20, 7), (580, 7)]), fill=GOLD_DARK + (255,), width=2 * S)
    d.polygon(P([(300, 1), (308, 7), (300, 13), (292, 7)]), fill=GOLD + (255,))
    save(sep, "sep.png")
    heading = plate(600, 50, (70, 50, 24), (40, 28, 12), rim=GOLD_DARK, radius=8)
    star(ImageDraw.Draw(heading), 34, 25, 12, GOLD)
    save(heading, "heading.png")
    save(plate(600, 58, (40, 80, 120), (20, 44, 70), rim=(120, 180, 230), radius=14), "box.png")
    key = plate(600, 50, (110, 30, 26), (60, 14, 12), rim=(230, 120, 90), radius=8)
    kd = ImageDraw.Draw(key)
    kd.polygon(P([(22, 38), (34, 12), (46, 38)]), fill=(255, 210, 60, 255), outline=(90, 40, 10, 255))
    kd.rectangle(P([(33, 20), (35, 30)]), fill=(60, 20, 10, 255))
    save(key, "key.png")
    save(plate(600, 100, (46, 60, 72), (24, 32, 40), rim=(120, 130, 110), radius=12, rivets=True), "panel_leader.png")
    save(plate(600, 84, (70, 60, 40), (36, 30, 20), rim=GOLD_DARK, radius=12), "res_row.png")
    save(plate(580, 86, (36, 44, 54), (22, 26, 32), rim=(80, 90, 100), radius=8), "line_bg.png")
    for k in range(1, 5):
        save(flag(k), f"target_{k}.png")
    save(crown(), "crown.png")
    save(info_button(False), "btn_info.png", "pic/common/btn/build_upgrade")
    save(info_button(True), "btn_infoPress.png", "pic/common/btn/build_upgrade")


if __name__ == "__main__":
    main()
