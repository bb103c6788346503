#!/usr/bin/python3
"""Draws the pictures of the war college (PNG).

  /usr/bin/python3 scripts/make_academy_pictures.py

The entry window's banner (the college: a hall with columns and flags over a
parade ground with a tank), the two entry icons (a recruiting poster and a
roster board), the three recruit kinds' art (an officer's cap on a bronze,
silver and gold badge), the row plates of the entry, recruit and general
lists, the go, information, free, gold, recruit and confirm buttons, the
hint badge, the star rows for one to five stars, the fragment bar, the away
label, the result pop-up's panel and light, and the protection attribute's
shield icon. The generals' portraits and frames are drawn by
make_troops_pictures.py. Shapes are drawn with the helpers of
make_window_pictures.py at twice the size and scaled down; the same files
every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates, rivets and stripes of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save, stripes  # noqa: E402
# Polygons, ellipses, lines and the side view of a tank of the research icons.
from make_research_pictures import ellipse, line, poly, tank  # noqa: E402
# The points of a five-pointed star of the supply line's pictures.
from make_supply_pictures import star_points  # noqa: E402

A = "res/pic/academy/"
DARK = (24, 28, 28)
GOLD = (250, 204, 64)
GOLD_DARK = (150, 98, 12)
OLIVE = (96, 112, 64)


def star(d, cx, cy, r, fill=GOLD, rim=GOLD_DARK):
    poly(d, star_points(cx, cy, r, r * 0.45), fill, outline=rim, width=1)
    poly(d, star_points(cx, cy - r * 0.1, r * 0.5, r * 0.22), mix(fill, (255, 255, 255), 0.5), outline=fill, width=1)


def flag(d, x, y, colour, wave=0):
    line(d, [(x, y), (x, y + 70)], (200, 196, 180), 3)
    pts = [(x + 2, y + 2), (x + 40, y + 6 + wave), (x + 38, y + 26 + wave), (x + 2, y + 22)]
    poly(d, pts, colour, outline=mix(colour, DARK, 0.5), width=1)
    star(d, x + 19, y + 14 + wave // 2, 6, (255, 236, 150), (150, 110, 30))


# --- the entry window -------------------------------------------------------------

def banner():
    w, h = 600, 260
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 14, (120, 160, 200), (210, 200, 170), rim=(200, 168, 96), rim_w=3)
    d = ImageDraw.Draw(img)
    # distant hills and the parade ground
    poly(d, [(4, 170), (90, 120), (180, 160), (300, 110), (420, 150), (520, 118), (596, 150), (596, 200), (4, 200)],
         (110, 132, 92), outline=(80, 100, 66), width=1)
    poly(d, [(4, 196), (596, 196), (596, 256), (4, 256)], (150, 128, 92), outline=(120, 100, 70), width=1)
    for x in range(20, 590, 46):
        line(d, [(x, 228), (x + 24, 228)], (186, 166, 124), 2)
    # the hall: steps, columns, pediment
    poly(d, [(150, 196), (450, 196), (440, 184), (160, 184)], (196, 190, 176))
    poly(d, [(170, 184), (430, 184), (430, 96), (170, 96)], (222, 214, 196))
    for k in range(7):
        x = 182 + k * 38
        poly(d, [(x, 180), (x + 14, 180), (x + 14, 104), (x, 104)], (244, 238, 224), outline=(150, 140, 120), width=1)
    poly(d, [(160, 98), (440, 98), (300, 46)], (206, 196, 176), outline=(130, 120, 100), width=2)
    star(d, 300, 78, 14, (220, 60, 44), (120, 20, 14))
    poly(d, [(270, 184), (330, 184), (330, 132), (270, 132)], (92, 70, 48))
    # flags on both sides
    for x, c, wv in ((96, (190, 40, 36), 3), (130, (40, 90, 160), -2), (456, (190, 40, 36), -3), (490, (40, 120, 70), 2)):
        flag(d, x, 100, c, wv)
    # a tank on parade
    tk = canvas(w, h)
    tank(ImageDraw.Draw(tk), 60, 188)
    img.alpha_composite(tk)
    tk = canvas(w, h)
    tank(ImageDraw.Draw(tk), 480, 188)
    img.alpha_composite(tk)
    rivets(img, (0, 0, w - 1, h - 1), 116, colour=(170, 150, 100), inset=8)
    save(img, A + "main/banner.png")


def poster_icon():
    n = 150
    img = canvas(n, n)
    plate(img, (4, 4, n - 5, n - 5), 18, (190, 60, 44), (110, 24, 18), rim=(255, 200, 140), rim_w=3, gloss=0.2)
    d = ImageDraw.Draw(img)
    # a soldier's head and shoulders in silhouette, with a pointing arm
    poly(d, [(38, 140), (44, 104), (74, 92), (104, 104), (110, 140)], (52, 60, 46), outline=DARK, width=2)
    ellipse(d, (56, 46, 92, 88), (232, 196, 160), width=2)
    poly(d, [(50, 58), (98, 58), (92, 40), (56, 40)], (80, 96, 60), outline=DARK, width=2)
    poly(d, [(46, 60), (104, 60), (104, 66), (46, 66)], (46, 54, 36), outline=DARK, width=1)
    star(d, 74, 50, 6)
    poly(d, [(100, 106), (136, 84), (140, 92), (106, 116)], (52, 60, 46), outline=DARK, width=2)
    ellipse(d, (132, 80, 144, 92), (232, 196, 160), width=1)
    # the banner along the top
    poly(d, [(12, 14), (138, 14), (138, 32), (12, 32)], (250, 230, 180), outline=(140, 90, 40), width=2)
    for k in range(3):
        star(d, 45 + k * 30, 23, 7, (200, 40, 30), (110, 20, 10))
    save(img, A + "recruit/btn/btn_grecruit.png")


def roster_icon():
    n = 150
    img = canvas(n, n)
    plate(img, (4, 4, n - 5, n - 5), 18, (70, 110, 150), (30, 56, 90), rim=(180, 214, 250), rim_w=3, gloss=0.2)
    d = ImageDraw.Draw(img)
    # a clipboard with three portrait cards
    poly(d, [(28, 24), (122, 24), (122, 138), (28, 138)], (170, 124, 70), outline=DARK, width=2)
    poly(d, [(36, 34), (114, 34), (114, 130), (36, 130)], (246, 240, 222), outline=(120, 100, 70), width=1)
    poly(d, [(58, 16), (92, 16), (92, 32), (58, 32)], (190, 196, 200), outline=DARK, width=2)
    for k, c in enumerate(((60, 160, 90), (70, 120, 210), (180, 90, 200))):
        y = 42 + k * 29
        poly(d, [(42, y), (64, y), (64, y + 24), (42, y + 24)], c, outline=DARK, width=1)
        ellipse(d, (47, y + 3, 59, y + 15), (232, 196, 160), width=1)
        poly(d, [(45, y + 24), (61, y + 24), (58, y + 16), (48, y + 16)], (60, 70, 52), outline=DARK, width=1)
        line(d, [(70, y + 8), (106, y + 8)], (90, 84, 70), 3)
        for j in range(k + 1):
            star(d, 74 + j * 10, y + 18, 4)
    save(img, A + "manage/icon/btn_Manage.png")


def recruit_art():
    n = 180
    kinds = {
        "contine": ((196, 132, 80), (120, 70, 34), (255, 210, 160), 1),
        "normal": ((200, 208, 214), (110, 120, 130), (250, 252, 255), 2),
        "picked": ((250, 206, 70), (170, 110, 14), (255, 244, 180), 3),
    }
    for name, (top, bottom, rim, stars) in kinds.items():
        img = canvas(n, n)
        # a glow behind the badge
        glow = Image.new("RGBA", img.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(glow)
        for r in range(86, 40, -4):
            a = int(70 * (1 - (r - 40) / 46))
            gd.ellipse(((90 - r) * S, (90 - r) * S, (90 + r) * S, (90 + r) * S), fill=rim + (a,))
        img.alpha_composite(glow)
        d = ImageDraw.Draw(img)
        # the shield badge
        shield = [(40, 40), (140, 40), (140, 96), (90, 150), (40, 96)]
        poly(d, shield, bottom, outline=DARK, width=3)
        poly(d, [(48, 48), (132, 48), (132, 94), (90, 140), (48, 94)], top, outline=rim, width=2)
        # crossed laurels
        for side in (-1, 1):
            for k in range(5):
                cx = 90 + side * (30 + k * 3)
                cy = 128 - k * 14
                ellipse(d, (cx - 6, cy - 4, cx + 6, cy + 4), (90, 140, 60), outline=(40, 70, 30), width=1)
        # an officer's cap over it
        poly(d, [(58, 44), (122, 44), (114, 16), (66, 16)], (70, 84, 54), outline=DARK, width=2)
        poly(d, [(54, 44), (126, 44), (126, 52), (54, 52)], (36, 40, 30), outline=DARK, width=2)
        poly(d, [(64, 52), (116, 52), (108, 60), (72, 60)], (30, 30, 26), outline=DARK, width=1)
        ellipse(d, (82, 20, 98, 36), GOLD, outline=GOLD_DARK, width=2)
        star(d, 90, 28, 5, (220, 60, 44), (120, 20, 14))
        for k in range(stars):
            if stars == 3:
                star(d, 90 + (k - (stars - 1) / 2) * 26, 96, 12, (220, 60, 44), (110, 20, 12))
            else:
                star(d, 90 + (k - (stars - 1) / 2) * 26, 96, 12)
        save(img, A + f"recruit/icon/icon_recruitLevel_{name}.png")


# --- rows and buttons ---------------------------------------------------------------

def row(path, w, h, well=None, accent=(212, 170, 40, 150)):
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (70, 76, 72), (44, 48, 46), rim=(110, 118, 112), rim_w=2)
    plate(img, (6, 6, w - 7, h - 7), 9, (58, 64, 60), (38, 42, 40))
    if well:
        plate(img, well, 10, (30, 34, 34), (22, 25, 25), rim=(90, 96, 94), rim_w=2)
    stripes(img, (w - 150, h - 22, w - 12, h - 12), accent, spacing=14, width=5)
    rivets(img, (0, 0, w - 1, h - 1), max(60, h - 4), inset=8)
    save(img, path)


def header_row():
    w, h = 600, 56
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (110, 90, 50), (64, 50, 28), rim=(200, 168, 96), rim_w=2, gloss=0.15)
    stripes(img, (10, 8, 60, h - 9), (30, 26, 20, 120), spacing=12, width=4)
    stripes(img, (w - 61, 8, w - 11, h - 9), (30, 26, 20, 120), spacing=12, width=4)
    save(img, A + "manage/row_header.png")


def button(path, w, h, colours, sign=None):
    top, bottom, rim = colours
    for suffix, dim in (("", 0.0), ("Press", 0.22)):
        img = canvas(w, h)
        plate(img, (2, 2, w - 3, h - 3), 14, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim, rim_w=2,
              gloss=0.25 - dim)
        d = ImageDraw.Draw(img)
        light = mix(rim, (255, 255, 255), 0.4)
        if sign == "arrow":
            line(d, [(w - 30, h // 2 - 9), (w - 21, h // 2), (w - 30, h // 2 + 9)], light, 4)
        save(img, path + suffix + ".png")


def info_button():
    n = 56
    for suffix, dim in (("", 0.0), ("Press", 0.22)):
        img = canvas(n, n)
        d = ImageDraw.Draw(img)
        ellipse(d, (3, 3, n - 3, n - 3), mix((70, 130, 190), (0, 0, 0), dim), outline=(190, 226, 255), width=3)
        ellipse(d, (9, 9, n - 9, n - 9), mix((40, 90, 150), (0, 0, 0), dim), outline=(40, 90, 150), width=1)
        ellipse(d, (24, 13, 32, 21), (255, 255, 255), outline=(255, 255, 255), width=1)
        poly(d, [(24, 25), (32, 25), (32, 43), (24, 43)], (255, 255, 255), outline=(255, 255, 255), width=1)
        save(img, A + "common/btn_info" + suffix + ".png")


def tip_badge():
    n = 36
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    ellipse(d, (2, 2, n - 2, n - 2), (220, 40, 30), outline=(255, 230, 200), width=2)
    poly(d, [(16, 8), (20, 8), (19, 22), (17, 22)], (255, 255, 255), outline=(255, 255, 255), width=1)
    ellipse(d, (16, 25, 20, 29), (255, 255, 255), outline=(255, 255, 255), width=1)
    save(img, A + "common/icon_tip.png")


def star_rows():
    r, gap = 11, 24
    w, h = 5 * gap + 4, 26
    for count in range(1, 6):
        img = canvas(w, h)
        d = ImageDraw.Draw(img)
        x0 = 2 + gap / 2
        for k in range(count):
            star(d, x0 + k * gap, 13, r)
        save(img, A + f"common/star_row_{count}.png")


def fragment_bar():
    w, h = 280, 24
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (26, 30, 30), (44, 48, 48), rim=(110, 118, 112), rim_w=2)
    save(img, A + "manage/bar_bg.png")
    img = canvas(w - 8, h - 8)
    plate(img, (0, 0, w - 9, h - 9), 7, (130, 220, 110), (50, 140, 50), gloss=0.3)
    save(img, A + "manage/bar_fill.png")


def away_plate():
    w, h = 110, 32
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (200, 70, 40), (130, 34, 18), rim=(255, 190, 150), rim_w=2, gloss=0.2)
    save(img, A + "manage/plate_away.png")


def success_panel():
    w, h = 520, 620
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 20, (72, 78, 74), (36, 40, 38), rim=(220, 184, 100), rim_w=3)
    plate(img, (10, 10, w - 11, h - 11), 16, (54, 60, 56), (30, 34, 32))
    # the title ribbon
    d = ImageDraw.Draw(img)
    poly(d, [(60, 30), (460, 30), (480, 58), (460, 86), (60, 86), (40, 58)], (170, 40, 34), outline=(255, 200, 140),
         width=2)
    for k in range(3):
        star(d, 220 + k * 40, 58, 12)
    stripes(img, (24, h - 40, w - 25, h - 26), (212, 170, 40, 150), spacing=14, width=5)
    rivets(img, (0, 0, w - 1, h - 1), 100, colour=(170, 150, 100), inset=12)
    save(img, A + "recruit/panel_success.png")
    n = 360
    img = canvas(n, n)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(layer)
    c = n * S / 2
    for k in range(16):
        a0 = k * math.pi / 8
        a1 = a0 + math.pi / 16
        pts = [(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)), (c + c * math.cos(a1), c + c * math.sin(a1))]
        ld.polygon(pts, fill=(255, 230, 140, 70))
    for r in range(int(c), 0, -6 * S):
        a = int(90 * (1 - r / c))
        ld.ellipse((c - r, c - r, c + r, c + r), fill=(255, 240, 180, a))
    img.alpha_composite(layer)
    save(img, A + "recruit/light_success.png")


def shield_icon():
    n = 40
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    poly(d, [(6, 6), (34, 6), (34, 20), (20, 36), (6, 20)], (60, 110, 170), outline=DARK, width=2)
    poly(d, [(10, 10), (30, 10), (30, 19), (20, 31), (10, 19)], (120, 180, 230), outline=(200, 230, 255), width=1)
    poly(d, [(18, 10), (22, 10), (22, 31), (18, 31)], (200, 230, 255), outline=(200, 230, 255), width=1)
    save(img, "res/pic/academy/general/icon/icon_attribute_tenacity.png")


def main():
    banner()
    poster_icon()
    roster_icon()
    recruit_art()
    row(A + "main/row_entry.png", 600, 190, well=(16, 18, 184, 172))
    row(A + "recruit/row_recruit.png", 600, 250, well=(16, 36, 204, 224))
    row(A + "manage/row_general.png", 600, 150, well=(14, 12, 146, 138))
    header_row()
    button(A + "common/btn_go", 150, 64, ((226, 92, 56), (150, 40, 24), (255, 186, 150)), "arrow")
    button(A + "common/btn_free", 190, 68, ((90, 190, 100), (36, 120, 50), (190, 250, 190)))
    button(A + "common/btn_gold", 190, 68, ((240, 176, 54), (176, 104, 20), (255, 222, 140)))
    button(A + "common/btn_recruit", 140, 60, ((96, 160, 220), (36, 86, 150), (180, 220, 255)))
    button(A + "common/btn_confirm", 220, 68, ((226, 92, 56), (150, 40, 24), (255, 186, 150)))
    info_button()
    tip_badge()
    star_rows()
    fragment_bar()
    away_plate()
    success_panel()
    shield_icon()


if __name__ == "__main__":
    main()
