#!/usr/bin/python3
"""Draws the pictures of the general detail, the general cards and the skills (PNG).

  /usr/bin/python3 scripts/make_general_pictures.py

One icon per general skill (icon_skill_<id>.png, the ids and kinds read from
the bundle's Generalskill.json): a badge whose emblem shows the kind (a shell
burst for damage, a shield for damage taken, a target for critical hits, an
armour plate, a swerving arrow for dodge, a crosshair for hit, a shell through
a plate for piercing, a brick wall for protection, three helmets for units
led) and whose rim colour grows with the skill's tier. Also the junior and
senior experience books' icons, the skill row
plate, its lock shade and padlock, the detail window's header and attribute
plates, and the card's panel. Drawn with the helpers of
make_window_pictures.py at twice the size and scaled down; the same files
every run.
"""
import json
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The bundle root, canvas, saving, colour mixing, gradient plates and rivets of the windows' pictures.
from make_window_pictures import ROOT, canvas, gradient_round as plate, rivets, save  # noqa: E402
# Polygons, ellipses and lines of the research icons.
from make_research_pictures import ellipse, line, poly  # noqa: E402

A = "res/pic/academy/manage/"
DARK = (24, 28, 28)
RIMS = [(200, 200, 200), (90, 200, 110), (80, 150, 240), (190, 110, 230), (250, 160, 50)]
KIND_BG = {
    "dam": ((200, 70, 50), (110, 28, 20)),
    "rdc": ((70, 120, 190), (28, 52, 100)),
    "crit": ((220, 120, 40), (120, 52, 14)),
    "armor": ((120, 130, 120), (56, 62, 56)),
    "dodge": ((60, 170, 150), (20, 84, 74)),
    "hit": ((170, 60, 60), (80, 20, 24)),
    "pierce": ((150, 90, 190), (70, 34, 100)),
    "def": ((150, 120, 80), (76, 58, 34)),
    "point": ((90, 130, 70), (40, 64, 30)),
}
STEEL = (200, 206, 210)
# Skill icons that make_tips_pictures.py draws (the city's recruit tip shows one).
DRAWN_ELSEWHERE = {31}
BRASS = (236, 196, 96)


def emblem(d, kind, c=48):
    if kind == "dam":
        pts = []
        for k in range(16):
            r = 30 if k % 2 == 0 else 14
            a = math.pi * 2 * k / 16
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        poly(d, pts, (255, 210, 80), outline=(150, 60, 10))
        poly(d, [(c - 6, c + 8), (c + 6, c + 8), (c + 6, c - 10), (c, c - 18), (c - 6, c - 10)], BRASS)
    elif kind == "rdc":
        poly(d, [(c - 24, c - 24), (c + 24, c - 24), (c + 22, c + 4), (c, c + 28), (c - 22, c + 4)], STEEL)
        poly(d, [(c - 4, c - 18), (c + 4, c - 18), (c + 4, c + 18), (c - 4, c + 18)], (200, 50, 40), width=1)
    elif kind == "crit":
        ellipse(d, (c - 26, c - 26, c + 26, c + 26), (250, 244, 230))
        ellipse(d, (c - 16, c - 16, c + 16, c + 16), (220, 60, 40))
        ellipse(d, (c - 6, c - 6, c + 6, c + 6), (250, 244, 230))
        poly(d, [(c + 8, c - 30), (c + 30, c - 8), (c + 4, c - 4)], (255, 220, 90), outline=(150, 80, 10))
    elif kind == "armor":
        poly(d, [(c - 26, c - 20), (c + 26, c - 20), (c + 26, c + 20), (c - 26, c + 20)], STEEL)
        for x in (c - 18, c + 18):
            for y in (c - 12, c + 12):
                ellipse(d, (x - 3, y - 3, x + 3, y + 3), (120, 126, 130), width=1)
    elif kind == "dodge":
        line(d, [(c - 26, c + 18), (c - 8, c + 4), (c + 6, c + 14), (c + 22, c - 14)], (250, 250, 240), 7)
        poly(d, [(c + 12, c - 20), (c + 30, c - 24), (c + 26, c - 6)], (250, 250, 240))
    elif kind == "hit":
        ellipse(d, (c - 24, c - 24, c + 24, c + 24), (0, 0, 0), outline=(250, 250, 240), width=4)
        for a, b in (((c, c - 32), (c, c - 8)), ((c, c + 8), (c, c + 32)), ((c - 32, c), (c - 8, c)),
                     ((c + 8, c), (c + 32, c))):
            line(d, [a, b], (250, 250, 240), 4)
        ellipse(d, (c - 4, c - 4, c + 4, c + 4), (230, 50, 40), width=1)
    elif kind == "pierce":
        poly(d, [(c - 4, c - 30), (c + 10, c - 30), (c + 10, c + 30), (c - 4, c + 30)], STEEL)
        poly(d, [(c - 30, c - 5), (c + 14, c - 5), (c + 28, c), (c + 14, c + 5), (c - 30, c + 5)], BRASS)
    elif kind == "def":
        for row in range(4):
            y = c - 24 + row * 12
            off = 0 if row % 2 == 0 else 8
            for k in range(-2, 3):
                x = c - 24 + off + k * 16 + 16
                if x - 8 < c - 28 or x + 8 > c + 28:
                    continue
                poly(d, [(x - 8, y), (x + 8, y), (x + 8, y + 11), (x - 8, y + 11)], (190, 110, 70), width=1)
    else:  # point
        for k, dx in enumerate((-18, 0, 18)):
            y = c + (6 if k != 1 else -4)
            poly(d, [(c + dx - 12, y), (c + dx + 12, y), (c + dx + 9, y - 12), (c + dx - 9, y - 12)], (96, 120, 70))
            poly(d, [(c + dx - 14, y), (c + dx + 14, y), (c + dx + 14, y + 4), (c + dx - 14, y + 4)], (60, 76, 44),
                 width=1)
        for k in range(3):
            y = c + 16 + k * 6
            line(d, [(c - 10, y), (c, y + 4), (c + 10, y)], BRASS, 3)


def skill_icon(sid, kind, tier):
    n = 96
    img = canvas(n, n)
    top, bottom = KIND_BG.get(kind, KIND_BG["point"])
    plate(img, (3, 3, n - 4, n - 4), 16, top, bottom, rim=RIMS[min(tier, 4)], rim_w=4, gloss=0.25)
    emblem(ImageDraw.Draw(img), kind)
    save(img, A + f"skill/icon_skill_{sid}.png")


def skills():
    path = os.path.join(ROOT, "src", "app", "data", "Generalskill.json")
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    for key in sorted(rows, key=int):
        sid = int(key)
        if sid in DRAWN_ELSEWHERE:
            continue
        kind = rows[key]["effect"].split(":")[0]
        tier = 0 if sid <= 11 else (sid - 12) // 9 + 1
        skill_icon(sid, kind, tier)


def plates():
    w, h = 600, 104
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (70, 80, 72), (38, 44, 40), rim=(150, 160, 130), rim_w=2)
    rivets(img, (0, 0, w - 1, h - 1), 96, colour=(130, 136, 120), inset=7)
    save(img, A + "row_skill.png")
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (10, 12, 12), (10, 12, 12))
    px = img.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            r, g, b, a = px[x, y]
            if a:
                px[x, y] = (r, g, b, 170)
    save(img, A + "shade_skill.png")
    # the padlock of a locked slot
    n = 44
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    ellipse(d, (12, 4, 32, 26), (0, 0, 0), outline=(200, 200, 200), width=4)
    poly(d, [(8, 18), (36, 18), (36, 40), (8, 40)], BRASS, outline=(120, 80, 20))
    ellipse(d, (19, 24, 25, 30), DARK, width=1)
    save(img, A + "icon_lock.png")
    # the detail window's header and attribute plates
    for name, (pw, ph), top, bottom in (("panel_detail_head.png", (600, 300), (64, 86, 104), (30, 40, 52)),
                                        ("panel_detail_attr.png", (600, 190), (58, 66, 54), (32, 38, 30))):
        img = canvas(pw, ph)
        plate(img, (0, 0, pw - 1, ph - 1), 16, top, bottom, rim=(200, 168, 96), rim_w=3)
        rivets(img, (0, 0, pw - 1, ph - 1), 100, colour=(170, 150, 100), inset=9)
        save(img, A + name)
    # the card's panel
    pw, ph = 560, 860
    img = canvas(pw, ph)
    plate(img, (0, 0, pw - 1, ph - 1), 20, (60, 70, 78), (26, 30, 34), rim=(210, 176, 100), rim_w=4)
    d = ImageDraw.Draw(img)
    line(d, [(24, 560), (pw - 24, 560)], (150, 130, 80), 2)
    rivets(img, (0, 0, pw - 1, ph - 1), 110, colour=(170, 150, 100), inset=10)
    save(img, A + "panel_card.png")
    # the biography's panel
    pw, ph = 520, 340
    img = canvas(pw, ph)
    plate(img, (0, 0, pw - 1, ph - 1), 20, (96, 84, 60), (48, 40, 28), rim=(230, 196, 120), rim_w=4)
    rivets(img, (0, 0, pw - 1, ph - 1), 100, colour=(190, 160, 100), inset=10)
    save(img, A + "panel_bio.png")
    # the book button of the biography
    n = 64
    img = canvas(n, n)
    plate(img, (2, 2, n - 3, n - 3), 14, (150, 110, 60), (80, 50, 20), rim=(240, 210, 140), rim_w=2, gloss=0.3)
    d = ImageDraw.Draw(img)
    poly(d, [(14, 16), (32, 20), (32, 50), (14, 46)], (240, 232, 210))
    poly(d, [(32, 20), (50, 16), (50, 46), (32, 50)], (226, 216, 190))
    for k in range(3):
        line(d, [(18, 26 + k * 7), (28, 28 + k * 7)], (120, 100, 70), 1.5)
        line(d, [(36, 28 + k * 7), (46, 26 + k * 7)], (120, 100, 70), 1.5)
    save(img, A + "btn_book.png")
    img2 = img.copy()
    px = img2.load()
    for y in range(img2.size[1]):
        for x in range(img2.size[0]):
            r, g, b, a = px[x, y]
            px[x, y] = (int(r * 0.75), int(g * 0.75), int(b * 0.75), a)
    save(img2, A + "btn_bookPress.png")


def exp_books():
    # The junior and senior experience books (the middle one is make_task_pictures.py's).
    for iid, back, cover, rim in ((67, ((70, 110, 70), (34, 56, 34)), (70, 150, 80), (200, 220, 160)),
                                  (69, ((110, 70, 130), (52, 30, 66)), (150, 70, 170), (240, 210, 120))):
        img = canvas(100, 100)
        plate(img, (2, 2, 97, 97), 18, back[0], back[1], rim=rim, rim_w=3, gloss=0.2)
        d = ImageDraw.Draw(img)
        poly(d, [(22, 20), (72, 14), (80, 80), (28, 86)], cover)
        poly(d, [(28, 86), (80, 80), (80, 86), (30, 92)], (240, 236, 220), width=1)
        poly(d, [(36, 34), (66, 30), (68, 44), (38, 48)], (250, 210, 90), outline=(120, 80, 10), width=1)
        line(d, [(40, 60), (70, 56)], (220, 230, 240), 2)
        line(d, [(42, 68), (72, 64)], (220, 230, 240), 2)
        save(img, f"res/pic/common/item/icon_item{iid}.png")


def main():
    skills()
    plates()
    exp_books()


if __name__ == "__main__":
    main()
