#!/usr/bin/python3
"""Draws the pictures of the world map's controls (PNG).

  /usr/bin/python3 scripts/make_world_control_pictures.py

The troop-task bar (the sliding panel's plate and title strip, the row plate,
the toggle tab in its folded and open looks and the detail pop-up's plate) and
the map's round buttons (locate, favourites, go to the typed cell, the info
toggle, the nearby search and the little map's tab). Drawn with the helpers of
make_troops_pictures.py at twice the size and scaled down; nothing is random,
so the files are the same every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Shapes, metal, rivets and the palette saver of the troops window's pictures.
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, S, canvas, disc_button, inner_shadow, lighter, m_ellipse, m_line, m_or, m_poly, m_rect, m_sub,
    metal, metal_stops, plate, rivet, save, soft, star_pts, tint)

BAR = "res/pic/world/taskbar"
BTN = "res/pic/world/btn"
ICON = (246, 238, 220)
STEEL = (74, 86, 96)


def panel(w, h, rel, title=False):
    """A dark steel plate with a lighter rim and rivets in its corners."""
    img = canvas(w, h)
    if title:
        plate(img, (1, 1, w - 1, h - 1), 8, (96, 110, 122), (52, 60, 68), rim=GOLD_DARK, rim_w=2, gloss=0.35)
    else:
        plate(img, (1, 1, w - 1, h - 1), 10, (44, 52, 60), (24, 28, 34), rim=(120, 132, 140), rim_w=2)
        inner_shadow(img, m_rect(img, (4, 4, w - 4, h - 4), 8), 4, alpha=110)
        for x, y in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)):
            rivet(img, x, y)
    save(img, f"{BAR}/{rel}")


def row():
    img = canvas(360, 76)
    plate(img, (2, 2, 358, 74), 9, (58, 68, 78), (34, 40, 48), rim=(96, 108, 118), rim_w=2, gloss=0.2)
    save(img, f"{BAR}/row_plate.png")


def tab(rel, pointing_out):
    """The toggle: a metal tab on the panel's right edge with a gold arrow."""
    w, h = 54, 120
    img = canvas(w, h)
    body = m_rect(img, (2, 4, w - 4, h - 4), 12)
    metal(img, body, metal_stops(STEEL), ow=1.4)
    inner_shadow(img, m_rect(img, (8, 12, w - 10, h - 12), 8), 3, alpha=90)
    cx, cy = w / 2 - 1, h / 2
    d = 11 if pointing_out else -11
    arrow = m_poly(img, [(cx - d, cy - 18), (cx + d, cy), (cx - d, cy + 18), (cx - d * 0.35, cy)])
    tint(img, arrow, GOLD if pointing_out else lighter(GOLD, 0.3))
    rivet(img, w / 2 - 1, 14)
    rivet(img, w / 2 - 1, h - 14)
    save(img, f"{BAR}/{rel}")


def popup():
    w, h = 620, 260
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), 16, (52, 62, 72), (26, 30, 36), rim=GOLD_DARK, rim_w=3)
    inner_shadow(img, m_rect(img, (8, 8, w - 8, h - 8), 12), 5, alpha=120)
    for x, y in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)):
        rivet(img, x, y, r=3.2)
    save(img, f"{BAR}/popup_plate.png")


def close_button():
    w = h = 64
    img = canvas(w, h)
    disc = m_rect(img, (4, 4, w - 4, h - 4), 28)
    metal(img, disc, metal_stops((150, 46, 40)), ow=1.4)
    cross = m_poly(img, [(20, 16), (32, 28), (44, 16), (48, 20), (36, 32), (48, 44), (44, 48), (32, 36), (20, 48),
                         (16, 44), (28, 32), (16, 20)])
    tint(img, cross, (244, 236, 226))
    save(img, f"{BAR}/btn_close.png")


def ring_at(img, cx, cy, r, w):
    return m_sub(m_ellipse(img, (cx - r, cy - r, cx + r, cy + r)), m_ellipse(img, (cx - r + w, cy - r + w, cx + r - w, cy + r - w)))


def glyph(kind, img, cx, cy, r):
    """The white sign centred on (cx, cy)."""
    if kind == "position":  # a crosshair
        m = m_or(ring_at(img, cx, cy, r * 0.55, r * 0.14),
                 m_line(img, [(cx, cy - r * 0.8), (cx, cy - r * 0.3)], r * 0.14),
                 m_line(img, [(cx, cy + r * 0.3), (cx, cy + r * 0.8)], r * 0.14),
                 m_line(img, [(cx - r * 0.8, cy), (cx - r * 0.3, cy)], r * 0.14),
                 m_line(img, [(cx + r * 0.3, cy), (cx + r * 0.8, cy)], r * 0.14),
                 m_ellipse(img, (cx - r * 0.12, cy - r * 0.12, cx + r * 0.12, cy + r * 0.12)))
    elif kind == "favorite":  # a star
        m = m_poly(img, star_pts(cx, cy + r * 0.04, r * 0.66))
    elif kind == "go":  # an arrow to the right
        m = m_poly(img, [(cx - r * 0.55, cy - r * 0.16), (cx + r * 0.05, cy - r * 0.16), (cx + r * 0.05, cy - r * 0.45),
                         (cx + r * 0.6, cy), (cx + r * 0.05, cy + r * 0.45), (cx + r * 0.05, cy + r * 0.16),
                         (cx - r * 0.55, cy + r * 0.16)])
    elif kind == "info":  # an eye
        m = m_or(m_sub(m_ellipse(img, (cx - r * 0.72, cy - r * 0.4, cx + r * 0.72, cy + r * 0.4)),
                       m_ellipse(img, (cx - r * 0.58, cy - r * 0.27, cx + r * 0.58, cy + r * 0.27))),
                 m_ellipse(img, (cx - r * 0.22, cy - r * 0.22, cx + r * 0.22, cy + r * 0.22)))
    elif kind == "near":  # a magnifier over a cell
        m = m_or(ring_at(img, cx - r * 0.12, cy - r * 0.12, r * 0.42, r * 0.13),
                 m_line(img, [(cx + r * 0.18, cy + r * 0.18), (cx + r * 0.58, cy + r * 0.58)], r * 0.2))
    else:  # "map": a folded map
        m = m_sub(m_poly(img, [(cx - r * 0.62, cy - r * 0.42), (cx - r * 0.2, cy - r * 0.55), (cx + r * 0.2, cy - r * 0.42),
                               (cx + r * 0.62, cy - r * 0.55), (cx + r * 0.62, cy + r * 0.42), (cx + r * 0.2, cy + r * 0.55),
                               (cx - r * 0.2, cy + r * 0.42), (cx - r * 0.62, cy + r * 0.55)]),
                  m_or(m_line(img, [(cx - r * 0.2, cy - r * 0.5), (cx - r * 0.2, cy + r * 0.4)], r * 0.06),
                       m_line(img, [(cx + r * 0.2, cy - r * 0.38), (cx + r * 0.2, cy + r * 0.5)], r * 0.06)))
    tint(img, soft(m, 1.2), (10, 14, 20), 120)
    tint(img, m, ICON)


def round_button(name, kind, face, n=70):
    for suffix, k in (("", 0.0), ("Press", 0.25)):
        img, r = disc_button(n, tuple(int(v * (1 - k)) for v in face))
        glyph(kind, img, n / 2, n / 2, r)
        save(img, f"{BTN}/btn_{name}{suffix}.png")


def map_tab():
    """The little map's tab on the left edge: a plate with the map sign."""
    w, h = 50, 80
    for suffix, k in (("", 0.0), ("Press", 0.25)):
        img = canvas(w, h)
        metal(img, m_rect(img, (-8, 2, w - 3, h - 2), 12), metal_stops(tuple(int(v * (1 - k)) for v in STEEL)), ow=1.4)
        glyph("map", img, w / 2 - 3, h / 2, 19)
        save(img, f"{BTN}/btn_little_map{suffix}.png")


if __name__ == "__main__":
    panel(380, 90, "panel_bg.png")
    panel(340, 44, "title_bg.png", title=True)
    row()
    tab("btn_up.png", True)
    tab("btn_up_open.png", False)
    popup()
    close_button()
    round_button("position", "position", (52, 104, 150))
    round_button("favorite", "favorite", (170, 120, 36))
    round_button("go", "go", (58, 130, 70), n=56)
    round_button("info", "info", (92, 86, 150))
    round_button("search_near", "near", (150, 70, 52), n=80)
    map_tab()
