#!/usr/bin/python3
"""Draws the pictures of the march rows and the march details (PNG).

  /usr/bin/python3 scripts/make_march_pictures.py

The three state flags of a march row (attack, occupy, return), the speed-up
and recall buttons with their pressed looks, the two progress bars (going and
coming home), the row plate, the bar's sunken track and the empty-list button
of the march list, and the status plate of the detail windows. Drawn with the
helpers of make_troops_pictures.py at twice the size and scaled down; nothing
is random, so the files are the same every run.
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Shapes, metal, plates and the palette saver of the troops window's pictures.
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, INK, canvas, darker, inner_shadow, lighter, m_ellipse, m_line, m_or, m_poly, m_rect, m_sub,
    metal, metal_stops, paint, plate, rivet, save, soft, tint)

FLAGS = "res/pic/common/icon/battle"
SPEED = "res/pic/common/btn/build_upgrade"
RECALL = "res/pic/common/btn/battle"
BARS = "res/pic/common/progressbar"
MARCH = "res/pic/troops/march"

RED = (196, 54, 40)
GREEN = (70, 160, 70)
BLUE = (56, 120, 196)
ORANGE = (214, 120, 36)
STEEL = (120, 130, 136)


# --- state flags (64 x 64) -------------------------------------------------------------

def disc(img, n, colour):
    """The round badge every flag sits on."""
    metal(img, m_ellipse(img, (2, 2, n - 2, n - 2)), metal_stops(STEEL), ow=0.8)
    face = m_ellipse(img, (6, 6, n - 6, n - 6))
    paint(img, face, lighter(colour, 0.3), darker(colour, 0.45), outline=darker(colour, 0.7), ow=0.6, ball=True)
    inner_shadow(img, face, 2.0, 110)


def sword(img, angle, cx, cy, length):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    tip = (cx + ux * length / 2, cy + uy * length / 2)
    hilt = (cx - ux * length * 0.22, cy - uy * length * 0.22)
    w = 3.2
    blade = m_poly(img, [(hilt[0] + px * w, hilt[1] + py * w), (tip[0] - ux * 6 + px * w, tip[1] - uy * 6 + py * w),
                         tip, (tip[0] - ux * 6 - px * w, tip[1] - uy * 6 - py * w), (hilt[0] - px * w, hilt[1] - py * w)])
    metal(img, blade, metal_stops((214, 220, 224)), ow=0.6)
    guard = m_line(img, [(hilt[0] + px * 8, hilt[1] + py * 8), (hilt[0] - px * 8, hilt[1] - py * 8)], 3.4)
    paint(img, guard, lighter(GOLD, 0.2), GOLD_DARK, ow=0.5)
    end = (cx - ux * length / 2, cy - uy * length / 2)
    grip = m_line(img, [hilt, end], 3.6)
    paint(img, grip, (120, 80, 50), (60, 36, 20), ow=0.5)


def icon_attack():
    n = 64
    img = canvas(n, n)
    disc(img, n, RED)
    sword(img, -45, 32, 32, 40)
    sword(img, -135, 32, 32, 40)
    save(img, f"{FLAGS}/icon_attack.png")


def icon_occupy():
    n = 64
    img = canvas(n, n)
    disc(img, n, GREEN)
    pole = m_rect(img, (20, 14, 24, 52), 1.5)
    metal(img, pole, metal_stops((200, 200, 200)), ow=0.5)
    cloth = m_poly(img, [(24, 15), (48, 20), (42, 27), (48, 34), (24, 34)])
    paint(img, cloth, lighter(RED, 0.35), darker(RED, 0.3), ow=0.7)
    base = m_ellipse(img, (14, 48, 30, 54))
    paint(img, base, (150, 150, 150), (70, 70, 70), ow=0.5)
    save(img, f"{FLAGS}/icon_occupy.png")


def u_turn(img, cx, cy, r, colour, width=6.0):
    """A curved arrow turning back to the left, for the way home."""
    arc = m_line(img, [(cx - r * 0.6, cy + r)] + [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
                                              for a in range(90, -91, -6)] + [(cx - r * 0.2, cy - r)], width)
    head = m_poly(img, [(cx - r * 0.2 - 10, cy - r), (cx - r * 0.2 + 2, cy - r - 9), (cx - r * 0.2 + 2, cy - r + 9)])
    paint(img, m_or(arc, head), lighter(colour, 0.4), darker(colour, 0.2), ow=0.8)


def icon_return():
    n = 64
    img = canvas(n, n)
    disc(img, n, BLUE)
    u_turn(img, 32, 33, 13, (240, 240, 240))
    save(img, f"{FLAGS}/icon_return.png")


# --- row buttons (120 x 56) ------------------------------------------------------------

def button(rel, colour, symbol, pressed):
    w, h = 120, 56
    img = canvas(w, h)
    body = m_rect(img, (2, 2, w - 2, h - 2), 12)
    metal(img, body, metal_stops(darker(GOLD, 0.2)), ow=1.0)
    face = m_rect(img, (6, 6, w - 6, h - 6), 9)
    top, bottom = (darker(colour, 0.25), lighter(colour, 0.1)) if pressed else (lighter(colour, 0.3), darker(colour, 0.3))
    paint(img, face, top, bottom, outline=darker(colour, 0.6), ow=0.5, slant=0.1)
    if not pressed:
        tint(img, soft(m_rect(img, (12, 8, w - 12, 24), 6), 1.5), (255, 255, 255), 70)
    else:
        inner_shadow(img, face, 2.5, 130)
    symbol(img, w / 2, h / 2 + (1 if pressed else 0))
    save(img, rel)


def chevrons(img, cx, cy):
    """Two arrow heads pointing forward: faster."""
    shapes = []
    for dx in (-12, 4):
        x = cx + dx
        shapes.append(m_poly(img, [(x - 4, cy - 14), (x + 10, cy), (x - 4, cy + 14), (x - 10, cy + 14), (x + 4, cy),
                                   (x - 10, cy - 14)]))
    paint(img, m_or(*shapes), (255, 252, 230), (230, 210, 150), ow=0.8)


def back_arrow(img, cx, cy):
    shaft = m_rect(img, (cx - 6, cy - 5, cx + 18, cy + 5), 2)
    head = m_poly(img, [(cx - 20, cy), (cx - 4, cy - 14), (cx - 4, cy + 14)])
    paint(img, m_or(shaft, head), (255, 252, 230), (230, 210, 150), ow=0.8)


def buttons():
    for pressed, suffix in ((False, ""), (True, "Press")):
        button(f"{SPEED}/btn_speed{suffix}.png", GREEN, chevrons, pressed)
        button(f"{RECALL}/btn_return{suffix}.png", ORANGE, back_arrow, pressed)


# --- bars and plates --------------------------------------------------------------------

def bar(rel, colour):
    w, h = 320, 22
    img = canvas(w, h)
    body = m_rect(img, (0, 0, w, h), 6)
    paint(img, body, lighter(colour, 0.35), darker(colour, 0.35), outline=None, slant=0.0)
    tint(img, soft(m_rect(img, (4, 2, w - 4, 8), 3), 1.0), (255, 255, 255), 90)
    for x in range(18, w, 26):
        tint(img, m_line(img, [(x, h - 2), (x + 10, 2)], 3), (255, 255, 255), 28)
    save(img, rel)


def bar_track():
    w, h = 330, 30
    img = canvas(w, h)
    body = m_rect(img, (0, 0, w, h), 8)
    metal(img, body, metal_stops((90, 96, 100)), ow=0.8)
    well = m_rect(img, (4, 4, w - 4, h - 4), 6)
    paint(img, well, (26, 28, 30), (44, 48, 50), outline=None)
    inner_shadow(img, well, 2.0, 160)
    save(img, f"{MARCH}/bar_track.png")


def dark_plate(w, h, radius, top, bottom, rim, gloss, well=None, well_colours=((30, 34, 34), (50, 56, 56)),
               rivet_inset=None):
    """A steel plate with an optional sunken well and rivets in its corners."""
    img = canvas(w, h)
    plate(img, (1, 1, w - 1, h - 1), radius, top, bottom, rim=rim, rim_w=2, gloss=gloss)
    if well:
        m = m_rect(img, well[:4], well[4])
        paint(img, m, well_colours[0], well_colours[1], outline=None)
        inner_shadow(img, m, 2.0, 150)
    if rivet_inset:
        k = rivet_inset
        for x, y in ((k, k), (w - k, k), (k, h - k), (w - k, h - k)):
            rivet(img, x, y)
    return img


def row_plate():
    w, h = 580, 140
    img = dark_plate(w, h, 14, (74, 82, 80), (38, 42, 42), (20, 22, 22), 0.25, well=(14, 18, 106, h - 18, 12),
                     rivet_inset=10)
    save(img, f"{MARCH}/row_plate.png")


def empty_button():
    w, h = 440, 120
    img = canvas(w, h)
    plate(img, (1, 1, w - 1, h - 1), 18, (86, 110, 92), (40, 58, 46), rim=(18, 24, 20), rim_w=2, gloss=0.3)
    # a small globe on the left: where the button leads
    globe = m_ellipse(img, (22, 22, 98, 98))
    paint(img, globe, lighter(BLUE, 0.35), darker(BLUE, 0.35), ow=1.0, ball=True)
    land = m_or(m_poly(img, [(40, 40), (62, 34), (70, 50), (56, 62), (44, 56)]),
                m_poly(img, [(58, 70), (80, 64), (86, 80), (68, 90)]))
    paint(img, m_sub(land, m_sub(land, globe)), (130, 190, 100), (70, 120, 60), outline=None)
    for r in (20, 38):
        tint(img, m_sub(m_ellipse(img, (60 - r, 24, 60 + r, 96)), m_ellipse(img, (61 - r, 25, 59 + r, 95))),
             (255, 255, 255), 60)
    save(img, f"{MARCH}/btn_empty.png")


def status_plate():
    w, h = 600, 150
    img = dark_plate(w, h, 16, (70, 78, 76), (34, 38, 38), (18, 20, 20), 0.25, rivet_inset=12)
    tint(img, m_rect(img, (20, h / 2 - 1, w - 20, h / 2 + 1)), INK, 160)
    save(img, f"{MARCH}/status_plate.png")


def slot_frame():
    w, h = 170, 150
    img = dark_plate(w, h, 12, (60, 66, 64), (30, 34, 34), (16, 18, 18), 0.2, well=(14, 12, w - 14, h - 30, 10),
                     well_colours=((24, 26, 26), (40, 44, 44)))
    save(img, f"{MARCH}/slot_frame.png")


def main():
    icon_attack()
    icon_occupy()
    icon_return()
    buttons()
    bar(f"{BARS}/bar_building_01.png", GREEN)
    bar(f"{BARS}/bar_building_02.png", BLUE)
    bar_track()
    row_plate()
    empty_button()
    status_plate()
    slot_frame()


if __name__ == "__main__":
    main()
