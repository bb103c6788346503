#!/usr/bin/python3
"""Draws the pictures of the tank factory window (PNG).

  /usr/bin/python3 scripts/make_factory_pictures.py

The order row, unit and order panels, the job row, the batch slider and its
buttons, the small job bar, the unit-kind badges 2 to 5 (kinds 1 to 4) and
the medals some units need. Drawn with the helpers of make_window_pictures.py
at twice the size and scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

OUT = "res/pic/tank_factory/ui"


def panel(name, w, h, top=(52, 58, 56), bottom=(36, 40, 39), rim=(104, 112, 108), radius=12):
    img = canvas(w, h)
    gradient_round(img, (0, 0, w - 1, h - 1), radius, top, bottom, rim=rim, rim_w=2)
    return img


def rows():
    img = panel("row", 600, 120)
    d = ImageDraw.Draw(img)
    # the unit's plate on the left
    gradient_round(img, (10, 10, 120, 109), 10, (74, 82, 78), (44, 50, 48), rim=(150, 136, 90), rim_w=2)
    d.line((130 * S, 112 * S, 590 * S, 112 * S), fill=(70, 76, 74, 255), width=S)
    save(img, f"{OUT}/row_unit.png")

    img = panel("unit", 600, 120, top=(40, 48, 52), bottom=(30, 34, 36), rim=(86, 110, 120))
    gradient_round(img, (12, 8, 118, 112), 10, (70, 84, 90), (40, 48, 52), rim=(120, 150, 160), rim_w=2)
    save(img, f"{OUT}/panel_unit.png")

    img = panel("order", 600, 600, top=(40, 48, 52), bottom=(30, 34, 36), rim=(86, 110, 120))
    gradient_round(img, (14, 420, 585, 585), 10, (48, 56, 60), (36, 42, 44), rim=(70, 84, 90), rim_w=1)
    save(img, f"{OUT}/panel_order.png")

    img = panel("job", 600, 130)
    gradient_round(img, (10, 12, 120, 118), 10, (74, 82, 78), (44, 50, 48), rim=(150, 136, 90), rim_w=2)
    save(img, f"{OUT}/row_job.png")


def bars():
    img = canvas(300, 26)
    gradient_round(img, (0, 0, 299, 25), 12, (18, 20, 20), (40, 44, 44), rim=(110, 116, 112), rim_w=2)
    save(img, f"{OUT}/bar_job_bg.png")
    img = canvas(294, 20)
    gradient_round(img, (0, 0, 293, 19), 9, (255, 200, 90), (210, 120, 30), gloss=0.3)
    save(img, f"{OUT}/bar_job.png")
    # the batch slider: its track, the part filled and the knob
    img = canvas(320, 20)
    gradient_round(img, (0, 0, 319, 19), 9, (18, 20, 20), (44, 48, 48), rim=(110, 116, 112), rim_w=2)
    save(img, f"{OUT}/slider_track.png")
    img = canvas(320, 20)
    gradient_round(img, (0, 0, 319, 19), 9, (130, 220, 100), (50, 150, 50), gloss=0.25)
    save(img, f"{OUT}/slider_fill.png")
    for name, top, bottom in (("slider_ball", (250, 240, 210), (190, 160, 100)),
                              ("slider_ballPress", (220, 210, 180), (160, 130, 70))):
        img = canvas(44, 44)
        d = ImageDraw.Draw(img)
        d.ellipse((2 * S, 2 * S, 42 * S, 42 * S), fill=bottom + (255,), outline=(90, 70, 30, 255), width=2 * S)
        d.ellipse((8 * S, 6 * S, 36 * S, 30 * S), fill=top + (255,))
        save(img, f"{OUT}/{name}.png")


def small_buttons():
    for sign in ("less", "more"):
        for suffix, dim in (("", 0.0), ("Press", 0.25)):
            img = canvas(64, 64)
            d = ImageDraw.Draw(img)
            d.ellipse((2 * S, 2 * S, 62 * S, 62 * S), fill=mix((70, 150, 60), (0, 0, 0), dim) + (255,),
                      outline=(190, 230, 160, 255), width=2 * S)
            d.ellipse((8 * S, 6 * S, 56 * S, 34 * S), fill=mix((120, 200, 100), (0, 0, 0), dim) + (255,))
            d.line((18 * S, 32 * S, 46 * S, 32 * S), fill=(255, 255, 255, 255), width=7 * S)
            if sign == "more":
                d.line((32 * S, 18 * S, 32 * S, 46 * S), fill=(255, 255, 255, 255), width=7 * S)
            save(img, f"{OUT}/btn_{sign}{suffix}.png")
    for name, top, bottom, rim in (("btn_small_blue", (80, 150, 210), (36, 86, 140), (170, 210, 240)),
                                   ("btn_small_red", (210, 84, 64), (136, 36, 28), (246, 160, 140)),
                                   ("btn_small_gold", (240, 176, 54), (176, 104, 20), (255, 222, 140))):
        for suffix, dim in (("", 0.0), ("Press", 0.22)):
            img = canvas(150, 56)
            gradient_round(img, (1, 1, 148, 54), 12, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
                           rim_w=2, gloss=0.25 - dim)
            save(img, f"{OUT}/{name}{suffix}.png")


def badge(colour, dark):
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    d.ellipse((4 * S, 4 * S, 92 * S, 92 * S), fill=dark + (255,), outline=(226, 196, 120, 255), width=4 * S)
    d.ellipse((12 * S, 10 * S, 84 * S, 80 * S), fill=colour + (255,))
    return img, d


def kind_badges():
    white = (255, 250, 236, 255)
    # kind 1, direct fire: a straight shot from a barrel
    img, d = badge((176, 60, 44), (96, 24, 18))
    d.rectangle((18 * S, 44 * S, 50 * S, 54 * S), fill=white)
    d.polygon([(54 * S, 38 * S), (80 * S, 49 * S), (54 * S, 60 * S)], fill=white)
    save(img, "res/pic/common/icon/tank/btn_tank_attribute_2.png")
    # kind 2, armour piercing: a dart through a plate
    img, d = badge((70, 90, 170), (26, 36, 90))
    d.rectangle((52 * S, 22 * S, 60 * S, 74 * S), fill=(180, 190, 210, 255))
    d.polygon([(18 * S, 44 * S), (66 * S, 44 * S), (66 * S, 38 * S), (82 * S, 48 * S), (66 * S, 58 * S),
               (66 * S, 52 * S), (18 * S, 52 * S)], fill=white)
    save(img, "res/pic/common/icon/tank/btn_tank_attribute_3.png")
    # kind 3, indirect fire: an arc over a wall
    img, d = badge((70, 140, 70), (24, 70, 28))
    d.arc((20 * S, 24 * S, 78 * S, 92 * S), 190, 350, fill=white, width=5 * S)
    d.polygon([(72 * S, 52 * S), (82 * S, 50 * S), (78 * S, 62 * S)], fill=white)
    d.rectangle((42 * S, 56 * S, 54 * S, 74 * S), fill=(200, 190, 160, 255))
    save(img, "res/pic/common/icon/tank/btn_tank_attribute_4.png")
    # kind 4, area fire: a burst
    img, d = badge((200, 120, 30), (110, 56, 10))
    pts = []
    for i in range(16):
        r = 30 if i % 2 == 0 else 14
        a = math.pi * 2 * i / 16
        pts.append(((48 + r * math.cos(a)) * S, (46 + r * math.sin(a)) * S))
    d.polygon(pts, fill=white)
    d.ellipse((40 * S, 38 * S, 56 * S, 54 * S), fill=(230, 90, 30, 255))
    save(img, "res/pic/common/icon/tank/btn_tank_attribute_5.png")


def medal(path, ribbon, metal, dark):
    img = canvas(64, 64)
    d = ImageDraw.Draw(img)
    d.polygon([(20 * S, 2 * S), (32 * S, 2 * S), (38 * S, 26 * S), (26 * S, 26 * S)], fill=ribbon + (255,))
    d.polygon([(44 * S, 2 * S), (32 * S, 2 * S), (26 * S, 26 * S), (38 * S, 26 * S)], fill=mix(ribbon, (0, 0, 0), 0.3) + (255,))
    d.ellipse((12 * S, 22 * S, 52 * S, 62 * S), fill=dark + (255,))
    d.ellipse((15 * S, 25 * S, 49 * S, 59 * S), fill=metal + (255,))
    star = []
    for i in range(10):
        r = 12 if i % 2 == 0 else 5
        a = -math.pi / 2 + math.pi * i / 5
        star.append(((32 + r * math.cos(a)) * S, (42 + r * math.sin(a)) * S))
    d.polygon(star, fill=mix(metal, (255, 255, 255), 0.5) + (255,), outline=dark + (255,))
    save(img, path)


def main():
    rows()
    bars()
    small_buttons()
    kind_badges()
    medal("res/pic/common/item/icon_item42.png", (200, 40, 40), (214, 170, 70), (120, 84, 20))
    medal("res/pic/common/item/icon_item65.png", (40, 90, 200), (200, 206, 214), (90, 96, 110))
    medal("res/pic/common/item/icon_item66.png", (130, 50, 170), (190, 150, 220), (80, 40, 110))


if __name__ == "__main__":
    main()
