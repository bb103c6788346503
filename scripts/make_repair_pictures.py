#!/usr/bin/python3
"""Draws the pictures of the troops window's repair tab (PNG).

  /usr/bin/python3 scripts/make_repair_pictures.py

The repair-all panel, the wrench emblem, the row plate of a damaged stack and
the gold and crystal price buttons in two sizes (the large pair on the panel,
the small pair on each row), with the coin and crystal item icons set into
them. Drawn with the helpers of make_troops_pictures.py at twice the size and
scaled down; random texture uses fixed seeds, so the files are the same every
run.
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Shapes, metal, brushed steel, rivets and the palette saver of the troops window's pictures.
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, GOLD_LIGHT, INK, ROOT, S, brushed, canvas, darker, inner_shadow, lighter, line, m_above,
    m_and, m_ellipse, m_line, m_or, m_poly, m_rect, m_sub, metal, metal_stops, paint, palette, plate, rivet, ring,
    save, soft, tint)

REPAIR = "res/pic/troops/repair"
COIN = "res/pic/common/item/icon_item85.png"
CRYSTAL = "res/pic/common/item/icon_item91.png"
HAZARD = (236, 176, 40)


def save_with_icon(img, rel, icon, box):
    """Scales the drawing down, sets the item icon into `box` (final pixels) and stores it."""
    w, h = img.size
    small = img.resize((w // S, h // S), Image.LANCZOS)
    pic = Image.open(os.path.join(ROOT, icon)).convert("RGBA")
    x0, y0, x1, y1 = box
    pic = pic.resize((x1 - x0, y1 - y0), Image.LANCZOS)
    shadow = Image.new("RGBA", pic.size, (0, 0, 0, 0))
    shadow.putalpha(pic.getchannel("A").point(lambda v: v * 110 // 255))
    small.alpha_composite(shadow, (x0 + 1, y0 + 2))
    small.alpha_composite(pic, (x0, y0))
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    palette(small, 256).save(path, "PNG", optimize=True)


# --- the wrench -----------------------------------------------------------------------

def wrench_mask(img, cx, cy, length, width, angle):
    """An open-ended wrench centred at (cx, cy), its handle along `angle` degrees."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    half = length / 2
    hw = width / 2
    handle = m_poly(img, [(cx - ux * half * 0.62 + px * hw, cy - uy * half * 0.62 + py * hw),
                          (cx + ux * half * 0.62 + px * hw, cy + uy * half * 0.62 + py * hw),
                          (cx + ux * half * 0.62 - px * hw, cy + uy * half * 0.62 - py * hw),
                          (cx - ux * half * 0.62 - px * hw, cy - uy * half * 0.62 - py * hw)])
    heads = []
    for sign in (1, -1):
        hx, hy = cx + ux * half * 0.7 * sign, cy + uy * half * 0.7 * sign
        r = width * 1.25
        head = m_ellipse(img, (hx - r, hy - r, hx + r, hy + r))
        # the jaw: a slot cut into the end, opening away from the handle
        jx, jy = hx + ux * r * 0.55 * sign, hy + uy * r * 0.55 * sign
        jw = width * 0.55
        jaw = m_poly(img, [(jx - ux * r * sign + px * jw, jy - uy * r * sign + py * jw),
                           (jx + ux * r * sign + px * jw, jy + uy * r * sign + py * jw),
                           (jx + ux * r * sign - px * jw, jy + uy * r * sign - py * jw),
                           (jx - ux * r * sign - px * jw, jy - uy * r * sign - py * jw)])
        heads.append(m_sub(head, jaw))
    return m_or(handle, *heads)


def gear_mask(img, cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4) - math.pi / 2
        r = r_out if k % 4 in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return m_sub(m_poly(img, pts), m_ellipse(img, (cx - hole, cy - hole, cx + hole, cy + hole)))


def wrench_on_gear(img, cx, cy, k):
    """The emblem's picture: a steel gear with a golden wrench across it, `k` times 100 units."""
    gear = gear_mask(img, cx, cy, 34 * k, 27 * k, 10, 10 * k)
    tint(img, soft(gear, 2 * k), (0, 0, 0), 150)
    metal(img, gear, metal_stops((150, 156, 162)), ow=0.8)
    inner_shadow(img, gear, 1.6 * k, 90)
    hub = m_sub(m_ellipse(img, (cx - 14 * k, cy - 14 * k, cx + 14 * k, cy + 14 * k)),
                m_ellipse(img, (cx - 10 * k, cy - 10 * k, cx + 10 * k, cy + 10 * k)))
    metal(img, hub, metal_stops((112, 118, 124)), ow=0.5)
    w = wrench_mask(img, cx, cy, 86 * k, 11 * k, -45)
    tint(img, soft(w, 2.2 * k), (0, 0, 0), 170)
    metal(img, w, metal_stops(GOLD), outline=(52, 34, 8), ow=0.9, slant=0.6)
    a = math.radians(-45)
    ux, uy = math.cos(a), math.sin(a)
    for t in (-0.25, 0.0, 0.25):
        x, y = cx + ux * 86 * k * t, cy + uy * 86 * k * t
        line(img, [(x - uy * 3 * k, y + ux * 3 * k), (x + uy * 3 * k, y - ux * 3 * k)], GOLD_DARK, 1.0 * k, 200)
    tint(img, m_and(m_line(img, [(cx - 26 * k, cy + 22 * k), (cx + 22 * k, cy - 26 * k)], 2.4 * k), w),
         GOLD_LIGHT, 150)


def wrench_emblem():
    n = 112
    img = canvas(n, n)
    c = n / 2
    r0 = c - 2
    tint(img, soft(m_ellipse(img, (2, 4, n - 2, n)), 2), (0, 0, 0), 140)
    metal(img, m_ellipse(img, (c - r0, c - r0, c + r0, c + r0)), metal_stops((200, 170, 100)), ow=0.9)
    r1 = r0 - 7
    face = m_ellipse(img, (c - r1, c - r1, c + r1, c + r1))
    paint(img, face, (62, 74, 84), (24, 30, 36), outline=(10, 12, 14), ow=0.6, ball=True)
    inner_shadow(img, face, 4, 150)
    # hazard ticks around the face
    for k in range(12):
        a = 2 * math.pi * k / 12
        x0, y0 = c + (r1 - 2) * math.cos(a), c + (r1 - 2) * math.sin(a)
        x1, y1 = c + (r1 - 7) * math.cos(a), c + (r1 - 7) * math.sin(a)
        line(img, [(x0, y0), (x1, y1)], HAZARD, 1.6, 180)
    wrench_on_gear(img, c, c, 0.9)
    tint(img, soft(m_ellipse(img, (c - r1 * 0.7, c - r1 * 0.95, c + r1 * 0.7, c - r1 * 0.1)), 3), (255, 255, 255),
         40)
    save(img, f"{REPAIR}/wrench.png")


# --- the panel and the row ----------------------------------------------------------------

def hazard_strip(img, box):
    """Yellow and black warning stripes in a box."""
    x0, y0, x1, y1 = box
    area = m_rect(img, box, 2)
    tint(img, area, (26, 24, 20))
    stripes = []
    x = x0 - (y1 - y0)
    while x < x1:
        stripes.append(m_poly(img, [(x, y1), (x + 7, y1), (x + 7 + (y1 - y0), y0), (x + (y1 - y0), y0)]))
        x += 14
    tint(img, m_and(m_or(*stripes), area), HAZARD, 230)
    tint(img, m_and(m_above(img, y0 + (y1 - y0) * 0.4), area), (255, 255, 255), 30)


def brushed_plate(w, h, radius, top, bottom, rim, seed, lip, lip_alpha):
    """A steel plate with a rim, brushed, its upper edge catching the light down to `lip`."""
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), radius, top, bottom, rim=rim, rim_w=2)
    body = m_rect(img, (2, 2, w - 2, h - 2), radius - 2)
    brushed(img, body, seed, alpha=14)
    edge = m_sub(body, m_rect(img, (4, 4, w - 4, h - 4), radius - 3))
    tint(img, m_and(edge, m_above(img, lip)), (216, 224, 226), lip_alpha)
    return img


def recess(img, mask, light, dark, depth, alpha, outline=None):
    """A dark seat sunk into the plate."""
    paint(img, mask, light, dark, outline=outline, ow=0.6, slant=0.0)
    inner_shadow(img, mask, depth, alpha)


def panel_all():
    w, h = 600, 170
    img = brushed_plate(w, h, 14, (66, 74, 82), (34, 40, 46), (128, 136, 140), 41, 40, 60)
    # the emblem's seat on the left, in a brass ring
    seat = m_ellipse(img, (18, 25, 138, 145))
    metal(img, m_sub(m_ellipse(img, (14, 21, 142, 149)), seat), metal_stops((150, 140, 110)), ow=0.6)
    recess(img, seat, (20, 24, 28), (40, 46, 52), 4, 170)
    # the title band with its gold line, and the buttons' recess
    recess(img, m_rect(img, (150, 14, w - 18, 50), 8), (40, 46, 54), (22, 26, 30), 2.5, 130, outline=(12, 14, 16))
    line(img, [(152, 52), (w - 20, 52)], GOLD_DARK, 1.6)
    line(img, [(152, 51.4), (w - 20, 51.4)], GOLD, 0.7, 220)
    recess(img, m_rect(img, (152, 66, w - 18, 156), 12), (18, 22, 26), (34, 40, 44), 4, 160)
    hazard_strip(img, (w - 96, 20, w - 26, 44))
    for x, y in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        rivet(img, x, y, r=2.8)
    save(img, f"{REPAIR}/panel_all.png")


def row_plate():
    w, h = 600, 136
    img = brushed_plate(w, h, 12, (60, 66, 66), (38, 42, 42), (104, 112, 108), 29, 34, 50)
    # the unit's well on the left, in a brass frame, with scorch marks of the damage
    well = m_rect(img, (14, 10, 142, 126), 10)
    metal(img, m_sub(m_rect(img, (11, 7, 145, 129), 12), well), metal_stops((160, 140, 96)), ow=0.6)
    recess(img, well, (30, 36, 40), (46, 54, 58), 4, 160)
    for cx, cy, r in ((40, 104, 18), (118, 30, 14), (100, 110, 10)):
        tint(img, m_and(soft(m_ellipse(img, (cx - r, cy - r, cx + r, cy + r)), 6), well), (0, 0, 0), 90)
    # the damage mark under the name, and the buttons' recess on the right
    hazard_strip(img, (158, 66, 218, 72))
    recess(img, m_rect(img, (424, 6, w - 8, h - 6), 12), (22, 26, 28), (36, 40, 42), 3, 150)
    for x, y in ((w - 12, 12), (w - 12, h - 12), (410, 12), (410, h - 12)):
        rivet(img, x, y, r=2.2)
    save(img, f"{REPAIR}/row_plate.png")


# --- the price buttons ------------------------------------------------------------------

def price_button(w, h, face, rim):
    """A pill button: a metal rim, a glossy face, a dark round seat on the left for the icon."""
    img = canvas(w, h)
    tint(img, soft(m_rect(img, (2, 4, w - 2, h), h / 2), 1.5), (0, 0, 0), 150)
    outer = m_rect(img, (1, 1, w - 1, h - 3), (h - 4) / 2)
    metal(img, outer, metal_stops(rim), outline=INK, ow=0.8)
    k = max(3.0, h * 0.07)
    inner = m_rect(img, (1 + k, 1 + k, w - 1 - k, h - 3 - k), (h - 4) / 2 - k)
    paint(img, inner, lighter(face, 0.3), darker(face, 0.35), outline=darker(face, 0.7), ow=0.5, slant=0.0)
    gloss = m_and(m_rect(img, (1 + k, 1 + k, w - 1 - k, (h - 3) * 0.48), (h - 4) / 2 - k), inner)
    tint(img, soft(gloss, 1.0), (255, 255, 255), 60)
    tint(img, m_and(ring(img, (2 + k, 2 + k, w - 2 - k, h - 4 - k), (3.5 + k, 3.5 + k, w - 3.5 - k, h - 5.5 - k),
                         (h - 6) / 2 - k, (h - 9) / 2 - k), m_above(img, h * 0.45)), (255, 255, 255), 70)
    d = h - 3 - 2 * k - 6
    cy = (h - 3) / 2
    seat = m_ellipse(img, (1 + k + 3, cy - d / 2, 1 + k + 3 + d, cy + d / 2))
    paint(img, seat, darker(face, 0.75), darker(face, 0.45), outline=None, ball=True)
    inner_shadow(img, seat, 2, 150)
    return img, (int(round(1 + k + 3)), int(round(cy - d / 2)), int(round(1 + k + 3 + d)), int(round(cy + d / 2)))


def price_buttons():
    for suffix, w, h in (("", 200, 72), ("_small", 150, 54)):
        for name, face, rim, icon in (("btn_gold", (234, 168, 44), GOLD, COIN),
                                      ("btn_crystal", (52, 132, 196), (170, 210, 230), CRYSTAL)):
            img, (x0, y0, x1, y1) = price_button(w, h, face, rim)
            pad = max(1, (x1 - x0) // 12)
            save_with_icon(img, f"{REPAIR}/{name}{suffix}.png", icon, (x0 + pad, y0 + pad, x1 - pad, y1 - pad))


def main():
    wrench_emblem()
    panel_all()
    row_plate()
    price_buttons()


if __name__ == "__main__":
    main()
