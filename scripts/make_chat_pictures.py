#!/usr/bin/python3
"""Draws the pictures of the chat window and the city's little chat panel (PNG).

  /usr/bin/python3 scripts/make_chat_pictures.py

The channel buttons (world, army group, private: normal and pressed), the
system-line icon, the floating chat button, the last-line panel, the row
plate, the input well, the send, recipient and block-list buttons and the VIP
badges 1-15. Drawn with the helpers of make_troops_pictures.py at twice the
size and scaled down; nothing is random, so the files are the same every run.
"""
import os
import sys

from PIL import ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, S, canvas, darker, disc_button, inner_shadow, lighter, line, m_ellipse, m_poly, m_rect,
    paint, plate, rivet, save, star, tint)

CHAT = "res/pic/chat"
WORLD = (48, 104, 150)
ALLIANCE = (150, 84, 40)
FRIEND = (112, 64, 140)
FONT_FILES = ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",)


def font(size):
    for f in FONT_FILES:
        if os.path.exists(f):
            return ImageFont.truetype(f, size * S)
    return ImageFont.load_default(size * S)


def globe(img, c, r):
    m = m_ellipse(img, (c - r, c - r, c + r, c + r))
    paint(img, m, (120, 190, 230), (40, 100, 150), ball=True)
    line(img, [(c - r, c), (c + r, c)], (230, 240, 250), 1.6)
    line(img, [(c, c - r), (c, c + r)], (230, 240, 250), 1.6)
    ring = m_ellipse(img, (c - r * 0.45, c - r, c + r * 0.45, c + r))
    inner = m_ellipse(img, (c - r * 0.45 + 1.6, c - r + 1.6, c + r * 0.45 - 1.6, c + r - 1.6))
    from make_troops_pictures import m_sub
    tint(img, m_sub(ring, inner), (230, 240, 250))


def flag(img, c, r):
    line(img, [(c - r * 0.6, c + r), (c - r * 0.6, c - r)], (220, 220, 210), 2.2)
    paint(img, m_poly(img, [(c - r * 0.55, c - r), (c + r * 0.8, c - r * 0.6), (c - r * 0.55, c - r * 0.1)]),
          (240, 90, 60), (170, 40, 30))


def person(img, c, r):
    paint(img, m_ellipse(img, (c - r * 0.38, c - r, c + r * 0.38, c - r * 0.24)), (250, 220, 190), (200, 160, 130))
    paint(img, m_ellipse(img, (c - r * 0.8, c - r * 0.1, c + r * 0.8, c + r * 1.3)), (220, 180, 240), (140, 90, 170))


def channel_buttons():
    for name, face, glyph in (("world", WORLD, globe), ("alliance", ALLIANCE, flag), ("friend", FRIEND, person)):
        for press in (False, True):
            img, r = disc_button(72, darker(face, 0.25) if press else face)
            glyph(img, 36, r * 0.6)
            save(img, f"{CHAT}/btn/btn_{name}{'Press' if press else ''}.png")


def system_icon():
    img, r = disc_button(72, (170, 140, 40))
    paint(img, m_rect(img, (32, 16, 40, 44), 3), (255, 250, 230), (220, 210, 170))
    paint(img, m_ellipse(img, (31, 49, 41, 59)), (255, 250, 230), (220, 210, 170))
    save(img, f"{CHAT}/icon/icon_system.png")


def float_button():
    img, r = disc_button(96, (60, 120, 80), glow=(255, 230, 140))
    c = 48
    paint(img, m_rect(img, (c - 24, c - 18, c + 24, c + 12), 8), (250, 250, 240), (200, 200, 190))
    paint(img, m_poly(img, [(c - 12, c + 10), (c - 18, c + 24), (c + 2, c + 10)]), (250, 250, 240), (200, 200, 190))
    for x in (c - 12, c, c + 12):
        paint(img, m_ellipse(img, (x - 3, c - 6, x + 3, c)), (80, 120, 90), (50, 80, 60), ow=0.3)
    save(img, f"{CHAT}/btn/btn_chat_float.png")


def panels():
    img = canvas(620, 56)
    plate(img, (1, 1, 619, 55), 10, (30, 36, 42), (16, 20, 24), rim=(90, 100, 108), rim_w=2, gloss=0.15)
    save(img, f"{CHAT}/panel_little.png")
    img = canvas(600, 112)
    plate(img, (2, 2, 598, 110), 10, (54, 62, 70), (32, 38, 44), rim=(92, 102, 110), rim_w=2, gloss=0.15)
    save(img, f"{CHAT}/row_chat.png")
    img = canvas(440, 60)
    plate(img, (1, 1, 439, 59), 8, (18, 20, 22), (30, 34, 38), rim=(110, 118, 124), rim_w=2)
    inner_shadow(img, m_rect(img, (4, 4, 436, 56), 6), 3, alpha=90)
    save(img, f"{CHAT}/input_well.png")


def text_button(rel, w, h, face, text):
    img = canvas(w, h)
    plate(img, (1, 1, w - 1, h - 1), 10, lighter(face, 0.25), darker(face, 0.3), rim=GOLD_DARK, rim_w=2, gloss=0.3)
    for x, y in ((8, 8), (w - 8, 8), (8, h - 8), (w - 8, h - 8)):
        rivet(img, x, y)
    d = ImageDraw.Draw(img)
    f = font(26)
    box = d.textbbox((0, 0), text, font=f)
    d.text(((w * S - (box[2] - box[0])) / 2 - box[0], (h * S - (box[3] - box[1])) / 2 - box[1]), text,
           font=f, fill=(255, 250, 235, 255))
    save(img, rel)


def buttons():
    text_button(f"{CHAT}/btn/btn_send.png", 120, 60, (60, 130, 70), "OK")
    text_button(f"{CHAT}/btn/btn_to.png", 72, 60, FRIEND, "+")
    text_button(f"{CHAT}/btn/btn_blocked.png", 72, 60, (120, 50, 50), "X")


def vip_badges():
    for lv in range(1, 16):
        img = canvas(52, 28)
        plate(img, (1, 1, 51, 27), 7, lighter(GOLD, 0.2), darker(GOLD, 0.35), rim=GOLD_DARK, rim_w=1)
        d = ImageDraw.Draw(img)
        f = font(16)
        t = f"V{lv}"
        box = d.textbbox((0, 0), t, font=f)
        d.text(((52 * S - (box[2] - box[0])) / 2 - box[0], (28 * S - (box[3] - box[1])) / 2 - box[1]), t,
               font=f, fill=(90, 40, 10, 255))
        save(img, f"res/pic/vip/icon/icon_vip_{lv}.png")


if __name__ == "__main__":
    channel_buttons()
    system_icon()
    float_button()
    panels()
    buttons()
    # The post badges of the rows are drawn by make_armygroup_pictures.py.
    vip_badges()
