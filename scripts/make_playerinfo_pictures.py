#!/usr/bin/python3
"""Draws the pictures of the player information window into bundle/res/pic/player/ (PNG).

  /usr/bin/python3 scripts/make_playerinfo_pictures.py

Commander skill badges 5 to 12 (the four unit kinds under a command star,
the four unit kinds under an up arrow; badges 1 to 4 are the campaign buff
icons of make_campaign_buff_icons.py), the four ennoblement medals, and the window's plates: the section
panel, the row plates of skills, builders, rankings and war-store offers,
the rank page, the title band, bars, the avatar, rank and skill frames, the
info, plus and arrow buttons, the rename card, and the small power, troops,
merit, medal, energy, book and prestige icons. Shapes are drawn with the
helpers of make_window_pictures.py at twice the size and scaled down, so
edges are smooth; the same files every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates and rivets of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save  # noqa: E402
# Polygons, ellipses, lines and the side views of the four unit kinds of the research icons.
from make_research_pictures import at_gun, ellipse, line, poly, rocket_truck, spg, tank  # noqa: E402

SKILL = "res/pic/player/skill/"
MEDAL = "res/pic/player/knowledge/"
UI = "res/pic/player/ui/"
DARK = (24, 28, 28)
GOLD = (236, 196, 92)
STEEL = (206, 214, 212)


def badge(size, top, bottom, rim):
    img = canvas(size, size)
    plate(img, (2, 2, size - 3, size - 3), 16, top, bottom, rim=rim, rim_w=3, gloss=0.22)
    plate(img, (9, 9, size - 10, size - 10), 12, mix(top, (0, 0, 0), 0.3), mix(bottom, (0, 0, 0), 0.4))
    return img


def star(d, cx, cy, r, fill, outline=DARK):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(d, pts, fill, outline, 1)


def up_arrow(d, cx, cy, fill=(120, 230, 120)):
    poly(d, [(cx, cy - 14), (cx + 12, cy), (cx + 5, cy), (cx + 5, cy + 12), (cx - 5, cy + 12), (cx - 5, cy),
             (cx - 12, cy)], fill, DARK, 1)


# --- skills -------------------------------------------------------------------------------

OLIVE = ((120, 140, 70), (60, 76, 32), (200, 220, 150))
VIOLET = ((132, 96, 168), (70, 44, 100), (212, 180, 240))


def skill_icons():
    n = 96
    kinds = (("artillery_command", spg), ("armor_piercing_command", at_gun), ("brust_command", tank),
             ("rocket_command", rocket_truck))
    for name, draw in kinds:
        img = badge(n, *OLIVE)
        d = ImageDraw.Draw(img)
        draw(d, 18, 36)
        star(d, 30, 24, 12, GOLD)
        save(img, SKILL + "icon_skill_%s.png" % name)
    ups = (("tank_upgrade", tank), ("hunter_upgrade", at_gun), ("destroyer_upgrade", spg), ("rocket_upgrade", rocket_truck))
    for name, draw in ups:
        img = badge(n, *VIOLET)
        d = ImageDraw.Draw(img)
        draw(d, 14, 38)
        up_arrow(d, 70, 26)
        save(img, SKILL + "icon_skill_%s.png" % name)


# --- ennoblement medals ------------------------------------------------------------------------

def medal(path, disc, rim, ribbon):
    n = 96
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    poly(d, [(30, 6), (46, 6), (52, 40), (36, 44)], ribbon, DARK, 1)
    poly(d, [(66, 6), (50, 6), (44, 40), (60, 44)], mix(ribbon, (0, 0, 0), 0.25), DARK, 1)
    ellipse(d, (18, 34, 78, 94), rim, DARK, 2)
    ellipse(d, (26, 42, 70, 86), disc, DARK, 1)
    star(d, 48, 64, 16, mix(disc, (255, 255, 255), 0.45))
    save(img, path)


def medals():
    medal(MEDAL + "icon_knowledge04.png", (120, 200, 230), (70, 130, 170), (60, 90, 200))  # crystal
    medal(MEDAL + "icon_knowledge05.png", (190, 120, 70), (130, 80, 40), (180, 40, 40))  # bronze
    medal(MEDAL + "icon_knowledge02.png", (200, 206, 212), (130, 136, 146), (40, 120, 60))  # silver
    medal(MEDAL + "icon_knowledge01.png", (240, 200, 80), (170, 130, 30), (200, 50, 40))  # gold


# --- plates -------------------------------------------------------------------------------------

def steel_plate(path, w, h, top=(66, 72, 70), bottom=(40, 44, 42), rim=(120, 128, 122), with_rivets=True):
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 14, top, bottom, rim=rim, rim_w=2)
    plate(img, (6, 6, w - 7, h - 7), 10, mix(top, (0, 0, 0), 0.12), mix(bottom, (0, 0, 0), 0.12))
    if with_rivets:
        rivets(img, (0, 0, w, h), max(40, w // 6), inset=12)
    save(img, path)


def plates():
    steel_plate(UI + "panel_section.png", 600, 200)
    steel_plate(UI + "panel_bottom.png", 600, 140, (74, 66, 52), (44, 38, 30), (150, 130, 90))
    steel_plate(UI + "row_skill.png", 600, 120, (62, 70, 72), (38, 44, 46), (110, 122, 126), False)
    steel_plate(UI + "row_builder.png", 600, 120, (60, 68, 60), (36, 42, 36), (110, 122, 104), False)
    steel_plate(UI + "row_rank.png", 600, 64, (56, 62, 66), (36, 40, 44), (100, 110, 118), False)
    steel_plate(UI + "row_offer.png", 600, 170, (64, 62, 56), (40, 38, 34), (130, 120, 96), False)
    steel_plate(UI + "page_rank.png", 560, 660, (58, 64, 62), (34, 38, 36), (150, 136, 90))
    steel_plate(UI + "band_header.png", 600, 120, (54, 60, 72), (30, 34, 42), (110, 120, 140), False)
    # the title band: a dark strip with gold edges
    img = canvas(580, 40)
    plate(img, (0, 0, 579, 39), 10, (90, 70, 36), (50, 38, 20), rim=(200, 160, 80), rim_w=2, gloss=0.15)
    save(img, UI + "band_title.png")
    # the lock overlay of an offer
    img = canvas(600, 170)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 600 * S - 1, 170 * S - 1), 14 * S, fill=(10, 12, 14, 190))
    for x in range(-170, 600, 26):
        d.line((x * S, 170 * S, (x + 170) * S, 0), fill=(60, 60, 60, 90), width=4 * S)
    save(img, UI + "lock_mask.png")


def bars():
    img = canvas(320, 24)
    plate(img, (0, 0, 319, 23), 11, (22, 24, 24), (40, 44, 44), rim=(110, 118, 112), rim_w=2)
    save(img, UI + "bar_bg.png")
    for name, top, bottom in (("bar_exp", (110, 220, 110), (40, 130, 50)), ("bar_energy", (250, 210, 80), (200, 120, 20)),
                              ("bar_prestige", (190, 130, 240), (110, 60, 170))):
        img = canvas(312, 16)
        plate(img, (0, 0, 311, 15), 7, top, bottom, gloss=0.3)
        save(img, UI + name + ".png")


def frames():
    for name, n, rim in (("frame_head", 132, GOLD), ("frame_rank", 120, (170, 180, 190)), ("frame_skill", 112, (150, 160, 150))):
        img = canvas(n, n)
        plate(img, (2, 2, n - 3, n - 3), 16, mix(rim, (255, 255, 255), 0.2), mix(rim, (0, 0, 0), 0.45), rim=DARK, rim_w=2)
        plate(img, (10, 10, n - 11, n - 11), 10, (30, 34, 34), (54, 58, 58))
        save(img, UI + name + ".png")


def buttons():
    # info: a round blue button with an "i"
    img = canvas(48, 48)
    d = ImageDraw.Draw(img)
    ellipse(d, (2, 2, 46, 46), (60, 130, 200), DARK, 2)
    ellipse(d, (7, 5, 41, 26), mix((60, 130, 200), (255, 255, 255), 0.3), mix((60, 130, 200), (255, 255, 255), 0.3), 1)
    ellipse(d, (21, 10, 27, 16), (255, 255, 255), (255, 255, 255), 1)
    poly(d, [(20, 20), (27, 20), (27, 36), (30, 36), (30, 39), (18, 39), (18, 36), (21, 36), (21, 23), (20, 23)],
         (255, 255, 255), (255, 255, 255), 1)
    save(img, UI + "btn_info.png")
    # plus: a round green button
    img = canvas(72, 72)
    d = ImageDraw.Draw(img)
    ellipse(d, (2, 2, 70, 70), (70, 170, 80), DARK, 2)
    ellipse(d, (8, 6, 64, 36), (130, 210, 130), (130, 210, 130), 1)
    poly(d, [(31, 16), (41, 16), (41, 31), (56, 31), (56, 41), (41, 41), (41, 56), (31, 56), (31, 41), (16, 41),
             (16, 31), (31, 31)], (255, 255, 255), DARK, 1)
    save(img, UI + "btn_plus.png")
    for name, pts in (("arrow_left", [(40, 4), (8, 38), (40, 72), (40, 54), (24, 38), (40, 22)]),
                      ("arrow_right", [(4, 4), (36, 38), (4, 72), (4, 54), (20, 38), (4, 22)])):
        img = canvas(44, 76)
        poly(ImageDraw.Draw(img), pts, (240, 200, 90), DARK, 2)
        save(img, UI + name + ".png")


def small_icons():
    # rename card: a card with a pen across it
    img = canvas(44, 44)
    d = ImageDraw.Draw(img)
    poly(d, [(4, 10), (34, 10), (34, 36), (4, 36)], (230, 220, 190), DARK, 2)
    for y in (18, 24, 30):
        line(d, [(9, y), (26, y)], (120, 110, 90), 2)
    poly(d, [(26, 30), (38, 4), (43, 7), (31, 33), (25, 36)], (60, 120, 200), DARK, 1)
    save(img, UI + "icon_rename.png")
    # power: a fist of lightning
    img = canvas(32, 32)
    poly(ImageDraw.Draw(img), [(18, 2), (6, 18), (14, 18), (10, 30), (26, 12), (17, 12), (22, 2)], (255, 200, 60), DARK, 1)
    save(img, UI + "icon_power.png")
    # troops: a helmet
    img = canvas(32, 32)
    d = ImageDraw.Draw(img)
    d.pieslice((4 * S, 6 * S, 28 * S, 30 * S), 180, 360, fill=(110, 128, 84, 255), outline=DARK + (255,), width=2 * S)
    line(d, [(2, 18), (30, 18)], (70, 80, 56), 3)
    save(img, UI + "icon_troops.png")
    # merit: a star on a ribbon
    img = canvas(32, 32)
    d = ImageDraw.Draw(img)
    poly(d, [(10, 2), (22, 2), (20, 12), (12, 12)], (200, 50, 40), DARK, 1)
    star(d, 16, 20, 11, GOLD)
    save(img, UI + "icon_merit.png")
    # medal
    img = canvas(40, 40)
    d = ImageDraw.Draw(img)
    poly(d, [(12, 2), (20, 2), (22, 16), (14, 18)], (60, 90, 200), DARK, 1)
    poly(d, [(28, 2), (20, 2), (18, 16), (26, 18)], (40, 60, 150), DARK, 1)
    ellipse(d, (8, 14, 32, 38), (240, 200, 80), DARK, 2)
    star(d, 20, 26, 7, (255, 240, 180))
    save(img, UI + "icon_medal.png")
    # energy: a lightning bolt in a ring
    img = canvas(36, 36)
    d = ImageDraw.Draw(img)
    ellipse(d, (2, 2, 34, 34), (60, 80, 60), DARK, 2)
    poly(d, [(20, 5), (10, 20), (17, 20), (14, 31), (26, 15), (19, 15), (23, 5)], (255, 220, 60), DARK, 1)
    save(img, UI + "icon_energy.png")
    # command book
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    poly(d, [(18, 18), (70, 12), (78, 74), (26, 82)], (130, 40, 36), DARK, 2)
    poly(d, [(26, 82), (78, 74), (80, 80), (28, 88)], (230, 220, 190), DARK, 1)
    star(d, 48, 46, 16, GOLD)
    save(img, UI + "icon_book.png")
    # prestige: a laurel wreath around a star
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    for side in (-1, 1):
        for k in range(6):
            a = math.pi / 2 + side * (0.4 + k * 0.42)
            x, y = 48 + 32 * math.cos(a), 52 + 32 * math.sin(a)
            ellipse(d, (x - 7, y - 4, x + 7, y + 4), (90, 160, 70), DARK, 1)
    star(d, 48, 50, 20, GOLD)
    save(img, UI + "icon_prestige.png")


def main():
    skill_icons()
    medals()
    plates()
    bars()
    frames()
    buttons()
    small_icons()


if __name__ == "__main__":
    main()
