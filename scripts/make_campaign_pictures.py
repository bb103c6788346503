#!/usr/bin/python3
"""Draws the campaign's pictures into bundle/res/ (PNG).

  /usr/bin/python3 scripts/make_campaign_pictures.py

The campaign map (a war-torn landscape, 1280 x 1229, with the road through
the 21 chapter places), the seven kinds of chapter place, the star plate and
star, the chapter flag, the buff strip and its slots, the chests closed,
ready and opened, the stage frame and lock, the chapter window's plates and
the item picture of the chests' command book. The random numbers come from a
fixed seed, so the same files come out every run. Needs Pillow.

CHAPTERS below are the chapter centres on the map (origin bottom left), the
same as the panels of bundle/res/csd/LayerStage.json.
"""
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
OUT = "pic/mission/campaign"
MAP_W, MAP_H = 1280, 1229

CHAPTERS = [(314, 1068), (560, 1010), (800, 1075), (1050, 1010), (1160, 800), (930, 760), (690, 810),
            (450, 745), (200, 790), (130, 560), (370, 510), (610, 565), (850, 505), (1100, 550),
            (1160, 320), (910, 270), (670, 325), (430, 265), (180, 300), (420, 105), (800, 115)]
# The kind of place each chapter shows: 1 bunker, 2 village, 3 bridge, 4 factory,
# 5 airfield, 6 oil depot, 7 fortress.
PLACE_OF_CHAPTER = [1, 2, 3, 4, 2, 4, 6, 5, 1, 1, 1, 4, 7, 2, 6, 2, 1, 4, 7, 7, 7]

GOLD = (232, 190, 92)
GOLD_DARK = (140, 100, 40)
STEEL = (52, 58, 62)
STEEL_DARK = (28, 32, 35)


def save(img, rel, size=None):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if size:
        img = img.resize(size, Image.Resampling.LANCZOS)
    img.save(path, "PNG", optimize=True)
    print(rel)


def blurred(img, r):
    return img.filter(ImageFilter.GaussianBlur(r))


def star_points(cx, cy, r_out, r_in, turn=-90):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 36)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---------------------------------------------------------------------------
# The map


def to_px(x, y):
    return x, MAP_H - y


def road_points():
    """The road through the chapter centres, smoothed (Catmull-Rom), in image pixels."""
    pts = [to_px(x, y) for x, y in CHAPTERS]
    pts = [(pts[0][0] - 220, pts[0][1] - 40)] + pts + [(pts[-1][0] + 420, pts[-1][1] + 20)]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(24):
            t = s / 24
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(pts[-2])
    return out


def terrain(rnd):
    """Grass and dry earth in large soft patches."""
    base = Image.new("RGB", (MAP_W, MAP_H), (86, 96, 58))
    # Large blotches: dry fields, dark woods, mud.
    blot = Image.new("RGB", (MAP_W, MAP_H), (0, 0, 0))
    d = ImageDraw.Draw(blot)
    colours = [(118, 112, 70), (70, 84, 48), (98, 88, 60), (60, 72, 42), (124, 118, 80), (82, 74, 52)]
    for _ in range(420):
        x, y = rnd.uniform(-60, MAP_W + 60), rnd.uniform(-60, MAP_H + 60)
        r = rnd.uniform(30, 110)
        d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=rnd.choice(colours))
    blot = blurred(blot, 28)
    base = Image.blend(base, blot, 0.75)
    # Fine grain.
    grain = Image.effect_noise((MAP_W // 2, MAP_H // 2), 40).resize((MAP_W, MAP_H), Image.Resampling.BILINEAR)
    base = Image.composite(base.point(lambda v: min(255, v + 10)), base.point(lambda v: max(0, v - 10)), grain)
    # Snow in the north-east (the snowfield fort), sand in the south-east (the oasis).
    snow = Image.new("L", (MAP_W, MAP_H), 0)
    ImageDraw.Draw(snow).ellipse((620, 520, 1060, 860), fill=120)
    base = Image.composite(Image.new("RGB", base.size, (200, 206, 208)), base, blurred(snow, 60))
    sand = Image.new("L", (MAP_W, MAP_H), 0)
    ImageDraw.Draw(sand).ellipse((980, 760, 1400, 1100), fill=150)
    base = Image.composite(Image.new("RGB", base.size, (176, 150, 96)), base, blurred(sand, 60))
    return base


def river(img):
    """A river from the top right down the middle, with a darker bank."""
    pts = [(1290, 80), (1150, 180), (980, 230), (860, 190), (720, 250), (640, 380), (560, 470), (520, 600),
           (420, 700), (300, 760), (160, 830), (-10, 860)]
    bank = Image.new("L", img.size, 0)
    ImageDraw.Draw(bank).line(pts, fill=255, width=44, joint="curve")
    water = Image.new("L", img.size, 0)
    ImageDraw.Draw(water).line(pts, fill=255, width=30, joint="curve")
    img.paste((62, 66, 44), mask=blurred(bank, 6))
    img.paste((54, 86, 98), mask=blurred(water, 3))
    shine = Image.new("L", img.size, 0)
    ImageDraw.Draw(shine).line([(x + 3, y - 4) for x, y in pts], fill=110, width=6, joint="curve")
    img.paste((110, 140, 150), mask=blurred(shine, 3))


def craters(img, rnd, road):
    d = ImageDraw.Draw(img, "RGBA")
    for _ in range(140):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(0, MAP_H)
        r = rnd.uniform(6, 22)
        d.ellipse((x - r * 1.5, y - r * 1.1, x + r * 1.5, y + r * 1.1), fill=(40, 34, 24, 70))
        d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=(48, 40, 30, 210))
        d.ellipse((x - r * 0.6, y - r * 0.35, x + r * 0.7, y + r * 0.45), fill=(30, 26, 20, 230))
        d.arc((x - r, y - r * 0.7, x + r, y + r * 0.7), 200, 340, fill=(150, 136, 100, 150), width=2)
    # Scorched ground along the road.
    burn = Image.new("L", img.size, 0)
    bd = ImageDraw.Draw(burn)
    for _ in range(50):
        x, y = rnd.choice(road)
        x, y = x + rnd.uniform(-90, 90), y + rnd.uniform(-90, 90)
        r = rnd.uniform(20, 60)
        bd.ellipse((x - r, y - r * 0.6, x + r, y + r * 0.6), fill=rnd.randint(80, 150))
    img.paste((34, 30, 26), mask=blurred(burn, 14))


def trees(img, rnd, road):
    d = ImageDraw.Draw(img, "RGBA")
    near = [(x, y) for x, y in road]
    for _ in range(520):
        x, y = rnd.uniform(0, MAP_W), rnd.uniform(0, MAP_H)
        if min((x - a) ** 2 + (y - b) ** 2 for a, b in near[::6]) < 70 ** 2:
            continue
        if any((x - cx) ** 2 + (MAP_H - cy - y) ** 2 < 120 ** 2 for cx, cy in CHAPTERS):
            continue
        r = rnd.uniform(7, 14)
        snowy = 620 < x < 1060 and 520 < y < 860
        dead = rnd.random() < 0.25
        d.ellipse((x - r + 3, y - r * 0.5 + 6, x + r + 5, y + r * 0.5 + 8), fill=(20, 22, 14, 110))
        if dead:
            d.line((x, y + r * 0.6, x, y - r), fill=(58, 46, 34, 255), width=3)
            d.line((x, y - r * 0.3, x + r * 0.7, y - r), fill=(58, 46, 34, 255), width=2)
            d.line((x, y - r * 0.1, x - r * 0.6, y - r * 0.7), fill=(58, 46, 34, 255), width=2)
        else:
            top = (210, 220, 224) if snowy else (rnd.randint(38, 56), rnd.randint(62, 80), rnd.randint(30, 40))
            d.ellipse((x - r, y - r, x + r, y + r * 0.8), fill=top + (255,))
            d.ellipse((x - r * 0.6, y - r * 0.9, x + r * 0.3, y - r * 0.1), fill=tuple(min(255, c + 26) for c in top) + (255,))


def ruins(img, rnd, road):
    """Broken walls and burnt houses scattered off the road."""
    d = ImageDraw.Draw(img, "RGBA")
    for _ in range(46):
        x, y = rnd.uniform(30, MAP_W - 30), rnd.uniform(30, MAP_H - 30)
        if any((x - cx) ** 2 + (MAP_H - cy - y) ** 2 < 130 ** 2 for cx, cy in CHAPTERS):
            continue
        w, h = rnd.uniform(16, 30), rnd.uniform(12, 20)
        d.rectangle((x + 3, y + 4, x + w + 4, y + h + 5), fill=(20, 18, 14, 120))
        d.rectangle((x, y, x + w, y + h), fill=(104, 96, 86, 255))
        d.polygon([(x, y), (x + w * 0.3, y - h * 0.5), (x + w * 0.55, y + 2), (x + w, y - h * 0.2), (x + w, y)],
                  fill=(90, 82, 74, 255))
        d.rectangle((x + w * 0.2, y + h * 0.3, x + w * 0.4, y + h * 0.7), fill=(30, 26, 22, 255))
        d.rectangle((x + w * 0.6, y + h * 0.3, x + w * 0.8, y + h * 0.7), fill=(30, 26, 22, 255))
    # Barbed wire and tank traps near the road.
    for i in range(0, len(road) - 30, 37):
        x, y = road[i]
        ox, oy = rnd.choice([(-46, -30), (44, 28), (-40, 34), (40, -32)])
        for k in range(4):
            cx, cy = x + ox + k * 11, y + oy
            d.line((cx - 5, cy - 5, cx + 5, cy + 5), fill=(70, 64, 58, 255), width=3)
            d.line((cx - 5, cy + 5, cx + 5, cy - 5), fill=(70, 64, 58, 255), width=3)
            d.line((cx - 1, cy - 7, cx + 1, cy + 6), fill=(110, 100, 90, 255), width=2)


def road_on(img, pts):
    edge = Image.new("L", img.size, 0)
    ImageDraw.Draw(edge).line(pts, fill=255, width=42, joint="curve")
    img.paste((58, 50, 36), mask=blurred(edge, 4))
    body = Image.new("L", img.size, 0)
    ImageDraw.Draw(body).line(pts, fill=255, width=30, joint="curve")
    img.paste((146, 124, 86), mask=blurred(body, 2))
    # Wheel ruts and a dashed centre of tank tracks.
    d = ImageDraw.Draw(img, "RGBA")
    for side in (-7, 7):
        ruts = []
        for i in range(1, len(pts)):
            (x0, y0), (x1, y1) = pts[i - 1], pts[i]
            dx, dy = x1 - x0, y1 - y0
            n = math.hypot(dx, dy) or 1
            ruts.append((x0 - dy / n * side, y0 + dx / n * side))
        d.line(ruts, fill=(104, 86, 58, 200), width=4, joint="curve")
    for i in range(0, len(pts) - 1, 3):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        d.line((x0, y0, x1, y1), fill=(176, 156, 112, 160), width=2)


def smoke(img, rnd):
    """Columns of smoke over burning places."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for i in (1, 5, 11, 15, 19, 20):
        cx, cy = to_px(*CHAPTERS[i])
        x, y = cx + rnd.uniform(-60, 60), cy - 50
        for k in range(9):
            r = 10 + k * 4
            d.ellipse((x - r + k * 6, y - r - k * 16, x + r + k * 6, y + r - k * 16), fill=(60, 58, 56, 70 - k * 6))
    img.paste(blurred(layer, 5), (0, 0), blurred(layer, 5))


def vignette(img):
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rectangle((0, 0, MAP_W, MAP_H), outline=255, width=40)
    img.paste((20, 18, 14), mask=blurred(m, 40).point(lambda v: v * 0.6))


def grid(img):
    """Faint map grid lines, like a field map."""
    d = ImageDraw.Draw(img, "RGBA")
    for x in range(0, MAP_W, 128):
        d.line((x, 0, x, MAP_H), fill=(255, 255, 230, 18), width=1)
    for y in range(0, MAP_H, 128):
        d.line((0, y, MAP_W, y), fill=(255, 255, 230, 18), width=1)


def draw_map():
    rnd = random.Random(21)
    pts = road_points()
    img = terrain(rnd)
    river(img)
    craters(img, rnd, pts)
    road_on(img, pts)
    ruins(img, rnd, pts)
    trees(img, rnd, pts)
    # Bases under the places: cleared ground.
    d = ImageDraw.Draw(img, "RGBA")
    for x, y in CHAPTERS:
        px, py = to_px(x, y)
        d.ellipse((px - 84, py - 34, px + 84, py + 54), fill=(60, 52, 38, 110))
    smoke(img, rnd)
    grid(img)
    vignette(img)
    out = img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.FLOYDSTEINBERG)
    save(out, f"{OUT}/map_bg.png")


# ---------------------------------------------------------------------------
# Chapter places (160 x 128, drawn at twice the size)

K = 2


def canvas(w, h):
    return Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))


def kp(*v):
    return [c * K for c in v]


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)


def box3d(d, x, y, w, h, depth, colour):
    """A block seen from the front and above: front face, top face, side face."""
    d.polygon([tuple(kp(x, y)), tuple(kp(x + depth, y - depth * 0.6)), tuple(kp(x + w + depth, y - depth * 0.6)),
               tuple(kp(x + w, y))], fill=shade(colour, 1.25))
    d.polygon([tuple(kp(x + w, y)), tuple(kp(x + w + depth, y - depth * 0.6)),
               tuple(kp(x + w + depth, y + h - depth * 0.6)), tuple(kp(x + w, y + h))], fill=shade(colour, 0.7))
    d.rectangle(kp(x, y, x + w, y + h), fill=colour)


def base_plate(d):
    d.ellipse(kp(8, 78, 152, 124), fill=(22, 20, 16, 150))
    d.ellipse(kp(14, 74, 146, 116), fill=(92, 84, 66, 255))
    d.ellipse(kp(18, 76, 142, 110), fill=(118, 106, 80, 255))


def place_bunker(d):
    base_plate(d)
    d.pieslice(kp(34, 40, 126, 120), 180, 360, fill=(120, 120, 112, 255))
    d.pieslice(kp(40, 46, 120, 114), 180, 360, fill=(140, 140, 130, 255))
    d.rectangle(kp(56, 70, 104, 78), fill=(24, 24, 22, 255))
    d.line(kp(80, 74, 138, 66), fill=(40, 42, 40, 255), width=6 * K)
    for x in range(20, 150, 14):
        d.rectangle(kp(x, 92, x + 10, 100), fill=(150, 130, 90, 255))
        d.rectangle(kp(x, 92, x + 10, 94), fill=(180, 160, 116, 255))


def place_village(d):
    base_plate(d)
    for x, y, w, c in ((26, 58, 40, (150, 120, 90, 255)), (70, 46, 46, (130, 110, 96, 255)),
                       (108, 64, 34, (146, 132, 104, 255))):
        box3d(d, x, y, w, 30 + (96 - y - 30) * 0.3, 8, c)
        d.polygon([tuple(kp(x - 4, y)), tuple(kp(x + w / 2 + 4, y - 20)), tuple(kp(x + w + 12, y - 5)),
                   tuple(kp(x + w + 4, y))], fill=(120, 54, 40, 255))
        d.rectangle(kp(x + w * 0.2, y + 10, x + w * 0.4, y + 20), fill=(30, 26, 22, 255))
        d.rectangle(kp(x + w * 0.6, y + 10, x + w * 0.8, y + 20), fill=(240, 170, 60, 255))
    d.polygon([tuple(kp(84, 44)), tuple(kp(96, 30)), tuple(kp(104, 46))], fill=(30, 26, 22, 255))  # broken roof


def place_bridge(d):
    base_plate(d)
    d.rectangle(kp(10, 84, 150, 104), fill=(54, 86, 98, 255))
    for x in (30, 80, 130):
        d.rectangle(kp(x - 6, 70, x + 6, 104), fill=(110, 104, 96, 255))
    d.rectangle(kp(8, 58, 70, 70), fill=(96, 90, 84, 255))
    d.polygon([tuple(kp(70, 58)), tuple(kp(86, 64)), tuple(kp(84, 72)), tuple(kp(70, 70))], fill=(96, 90, 84, 255))
    d.rectangle(kp(96, 62, 152, 74), fill=(96, 90, 84, 255))
    for x in range(10, 70, 10):
        d.line(kp(x, 58, x + 5, 44), fill=(60, 58, 56, 255), width=2 * K)
    d.line(kp(8, 44, 70, 44), fill=(60, 58, 56, 255), width=3 * K)


def place_factory(d):
    base_plate(d)
    box3d(d, 22, 50, 88, 44, 12, (112, 104, 96, 255))
    for x in range(26, 110, 22):
        d.polygon([tuple(kp(x, 50)), tuple(kp(x + 11, 38)), tuple(kp(x + 22, 50))], fill=(86, 80, 74, 255))
    for x in (116, 134):
        d.rectangle(kp(x, 18, x + 10, 90), fill=(130, 80, 60, 255))
        d.rectangle(kp(x, 18, x + 10, 24), fill=(40, 36, 34, 255))
    for x in range(30, 104, 16):
        d.rectangle(kp(x, 62, x + 8, 74), fill=(250, 190, 80, 255))


def place_airfield(d):
    base_plate(d)
    d.polygon([tuple(kp(6, 104)), tuple(kp(54, 70)), tuple(kp(156, 74)), tuple(kp(118, 110))], fill=(70, 70, 66, 255))
    for i in range(5):
        x = 40 + i * 20
        d.line(kp(x, 92 - i * 2, x + 10, 90 - i * 2), fill=(230, 230, 220, 255), width=2 * K)
    d.pieslice(kp(20, 30, 90, 100), 180, 360, fill=(120, 124, 110, 255))
    d.rectangle(kp(20, 64, 90, 76), fill=(100, 104, 92, 255))
    d.rectangle(kp(40, 52, 70, 76), fill=(28, 28, 26, 255))
    # A small plane on the apron.
    d.polygon([tuple(kp(108, 70)), tuple(kp(140, 76)), tuple(kp(108, 82))], fill=(86, 96, 70, 255))
    d.polygon([tuple(kp(118, 60)), tuple(kp(124, 76)), tuple(kp(118, 92)), tuple(kp(114, 76))], fill=(76, 86, 62, 255))


def place_oil(d):
    base_plate(d)
    for x, y, r in ((44, 62, 24), (96, 58, 28), (128, 74, 18)):
        d.rectangle(kp(x - r, y, x + r, y + 28), fill=(150, 150, 140, 255))
        d.ellipse(kp(x - r, y - r * 0.4, x + r, y + r * 0.4), fill=(190, 190, 180, 255))
        d.ellipse(kp(x - r, y + 28 - r * 0.4, x + r, y + 28 + r * 0.4), fill=(120, 120, 112, 255))
        d.rectangle(kp(x - r, y + 10, x + r, y + 14), fill=(170, 60, 40, 255))
    d.line(kp(20, 100, 140, 100), fill=(70, 66, 60, 255), width=3 * K)


def place_fortress(d):
    base_plate(d)
    d.polygon([tuple(kp(16, 96)), tuple(kp(28, 44)), tuple(kp(132, 44)), tuple(kp(144, 96))], fill=(110, 106, 96, 255))
    d.polygon([tuple(kp(28, 44)), tuple(kp(36, 34)), tuple(kp(124, 34)), tuple(kp(132, 44))], fill=(140, 136, 124, 255))
    for x in range(30, 130, 16):
        d.rectangle(kp(x, 26, x + 9, 36), fill=(124, 120, 108, 255))
    d.rectangle(kp(64, 62, 96, 96), fill=(40, 34, 30, 255))
    d.pieslice(kp(64, 50, 96, 76), 180, 360, fill=(40, 34, 30, 255))
    d.line(kp(80, 34, 80, 6), fill=(70, 60, 50, 255), width=2 * K)
    d.polygon([tuple(kp(80, 6)), tuple(kp(104, 12)), tuple(kp(80, 18))], fill=(200, 40, 30, 255))


PLACES = [place_bunker, place_village, place_bridge, place_factory, place_airfield, place_oil, place_fortress]


def draw_places():
    for i, fn in enumerate(PLACES, 1):
        img = canvas(160, 128)
        fn(ImageDraw.Draw(img))
        save(img, f"{OUT}/place_{i}.png", (160, 128))


# ---------------------------------------------------------------------------
# Small parts


def metal_plate(w, h, radius, rim=GOLD, fill_top=(64, 70, 74), fill_bottom=(30, 34, 37), rim_width=2):
    img = canvas(w, h)
    ramp = Image.linear_gradient("L").resize((w * K, h * K))
    body = Image.composite(Image.new("RGBA", img.size, fill_bottom + (255,)),
                           Image.new("RGBA", img.size, fill_top + (255,)), ramp)
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).rounded_rectangle(kp(0, 0, w - 1, h - 1), radius * K, fill=255)
    img.paste(body, (0, 0), m)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(kp(1, 1, w - 2, h - 2), radius * K, outline=rim + (255,), width=rim_width * K)
    return img


def draw_star(size, fill=(255, 206, 60), edge=(150, 90, 20)):
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size / 2
    d.polygon([tuple(kp(x, y)) for x, y in star_points(c, c + 1, c - 1, c * 0.45)], fill=edge + (255,))
    d.polygon([tuple(kp(x, y)) for x, y in star_points(c, c + 1, c - 4, c * 0.45 - 2)], fill=fill + (255,))
    d.polygon([tuple(kp(x, y)) for x, y in star_points(c - 1, c - 1, c * 0.45, c * 0.2)], fill=(255, 244, 180, 255))
    return img


def draw_flag():
    img = canvas(40, 44)
    d = ImageDraw.Draw(img)
    d.polygon([tuple(kp(4, 2)), tuple(kp(36, 2)), tuple(kp(36, 34)), tuple(kp(20, 42)), tuple(kp(4, 34))],
              fill=(120, 24, 20, 255), outline=GOLD + (255,))
    d.line(kp(4, 2, 36, 2), fill=GOLD + (255,), width=2 * K)
    return img


def draw_chest(state):
    """state 0 closed, 1 ready (glowing, lid lifting), 2 opened and empty."""
    w, h = 100, 88
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    wood, wood_dark = (134, 86, 46, 255), (86, 52, 28, 255)
    band = (196, 160, 80, 255) if state != 2 else (120, 110, 90, 255)
    if state == 1:
        glow = Image.new("L", img.size, 0)
        ImageDraw.Draw(glow).ellipse(kp(4, 4, 96, 84), fill=200)
        img.paste((255, 214, 90, 255), (0, 0), blurred(glow, 10 * K))
    d.ellipse(kp(12, 72, 88, 86), fill=(0, 0, 0, 110))
    # Body.
    d.rectangle(kp(14, 40, 86, 78), fill=wood, outline=wood_dark, width=2 * K)
    for x in (24, 48, 72):
        d.line(kp(14, 52 + (x % 3), 86, 52 + (x % 3)), fill=wood_dark, width=K)
    d.rectangle(kp(14, 40, 86, 46), fill=band)
    d.rectangle(kp(26, 40, 32, 78), fill=band)
    d.rectangle(kp(68, 40, 74, 78), fill=band)
    if state == 2:
        d.rectangle(kp(18, 42, 82, 50), fill=(40, 26, 16, 255))  # the empty inside
        d.polygon([tuple(kp(14, 40)), tuple(kp(20, 8)), tuple(kp(80, 8)), tuple(kp(86, 40))], fill=wood_dark)
        d.polygon([tuple(kp(18, 38)), tuple(kp(23, 12)), tuple(kp(77, 12)), tuple(kp(82, 38))], fill=wood)
    else:
        lift = 6 if state == 1 else 0
        d.chord(kp(14, 18 - lift, 86, 58 - lift), 180, 360, fill=wood, outline=wood_dark, width=2 * K)
        d.rectangle(kp(14, 36 - lift, 86, 40 - lift), fill=band)
        d.rectangle(kp(26, 18 - lift, 32, 40 - lift), fill=band)
        d.rectangle(kp(68, 18 - lift, 74, 40 - lift), fill=band)
        if state == 1:
            d.rectangle(kp(16, 40 - lift, 84, 40), fill=(255, 236, 150, 255))
        d.rectangle(kp(44, 34 - lift, 56, 48 - lift), fill=(230, 200, 110, 255), outline=wood_dark, width=K)
        d.ellipse(kp(48, 38 - lift, 52, 42 - lift), fill=(40, 30, 20, 255))
    if state == 1:
        for x, y in ((20, 14), (80, 18), (50, 4), (90, 50), (8, 46)):
            d.polygon([tuple(kp(px, py)) for px, py in star_points(x, y, 5, 2)], fill=(255, 250, 200, 255))
    return img


def draw_stage_frame():
    w = h = 136
    img = metal_plate(w, h, 12, rim=(150, 130, 80), fill_top=(70, 80, 66), fill_bottom=(34, 40, 32))
    d = ImageDraw.Draw(img)
    for x, y in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        d.ellipse(kp(x - 3, y - 3, x + 3, y + 3), fill=(190, 180, 150, 255))
    # A target circle on the ground.
    d.ellipse(kp(24, 70, 112, 122), outline=(200, 190, 150, 90), width=2 * K)
    return img


def draw_cover():
    img = canvas(136, 136)
    ImageDraw.Draw(img).rounded_rectangle(kp(0, 0, 135, 135), 12 * K, fill=(10, 12, 14, 150))
    return img


def draw_lock():
    img = canvas(56, 56)
    d = ImageDraw.Draw(img)
    d.arc(kp(14, 4, 42, 34), 180, 360, fill=(170, 170, 176, 255), width=6 * K)
    d.line(kp(17, 19, 17, 28), fill=(170, 170, 176, 255), width=6 * K)
    d.line(kp(39, 19, 39, 28), fill=(170, 170, 176, 255), width=6 * K)
    d.rounded_rectangle(kp(8, 24, 48, 52), 5 * K, fill=(214, 170, 60, 255), outline=(120, 80, 20, 255), width=2 * K)
    d.ellipse(kp(24, 32, 32, 40), fill=(60, 40, 10, 255))
    d.rectangle(kp(26, 38, 30, 46), fill=(60, 40, 10, 255))
    return img


def draw_buff_strip():
    w, h = 640, 120
    img = metal_plate(w, h, 0, rim=GOLD_DARK, fill_top=(58, 62, 60), fill_bottom=(24, 26, 26))
    d = ImageDraw.Draw(img)
    for x in range(0, w, 24):
        d.line(kp(x, 112, x + 12, 120), fill=(200, 170, 60, 255), width=4 * K)
    d.line(kp(0, 110, w, 110), fill=GOLD + (255,), width=2 * K)
    for x in (10, w - 10):
        for y in (10, 98):
            d.ellipse(kp(x - 3, y - 3, x + 3, y + 3), fill=(170, 160, 130, 255))
    return img


def draw_buff_slot():
    img = canvas(76, 76)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(kp(0, 0, 75, 75), 10 * K, fill=(18, 20, 22, 255), outline=(150, 120, 60, 255), width=2 * K)
    d.rounded_rectangle(kp(4, 4, 71, 71), 8 * K, outline=(70, 66, 56, 255), width=K)
    return img


def draw_back_button():
    img = canvas(72, 72)
    d = ImageDraw.Draw(img)
    d.ellipse(kp(2, 4, 70, 72), fill=(0, 0, 0, 120))
    d.ellipse(kp(2, 2, 70, 70), fill=(150, 40, 30, 255), outline=GOLD + (255,), width=3 * K)
    d.ellipse(kp(10, 8, 62, 40), fill=(190, 80, 60, 120))
    d.line(kp(24, 24, 48, 48), fill=(255, 246, 230, 255), width=7 * K)
    d.line(kp(48, 24, 24, 48), fill=(255, 246, 230, 255), width=7 * K)
    return img


def draw_head_plate():
    return metal_plate(600, 130, 10)


def draw_list_bg():
    img = metal_plate(600, 120, 10, rim=(110, 96, 60), fill_top=(44, 50, 46), fill_bottom=(26, 30, 28))
    return img


def draw_chest_row():
    img = metal_plate(600, 112, 10, rim=GOLD_DARK, fill_top=(62, 50, 36), fill_bottom=(34, 28, 22))
    d = ImageDraw.Draw(img)
    d.line(kp(160, 14, 160, 98), fill=(120, 96, 56, 255), width=2 * K)
    return img


def draw_energy():
    img = canvas(30, 30)
    d = ImageDraw.Draw(img)
    d.ellipse(kp(1, 1, 29, 29), fill=(30, 90, 140, 255), outline=(140, 210, 255, 255), width=2 * K)
    d.polygon([tuple(kp(x, y)) for x, y in ((17, 4), (8, 17), (14, 17), (12, 26), (22, 12), (16, 12))],
              fill=(255, 230, 80, 255))
    return img


def draw_plate_star():
    img = canvas(130, 34)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(kp(0, 0, 129, 33), 16 * K, fill=(16, 18, 20, 220), outline=GOLD_DARK + (255,), width=2 * K)
    return img


def draw_command_book():
    """Item 43, the command book the first two chests hold."""
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(kp(4, 4, 92, 92), 12 * K, fill=(40, 46, 52, 255), outline=(150, 130, 80, 255), width=2 * K)
    d.polygon([tuple(kp(24, 18)), tuple(kp(70, 14)), tuple(kp(76, 76)), tuple(kp(28, 82))], fill=(40, 30, 20, 255))
    d.polygon([tuple(kp(22, 16)), tuple(kp(68, 12)), tuple(kp(72, 74)), tuple(kp(26, 80))], fill=(44, 84, 60, 255))
    d.polygon([tuple(kp(22, 16)), tuple(kp(30, 15)), tuple(kp(34, 79)), tuple(kp(26, 80))], fill=(30, 60, 42, 255))
    d.polygon([tuple(kp(x, y)) for x, y in star_points(50, 42, 14, 6)], fill=GOLD + (255,))
    d.line(kp(38, 62, 64, 60), fill=GOLD + (255,), width=2 * K)
    d.line(kp(38, 68, 64, 66), fill=GOLD + (255,), width=2 * K)
    return img


def main():
    draw_map()
    draw_places()
    save(draw_star(32), f"{OUT}/star.png", (32, 32))
    save(draw_flag(), f"{OUT}/flag.png", (40, 44))
    for state, name in enumerate(("closed", "ready", "open")):
        save(draw_chest(state), f"{OUT}/chest_{name}.png", (100, 88))
    save(draw_stage_frame(), f"{OUT}/stage_frame.png", (136, 136))
    save(draw_cover(), f"{OUT}/stage_cover.png", (136, 136))
    save(draw_lock(), f"{OUT}/stage_lock.png", (56, 56))
    save(draw_buff_strip(), f"{OUT}/buff_strip.png", (640, 120))
    save(draw_buff_slot(), f"{OUT}/buff_slot.png", (76, 76))
    save(draw_back_button(), f"{OUT}/btn_close_map.png", (72, 72))
    save(draw_head_plate(), f"{OUT}/head_plate.png", (600, 130))
    save(draw_list_bg(), f"{OUT}/list_bg.png", (600, 120))
    save(draw_chest_row(), f"{OUT}/chest_row.png", (600, 112))
    save(draw_energy(), f"{OUT}/energy.png", (30, 30))
    save(draw_plate_star(), f"{OUT}/plate_star.png", (130, 34))
    save(draw_command_book(), "pic/common/item/icon_item43.png", (96, 96))


if __name__ == "__main__":
    main()
