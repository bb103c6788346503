#!/usr/bin/python3
"""Draws the pictures of the science centre's research tab into bundle/res/pic/ (PNG).

  /usr/bin/python3 scripts/make_research_pictures.py

The seventeen technology icons (a badge coloured by kind, with the subject
and its sign: an arrow for more output, a shield for hit points, a crosshair
for attack), the plates of an idle and of a researching row, the research
bar, the row buttons, the detail pop-up's panel and requirement row, and the
prestige icon that pop-up names. Shapes are drawn with the helpers of
make_window_pictures.py at twice the size and scaled down, so edges are
smooth; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing and gradient plates of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save  # noqa: E402

TECH = "res/pic/research_center/technology/"
UI = "res/pic/research_center/ui/"
ICON = 100

# Badge colours by kind: (top, bottom, rim).
OUTPUT = ((96, 150, 70), (46, 86, 36), (186, 226, 150))
ARMOUR = ((70, 118, 170), (32, 60, 104), (160, 200, 240))
ATTACK = ((176, 72, 52), (96, 32, 24), (246, 170, 140))
BASE = ((132, 96, 168), (70, 44, 100), (212, 180, 240))

STEEL = (206, 214, 212)
DARK = (24, 28, 28)


def poly(d, pts, fill, outline=DARK, width=2):
    d.polygon([(x * S, y * S) for x, y in pts], fill=fill + (255,), outline=outline + (255,), width=width * S)


def ellipse(d, box, fill, outline=DARK, width=2):
    x0, y0, x1, y1 = box
    d.ellipse((x0 * S, y0 * S, x1 * S, y1 * S), fill=fill + (255,), outline=outline + (255,), width=width * S)


def line(d, pts, colour, width):
    d.line([(x * S, y * S) for x, y in pts], fill=colour + (255,), width=int(width * S), joint="curve")


def badge(kind):
    img = canvas(ICON, ICON)
    top, bottom, rim = kind
    plate(img, (2, 2, ICON - 3, ICON - 3), 18, top, bottom, rim=rim, rim_w=3, gloss=0.22)
    plate(img, (9, 9, ICON - 10, ICON - 10), 13, mix(top, (0, 0, 0), 0.25), mix(bottom, (0, 0, 0), 0.35))
    return img


# --- subjects (drawn in the upper left two thirds) -------------------------------

def tank(d, ox, oy, barrel=(36, 0), gun_up=False):
    """A tank seen from the side: tracks, hull, turret and barrel."""
    poly(d, [(ox + 2, oy + 30), (ox + 54, oy + 30), (ox + 48, oy + 42), (ox + 8, oy + 42)], (62, 70, 60))
    for k in range(5):
        ellipse(d, (ox + 8 + k * 8, oy + 32, ox + 16 + k * 8, oy + 40), (120, 126, 116), width=1)
    poly(d, [(ox + 4, oy + 20), (ox + 52, oy + 20), (ox + 56, oy + 30), (ox, oy + 30)], (110, 128, 84))
    poly(d, [(ox + 16, oy + 8), (ox + 38, oy + 8), (ox + 42, oy + 20), (ox + 12, oy + 20)], (128, 146, 98))
    if gun_up:
        line(d, [(ox + 36, oy + 12), (ox + 58, oy - 6)], (70, 76, 66), 5)
    else:
        line(d, [(ox + 40, oy + 13), (ox + 40 + barrel[0] * 0.6, oy + 13)], (70, 76, 66), 5)


def spg(d, ox, oy):
    """A self-propelled gun: an open casemate with a long raised gun."""
    poly(d, [(ox + 2, oy + 30), (ox + 54, oy + 30), (ox + 48, oy + 42), (ox + 8, oy + 42)], (62, 70, 60))
    for k in range(5):
        ellipse(d, (ox + 8 + k * 8, oy + 32, ox + 16 + k * 8, oy + 40), (120, 126, 116), width=1)
    poly(d, [(ox + 2, oy + 16), (ox + 40, oy + 16), (ox + 56, oy + 30), (ox, oy + 30)], (150, 130, 84))
    line(d, [(ox + 30, oy + 18), (ox + 58, oy - 4)], (70, 76, 66), 6)


def at_gun(d, ox, oy):
    """A towed anti-tank gun: shield, long barrel, spoked wheel and trail."""
    line(d, [(ox + 24, oy + 30), (ox + 2, oy + 42)], (80, 86, 76), 5)
    poly(d, [(ox + 18, oy + 8), (ox + 34, oy + 4), (ox + 36, oy + 30), (ox + 20, oy + 32)], (124, 138, 104))
    line(d, [(ox + 30, oy + 16), (ox + 60, oy + 12)], (70, 76, 66), 5)
    ellipse(d, (ox + 18, oy + 24, ox + 38, oy + 44), (60, 64, 58))
    ellipse(d, (ox + 24, oy + 30, ox + 32, oy + 38), (150, 154, 146), width=1)


def rocket_truck(d, ox, oy):
    """A rocket launcher: a truck carrying a raised rack of rockets."""
    poly(d, [(ox + 2, oy + 26), (ox + 56, oy + 26), (ox + 56, oy + 34), (ox + 2, oy + 34)], (96, 106, 80))
    poly(d, [(ox + 42, oy + 14), (ox + 54, oy + 14), (ox + 58, oy + 26), (ox + 42, oy + 26)], (122, 134, 100))
    for x in (10, 26, 46):
        ellipse(d, (ox + x - 6, oy + 30, ox + x + 6, oy + 42), (50, 54, 50))
    poly(d, [(ox + 4, oy + 22), (ox + 34, oy + 4), (ox + 40, oy + 12), (ox + 10, oy + 28)], (150, 140, 96))
    for k in range(3):
        line(d, [(ox + 8 + k * 3, oy + 20 + k * 2), (ox + 34 + k * 3, oy + 5 + k * 2)], (220, 80, 50), 2)


def ingot(d, ox, oy, top, side):
    poly(d, [(ox + 4, oy + 26), (ox + 48, oy + 26), (ox + 42, oy + 36), (ox + 10, oy + 36)], side)
    poly(d, [(ox + 12, oy + 12), (ox + 40, oy + 12), (ox + 48, oy + 26), (ox + 4, oy + 26)], top)
    line(d, [(ox + 14, oy + 16), (ox + 32, oy + 16)], (255, 255, 255), 2)


def barrel(d, ox, oy):
    plate_box = (ox + 10, oy + 2, ox + 40, oy + 42)
    ellipse(d, (plate_box[0], plate_box[1], plate_box[2], plate_box[1] + 8), (60, 66, 74))
    poly(d, [(ox + 10, oy + 6), (ox + 40, oy + 6), (ox + 40, oy + 40), (ox + 10, oy + 40)], (36, 42, 50))
    for y in (16, 30):
        line(d, [(ox + 10, oy + y), (ox + 40, oy + y)], (110, 120, 130), 3)
    ellipse(d, (ox + 19, oy + 19, ox + 31, oy + 31), (250, 196, 40), width=1)


def rocks(d, ox, oy):
    poly(d, [(ox + 2, oy + 24), (ox + 18, oy + 8), (ox + 32, oy + 18), (ox + 28, oy + 38), (ox + 6, oy + 40)],
         (120, 104, 96))
    poly(d, [(ox + 22, oy + 30), (ox + 38, oy + 20), (ox + 50, oy + 34), (ox + 40, oy + 44), (ox + 24, oy + 42)],
         (140, 122, 110))
    for x, y in ((14, 22), (24, 30), (38, 34)):
        ellipse(d, (ox + x - 3, oy + y - 3, ox + x + 3, oy + y + 3), (196, 172, 150), width=1)


def crystal(d, ox, oy):
    for pts in (((22, 0), (32, 18), (26, 44), (18, 44), (12, 18)), ((6, 16), (12, 22), (12, 42), (4, 40), (0, 26)),
                ((38, 14), (44, 26), (40, 42), (32, 44), (32, 22))):
        poly(d, [(ox + x, oy + y) for x, y in pts], (90, 200, 240), outline=(20, 90, 140))
        line(d, [(ox + pts[0][0], oy + pts[0][1]), (ox + pts[2][0], oy + pts[2][1])], (210, 246, 255), 2)


def building(d, ox, oy):
    poly(d, [(ox + 4, oy + 18), (ox + 26, oy + 4), (ox + 48, oy + 18), (ox + 48, oy + 42), (ox + 4, oy + 42)],
         (176, 170, 150))
    poly(d, [(ox + 4, oy + 18), (ox + 26, oy + 4), (ox + 48, oy + 18)], (150, 70, 54))
    for x in (12, 30):
        poly(d, [(ox + x, oy + 24), (ox + x + 10, oy + 24), (ox + x + 10, oy + 32), (ox + x, oy + 32)],
             (250, 224, 120), width=1)
    poly(d, [(ox + 21, oy + 32), (ox + 31, oy + 32), (ox + 31, oy + 42), (ox + 21, oy + 42)], (90, 70, 56), width=1)


def crate(d, ox, oy):
    poly(d, [(ox + 4, oy + 10), (ox + 46, oy + 10), (ox + 46, oy + 44), (ox + 4, oy + 44)], (176, 130, 70))
    line(d, [(ox + 4, oy + 10), (ox + 46, oy + 44)], (120, 84, 40), 4)
    line(d, [(ox + 46, oy + 10), (ox + 4, oy + 44)], (120, 84, 40), 4)
    for y in (10, 44):
        line(d, [(ox + 4, oy + y), (ox + 46, oy + y)], (96, 66, 30), 4)


def chevrons(d, ox, oy):
    for k in range(3):
        y = oy + 8 + k * 12
        poly(d, [(ox + 4, y + 10), (ox + 24, y), (ox + 44, y + 10), (ox + 44, y + 18), (ox + 24, y + 8),
                 (ox + 4, y + 18)], (250, 206, 62), outline=(120, 80, 10))
    star = []
    for k in range(10):
        r = 9 if k % 2 == 0 else 4
        a = -math.pi / 2 + k * math.pi / 5
        star.append((ox + 24 + r * math.cos(a), oy - 4 + r * math.sin(a)))
    poly(d, star, (255, 240, 160), outline=(140, 100, 20), width=1)


def wheel(d, ox, oy):
    for k in range(3):
        line(d, [(ox - 2, oy + 14 + k * 10), (ox + 14, oy + 14 + k * 10)], (230, 236, 232), 3)
    ellipse(d, (ox + 14, oy + 6, ox + 50, oy + 42), (50, 54, 52), outline=(200, 206, 204), width=3)
    ellipse(d, (ox + 26, oy + 18, ox + 38, oy + 30), (180, 186, 182), width=1)
    for k in range(6):
        a = k * math.pi / 3
        line(d, [(ox + 32, oy + 24), (ox + 32 + 15 * math.cos(a), oy + 24 + 15 * math.sin(a))], (180, 186, 182), 2)


# --- signs (drawn in the lower right corner) ---------------------------------------

def up_arrow(d):
    poly(d, [(74, 56), (90, 74), (80, 74), (80, 90), (68, 90), (68, 74), (58, 74)], (120, 230, 90),
         outline=(20, 70, 16))


def shield(d):
    poly(d, [(60, 58), (74, 54), (88, 58), (86, 76), (74, 90), (62, 76)], (90, 170, 240), outline=(16, 40, 80))
    line(d, [(74, 62), (74, 82)], (255, 255, 255), 4)
    line(d, [(64, 71), (84, 71)], (255, 255, 255), 4)


def crosshair(d):
    ellipse(d, (58, 56, 90, 88), (250, 90, 60), outline=(90, 16, 10), width=2)
    ellipse(d, (65, 63, 83, 81), (120, 24, 16), outline=(255, 220, 200), width=2)
    for a, b in (((74, 52), (74, 64)), ((74, 80), (74, 92)), ((54, 72), (66, 72)), ((82, 72), (94, 72))):
        line(d, [a, b], (255, 230, 210), 3)


# id: (file, badge, subject, sign)
ICONS = {
    1: ("icon_copper_up", OUTPUT, lambda d: ingot(d, 10, 16, (120, 124, 140), (84, 88, 102)), up_arrow),
    2: ("icon_tank_blood_up", ARMOUR, lambda d: tank(d, 8, 14), shield),
    3: ("icon_tank_attack_up", ATTACK, lambda d: tank(d, 8, 14), crosshair),
    4: ("icon_oil_up", OUTPUT, lambda d: barrel(d, 10, 14), up_arrow),
    5: ("icon_hunter_blood", ARMOUR, lambda d: spg(d, 8, 18), shield),
    6: ("icon_hunter_attack", ATTACK, lambda d: spg(d, 8, 18), crosshair),
    7: ("icon_iron_up", OUTPUT, lambda d: rocks(d, 10, 14), up_arrow),
    8: ("icon_destory_blood", ARMOUR, lambda d: at_gun(d, 8, 14), shield),
    9: ("icon_destory_attack", ATTACK, lambda d: at_gun(d, 8, 14), crosshair),
    10: ("icon_ore_up", OUTPUT, lambda d: ingot(d, 10, 16, (196, 206, 222), (140, 150, 168)), up_arrow),
    11: ("icon_rocket_blood", ARMOUR, lambda d: rocket_truck(d, 8, 16), shield),
    12: ("icon_rocket_attack", ATTACK, lambda d: rocket_truck(d, 8, 16), crosshair),
    13: ("icon_building_up", BASE, lambda d: building(d, 10, 12), up_arrow),
    14: ("icon_crystal_up", OUTPUT, lambda d: crystal(d, 16, 12), up_arrow),
    15: ("icon_storage_up", BASE, lambda d: crate(d, 10, 10), up_arrow),
    16: ("icon_exp_up", BASE, lambda d: chevrons(d, 12, 18), up_arrow),
    17: ("icon_speed_up", BASE, lambda d: wheel(d, 10, 12), up_arrow),
}


def technology_icons():
    for name, kind, subject, sign in ICONS.values():
        img = badge(kind)
        d = ImageDraw.Draw(img)
        subject(d)
        sign(d)
        save(img, TECH + name + ".png")


# --- the research list -------------------------------------------------------------

def rows():
    w, h = 600, 150
    for name, top, bottom, rim, accent in (
        ("row_idle", (66, 72, 70), (44, 48, 47), (106, 114, 110), None),
        ("row_studying", (54, 70, 86), (34, 44, 56), (120, 170, 220), (90, 160, 230)),
    ):
        img = canvas(w, h)
        plate(img, (0, 0, w - 1, h - 1), 12, top, bottom, rim=rim, rim_w=2, gloss=0.08)
        # the icon's recess
        plate(img, (14, 9, 146, 141), 10, (30, 34, 34), (22, 24, 24), rim=(84, 90, 88), rim_w=1)
        if accent:
            plate(img, (4, 12, 9, h - 13), 2, accent, mix(accent, (0, 0, 0), 0.4))
        rivets(img, (0, 0, w - 1, h - 1), 580, colour=(130, 136, 134), inset=9)
        save(img, UI + name + ".png")


def bar():
    img = canvas(300, 30)
    plate(img, (0, 0, 299, 29), 13, (18, 20, 22), (40, 44, 46), rim=(110, 120, 126), rim_w=2)
    save(img, UI + "bar_bg.png")
    img = canvas(292, 22)
    plate(img, (0, 0, 291, 21), 10, (96, 190, 250), (30, 110, 200), gloss=0.3)
    save(img, UI + "bar.png")


def buttons():
    for name, w, h, top, bottom, rim in (
        ("btn_study", 140, 56, (112, 190, 70), (46, 118, 34), (180, 230, 140)),
        ("btn_finish", 140, 56, (240, 176, 54), (176, 104, 20), (255, 222, 140)),
        ("btn_end", 140, 56, (210, 84, 64), (136, 36, 28), (246, 160, 140)),
        ("btn_detail", 112, 44, (96, 120, 140), (54, 70, 86), (170, 196, 220)),
    ):
        for suffix, dim in (("", 0.0), ("Press", 0.22)):
            img = canvas(w, h)
            plate(img, (2, 2, w - 3, h - 3), 12, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
                  rim_w=2, gloss=0.25 - dim)
            save(img, UI + name + suffix + ".png")


# --- the detail pop-up ---------------------------------------------------------------

def detail_panel():
    w, h = 540, 640
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 16, (58, 64, 66), (34, 38, 40), rim=(150, 156, 150), rim_w=3)
    plate(img, (10, 10, w - 11, 56), 10, (120, 96, 52), (74, 56, 28), rim=(196, 164, 96), rim_w=2, gloss=0.2)
    plate(img, (16, 66, w - 17, h - 17), 12, (40, 46, 46), (28, 32, 32), rim=(96, 104, 100), rim_w=2)
    rivets(img, (0, 0, w - 1, h - 1), 130, inset=8)
    save(img, UI + "panel_detail.png")
    img = canvas(480, 60)
    plate(img, (0, 0, 479, 59), 8, (62, 68, 66), (46, 50, 49), rim=(86, 92, 90), rim_w=1)
    save(img, UI + "row_need.png")


def state_marks():
    """The state lamp of a requirement row: lit (met) and dark (short)."""
    n = 40
    for name, inner, outer in (("lamp_on", (120, 236, 96), (30, 110, 24)), ("lamp_off", (110, 60, 56), (50, 24, 22))):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        ellipse(d, (3, 3, n - 4, n - 4), outer, outline=(20, 22, 22), width=2)
        ellipse(d, (9, 9, n - 10, n - 10), inner, outline=outer, width=1)
        ellipse(d, (13, 11, 20, 17), mix(inner, (255, 255, 255), 0.6), outline=mix(inner, (255, 255, 255), 0.6),
                width=1)
        save(img, UI + name + ".png")


def prestige_icon():
    """A laurel of two branches round a star: the prestige of the player."""
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    for side in (-1, 1):
        for k in range(5):
            a = math.radians(200 - k * 28) if side < 0 else math.radians(-20 + k * 28)
            cx, cy = 32 + 22 * math.cos(a), 34 - 22 * math.sin(a)
            ellipse(d, (cx - 5, cy - 3, cx + 5, cy + 3), (96, 170, 70), outline=(30, 70, 20), width=1)
    star = []
    for k in range(10):
        r = 14 if k % 2 == 0 else 6
        a = -math.pi / 2 + k * math.pi / 5
        star.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
    poly(d, star, (250, 206, 62), outline=(120, 80, 10), width=2)
    save(img, "res/pic/player/knowledge/icon_knowledge03.png")


def main():
    technology_icons()
    rows()
    bar()
    buttons()
    detail_panel()
    state_marks()
    prestige_icon()


if __name__ == "__main__":
    main()
