#!/usr/bin/python3
"""Draws the pictures of the army-group main window, member card and pop-ups (PNG).

  /usr/bin/python3 scripts/make_armygroup_pictures.py

The overview panel, the member row and the own row's highlight, the three
post badges (leader, deputy, member), the member card, the activity bar, the
tick box and the sub-tab button. Drawn with the helpers of
make_troops_pictures.py at twice the size and scaled down; nothing is random,
so the files are the same every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, SILVER, canvas, inner_shadow, lighter, line, m_ellipse, m_poly, m_rect, mix, paint, plate, rivet,
    save, star, tint)

INFO = "res/pic/army_group/info"
LIST = "res/pic/army_group/list"
PLAYER = "res/pic/common/icon/player"
PANEL = "res/pic/common/panel"
STEEL = (64, 74, 84)
STEEL_DARK = (34, 40, 48)
RIM = (104, 116, 126)
GREEN = (53, 226, 143)


def framed(w, h, radius, light, dark, gloss, inset, header=None):
    """A gold-rimmed steel plate with a rivet in each corner, and an optional header strip."""
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), radius, light, dark, rim=GOLD_DARK, rim_w=3, gloss=gloss)
    if header:
        plate(img, header, 10, (90, 102, 112), (52, 60, 68), rim=RIM, rim_w=2, gloss=0.35)
    for x, y in ((inset, inset), (w - inset, inset), (inset, h - inset), (w - inset, h - inset)):
        rivet(img, x, y)
    return img


def overview_panel():
    save(framed(600, 300, 14, (70, 80, 90), (40, 46, 54), 0.25, 14), f"{INFO}/panel_overview.png")


def member_row():
    img = canvas(560, 80)
    plate(img, (2, 2, 558, 78), 8, (58, 68, 78), STEEL_DARK, rim=RIM, rim_w=2, gloss=0.15)
    inner_shadow(img, m_rect(img, (6, 6, 554, 74), 6), 3, alpha=70)
    save(img, f"{INFO}/row_member.png")


def own_row():
    img = canvas(560, 80)
    plate(img, (2, 2, 558, 78), 8, (120, 100, 48), (70, 58, 26), rim=GOLD, rim_w=2, gloss=0.3)
    save(img, f"{PANEL}/panel_fadeBg.png")


def badge(name, face, stars):
    img = canvas(48, 48)
    shield = m_rect(img, (6, 4, 42, 44), 12)
    paint(img, shield, lighter(face, 0.35), face)
    for i in range(stars):
        x = 24 + (i - (stars - 1) / 2) * 12
        star(img, x, 24, 6)
    save(img, f"{PLAYER}/{name}.png")


def card():
    img = framed(560, 620, 16, (66, 76, 86), (36, 42, 50), 0.2, 12, header=(20, 20, 540, 100))
    save(img, f"{INFO}/panel_card.png")


def bar():
    back = canvas(300, 24)
    plate(back, (1, 1, 299, 23), 10, (30, 34, 38), (18, 20, 24), rim=RIM, rim_w=1)
    save(back, f"{INFO}/bar_active_bg.png")
    fill = canvas(300, 24)
    plate(fill, (1, 1, 299, 23), 10, lighter(GREEN, 0.3), (26, 140, 86), gloss=0.4)
    save(fill, f"{INFO}/bar_active.png")


def tick_box():
    off = canvas(40, 40)
    plate(off, (2, 2, 38, 38), 6, (44, 50, 56), (26, 30, 34), rim=SILVER, rim_w=2)
    save(off, f"{INFO}/check_off.png")
    on = canvas(40, 40)
    line(on, [(9, 21), (17, 30), (32, 10)], GREEN, 6)
    save(on, f"{INFO}/check_on.png")


def sub_tab():
    img = canvas(140, 56)
    plate(img, (2, 2, 138, 54), 10, (84, 96, 108), (48, 56, 64), rim=RIM, rim_w=2, gloss=0.35)
    save(img, f"{INFO}/btn_sub.png")
    chosen = canvas(140, 56)
    plate(chosen, (2, 2, 138, 54), 10, lighter(GOLD, 0.1), GOLD_DARK, rim=GOLD, rim_w=2, gloss=0.35)
    save(chosen, f"{INFO}/btn_sub_on.png")


RANKS = {1: ((212, 168, 60), (120, 88, 24)), 2: ((176, 184, 196), (92, 100, 112)), 3: ((190, 120, 70), (104, 60, 30))}


def rank_rows():
    """The list rows of places 1 to 3: a plate in the place's metal, and its medal (no number on either)."""
    for place, (metal, dark) in RANKS.items():
        img = canvas(560, 80)
        plate(img, (2, 2, 558, 78), 8, mix(metal, STEEL, 0.55), mix(dark, STEEL_DARK, 0.5), rim=metal, rim_w=3,
              gloss=0.3)
        inner_shadow(img, m_rect(img, (6, 6, 554, 74), 6), 3, alpha=60)
        save(img, f"{LIST}/row_rank_{place}.png")
        img = canvas(56, 56)
        for tail, dx in (((14, 30), -1), ((42, 30), 1)):
            ribbon = m_poly(img, [(tail[0] - 6, tail[1]), (tail[0] + 6, tail[1]), (tail[0] + 6 + dx * 4, 54),
                                  (tail[0] + dx * 2, 48), (tail[0] - 6 + dx * 4, 54)])
            paint(img, ribbon, (200, 60, 60), (130, 30, 30))
        disc = m_ellipse(img, (6, 2, 50, 46))
        paint(img, disc, lighter(metal, 0.4), dark, outline=dark, ow=1)
        tint(img, m_ellipse(img, (13, 9, 43, 39)), dark, 90)
        for i in range(4 - place):
            star(img, 28 + (i - (3 - place) / 2) * 10, 24, 7 if place == 1 else 6, fill=lighter(metal, 0.6), edge=dark)
        save(img, f"{LIST}/medal_{place}.png")


def active_badge():
    img = canvas(56, 56)
    disc = m_ellipse(img, (4, 4, 52, 52))
    paint(img, disc, lighter(GREEN, 0.2), (20, 110, 70))
    tint(img, m_ellipse(img, (14, 14, 42, 42)), (14, 70, 46), 120)
    save(img, f"{INFO}/badge_active.png")


if __name__ == "__main__":
    overview_panel()
    member_row()
    own_row()
    badge("icon_leader", (196, 150, 40), 3)
    badge("icon_deputy", (150, 156, 170), 2)
    badge("icon_soldier", (120, 90, 60), 1)
    card()
    bar()
    tick_box()
    sub_tab()
    active_badge()
    rank_rows()
