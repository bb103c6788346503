#!/usr/bin/python3
"""Draws the pictures of the parts factory into bundle/res/pic/accessory/ (PNG).

  /usr/bin/python3 scripts/make_parts_pictures.py

The part of each slot (armour plate, main gun, engine, AP shells, fire
control, suspension, gun sight, tracks) for each of the four unit kinds, the
same parts broken into fragments, the universal fragment, the seven materials,
the three part stones, the quality frames of parts and fragments, the empty
slot shadows, and the panels, cells and buttons of the upgrade window and the
decompose preview. Shapes are drawn at twice the size and scaled down; the
same files every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates and rivets of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save  # noqa: E402
# Polygons, ellipses and lines of the research icons.
from make_research_pictures import ellipse, line, poly  # noqa: E402

ACC = "res/pic/accessory/"
UP = ACC + "upgrade/"
DARK = (24, 28, 28)
STEEL = (170, 178, 176)
ICON = 112

# By unit kind: the paint of the part and the colour of its emblem.
KIND_PAINT = {1: (104, 122, 70), 2: (150, 128, 84), 3: (92, 110, 128), 4: (134, 84, 70)}
KIND_MARK = {1: (230, 210, 90), 2: (240, 240, 230), 3: (120, 220, 250), 4: (250, 140, 60)}
QUALITY = {0: ((72, 78, 80), (40, 44, 46), (110, 118, 120)), 1: ((70, 150, 80), (28, 76, 36), (140, 230, 150)),
           2: ((60, 110, 190), (24, 50, 110), (140, 190, 250)), 3: ((140, 80, 190), (70, 30, 110), (220, 170, 250)),
           4: ((214, 130, 40), (120, 60, 14), (255, 210, 130))}


def shade(c, t):
    return mix(c, (0, 0, 0), t)


def light(c, t):
    return mix(c, (255, 255, 255), t)


# --- the eight parts, drawn in a 112 box ----------------------------------------

def armour(d, p):
    poly(d, [(18, 28), (94, 28), (102, 52), (86, 88), (26, 88), (10, 52)], p)
    poly(d, [(26, 36), (86, 36), (92, 52), (80, 80), (32, 80), (20, 52)], light(p, 0.15), outline=shade(p, 0.4))
    for x, y in ((24, 40), (88, 40), (30, 78), (82, 78), (56, 34), (56, 84)):
        ellipse(d, (x - 3, y - 3, x + 3, y + 3), STEEL, width=1)


def gun(d, p):
    poly(d, [(10, 50), (34, 46), (34, 68), (10, 64)], shade(p, 0.2))
    poly(d, [(34, 52), (88, 52), (88, 62), (34, 62)], STEEL)
    poly(d, [(86, 48), (102, 48), (102, 66), (86, 66)], shade(STEEL, 0.25))
    for x in (90, 96):
        line(d, [(x, 50), (x, 64)], DARK, 1.5)
    poly(d, [(16, 40), (40, 40), (40, 74), (16, 74)], p)
    line(d, [(46, 55), (80, 55)], light(STEEL, 0.5), 1.5)


def engine(d, p):
    poly(d, [(16, 42), (84, 42), (84, 90), (16, 90)], p)
    for i in range(4):
        x = 20 + i * 16
        poly(d, [(x, 22), (x + 12, 22), (x + 12, 42), (x, 42)], STEEL)
        line(d, [(x + 2, 28), (x + 10, 28)], shade(STEEL, 0.4), 1)
        line(d, [(x + 2, 34), (x + 10, 34)], shade(STEEL, 0.4), 1)
    ellipse(d, (70, 50, 104, 84), shade(STEEL, 0.2))
    for k in range(6):
        a = k * math.pi / 3
        line(d, [(87, 67), (87 + 14 * math.cos(a), 67 + 14 * math.sin(a))], DARK, 2)
    line(d, [(22, 60), (62, 60)], shade(p, 0.4), 2)
    line(d, [(22, 74), (62, 74)], shade(p, 0.4), 2)


def shells(d, p):
    for ox in (26, 56):
        poly(d, [(ox, 50), (ox + 22, 50), (ox + 22, 94), (ox, 94)], (196, 150, 60))
        poly(d, [(ox, 50), (ox + 11, 16), (ox + 22, 50)], p)
        poly(d, [(ox - 2, 92), (ox + 24, 92), (ox + 24, 98), (ox - 2, 98)], (160, 116, 40))
        line(d, [(ox + 5, 56), (ox + 5, 88)], (236, 200, 120), 2)


def fire_control(d, p):
    poly(d, [(14, 26), (98, 26), (98, 90), (14, 90)], p)
    poly(d, [(22, 34), (66, 34), (66, 72), (22, 72)], (20, 40, 30), outline=STEEL)
    line(d, [(24, 60), (34, 48), (44, 56), (54, 40), (64, 46)], (90, 240, 140), 2)
    line(d, [(44, 34), (44, 72)], (50, 110, 70), 1)
    line(d, [(22, 53), (66, 53)], (50, 110, 70), 1)
    ellipse(d, (72, 36, 92, 56), STEEL)
    line(d, [(82, 46), (88, 40)], DARK, 2)
    for x in (74, 84):
        ellipse(d, (x, 64, x + 8, 72), (200, 60, 50), width=1)
    poly(d, [(22, 78), (90, 78), (90, 84), (22, 84)], shade(p, 0.35), width=1)


def suspension(d, p):
    ellipse(d, (14, 40, 70, 96), shade(STEEL, 0.45))
    ellipse(d, (24, 50, 60, 86), STEEL)
    ellipse(d, (36, 62, 48, 74), DARK)
    poly(d, [(46, 60), (96, 30), (102, 38), (52, 72)], p)
    for k in range(5):
        y = 18 + k * 8
        line(d, [(74, y), (94, y + 4)], light(p, 0.3), 3)


def sight(d, p):
    poly(d, [(14, 46), (82, 46), (82, 66), (14, 66)], p)
    ellipse(d, (76, 34, 104, 78), shade(STEEL, 0.2))
    ellipse(d, (82, 40, 98, 72), (60, 150, 200))
    line(d, [(90, 42), (90, 70)], DARK, 1)
    line(d, [(84, 56), (96, 56)], DARK, 1)
    poly(d, [(30, 66), (42, 66), (46, 86), (26, 86)], shade(p, 0.3))
    poly(d, [(8, 44), (16, 44), (16, 68), (8, 68)], STEEL)


def tracks(d, p):
    d.rounded_rectangle((10 * S, 34 * S, 102 * S, 86 * S), 26 * S, fill=(50, 52, 50, 255), outline=DARK + (255,),
                        width=2 * S)
    for x in range(16, 100, 10):
        line(d, [(x, 35), (x, 40)], STEEL, 2)
        line(d, [(x, 80), (x, 85)], STEEL, 2)
    for x in (30, 56, 82):
        ellipse(d, (x - 12, 48, x + 12, 72), p)
        ellipse(d, (x - 4, 56, x + 4, 64), STEEL, width=1)


SLOT_DRAW = {1: armour, 2: gun, 3: engine, 4: shells, 5: fire_control, 6: suspension, 7: sight, 8: tracks}


def emblem(d, kind):
    c = KIND_MARK[kind]
    ox, oy = 92, 92
    if kind == 1:  # a star
        pts = []
        for k in range(10):
            r = 10 if k % 2 == 0 else 4.5
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((ox + r * math.cos(a), oy + r * math.sin(a)))
        poly(d, pts, c, width=1)
    elif kind == 2:  # a triangle
        poly(d, [(ox, oy - 10), (ox + 10, oy + 8), (ox - 10, oy + 8)], c, width=1)
    elif kind == 3:  # a square
        poly(d, [(ox - 8, oy - 8), (ox + 8, oy - 8), (ox + 8, oy + 8), (ox - 8, oy + 8)], c, width=1)
    else:  # a rocket
        poly(d, [(ox, oy - 12), (ox + 5, oy - 2), (ox + 5, oy + 8), (ox - 5, oy + 8), (ox - 5, oy - 2)], c, width=1)
        poly(d, [(ox - 5, oy + 2), (ox - 10, oy + 10), (ox - 5, oy + 8)], c, width=1)
        poly(d, [(ox + 5, oy + 2), (ox + 10, oy + 10), (ox + 5, oy + 8)], c, width=1)


def part_image(kind, slot):
    img = canvas(ICON, ICON)
    d = ImageDraw.Draw(img)
    SLOT_DRAW[slot](d, KIND_PAINT[kind])
    emblem(d, kind)
    return img


def shard_mask(seed):
    """A jagged shard covering most of the box, different for each seed."""
    m = Image.new("L", (ICON * S, ICON * S), 0)
    pts = []
    for k in range(9):
        a = k * 2 * math.pi / 9 + seed * 0.37
        r = 46 + ((seed * 7 + k * 13) % 11)
        pts.append(((56 + r * math.cos(a)) * S, (56 + r * math.sin(a)) * S))
    ImageDraw.Draw(m).polygon(pts, fill=255)
    return m


def fragment_image(kind, slot):
    whole = part_image(kind, slot)
    img = canvas(ICON, ICON)
    img.paste(whole, (0, 0), shard_mask(kind * 8 + slot))
    d = ImageDraw.Draw(img)
    # the crack through the piece
    line(d, [(30, 16), (44, 40), (38, 58), (58, 78), (52, 100)], (250, 250, 240), 2)
    line(d, [(44, 40), (62, 36)], (250, 250, 240), 1.5)
    return img


def silhouette(img, colour):
    alpha = img.getchannel("A")
    flat = Image.new("RGBA", img.size, colour + (255,))
    flat.putalpha(alpha.point(lambda a: a * 150 // 255))
    return flat


def parts():
    for kind in range(1, 5):
        for slot in range(1, 9):
            save(part_image(kind, slot), f"{ACC}warehouse/complete_peace/icon_tank{kind}accessory_{slot}.png")
            save(fragment_image(kind, slot), f"{ACC}warehouse/chip/icon_tank{kind}accessory_{slot}.png")
    # the empty slots: the tank's part as a shadow on a dark plate
    for slot in range(1, 9):
        img = canvas(ICON, ICON)
        plate(img, (2, 2, ICON - 3, ICON - 3), 14, (52, 56, 58), (30, 33, 35), rim=(90, 96, 98), rim_w=2)
        img.alpha_composite(silhouette(part_image(1, slot), (120, 128, 130)))
        save(img, f"{ACC}accessory/btn_accessoryShadow_{slot}.png")
    # the universal fragment: a glowing shard with a star
    img = canvas(ICON, ICON)
    glow = canvas(ICON, ICON)
    ImageDraw.Draw(glow).ellipse((10 * S, 10 * S, 102 * S, 102 * S), fill=(255, 220, 120, 90))
    img.alpha_composite(glow)
    inner = canvas(ICON, ICON)
    d = ImageDraw.Draw(inner)
    poly(d, [(56, 8), (96, 32), (96, 80), (56, 104), (16, 80), (16, 32)], (214, 150, 50), outline=(120, 70, 10))
    poly(d, [(56, 20), (86, 38), (86, 74), (56, 92), (26, 74), (26, 38)], (250, 200, 90), outline=(170, 110, 30))
    pts = []
    for k in range(10):
        r = 24 if k % 2 == 0 else 10
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((56 + r * math.cos(a), 56 + r * math.sin(a)))
    poly(d, pts, (255, 250, 220), outline=(170, 110, 30))
    img.alpha_composite(inner)
    save(img, f"{ACC}warehouse/chip/icon_universal_chip.png")


# --- materials and stones -------------------------------------------------------------

def blueprint(d, badge=False):
    poly(d, [(14, 24), (92, 24), (92, 90), (14, 90)], (40, 90, 170), outline=(200, 220, 250))
    for x in range(24, 92, 12):
        line(d, [(x, 26), (x, 88)], (80, 130, 210), 1)
    for y in range(34, 90, 12):
        line(d, [(16, y), (90, y)], (80, 130, 210), 1)
    line(d, [(28, 76), (28, 40), (60, 40), (76, 56), (76, 76), (28, 76)], (230, 240, 255), 2)
    ellipse(d, (40, 52, 56, 68), (40, 90, 170), outline=(230, 240, 255))
    ellipse(d, (86, 18, 102, 96), (220, 226, 236))
    if badge:
        ellipse(d, (58, 58, 104, 104), (60, 170, 80), outline=(20, 80, 30))
        line(d, [(70, 82), (80, 92), (94, 70)], (255, 255, 255), 4)


def minerals(d):
    for pts, c in ((((20, 70), (40, 44), (62, 50), (66, 84), (30, 92)), (128, 118, 108)),
                   (((50, 60), (76, 34), (98, 52), (94, 86), (62, 90)), (150, 140, 124)),
                   (((34, 56), (48, 30), (66, 42), (58, 64)), (110, 100, 92))):
        poly(d, list(pts), c)
    for x, y in ((46, 62), (80, 56), (72, 76), (36, 80)):
        poly(d, [(x, y - 6), (x + 5, y), (x, y + 6), (x - 5, y)], (90, 220, 240), outline=(20, 90, 120), width=1)


def drill(d):
    poly(d, [(18, 40), (64, 40), (64, 74), (18, 74)], (220, 160, 40))
    poly(d, [(30, 74), (46, 74), (50, 100), (26, 100)], (60, 62, 60))
    poly(d, [(64, 48), (74, 48), (74, 66), (64, 66)], STEEL)
    poly(d, [(74, 50), (104, 57), (74, 64)], (200, 206, 210))
    for x in (80, 88, 96):
        line(d, [(x, 52), (x - 2, 62)], DARK, 1.5)
    line(d, [(24, 48), (56, 48)], (255, 220, 120), 2)
    ellipse(d, (24, 56, 34, 66), (200, 40, 30), width=1)


def gear(d, cx, cy, r, colour):
    pts = []
    for k in range(24):
        rr = r if k % 2 == 0 else r * 0.78
        a = k * math.pi / 12
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(d, pts, colour)
    ellipse(d, (cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3), shade(colour, 0.5))


def components(d):
    gear(d, 44, 50, 28, (176, 182, 180))
    poly(d, [(62, 70), (98, 70), (98, 96), (62, 96)], (120, 140, 90))
    for x in (70, 86):
        ellipse(d, (x - 4, 76, x + 4, 84), (210, 190, 90), width=1)
    line(d, [(70, 26), (98, 54)], (200, 200, 196), 5)
    poly(d, [(94, 50), (104, 60), (98, 66), (88, 56)], (140, 144, 140))


def toolbox(d):
    poly(d, [(12, 44), (100, 44), (100, 94), (12, 94)], (196, 46, 36))
    poly(d, [(12, 44), (100, 44), (100, 58), (12, 58)], (226, 80, 60))
    line(d, [(38, 44), (38, 30), (74, 30), (74, 44)], (60, 60, 60), 5)
    poly(d, [(48, 54), (64, 54), (64, 66), (48, 66)], (220, 200, 90), width=1)
    line(d, [(22, 78), (90, 78)], (150, 30, 24), 2)
    line(d, [(84, 20), (104, 36)], STEEL, 5)


def gears(d):
    gear(d, 42, 46, 28, (214, 176, 70))
    gear(d, 76, 76, 22, (190, 196, 194))


MATERIALS = {1: lambda d: blueprint(d), 2: minerals, 3: drill, 4: components, 5: lambda d: blueprint(d, True),
             6: toolbox, 7: gears}


def materials():
    for n, fn in MATERIALS.items():
        img = canvas(ICON, ICON)
        fn(ImageDraw.Draw(img))
        save(img, f"{ACC}warehouse/material/icon_material_{n}.png")


# The crates of the crystal exchange (parts 225 to 236): by crystal colour, large, medium and small.
CRATE_COLOURS = ((70, 210, 110), (70, 210, 110), (240, 200, 60), (230, 70, 60))


def crate(d, colour, size):
    inset = (3 - size) * 10
    x0, y0, x1, y1 = 14 + inset, 30 + inset, 98 - inset, 98 - inset // 2
    wood, dark = (170, 120, 64), (110, 72, 36)
    poly(d, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], wood, outline=dark)
    for y in range(y0 + 10, y1 - 4, 14):
        line(d, [(x0 + 2, y), (x1 - 2, y)], dark, 2)
    poly(d, [(x0, y0), (x1, y0), (x1, y0 + 10), (x0, y0 + 10)], light(wood, 0.2), outline=dark, width=1)
    band = (x0 + x1) // 2
    poly(d, [(band - 8, y0), (band + 8, y0), (band + 8, y1), (band - 8, y1)], colour, outline=shade(colour, 0.5))
    cy = (y0 + y1) // 2
    poly(d, [(band, cy - 12), (band + 10, cy), (band, cy + 12), (band - 10, cy)], light(colour, 0.4),
         outline=shade(colour, 0.6), width=1)


def crates():
    for n in range(1, 13):
        # Offers 1 to 6 are paid in the first crystal, 7 to 9 in the second, 10 to 12 in the third.
        colour = CRATE_COLOURS[0 if n <= 6 else (2 if n <= 9 else 3)]
        img = canvas(ICON, ICON)
        crate(ImageDraw.Draw(img), colour, 3 - (n - 1) % 3)
        save(img, f"{ACC}warehouse/material/icon_crate_{n}.png")


def stones():
    for name, c in (("green", (70, 210, 110)), ("yellow", (240, 200, 60)), ("red", (230, 70, 60))):
        img = canvas(96, 96)
        glow = canvas(96, 96)
        ImageDraw.Draw(glow).ellipse((8 * S, 8 * S, 88 * S, 88 * S), fill=c + (70,))
        img.alpha_composite(glow)
        d = ImageDraw.Draw(img)
        poly(d, [(48, 8), (80, 32), (70, 84), (26, 84), (16, 32)], c, outline=shade(c, 0.6))
        poly(d, [(48, 8), (58, 34), (38, 34)], light(c, 0.45), outline=shade(c, 0.4), width=1)
        poly(d, [(38, 34), (58, 34), (54, 84), (42, 84)], light(c, 0.2), outline=shade(c, 0.4), width=1)
        poly(d, [(16, 32), (38, 34), (26, 84)], shade(c, 0.2), outline=shade(c, 0.4), width=1)
        line(d, [(40, 16), (32, 30)], (255, 255, 255), 2)
        save(img, f"{ACC}warehouse/exchange/icon_accessoryStone_{name}.png")


# --- quality frames ---------------------------------------------------------------------

def frames():
    names = {0: "btn_blueBg", 1: "btn_greenBg", 3: "btn_purpleBg", 4: "btn_orange"}
    for q, name in names.items():
        top, bottom, rim = QUALITY[q if q else 2]
        img = canvas(132, 132)
        plate(img, (2, 2, 129, 129), 16, top, bottom, rim=rim, rim_w=4, gloss=0.18)
        plate(img, (12, 12, 119, 119), 10, shade(top, 0.55), shade(bottom, 0.5))
        save(img, f"{ACC}accessory/{name}.png")
    for q, name in ((1, "green"), (2, "blue"), (3, "purple"), (4, "orange")):
        top, bottom, rim = QUALITY[q]
        img = canvas(132, 132)
        plate(img, (2, 2, 129, 129), 16, top, bottom, rim=rim, rim_w=4)
        plate(img, (12, 12, 119, 119), 10, shade(top, 0.55), shade(bottom, 0.5))
        d = ImageDraw.Draw(img)
        # cut corners mark a piece
        for pts in (((2, 2), (40, 2), (2, 40)), ((129, 129), (91, 129), (129, 91))):
            d.polygon([(x * S, y * S) for x, y in pts], fill=(0, 0, 0, 0))
            line(d, [pts[1], pts[2]], rim, 3)
        save(img, f"{ACC}warehouse/incomplete_peace/icon_fragmentBg_{name}.png")


# --- the upgrade window and the preview ---------------------------------------------------

def panels():
    for name, h in (("plate_part", 250), ("plate_box", 230), ("plate_keep", 96)):
        img = canvas(600, h)
        plate(img, (0, 0, 599, h - 1), 14, (66, 72, 70), (40, 44, 43), rim=(118, 126, 122), rim_w=2)
        plate(img, (8, 8, 591, h - 9), 10, (52, 58, 56), (34, 38, 37))
        if h > 100:
            rivets(img, (0, 0, 599, h - 1), 96)
        save(img, f"{UP}{name}.png")
    img = canvas(112, 112)
    plate(img, (2, 2, 109, 109), 14, (60, 66, 64), (34, 38, 37), rim=(140, 148, 144), rim_w=2)
    save(img, f"{UP}cell_material.png")
    img = canvas(220, 110)
    plate(img, (2, 2, 217, 107), 14, (62, 68, 66), (36, 40, 39), rim=(150, 130, 80), rim_w=2)
    plate(img, (10, 12, 94, 98), 10, (40, 44, 43), (28, 30, 30))
    save(img, f"{UP}cell_get.png")
    img = canvas(120, 56)
    plate(img, (1, 1, 118, 54), 10, (20, 24, 24), (32, 36, 36), rim=(120, 128, 124), rim_w=2)
    save(img, f"{UP}field_count.png")


def buttons():
    for name, top, bottom, rim in (("", (92, 160, 70), (44, 96, 30), (170, 230, 140)),
                                   ("Press", (64, 120, 48), (30, 70, 20), (130, 190, 110))):
        img = canvas(240, 84)
        plate(img, (2, 2, 237, 81), 18, top, bottom, rim=rim, rim_w=3, gloss=0.25)
        save(img, f"{UP}btn_action{name}.png")
        for sign in ("plus", "minus"):
            img = canvas(64, 64)
            plate(img, (2, 2, 61, 61), 14, mix(top, (200, 150, 50), 0.6), mix(bottom, (120, 80, 20), 0.6),
                  rim=mix(rim, (255, 220, 120), 0.6), rim_w=2, gloss=0.2)
            d = ImageDraw.Draw(img)
            line(d, [(18, 32), (46, 32)], (255, 255, 255), 7)
            if sign == "plus":
                line(d, [(32, 18), (32, 46)], (255, 255, 255), 7)
            save(img, f"{UP}btn_{sign}{name}.png")


def main():
    parts()
    materials()
    crates()
    stones()
    frames()
    panels()
    buttons()


if __name__ == "__main__":
    main()
