#!/usr/bin/python3
"""Draws the pictures of the world favourites window (PNG).

  /usr/bin/python3 scripts/make_favorite_pictures.py

The content plate, the four filter boxes (unmarked and marked), the row plate,
the name field, the three tag boxes (resource, enemy, friend; unmarked and
marked) and the row's delete and go-there buttons. Drawn with the helpers of
make_troops_pictures.py at twice the size and scaled down; nothing is random,
so the files are the same every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import (  # noqa: E402
    GOLD, canvas, disc_button, inner_shadow, lighter, darker, m_ellipse, m_line, m_poly, m_rect, m_sub,
    plate, rivet, save, soft, tint)

FAV = "res/pic/world/favorite"
ICON = (246, 238, 220)


def outline():
    w, h = 600, 900
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), 14, (40, 48, 56), (22, 26, 32), rim=(110, 122, 132), rim_w=2)
    inner_shadow(img, m_rect(img, (6, 6, w - 6, h - 6), 10), 5, alpha=110)
    for x, y in ((12, 12), (w - 12, 12), (12, h - 12), (w - 12, h - 12)):
        rivet(img, x, y, r=3)
    save(img, f"{FAV}/outline.png")


def filter_box(marked):
    w, h = 136, 56
    img = canvas(w, h)
    if marked:
        tint(img, soft(m_rect(img, (1, 1, w - 1, h - 1), 12), 3), GOLD, 160)
        plate(img, (4, 4, w - 4, h - 4), 10, (176, 132, 48), (110, 74, 20), rim=(255, 226, 140), rim_w=2, gloss=0.4)
    else:
        plate(img, (4, 4, w - 4, h - 4), 10, (78, 88, 98), (40, 46, 54), rim=(120, 132, 140), rim_w=2, gloss=0.25)
    save(img, f"{FAV}/filter_{'on' if marked else 'off'}.png")


def row():
    w, h = 560, 150
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), 10, (62, 72, 82), (34, 40, 48), rim=(100, 112, 122), rim_w=2, gloss=0.2)
    for x, y in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        rivet(img, x, y)
    save(img, f"{FAV}/row_bg.png")


def name_field():
    w, h = 300, 46
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), 8, (18, 22, 26), (30, 34, 40), rim=(96, 108, 118), rim_w=2)
    inner_shadow(img, m_rect(img, (3, 3, w - 3, h - 3), 7), 3, alpha=140)
    save(img, f"{FAV}/name_bg.png")


def glyph(img, kind, c, colour):
    if kind == "res":  # a crystal
        m = m_poly(img, [(c, c - 15), (c + 11, c - 4), (c + 6, c + 14), (c - 6, c + 14), (c - 11, c - 4)])
        tint(img, m, colour)
        tint(img, m_poly(img, [(c, c - 15), (c + 3, c - 3), (c, c + 14), (c - 3, c - 3)]), lighter(colour, 0.5), 170)
    elif kind == "enemy":  # crossed blades
        for a, b in (((c - 13, c - 13), (c + 13, c + 13)), ((c + 13, c - 13), (c - 13, c + 13))):
            tint(img, m_line(img, [a, b], 4.5), colour)
        for x in (c - 9, c + 9):
            tint(img, m_line(img, [(x - 4, c + 6), (x + 4, c + 6)], 3), darker(colour, 0.2))
    else:  # a shield
        m = m_poly(img, [(c - 12, c - 13), (c + 12, c - 13), (c + 12, c), (c, c + 15), (c - 12, c)])
        tint(img, m, colour)
        tint(img, m_line(img, [(c - 6, c), (c - 1, c + 5), (c + 7, c - 6)], 3.5), (255, 255, 255))


TAGS = {"res": (120, 200, 255), "enemy": (232, 80, 64), "friend": (110, 210, 110)}


def tag_box(kind, marked):
    n = 60
    img = canvas(n, n)
    colour = TAGS[kind]
    if marked:
        tint(img, soft(m_rect(img, (1, 1, n - 1, n - 1), 10), 3), colour, 170)
        plate(img, (4, 4, n - 4, n - 4), 9, darker(colour, 0.35), darker(colour, 0.7), rim=lighter(colour, 0.4),
              rim_w=2, gloss=0.35)
        glyph(img, kind, n / 2, lighter(colour, 0.55))
    else:
        plate(img, (4, 4, n - 4, n - 4), 9, (66, 74, 82), (36, 40, 46), rim=(110, 120, 128), rim_w=2)
        glyph(img, kind, n / 2, (120, 126, 132))
    save(img, f"{FAV}/tag_{kind}_{'on' if marked else 'off'}.png")


def delete_button():
    img, _ = disc_button(64, (170, 52, 44))
    c = 32
    for a, b in (((c - 11, c - 11), (c + 11, c + 11)), ((c + 11, c - 11), (c - 11, c + 11))):
        tint(img, m_line(img, [a, b], 5), ICON)
    save(img, f"{FAV}/btn_delete.png")


def search_button():
    img, _ = disc_button(64, (54, 112, 70), rim=(200, 170, 100))
    c = 32
    # a map pin: where the map will jump
    hole = m_ellipse(img, (c - 4, c - 10, c + 4, c - 2))
    tint(img, m_sub(m_ellipse(img, (c - 10, c - 16, c + 10, c + 4)), hole), ICON)
    tint(img, m_sub(m_poly(img, [(c - 8, c - 1), (c, c + 14), (c + 8, c - 1)]), hole), ICON)
    save(img, f"{FAV}/btn_search.png")


def main():
    outline()
    for marked in (False, True):
        filter_box(marked)
        for kind in TAGS:
            tag_box(kind, marked)
    row()
    name_field()
    delete_button()
    search_button()


if __name__ == "__main__":
    main()
