#!/usr/bin/python3
"""Draws the pictures of the territory war into bundle/res/pic/ (PNG and JPEG).

  /usr/bin/python3 scripts/make_territory_pictures.py

The campaign map of the 20 territories (grass, rivers, roads, hills and
forests), the territory area (a pale plate that the window tints by owner),
the fort of each territory, its selection light, the attack arrow, the four
strongpoint maps, the five strongpoint forts, the occupation bars, the
holder's flag and the three buff icons. Shapes are drawn at twice the size
and scaled down, so edges are smooth; the same files every run (seeded).
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import ROOT, S, canvas, gradient_round as plate, mix, save  # noqa: E402

OUT = "res/pic/operation_center/territories_war/"


def save_jpg(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.convert("RGB").save(path, "JPEG", quality=82, optimize=True)


def terrain(w, h, seed, base=(86, 112, 62), rivers=2, forests=14, hills=8, roads=()):
    """A top-down battlefield: grass patches, hills, forests, rivers and dirt roads."""
    rnd = random.Random(seed)
    img = Image.new("RGB", (w, h), base)
    d = ImageDraw.Draw(img)
    for _ in range(w * h // 1800):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(12, 46)
        d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=mix(base, (rnd.choice((60, 120)), 130, 70), 0.25))
    for _ in range(hills):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(40, 90)
        for k in range(5, 0, -1):
            d.ellipse((x - r * k / 5, y - r * k / 7, x + r * k / 5, y + r * k / 7),
                      fill=mix((128, 116, 78), (94, 108, 64), k / 6))
    for _ in range(rivers):
        y = rnd.randrange(h // 5, h * 4 // 5)
        pts = []
        for x in range(-20, w + 40, 40):
            y += rnd.randrange(-26, 27)
            pts.append((x, y))
        d.line(pts, fill=(58, 98, 128), width=14, joint="curve")
        d.line(pts, fill=(84, 132, 160), width=7, joint="curve")
    for (x0, y0, x1, y1) in roads:
        d.line((x0, y0, x1, y1), fill=(142, 120, 84), width=9)
        d.line((x0, y0, x1, y1), fill=(166, 144, 102), width=4)
    for _ in range(forests):
        cx, cy = rnd.randrange(w), rnd.randrange(h)
        for _ in range(rnd.randrange(6, 14)):
            x, y, r = cx + rnd.randrange(-40, 41), cy + rnd.randrange(-26, 27), rnd.randrange(7, 13)
            d.ellipse((x - r, y - r, x + r, y + r), fill=(38, 72, 40))
            d.ellipse((x - r + 2, y - r + 1, x + r - 4, y + r - 5), fill=(56, 98, 50))
    return img.filter(ImageFilter.SMOOTH)


# The map's territories (their centres on the 1600 x 900 map; y from the foot) and neighbours.
CENTRES = {13: (110, 450), 7: (170, 710), 8: (170, 250), 14: (300, 600), 15: (300, 310), 3: (440, 450),
           1: (590, 450), 9: (650, 700), 4: (740, 540), 16: (850, 740), 20: (880, 440), 6: (1000, 620),
           12: (1010, 270), 2: (1130, 460), 5: (1270, 460), 18: (1370, 660), 19: (1370, 270),
           10: (1500, 740), 11: (1500, 200), 17: (1530, 470)}
ADJ = {1: (3, 4, 9), 2: (5, 6, 12), 3: (1, 14, 15), 4: (1, 9, 16, 20), 5: (2, 18, 19), 6: (2, 12, 16, 20),
       7: (13, 14), 8: (13, 15), 9: (1, 4, 16), 10: (17, 18), 11: (17, 19), 12: (2, 6, 20), 13: (7, 8, 14, 15),
       14: (3, 7, 13, 15), 15: (3, 8, 13, 14), 16: (4, 6, 9, 20), 17: (10, 11, 18, 19), 18: (5, 10, 17, 19),
       19: (5, 11, 17, 18), 20: (4, 6, 12, 16)}


def war_map():
    w, h, k = 1600, 900, 2  # drawn at half size, shown at full size
    roads = []
    for a, ns in ADJ.items():
        for b in ns:
            if a < b:
                (x0, y0), (x1, y1) = CENTRES[a], CENTRES[b]
                roads.append((x0 // k, (h - y0) // k, x1 // k, (h - y1) // k))
    img = terrain(w // k, h // k, 38, rivers=3, forests=26, hills=12, roads=roads)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w // k - 1, h // k - 1), outline=(40, 46, 34), width=3)
    img.save(os.path.join(ROOT, OUT + "panel/map_territories.png"), "PNG", optimize=True)


def area():
    """A pale hexagonal plate with a dark rim: white under no tint, green or red when tinted."""
    w, h = 190, 160
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    cx, cy = w / 2, h / 2
    pts = [(cx + 88 * math.cos(math.radians(a)) * S / S, cy + 74 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
    d.polygon([(x * S, y * S) for x, y in pts], fill=(222, 222, 214, 150), outline=(60, 60, 56, 230))
    inner = [(cx + 70 * math.cos(math.radians(a)), cy + 58 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
    d.line([(x * S, y * S) for x, y in inner + inner[:1]], fill=(255, 255, 255, 200), width=2 * S)
    save(img, OUT + "icon/territory_area.png")


def fort(rel, n, wall, roof, banner):
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    u = n / 70
    def r(x0, y0, x1, y1, c):
        d.rectangle((x0 * u * S, y0 * u * S, x1 * u * S, y1 * u * S), fill=c + (255,), outline=(30, 30, 30, 255), width=S)
    r(10, 30, 60, 62, wall)
    for x in (10, 24, 38, 52):
        r(x, 24, x + 8, 31, wall)
    r(28, 12, 42, 30, mix(wall, (255, 255, 255), 0.15))
    d.polygon([(26 * u * S, 13 * u * S), (35 * u * S, 3 * u * S), (44 * u * S, 13 * u * S)], fill=roof + (255,),
              outline=(30, 30, 30, 255))
    d.line((35 * u * S, 3 * u * S, 35 * u * S, -4 * u * S + 4 * S), fill=(40, 40, 40, 255), width=S)
    d.polygon([(36 * u * S, 0), (48 * u * S, 3 * u * S), (36 * u * S, 7 * u * S)], fill=banner + (255,))
    r(30, 44, 40, 62, (54, 40, 30))
    save(img, rel)


def light():
    n = 140
    img = Image.new("RGBA", (n * S, n * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(16):
        a = int(14 + k * 12)
        r = (66 - k * 2.2) * S
        d.ellipse((n * S / 2 - r, n * S / 2 - r, n * S / 2 + r, n * S / 2 + r), outline=(255, 230, 120, min(a, 220)),
                  width=3 * S)
    save(img.filter(ImageFilter.GaussianBlur(3)), OUT + "icon/icon_light.png")


def arrow(rel, colour, w=84, h=34):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    pts = [(2, h * 0.32), (w - 30, h * 0.32), (w - 30, 2), (w - 2, h / 2), (w - 30, h - 2), (w - 30, h * 0.68),
           (2, h * 0.68)]
    d.polygon([(x * S, y * S) for x, y in pts], fill=colour + (255,), outline=(40, 24, 10, 255))
    d.line([(6 * S, h * 0.4 * S), ((w - 32) * S, h * 0.4 * S)], fill=mix(colour, (255, 255, 255), 0.5) + (255,),
           width=2 * S)
    save(img, rel)


def small_maps():
    bases = {1: (92, 118, 66), 2: (104, 112, 70), 3: (120, 110, 76), 4: (140, 124, 86)}
    for n, base in bases.items():
        img = terrain(800, 600, 100 + n, base=base, rivers=1 + n % 2, forests=10, hills=6,
                      roads=((0, 300, 800, 260), (400, 0, 380, 600)))
        d = ImageDraw.Draw(img)
        d.rectangle((0, 0, 799, 599), outline=(36, 40, 30), width=4)
        save_jpg(img, OUT + f"panel/panel_territories_smallmap_{n}.jpg")


def bars():
    for name, top, bottom in (("bar_green", (90, 230, 110), (30, 150, 60)), ("bar_red", (240, 90, 80), (160, 30, 30))):
        img = canvas(400, 26)
        plate(img, (0, 0, 399, 25), 8, top, bottom, rim=mix(bottom, (0, 0, 0), 0.4), rim_w=2, gloss=0.3)
        save(img, OUT + f"ui/{name}.png")
    img = canvas(408, 34)
    plate(img, (0, 0, 407, 33), 10, (38, 40, 40), (20, 22, 22), rim=(120, 124, 120), rim_w=2)
    save(img, OUT + "ui/bar_bg.png")


def flag():
    n = 40
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    d.line((10 * S, 4 * S, 10 * S, 38 * S), fill=(60, 50, 40, 255), width=3 * S)
    d.polygon([(11 * S, 5 * S), (36 * S, 11 * S), (11 * S, 20 * S)], fill=(250, 210, 60, 255), outline=(90, 60, 10, 255))
    save(img, OUT + "icon/icon_flag.png")


def buff_icons():
    n = 90
    for name, top, bottom, glyph in (("icon_gain_attack", (220, 90, 60), (120, 30, 20), "shell"),
                                     ("icon_gain_life", (80, 180, 90), (20, 90, 40), "shield"),
                                     ("icon_gain_occupy", (90, 140, 230), (30, 60, 140), "flag")):
        img = canvas(n, n)
        plate(img, (2, 2, n - 3, n - 3), 16, top, bottom, rim=(240, 214, 140), rim_w=3, gloss=0.35)
        d = ImageDraw.Draw(img)
        white = (250, 246, 230, 255)
        if glyph == "shell":
            d.rectangle((36 * S, 34 * S, 54 * S, 70 * S), fill=white)
            d.polygon([(36 * S, 34 * S), (45 * S, 16 * S), (54 * S, 34 * S)], fill=white)
            d.rectangle((33 * S, 66 * S, 57 * S, 72 * S), fill=(200, 170, 90, 255))
        elif glyph == "shield":
            d.polygon([(22 * S, 22 * S), (68 * S, 22 * S), (64 * S, 54 * S), (45 * S, 72 * S), (26 * S, 54 * S)], fill=white)
            d.line((45 * S, 30 * S, 45 * S, 60 * S), fill=(40, 120, 60, 255), width=5 * S)
            d.line((32 * S, 42 * S, 58 * S, 42 * S), fill=(40, 120, 60, 255), width=5 * S)
        else:
            d.line((30 * S, 18 * S, 30 * S, 74 * S), fill=white, width=5 * S)
            d.polygon([(32 * S, 20 * S), (68 * S, 32 * S), (32 * S, 46 * S)], fill=white)
        save(img, OUT + f"icon/{name}.png")


def strongpoints():
    # Kind 1 the largest fort, kind 5 the smallest outpost.
    for kind, (n, wall) in {1: (86, (170, 150, 110)), 2: (78, (160, 146, 112)), 3: (70, (150, 140, 116)),
                            4: (62, (140, 134, 118)), 5: (56, (130, 128, 120))}.items():
        fort(f"res/pic/pve/chapter/icon_chapter_{kind}.png", n, wall, (150, 50, 40), (230, 200, 60))


def medals():
    n = 64
    for place, (top, bottom) in {1: ((255, 224, 110), (196, 146, 30)), 2: ((236, 240, 244), (150, 156, 166)),
                                 3: ((232, 164, 110), (150, 86, 40))}.items():
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        d.polygon([(18 * S, 2 * S), (30 * S, 2 * S), (36 * S, 24 * S), (24 * S, 24 * S)], fill=(200, 40, 40, 255))
        d.polygon([(46 * S, 2 * S), (34 * S, 2 * S), (28 * S, 24 * S), (40 * S, 24 * S)], fill=(40, 70, 190, 255))
        plate(img, (10, 20, 54, 62), 22, top, bottom, rim=mix(bottom, (0, 0, 0), 0.4), rim_w=2, gloss=0.4)
        d = ImageDraw.Draw(img)
        w = 4 * S
        cx, cy = 32 * S, 41 * S
        for k in range(place):
            x = cx + (k - (place - 1) / 2) * 8 * S
            d.line((x, cy - 9 * S, x, cy + 9 * S), fill=(70, 50, 20, 255), width=w)
        save(img, OUT + f"icon/medal_{place}.png")


def centre_icons():
    """The combat centre's rows: the arena, the expedition and the territory war."""
    n = 100
    img = canvas(n, n)
    plate(img, (2, 2, n - 3, n - 3), 18, (176, 70, 50), (96, 30, 24), rim=(240, 200, 120), rim_w=3, gloss=0.3)
    d = ImageDraw.Draw(img)
    for a in (45, -45):  # crossed gun barrels
        c, s_ = math.cos(math.radians(a)), math.sin(math.radians(a))
        d.line(((50 - 34 * c) * S, (50 - 34 * s_) * S, (50 + 34 * c) * S, (50 + 34 * s_) * S), fill=(240, 236, 220, 255),
               width=9 * S)
    d.ellipse((36 * S, 36 * S, 64 * S, 64 * S), fill=(70, 76, 70, 255), outline=(240, 236, 220, 255), width=3 * S)
    save(img, "res/pic/mission/battle/icon_arena.png")
    img = canvas(n, n)
    plate(img, (2, 2, n - 3, n - 3), 18, (80, 120, 170), (30, 50, 90), rim=(240, 200, 120), rim_w=3, gloss=0.3)
    d = ImageDraw.Draw(img)
    d.polygon([(18 * S, 70 * S), (50 * S, 22 * S), (82 * S, 70 * S)], fill=(236, 232, 220, 255))
    d.polygon([(40 * S, 70 * S), (62 * S, 40 * S), (86 * S, 70 * S)], fill=(190, 196, 200, 255))
    d.rectangle((14 * S, 70 * S, 86 * S, 78 * S), fill=(110, 90, 60, 255))
    save(img, "res/pic/operation_center/expeditionary_forces/btn_expedition.png")
    img = canvas(n, n)
    plate(img, (2, 2, n - 3, n - 3), 18, (96, 140, 80), (40, 70, 36), rim=(240, 200, 120), rim_w=3, gloss=0.3)
    d = ImageDraw.Draw(img)
    hexes = [(34, 40), (62, 40), (48, 64)]
    for (cx, cy), col in zip(hexes, ((60, 200, 80), (220, 70, 60), (236, 236, 226))):
        pts = [((cx + 15 * math.cos(math.radians(a))) * S, (cy + 13 * math.sin(math.radians(a))) * S) for a in range(0, 360, 60)]
        d.polygon(pts, fill=col + (255,), outline=(30, 30, 30, 255))
    d.line((70 * S, 14 * S, 70 * S, 46 * S), fill=(50, 40, 30, 255), width=3 * S)
    d.polygon([(71 * S, 15 * S), (90 * S, 21 * S), (71 * S, 28 * S)], fill=(250, 210, 60, 255))
    save(img, "res/pic/mainmap_left/activiey_announcement/activity/icon_activity09.png")


def main():
    war_map()
    area()
    fort(OUT + "icon/icon_fort.png", 70, (176, 164, 130), (130, 44, 36), (230, 60, 50))
    light()
    arrow(OUT + "icon/icon_arrow.png", (250, 190, 40))
    small_maps()
    bars()
    flag()
    buff_icons()
    strongpoints()
    medals()
    centre_icons()
    print("territory pictures written")


if __name__ == "__main__":
    main()
