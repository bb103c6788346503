#!/usr/bin/python3
"""Draws the pictures of the city's status dialogs into bundle/res/pic/world/status/ (PNG).

  /usr/bin/python3 scripts/make_status_pictures.py

The garrison list and the enemy-march list (the list recess, a row plate
each, their badges: an allied tank under a flag, a hostile tank under a
warning sign; the info button; the red title plate of the warning), the
production stop (a stilled factory under a stop sign) and the power roll (a
ribbon fading at both ends, crossed swords on a star). The dialogs also use
the shared panel, title plate, buttons and gold coin. Shapes are drawn with
the helpers of make_window_pictures.py and make_research_pictures.py at twice
the size and scaled down, so edges are smooth; the same files every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates, rivets and hazard stripes.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save, stripes  # noqa: E402
# The badge of an icon, the side view of a tank and the outlined shapes of the research icons.
from make_research_pictures import ARMOUR, ATTACK, badge, ellipse, line, poly, tank  # noqa: E402

OUT = "res/pic/world/status/"
GOLD_RIM = (214, 178, 92)


def flipped(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


# --- the two lists -------------------------------------------------------------------

def list_recess():
    n = 64
    img = canvas(n, n)
    plate(img, (0, 0, n - 1, n - 1), 12, (20, 24, 26), (30, 34, 36), rim=(84, 92, 90), rim_w=2)
    save(img, OUT + "panel_list.png")


def row(name, h, top, bottom, rim, accent, hazard=False):
    w = 540
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, top, bottom, rim=rim, rim_w=2, gloss=0.08)
    # the badge's recess and the accent bar on the left edge
    plate(img, (12, (h - 108) // 2, 120, (h + 108) // 2), 10, (28, 30, 30), (20, 22, 22), rim=(80, 86, 84), rim_w=1)
    plate(img, (4, 12, 9, h - 13), 2, accent, mix(accent, (0, 0, 0), 0.4))
    if hazard:
        stripes(img, (w - 96, 6, w - 10, 18), (214, 60, 40, 150), spacing=14, width=5)
    rivets(img, (0, 0, w - 1, h - 1), w - 20, colour=(130, 136, 134), inset=9)
    save(img, OUT + name + ".png")


def flag(d, ox, oy):
    """A pennant on a pole with a star: an ally."""
    line(d, [(ox, oy), (ox, oy + 34)], (230, 226, 210), 3)
    poly(d, [(ox + 2, oy + 1), (ox + 30, oy + 8), (ox + 2, oy + 17)], (70, 150, 236), outline=(16, 40, 80))
    star = []
    for k in range(10):
        r = 5 if k % 2 == 0 else 2.2
        a = -math.pi / 2 + k * math.pi / 5
        star.append((ox + 11 + r * math.cos(a), oy + 9 + r * math.sin(a)))
    poly(d, star, (255, 236, 150), outline=(255, 236, 150), width=1)


def warning(d, cx, cy):
    """A warning triangle with an exclamation mark."""
    poly(d, [(cx, cy - 17), (cx + 19, cy + 15), (cx - 19, cy + 15)], (250, 204, 50), outline=(90, 20, 10), width=3)
    line(d, [(cx, cy - 6), (cx, cy + 4)], (60, 20, 10), 4)
    ellipse(d, (cx - 2.5, cy + 7, cx + 2.5, cy + 12), (60, 20, 10), outline=(60, 20, 10), width=1)


def garrison_icon():
    img = badge(ARMOUR)
    d = ImageDraw.Draw(img)
    tank(d, 8, 40)
    flag(d, 60, 10)
    save(img, OUT + "icon_garrison.png")


def enemy_icon():
    img = badge(ATTACK)
    # The hostile tank faces the other way: it is coming for the base.
    body = canvas(100, 100)
    tank(ImageDraw.Draw(body), 28, 40)
    body = flipped(body)
    img.alpha_composite(body)
    warning(ImageDraw.Draw(img), 72, 28)
    save(img, OUT + "icon_enemy.png")


def info_button():
    n = 56
    for suffix, dim in (("", 0.0), ("Press", 0.25)):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        ellipse(d, (2, 3, n - 2, n - 1), (0, 0, 0), outline=(0, 0, 0), width=1)
        ellipse(d, (2, 2, n - 3, n - 3), GOLD_RIM, outline=(90, 66, 20), width=2)
        plate(img, (7, 7, n - 8, n - 8), (n - 15) // 2, mix((84, 150, 220), (0, 0, 0), dim),
              mix((30, 70, 140), (0, 0, 0), dim), gloss=0.3 - dim)
        d = ImageDraw.Draw(img)
        ellipse(d, (n / 2 - 3.5, 14, n / 2 + 3.5, 21), (255, 255, 255), outline=(255, 255, 255), width=1)
        line(d, [(n / 2, 26), (n / 2, 42)], (255, 255, 255), 6)
        save(img, OUT + "btn_info" + suffix + ".png")


def warning_title():
    w, h = 96, 48
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (176, 58, 40), (106, 26, 18), rim=(246, 170, 130), rim_w=2, gloss=0.2)
    save(img, OUT + "title_warning.png")


# --- the production stop ---------------------------------------------------------------

def gear(d, cx, cy, r, teeth, colour):
    pts = []
    for k in range(teeth * 2):
        a = k * math.pi / teeth
        rr = r if k % 2 == 0 else r * 0.78
        for da in (-0.16, 0.16):
            pts.append((cx + rr * math.cos(a + da), cy + rr * math.sin(a + da)))
    poly(d, pts, colour, width=2)
    ellipse(d, (cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35), (40, 44, 46), width=2)


def production_stop():
    n = 140
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    # the factory: two cold chimneys, a saw-tooth roof, a shut door
    for x in (30, 50):
        poly(d, [(x, 22), (x + 12, 22), (x + 12, 70), (x, 70)], (120, 110, 100))
        line(d, [(x, 30), (x + 12, 30)], (180, 60, 40), 3)
    poly(d, [(14, 112), (14, 64), (40, 50), (40, 64), (66, 50), (66, 64), (92, 50), (92, 64), (118, 50), (118, 112)],
         (104, 112, 108))
    for x in (24, 56, 86):
        poly(d, [(x, 74), (x + 18, 74), (x + 18, 88), (x, 88)], (56, 66, 78))
    poly(d, [(58, 96), (76, 96), (76, 112), (58, 112)], (66, 56, 46))
    line(d, [(8, 113), (124, 113)], (40, 44, 44), 4)
    gear(d, 36, 100, 13, 8, (150, 156, 150))
    # the stop sign over the lower right
    cx, cy, r = 102, 100, 28
    ellipse(d, (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), (255, 255, 255), outline=(255, 255, 255), width=1)
    ellipse(d, (cx - r, cy - r, cx + r, cy + r), (206, 36, 30), outline=(110, 12, 10), width=2)
    poly(d, [(cx - 17, cy - 5), (cx + 17, cy - 5), (cx + 17, cy + 5), (cx - 17, cy + 5)], (255, 255, 255),
         outline=(255, 255, 255), width=1)
    save(img, OUT + "icon_production_stop.png")


# --- the power roll ----------------------------------------------------------------------

def power_ribbon():
    w, h = 560, 150
    img = canvas(w, h)
    plate(img, (0, 12, w - 1, h - 13), 6, (58, 42, 20), (26, 18, 8))
    d = ImageDraw.Draw(img)
    for y in (12, 18, h - 19, h - 13):
        d.line((0, y * S, w * S, y * S), fill=(232, 192, 96, 255), width=2 * S if y in (12, h - 13) else S)
    # fade out towards both ends
    alpha = img.getchannel("A")
    fade = Image.new("L", img.size, 0)
    fd = ImageDraw.Draw(fade)
    width = img.size[0]
    for x in range(width):
        t = min(x, width - 1 - x) / (width * 0.3)
        fd.line((x, 0, x, img.size[1]), fill=int(255 * min(1.0, t)))
    img.putalpha(Image.composite(alpha, Image.new("L", img.size, 0), fade))
    save(img, OUT + "panel_power.png")


def power_icon():
    n = 72
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    c = n / 2
    star = []
    for k in range(16):
        r = 33 if k % 2 == 0 else 22
        a = -math.pi / 2 + k * math.pi / 8
        star.append((c + r * math.cos(a), c + r * math.sin(a)))
    poly(d, star, (236, 120, 40), outline=(110, 40, 10), width=2)
    ellipse(d, (c - 20, c - 20, c + 20, c + 20), (250, 170, 60), outline=(160, 70, 14), width=2)
    for sign in (-1, 1):
        # blade, guard and hilt of one sword, crossing the other
        line(d, [(c - sign * 17, c - 17), (c + sign * 11, c + 11)], (60, 40, 30), 8)
        line(d, [(c - sign * 17, c - 17), (c + sign * 11, c + 11)], (236, 240, 244), 5)
        line(d, [(c + sign * 7, c + 15), (c + sign * 15, c + 7)], (120, 80, 30), 5)
        line(d, [(c + sign * 13, c + 13), (c + sign * 19, c + 19)], (90, 54, 24), 5)
    save(img, OUT + "icon_power_big.png")


def main():
    list_recess()
    row("row_garrison", 116, (66, 72, 70), (44, 48, 47), (106, 114, 110), (90, 160, 230))
    row("row_enemy", 132, (76, 62, 60), (48, 38, 37), (140, 100, 94), (226, 70, 50), hazard=True)
    garrison_icon()
    enemy_icon()
    info_button()
    warning_title()
    production_stop()
    power_ribbon()
    power_icon()
    print("pictures written under", os.path.normpath(os.path.join("bundle", OUT)))


if __name__ == "__main__":
    main()
