#!/usr/bin/python3
"""Draws the pictures of the chat player card and the army-group notice (PNG).

  /usr/bin/python3 scripts/make_chat_card_pictures.py

The notice's gift button (a wrapped box on a round metal button), the plate of
one explanation row and the header strip. Drawn with the helpers of
make_troops_pictures.py at twice the size and scaled down; nothing is random,
so the files are the same every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import (  # noqa: E402
    GOLD, GOLD_DARK, canvas, disc_button, inner_shadow, lighter, m_rect, paint, plate, rivet, save, tint)

CHAT = "res/pic/chat"
RED = (196, 52, 44)


def gift():
    img, r = disc_button(96, (70, 82, 94))
    c = 48
    box = m_rect(img, (c - 22, c - 8, c + 22, c + 24), 3)
    paint(img, box, lighter(RED, 0.3), RED)
    lid = m_rect(img, (c - 26, c - 18, c + 26, c - 6), 3)
    paint(img, lid, lighter(RED, 0.45), RED)
    tint(img, m_rect(img, (c - 4, c - 18, c + 4, c + 24)), GOLD)
    tint(img, m_rect(img, (c - 14, c - 28, c - 2, c - 18), 5), GOLD_DARK)
    tint(img, m_rect(img, (c + 2, c - 28, c + 14, c - 18), 5), GOLD_DARK)
    save(img, f"{CHAT}/btn_gift.png")


def row():
    img = canvas(520, 120)
    plate(img, (2, 2, 518, 118), 10, (58, 68, 78), (34, 40, 48), rim=(96, 108, 118), rim_w=2, gloss=0.2)
    inner_shadow(img, m_rect(img, (8, 8, 512, 112), 8), 3, alpha=80)
    save(img, f"{CHAT}/row_plate.png")


def header():
    img = canvas(560, 130)
    plate(img, (1, 1, 559, 129), 10, (96, 110, 122), (52, 60, 68), rim=GOLD_DARK, rim_w=2, gloss=0.35)
    for x, y in ((10, 10), (550, 10), (10, 120), (550, 120)):
        rivet(img, x, y)
    save(img, f"{CHAT}/header_plate.png")


if __name__ == "__main__":
    gift()
    row()
    header()
