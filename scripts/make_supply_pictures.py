#!/usr/bin/python3
"""Draws the pictures of the supply-line window into bundle/res/pic/supply_line/ (PNG).

  /usr/bin/python3 scripts/make_supply_pictures.py

The stage row (a steel plate with a supply road and a convoy of a tank and
two trucks running along it), the header band with a road along its foot, the
lit and dim stars, the padlock of a locked stage, the count plate, and the
attack, reset, sweep, detail and help buttons. Shapes are drawn with the
helpers of make_window_pictures.py at twice the size and scaled down, so
edges are smooth; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates, rivets and stripes of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save, stripes  # noqa: E402
# Polygons, ellipses, lines and the side view of a tank of the research icons.
from make_research_pictures import ellipse, line, poly, tank  # noqa: E402

OUT = "res/pic/supply_line/"
DARK = (24, 28, 28)


def road(img, y0, y1, x0, x1, fade=1.0):
    """A dirt road across the box, with dashes down its middle and verges."""
    d = ImageDraw.Draw(img)
    mud = mix((92, 80, 58), (54, 58, 56), 1 - fade)
    d.rectangle((x0 * S, y0 * S, x1 * S, y1 * S), fill=mud + (255,))
    for y, c in ((y0, (120, 108, 80)), (y1, (40, 36, 30))):
        d.line((x0 * S, y * S, x1 * S, y * S), fill=mix(c, (54, 58, 56), 1 - fade) + (255,), width=2 * S)
    mid = (y0 + y1) / 2
    for x in range(x0 + 6, x1 - 10, 28):
        d.line((x * S, mid * S, (x + 14) * S, mid * S), fill=mix((214, 190, 120), mud, 0.35) + (255,), width=2 * S)


def truck(d, ox, oy, body=(118, 128, 86)):
    """A canvas-covered supply truck seen from the side, driving right."""
    poly(d, [(ox, oy + 6), (ox + 34, oy + 6), (ox + 34, oy + 26), (ox, oy + 26)], body)
    poly(d, [(ox + 2, oy), (ox + 32, oy), (ox + 34, oy + 6), (ox, oy + 6)], mix(body, (255, 255, 255), 0.2))
    for x in (10, 22):
        line(d, [(ox + x, oy + 2), (ox + x, oy + 24)], mix(body, DARK, 0.4), 1)
    poly(d, [(ox + 36, oy + 10), (ox + 46, oy + 10), (ox + 52, oy + 18), (ox + 52, oy + 26), (ox + 36, oy + 26)],
         mix(body, (0, 0, 0), 0.1))
    poly(d, [(ox + 39, oy + 12), (ox + 45, oy + 12), (ox + 49, oy + 18), (ox + 39, oy + 18)], (150, 200, 220), width=1)
    for x in (8, 26, 44):
        ellipse(d, (ox + x - 6, oy + 22, ox + x + 6, oy + 34), (44, 46, 44))
        ellipse(d, (ox + x - 2, oy + 26, ox + x + 2, oy + 30), (150, 154, 146), width=1)


def row_plate():
    w, h = 600, 150
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (70, 76, 72), (44, 48, 46), rim=(110, 118, 112), rim_w=2)
    plate(img, (6, 6, w - 7, h - 7), 9, (58, 64, 60), (38, 42, 40))
    # the supply road under the texts, fading toward the buttons
    road(img, 92, 118, 150, 430)
    d = ImageDraw.Draw(img)
    # a convoy: a tank leading two trucks, small and dim behind the texts
    convoy = canvas(w, h)
    cd = ImageDraw.Draw(convoy)
    truck(cd, 336, 68, (104, 112, 78))
    truck(cd, 284, 68, (112, 104, 74))
    tank(cd, 386, 56)
    convoy.putalpha(convoy.getchannel("A").point(lambda a: a * 150 // 255))
    img.alpha_composite(convoy)
    # the icon well and the button bay
    plate(img, (14, 12, 146, 138), 10, (30, 34, 34), (22, 25, 25), rim=(90, 96, 94), rim_w=2)
    d.line((449 * S, 14 * S, 449 * S, (h - 14) * S), fill=(30, 33, 32, 255), width=2 * S)
    d.line((451 * S, 14 * S, 451 * S, (h - 14) * S), fill=(96, 102, 98, 255), width=S)
    stripes(img, (456, 128, 590, 140), (212, 170, 40, 150), spacing=14, width=5)
    rivets(img, (0, 0, w - 1, h - 1), 146, inset=8)
    save(img, OUT + "row_stage.png")


def header_band():
    w, h = 600, 96
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (92, 78, 48), (56, 46, 28), rim=(200, 168, 96), rim_w=2, gloss=0.12)
    plate(img, (6, 6, w - 7, h - 7), 9, (62, 54, 36), (40, 34, 24))
    # the supply road along the bottom edge, under the texts and buttons
    road(img, 80, 89, 8, w - 9, fade=0.6)
    rivets(img, (0, 0, w - 1, h - 1), 116, colour=(170, 150, 100), inset=8)
    save(img, OUT + "band_header.png")


def star_points(cx, cy, r_out, r_in):
    pts = []
    for k in range(10):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stars():
    n = 40
    for name, fill, rim, shine in (("star_lit", (255, 204, 48), (150, 92, 10), (255, 246, 190)),
                                   ("star_dim", (70, 74, 74), (30, 32, 32), (110, 116, 116))):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        poly(d, star_points(20, 21, 18, 8), fill, outline=rim, width=2)
        poly(d, star_points(20, 19, 9, 4), shine, outline=fill, width=1)
        save(img, OUT + name + ".png")


def padlock():
    w, h = 64, 72
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.arc((16 * S, 6 * S, 48 * S, 40 * S), 180, 360, fill=DARK + (255,), width=10 * S)
    d.arc((18 * S, 8 * S, 46 * S, 38 * S), 180, 360, fill=(176, 184, 186, 255), width=6 * S)
    plate(img, (8, 28, 56, 68), 8, (220, 176, 64), (150, 104, 24), rim=DARK, rim_w=2, gloss=0.3)
    ellipse(d, (28, 40, 36, 48), DARK, width=1)
    poly(d, [(30, 46), (34, 46), (35, 58), (29, 58)], DARK, width=1)
    save(img, OUT + "icon_lock.png")


def count_plate():
    n = 40
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    ellipse(d, (2, 2, n - 2, n - 2), (180, 40, 30), outline=(255, 220, 160), width=2)
    save(img, OUT + "plate_count.png")


def crosshair(d, cx, cy, r, colour):
    ellipse(d, (cx - r, cy - r, cx + r, cy + r), mix(colour, (0, 0, 0), 0.5), outline=colour, width=2)
    for a, b in (((cx, cy - r - 4), (cx, cy - r + 6)), ((cx, cy + r - 6), (cx, cy + r + 4)),
                 ((cx - r - 4, cy), (cx - r + 6, cy)), ((cx + r - 6, cy), (cx + r + 4, cy))):
        line(d, [a, b], colour, 3)


def buttons():
    specs = {
        # name: size, (top, bottom, rim), sign
        "btn_attack": ((140, 60), ((226, 92, 56), (150, 40, 24), (255, 186, 150)), "cross"),
        "btn_reset": ((130, 56), ((96, 160, 220), (36, 86, 150), (180, 220, 255)), "arrows"),
        "btn_sweep": ((130, 56), ((240, 176, 54), (176, 104, 20), (255, 222, 140)), "chevron"),
        "btn_detail": ((112, 44), ((96, 110, 124), (58, 68, 80), (168, 184, 200)), None),
    }
    for name, ((w, h), (top, bottom, rim), sign) in specs.items():
        for suffix, dim in (("", 0.0), ("Press", 0.22)):
            img = canvas(w, h)
            plate(img, (2, 2, w - 3, h - 3), 14, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
                  rim_w=2, gloss=0.25 - dim)
            d = ImageDraw.Draw(img)
            light = mix(rim, (255, 255, 255), 0.4)
            if sign == "cross":
                crosshair(d, 20, h // 2, 9, light)
            elif sign == "arrows":
                d.arc((10 * S, (h // 2 - 10) * S, 30 * S, (h // 2 + 10) * S), 30, 300, fill=light + (255,), width=3 * S)
                poly(d, [(26, h // 2 - 14), (34, h // 2 - 8), (25, h // 2 - 4)], light, outline=light, width=1)
            elif sign == "chevron":
                for k in range(2):
                    x = 12 + k * 9
                    line(d, [(x, h // 2 - 9), (x + 7, h // 2), (x, h // 2 + 9)], light, 3)
            save(img, OUT + name + suffix + ".png")
    n = 56
    for suffix, dim in (("", 0.0), ("Press", 0.22)):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        ellipse(d, (3, 3, n - 3, n - 3), mix((70, 130, 190), (0, 0, 0), dim), outline=(190, 226, 255), width=3)
        ellipse(d, (9, 9, n - 9, n - 9), mix((40, 90, 150), (0, 0, 0), dim), outline=(40, 90, 150), width=1)
        d.arc((19 * S, 14 * S, 37 * S, 32 * S), 200, 20 + 360, fill=(255, 255, 255, 255), width=4 * S)
        line(d, [(32, 28), (28, 33), (28, 37)], (255, 255, 255), 4)
        ellipse(d, (26, 40, 31, 45), (255, 255, 255), outline=(255, 255, 255), width=1)
        save(img, OUT + "btn_help" + suffix + ".png")


def main():
    row_plate()
    header_band()
    stars()
    padlock()
    count_plate()
    buttons()


if __name__ == "__main__":
    main()
