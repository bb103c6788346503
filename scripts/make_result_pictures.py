#!/usr/bin/python3
"""Draws the pictures of the battle result panel (PNG).

  /usr/bin/python3 scripts/make_result_pictures.py

The panel plate, the victory and defeat banners, the star socket and star,
the drop frame, the prestige and war-contribution icons, the wide confirm and
repair buttons, the four advice buttons (research, build units, command,
skills) and the army-group experience icon. Drawn with the helpers of
make_window_pictures.py and make_troops_pictures.py at twice the size and
scaled down; no randomness, so the files are the same every run.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets  # noqa: E402
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, GOLD_LIGHT, INK, line, m_ellipse, m_poly, m_rect, paint, save, soft, star_pts, tint)

RESULT = "res/pic/battle/result"


def panel():
    w, h = 560, 620
    img = canvas(w, h)
    tint(img, soft(m_rect(img, (8, 12, w - 8, h - 4), 26), 6), (0, 0, 0), 150)
    plate(img, (6, 6, w - 7, h - 9), 24, (70, 80, 88), (30, 34, 40), rim=(170, 150, 96), rim_w=3, gloss=0.1)
    plate(img, (24, 150, w - 25, h - 120), 14, (24, 28, 34), (36, 42, 48), rim=(80, 90, 98), rim_w=2)
    rivets(img, (6, 6, w - 7, h - 9), 60, inset=14)
    save(img, f"{RESULT}/panel_bg.png")


def banner(name, light, dark, edge):
    w, h = 460, 120
    img = canvas(w, h)
    # ribbon tails behind the plate
    for x0, x1, d in ((4, 70, 1), (w - 4, w - 70, -1)):
        tails = [(x0, 40), (x1, 40), (x1, 106), (x0, 106), (x0 + 22 * d, 73)]
        paint(img, m_poly(img, tails), mix(dark, (0, 0, 0), 0.1), mix(dark, (0, 0, 0), 0.4), ow=1.5)
    body = [(54, 18), (w - 54, 18), (w - 40, 60), (w - 54, 98), (54, 98), (40, 60)]
    paint(img, m_poly(img, body), light, dark, outline=edge, ow=2.5, slant=0.1)
    line(img, [(70, 30), (w - 70, 30)], mix(light, (255, 255, 255), 0.5), 3, alpha=160)
    for cx in (92, w - 92):
        pts = star_pts(cx, 58, 16)
        paint(img, m_poly(img, pts), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=1)
    save(img, f"{RESULT}/{name}.png")


def stars():
    n = 100
    img = canvas(n, n)
    pts = star_pts(n / 2, n / 2 + 3, 46)
    paint(img, m_poly(img, pts), (70, 76, 84), (30, 34, 40), outline=(140, 146, 150), ow=2)
    paint(img, m_poly(img, star_pts(n / 2, n / 2 + 3, 34)), (40, 44, 50), (22, 24, 28), outline=None)
    save(img, f"{RESULT}/star_bg.png")
    img = canvas(n, n)
    tint(img, soft(m_poly(img, star_pts(n / 2, n / 2 + 3, 44)), 3), (255, 220, 90), 170)
    paint(img, m_poly(img, star_pts(n / 2, n / 2 + 3, 40)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=1.5)
    line(img, [(36, 34), (48, 24)], (255, 255, 230), 3, alpha=200)
    save(img, f"{RESULT}/star.png")


def drop_frame():
    n = 108
    img = canvas(n, n)
    plate(img, (3, 3, n - 4, n - 4), 12, (58, 66, 74), (22, 26, 30), rim=(160, 140, 90), rim_w=2, gloss=0.12)
    save(img, f"{RESULT}/drop_frame.png")


def prestige_icon():
    n = 64
    img = canvas(n, n)
    shield = [(32, 4), (58, 14), (54, 40), (32, 60), (10, 40), (6, 14)]
    paint(img, m_poly(img, shield), (120, 170, 230), (40, 80, 150), ow=1.5)
    paint(img, m_poly(img, star_pts(32, 30, 14)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.8)
    save(img, f"{RESULT}/icon_prestige.png")


def warcon_icon():
    n = 100
    img = canvas(n, n)
    paint(img, m_ellipse(img, (10, 10, 90, 90)), (216, 80, 56), (120, 28, 20), outline=INK, ow=1.5, ball=True)
    # crossed sabres
    for a, b in (((26, 74), (74, 26)), ((26, 26), (74, 74))):
        line(img, [a, b], (235, 238, 240), 6)
    paint(img, m_poly(img, star_pts(50, 50, 13)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.8)
    save(img, f"{RESULT}/icon_warcon.png")


def wide_buttons():
    w, h = 220, 80
    for name, top, bottom, rim in (
        ("btn_confirm", (112, 190, 70), (46, 118, 34), (180, 230, 140)),
        ("btn_repair", (240, 150, 54), (170, 84, 20), (255, 210, 140)),
    ):
        for suffix, dim in (("", 0.0), ("_press", 0.22)):
            img = canvas(w, h)
            plate(img, (2, 2, w - 3, h - 3), 18, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
                  rim_w=2, gloss=0.25 - dim)
            save(img, f"{RESULT}/{name}{suffix}.png")


def advice_symbol(img, kind):
    if kind == "science":  # a flask
        flask = [(42, 22), (58, 22), (58, 44), (78, 84), (22, 84), (42, 44)]
        paint(img, m_poly(img, flask), (200, 236, 250), (120, 170, 200), ow=1.5)
        paint(img, m_poly(img, [(34, 64), (66, 64), (78, 84), (22, 84)]), (120, 240, 140), (30, 150, 70), outline=None)
    elif kind == "tank":  # a tank in profile
        paint(img, m_rect(img, (16, 56, 84, 78), 10), (110, 130, 80), (50, 64, 34), ow=1.5)
        paint(img, m_rect(img, (30, 40, 66, 58), 6), (130, 150, 96), (60, 76, 40), ow=1.5)
        line(img, [(64, 48), (90, 42)], INK, 6)
        line(img, [(64, 48), (90, 42)], (120, 136, 90), 3)
        for cx in (28, 42, 56, 70):
            tint(img, m_ellipse(img, (cx - 5, 62, cx + 5, 72)), (30, 32, 30))
    elif kind == "capacity":  # a commander's rank chevrons
        for k in range(3):
            y = 30 + k * 16
            paint(img, m_poly(img, [(20, y + 10), (50, y - 6), (80, y + 10), (80, y + 22), (50, y + 6), (20, y + 22)]),
                  GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=1)
    else:  # skill: a lightning bolt
        bolt = [(56, 12), (28, 56), (48, 56), (40, 90), (74, 42), (54, 42), (64, 12)]
        paint(img, m_poly(img, bolt), (255, 240, 140), (240, 160, 30), outline=(120, 60, 10), ow=1.5)


def advice_buttons():
    n = 100
    for kind, top, bottom in (
        ("science", (60, 120, 170), (24, 56, 96)),
        ("tank", (110, 120, 70), (50, 58, 30)),
        ("capacity", (150, 70, 60), (80, 28, 24)),
        ("skill", (110, 70, 150), (52, 28, 84)),
    ):
        for suffix, dim in (("", 0.0), ("_press", 0.22)):
            img = canvas(n, n)
            tint(img, soft(m_rect(img, (6, 8, n - 4, n - 2), 18), 3), (0, 0, 0), 140)
            plate(img, (3, 3, n - 5, n - 5), 18, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim),
                  rim=(200, 180, 120), rim_w=2, gloss=0.2 - dim)
            advice_symbol(img, kind)
            save(img, f"{RESULT}/btn_{kind}{suffix}.png")


def army_group_exp_icon():
    n = 100
    img = canvas(n, n)
    paint(img, m_ellipse(img, (6, 6, 94, 94)), (90, 150, 220), (30, 60, 130), outline=INK, ow=1.5, ball=True)
    flag = [(36, 24), (76, 32), (36, 50)]
    line(img, [(34, 20), (34, 82)], (230, 230, 230), 4)
    paint(img, m_poly(img, flag), (250, 90, 70), (170, 30, 20), outline=INK, ow=1)
    d = ImageDraw.Draw(img)
    d.arc([v * S for v in (22, 56, 78, 90)], 200, 340, fill=GOLD + (255,), width=4 * S)
    save(img, "res/pic/army_group/army_technology/icon_alliance_tech_1.png")


def main():
    panel()
    banner("banner_win", (250, 196, 70), (190, 110, 20), (110, 60, 10))
    banner("banner_defeat", (170, 60, 52), (90, 24, 20), (40, 12, 10))
    stars()
    drop_frame()
    prestige_icon()
    warcon_icon()
    wide_buttons()
    advice_buttons()
    army_group_exp_icon()


if __name__ == "__main__":
    main()
