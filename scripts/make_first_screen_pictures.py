#!/usr/bin/python3
"""Draws the pictures of a new player's first screens (PNG).

  /usr/bin/python3 scripts/make_first_screen_pictures.py

The role view: its backdrop (a war room's map table under a lamp, tanks on
the wall's map) and the two commanders' half-figure portraits, drawn with the
portrait helpers of make_troops_pictures.py and the narrator's uniform of
make_guide_pictures.py. The opening film: the battlefield below the horizon
(a burning town on the skyline, fields, a road with track ruts, craters and
barbed wire) and a tank seen from the side. Everything is drawn large and
scaled down, and every random draw has a fixed seed, so the files are the
same every run.
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_guide_pictures as gp  # noqa: E402  (sets the helpers' drawing scale)
import make_troops_pictures as tp  # noqa: E402
import make_window_pictures as wp  # noqa: E402

K = gp.K
LOGIN = "res/pic/login"
FILM = "res/pic/film"


def drawing_scale(k):
    """Pixels a picture unit for what follows: fine for figures, coarser for the full-screen pictures."""
    global K
    K = tp.S = wp.S = k


def new(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (int(w * K), int(h * K)), fill)


def store(img, rel, size, colors=None):
    path = os.path.join(wp.ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    out = img.resize(size, Image.LANCZOS)
    if colors:
        if out.getextrema()[3][0] == 255:
            out = out.convert("RGB")
        out = out.quantize(colors=colors, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)
    out.save(path, "PNG", optimize=True)


def vgradient(img, box, top, bottom):
    """A vertical gradient over a box in picture units."""
    x0, y0, x1, y1 = [int(v * K) for v in box]
    band = Image.new("RGBA", (x1 - x0, y1 - y0))
    d = ImageDraw.Draw(band)
    for y in range(y1 - y0):
        d.line((0, y, x1 - x0, y), fill=wp.mix(top, bottom, y / max(1, y1 - y0 - 1)) + (255,))
    img.paste(band, (x0, y0), band)


def glow(img, cx, cy, rx, ry, colour, alpha):
    tp.tint(img, tp.soft(tp.m_ellipse(img, (cx - rx, cy - ry, cx + rx, cy + ry)), max(rx, ry) / 3), colour, alpha)


# --- the film's tank, from the side, facing right ---------------------------------------

TANK_W, TANK_H = 150, 66
HULL = (96, 112, 70)


def tank():
    img = new(TANK_W, TANK_H)
    light, dark = tp.lighter(HULL, 0.25), tp.darker(HULL, 0.35)
    # the shadow on the ground
    tp.tint(img, tp.soft(tp.m_ellipse(img, (4, 56, 146, 66)), 2), (10, 8, 6), 150)
    # tracks: a long rounded belt with road wheels and the drive sprocket
    belt = tp.m_rect(img, (6, 40, 144, 61), 10)
    tp.paint(img, belt, (70, 70, 64), (26, 26, 24), ow=0.8, slant=0.1)
    tp.tint(img, tp.m_sub(belt, tp.m_rect(img, (8.5, 42.5, 141.5, 58.5), 8)), (44, 42, 38))
    for k in range(24):
        x = 10 + k * 5.6
        tp.line(img, [(x, 58.5), (x + 1.2, 61)], (18, 18, 16), 0.7)
    for k, x in enumerate((22, 40, 58, 76, 94, 112, 128)):
        r = 7.5 if 0 < k < 6 else 6.5
        wheel = tp.m_ellipse(img, (x - r, 51 - r, x + r, 51 + r))
        tp.paint(img, wheel, (120, 124, 112), (48, 50, 44), ow=0.6, ball=True)
        tp.paint(img, tp.m_ellipse(img, (x - 2.4, 48.6, x + 2.4, 53.4)), (160, 160, 150), (70, 70, 64), ow=0.3)
    # the hull: a sloped front, mudguards and an engine deck at the back
    hull = tp.m_poly(img, [(8, 30), (112, 30), (140, 36), (146, 44), (138, 46), (10, 46), (4, 40)])
    tp.paint(img, hull, light, dark, ow=0.9, slant=0.15)
    guard = tp.m_rect(img, (6, 38, 144, 42.5), 1)
    tp.paint(img, guard, tp.lighter(HULL, 0.1), tp.darker(HULL, 0.45), ow=0.5, slant=0.05)
    for x in (20, 34, 48):
        tp.line(img, [(x, 32), (x + 8, 32)], tp.darker(HULL, 0.4), 0.6)
    # tool box, tow hook and the headlight
    tp.paint(img, tp.m_rect(img, (12, 26, 30, 31), 1), (110, 88, 56), (60, 44, 26), ow=0.5)
    tp.paint(img, tp.m_ellipse(img, (134, 30, 140, 36)), (236, 226, 170), (130, 120, 80), ow=0.4)
    # the turret, its mantlet and the long gun
    turret = tp.m_poly(img, [(44, 30), (50, 14), (92, 11), (106, 16), (110, 30)])
    tp.paint(img, turret, tp.lighter(HULL, 0.3), tp.darker(HULL, 0.3), ow=0.9, slant=0.25)
    gun = tp.m_rect(img, (104, 18, 149, 22), 1)
    tp.paint(img, gun, tp.lighter(HULL, 0.15), tp.darker(HULL, 0.5), ow=0.6, slant=0.0)
    tp.paint(img, tp.m_rect(img, (143, 17, 150, 23), 1), tp.darker(HULL, 0.1), tp.darker(HULL, 0.6), ow=0.5)
    tp.paint(img, tp.m_rect(img, (100, 15, 110, 25), 3), tp.lighter(HULL, 0.1), tp.darker(HULL, 0.45), ow=0.7)
    # the commander's hatch, an antenna and the white star on the turret's side
    tp.paint(img, tp.m_rect(img, (58, 8, 76, 13), 2), tp.lighter(HULL, 0.2), tp.darker(HULL, 0.4), ow=0.6)
    tp.line(img, [(52, 14), (40, -2)], (40, 40, 36), 0.8)
    tp.star(img, 76, 22, 5.5, fill=(236, 232, 214), edge=(90, 90, 80), ow=0.4)
    tp.line(img, [(48, 28), (106, 27)], tp.darker(HULL, 0.45), 0.5)
    # dust and mud on the lower hull
    tp.dots(img, tp.m_and(hull, tp.m_below(img, 40)), (70, 58, 40), 140, 0.5, seed=52, alpha=160)
    store(img, f"{FILM}/film_tank.png", (TANK_W * 2, TANK_H * 2))


# --- the film's battlefield below the horizon -------------------------------------------

GROUND_W, GROUND_H = 640, 700
HZ = 100  # the horizon; above it the sky stays clear but for the town, its glow and its smoke
ROAD = (300, 460)  # the road's edges, and its two track ruts
RUTS = (330, 420)


def ground():
    img = new(GROUND_W, GROUND_H)
    rnd = random.Random(5201)
    # the glow of the town burning on the skyline, and its ruined walls against it
    glow(img, 470, HZ, 230, 70, (255, 120, 40), 140)
    glow(img, 130, HZ, 140, 40, (240, 110, 50), 80)
    x = 300
    while x < 640:
        w, h = rnd.uniform(14, 34), rnd.uniform(10, 44)
        top = [(x, HZ + 2), (x, HZ + 2 - h)]
        for k in range(3):  # a broken roof line
            top.append((x + w * (k + 1) / 3, HZ + 2 - h * rnd.uniform(0.5, 1.0)))
        top.append((x + w, HZ + 2))
        tp.tint(img, tp.m_poly(img, top), (34, 24, 22))
        x += w + rnd.uniform(2, 16)
    for k in range(6):
        glow(img, 340 + k * 48 + rnd.uniform(-10, 10), HZ - 40 - k % 3 * 10, 40, 18, (60, 52, 50), 120)
    # fields from the hazy far side to the dark near side
    vgradient(img, (0, HZ, GROUND_W, HZ + 90), (96, 70, 52), (74, 62, 44))
    vgradient(img, (0, HZ + 90, GROUND_W, GROUND_H), (74, 62, 44), (30, 26, 20))
    # low hills in the middle distance
    pts = [(0, HZ + 60)]
    for k in range(17):
        pts.append((k * 40, HZ + 46 + 10 * math.sin(k * 1.3) + rnd.uniform(-3, 3)))
    pts += [(GROUND_W, HZ + 80), (GROUND_W, HZ + 96), (0, HZ + 96)]
    tp.paint(img, tp.m_poly(img, pts), (90, 84, 54), (64, 58, 40), outline=None, slant=0.0)
    # furrows of the fields running to the horizon
    for k in range(28):
        xb = -300 + k * 45
        tp.line(img, [(320 + (xb - 320) * 0.12, HZ + 96), (xb, GROUND_H)], (40, 34, 24), 1.4, alpha=60)
    # the road across the field, worn into two ruts by the tracks
    road = tp.m_rect(img, (-10, ROAD[0], GROUND_W + 10, ROAD[1]))
    tp.paint(img, road, (118, 102, 76), (86, 74, 54), outline=None, slant=0.0)
    for y in RUTS:
        tp.line(img, [(0, y - 9), (GROUND_W, y - 9)], (60, 50, 36), 5, alpha=200)
        tp.line(img, [(0, y + 9), (GROUND_W, y + 9)], (60, 50, 36), 5, alpha=200)
    tp.dots(img, road, (70, 60, 44), 900, 0.9, seed=11, alpha=140)
    # grass tufts and stones on the fields
    fields = tp.m_sub(tp.m_below(img, HZ + 100), road)
    tp.dots(img, fields, (86, 96, 52), 1400, 0.9, seed=12, alpha=150)
    tp.dots(img, fields, (120, 112, 96), 500, 0.7, seed=13, alpha=180)
    # craters: a dark bowl with its lip of thrown earth lit on the far side
    for cx, cy, r in ((90, 240, 24), (520, 220, 18), (380, 560, 40), (120, 640, 52), (590, 610, 36), (260, 250, 12)):
        tp.paint(img, tp.m_ellipse(img, (cx - r * 1.2, cy - r * 0.42, cx + r * 1.2, cy + r * 0.42)), (132, 114, 84),
                 (92, 78, 58), outline=None, slant=0.0)
        tp.paint(img, tp.m_ellipse(img, (cx - r, cy - r * 0.3, cx + r, cy + r * 0.36)), (28, 24, 20), (62, 52, 38),
                 outline=None, slant=0.0)
    # barbed wire on crossed stakes near the viewer
    for k in range(8):
        x0 = 20 + k * 84
        for dx in (-6, 6):
            tp.line(img, [(x0 - dx, 580), (x0 + dx, 614)], (58, 44, 30), 2.4)
    for y in (588, 598):
        coil = [(k * 4, y + 3 * math.sin(k * 1.7)) for k in range(162)]
        tp.line(img, coil, (130, 126, 116), 0.8, alpha=220)
    # a burnt-out tank in the near corner, still smoking
    hull = (58, 52, 44)
    tp.paint(img, tp.m_rect(img, (466, 668, 626, 690), 8), (54, 52, 48), (20, 20, 18), ow=0.8)
    tp.paint(img, tp.m_poly(img, [(470, 670), (480, 650), (606, 648), (624, 668)]), hull, (22, 20, 18), ow=0.8)
    tp.paint(img, tp.m_poly(img, [(512, 650), (520, 632), (566, 630), (574, 648)]), hull, (24, 22, 20), ow=0.7)
    tp.line(img, [(566, 638), (600, 660)], (30, 28, 24), 3.5)
    glow(img, 540, 646, 28, 10, (255, 130, 40), 140)
    for k in range(6):
        glow(img, 530 + k * 10, 620 - k * 30, 18 + k * 6, 12 + k * 3, (70, 64, 62), 120)
    store(img, f"{FILM}/film_ground.png", (GROUND_W, GROUND_H), colors=128)


# --- the role view --------------------------------------------------------------------

MAP_DROP = 170  # the map's top below the view's title


def role_backdrop():
    w, h = 640, 1136
    img = new(w, h, (0, 0, 0, 255))
    vgradient(img, (0, 0, w, h), (24, 32, 30), (12, 14, 14))
    # the wall's campaign map: a faded sheet with its grid, a front line and arrows, hung below the title
    wall = new(w, h)
    sheet = tp.m_rect(wall, (40, 70, 600, 560), 6)
    tp.paint(wall, sheet, (78, 82, 64), (50, 54, 44), outline=(20, 22, 20), ow=1.5, slant=0.2)
    rnd = random.Random(77)
    for k in range(1, 14):
        tp.line(wall, [(40 + k * 40, 74), (40 + k * 40, 556)], (96, 100, 80), 0.8, alpha=90)
    for k in range(1, 12):
        tp.line(wall, [(44, 70 + k * 40), (596, 70 + k * 40)], (96, 100, 80), 0.8, alpha=90)
    coast = [(40, 300)]
    for k in range(15):
        coast.append((40 + k * 40, 300 + 60 * math.sin(k * 0.7) + rnd.uniform(-14, 14)))
    coast += [(600, 560), (40, 560)]
    tp.tint(wall, tp.m_and(tp.m_poly(wall, coast), sheet), (92, 96, 70), 200)
    front = [(80 + k * 36, 200 + 120 * math.sin(k * 0.45) + rnd.uniform(-8, 8)) for k in range(15)]
    tp.line(wall, front, (170, 50, 40), 3, alpha=200)
    for (x0, y0), (x1, y1) in (((140, 470), (210, 330)), ((330, 500), (360, 360)), ((500, 460), (450, 320))):
        tp.line(wall, [(x0, y0), (x1, y1)], (60, 90, 150), 6, alpha=210)
        a = math.atan2(y1 - y0, x1 - x0)
        tip = [(x1 + 16 * math.cos(a), y1 + 16 * math.sin(a)),
               (x1 + 12 * math.cos(a + 2.2), y1 + 12 * math.sin(a + 2.2)),
               (x1 + 12 * math.cos(a - 2.2), y1 + 12 * math.sin(a - 2.2))]
        tp.tint(wall, tp.m_poly(wall, tip), (60, 90, 150), 220)
    for cx, cy in ((250, 180), (420, 150), (180, 260)):
        tp.star(wall, cx, cy, 10, fill=(170, 50, 40), edge=(80, 20, 20))
    # pins at the map's corners
    for cx, cy in ((56, 86), (584, 86), (56, 544), (584, 544)):
        tp.paint(wall, tp.m_ellipse(wall, (cx - 6, cy - 6, cx + 6, cy + 6)), (220, 200, 120), (130, 100, 40), ow=0.6,
                 ball=True)
    img.paste(wall, (0, int(MAP_DROP * K)), wall)
    # the lamp's cone over the table, and the table's edge with its brass trim
    cone = tp.soft(tp.m_poly(img, [(270, 0), (370, 0), (640, 1136), (0, 1136)]), 30)
    tp.tint(img, cone, (255, 236, 190), 26)
    table = tp.m_rect(img, (-20, 900, 660, 1160), 0)
    tp.paint(img, table, (70, 46, 30), (34, 22, 16), outline=(16, 10, 8), ow=2, slant=0.0)
    tp.line(img, [(-20, 904), (660, 904)], (200, 160, 80), 3, alpha=220)
    # on the table: a compass, a pencil and a folded order
    tp.paint(img, tp.m_ellipse(img, (470, 960, 560, 1050)), (210, 180, 110), (120, 90, 40), ow=1.2, ball=True)
    tp.paint(img, tp.m_ellipse(img, (482, 972, 548, 1038)), (236, 232, 214), (180, 176, 160), ow=0.6)
    tp.tint(img, tp.m_poly(img, [(515, 978), (521, 1005), (515, 1032), (509, 1005)]), (170, 50, 40))
    tp.paint(img, tp.m_poly(img, [(80, 1000), (330, 960), (334, 972), (84, 1012)]), (200, 170, 60), (120, 90, 30),
             ow=0.6)
    tp.paint(img, tp.m_poly(img, [(120, 1050), (300, 1030), (320, 1110), (140, 1130)]), (200, 196, 176),
             (150, 146, 128), ow=0.8)
    # the room's dark edges, so the panels read over it
    edge = ImageChops.invert(tp.soft(tp.m_rect(img, (60, 60, 580, 1076), 40), 60))
    tp.tint(img, edge, (4, 6, 6), 200)
    store(img, f"{LOGIN}/role_bg.png", (w, h), colors=96)


# The two commanders: the first a man with a peaked cap, the second a woman with a beret.
COMMANDERS = {
    1: dict(skin="light", hair="dark", cut="short", hw=15, jaw=0.5, age=0, mouth="smile", brows="heavy",
            hat=("peaked", "olive", "maroon", "olive"), wear=("lapel", "olive"), boards="gold", medals=3),
    2: dict(skin="light", hair="auburn", cut="bun", hw=14, jaw=0.0, age=0, mouth="smile", female=True, blush=True,
            hat=("beret", "maroon", "gold"), wear=("lapel", "olive"), boards="gold", medals=2),
}
# The backdrop behind each: the sky of a parade ground, a flag and a tank's silhouette.
BACKDROPS = {1: ((70, 104, 140), (160, 180, 186)), 2: ((120, 76, 86), (200, 170, 150))}
PORTRAIT_W, PORTRAIT_H = 100, 132


def portrait(n):
    img = new(PORTRAIT_W, PORTRAIT_H)
    top, bottom = BACKDROPS[n]
    vgradient(img, (0, 0, PORTRAIT_W, PORTRAIT_H), top, bottom)
    glow(img, 50, 40, 46, 40, (255, 244, 220), 70)
    # a flag on its pole behind the shoulder, and a tank's silhouette on the horizon
    side = 1 if n == 1 else -1
    px = 86 if n == 1 else 14
    tp.line(img, [(px, 130), (px, 6)], (60, 54, 46), 1.6)
    cloth = [(px, 8)] + [(px - side * (6 + k * 6), 8 + 3 * math.sin(k * 1.1) + (k * 0.4)) for k in range(6)]
    cloth += [(p[0], p[1] + 20) for p in reversed(cloth)]
    tp.paint(img, tp.m_poly(img, cloth), (196, 56, 44), (120, 30, 26), ow=0.5, slant=0.6)
    tp.star(img, px - side * 17, 19, 4.5, fill=(240, 210, 90), edge=(140, 100, 30), ow=0.3)
    hill = tp.m_poly(img, [(0, 104), (30, 98), (70, 100), (100, 95), (100, 132), (0, 132)])
    tp.tint(img, hill, tp.darker(bottom, 0.45))
    sil = (tp.darker(bottom, 0.6))
    tx = 12 if n == 1 else 62
    tp.tint(img, tp.m_rect(img, (tx, 92, tx + 26, 99), 2), sil)
    tp.tint(img, tp.m_rect(img, (tx + 7, 87, tx + 18, 93), 2), sil)
    tp.line(img, [(tx + 17, 89), (tx + 33 if n == 1 else tx - 6, 88)], sil, 1.4)
    fig = gp.figure(COMMANDERS[n])
    img.paste(fig, (0, int((PORTRAIT_H - gp.H) * K)), fig)
    # the frame's inner shade, so the picture sits in its card
    rim = ImageChops.invert(tp.soft(tp.m_rect(img, (3, 3, PORTRAIT_W - 3, PORTRAIT_H - 3), 4), 3))
    tp.tint(img, rim, (10, 10, 12), 170)
    store(img, f"{LOGIN}/role_portrait_{n}.png", (220, 290), colors=None)


def main():
    drawing_scale(2)
    ground()
    if "--ground" in sys.argv:
        return
    role_backdrop()
    drawing_scale(gp.K)
    tank()
    portrait(1)
    portrait(2)


if __name__ == "__main__":
    main()
