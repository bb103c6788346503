#!/usr/bin/python3
"""Draws the world map's arrow toward the own base (PNG).

  /usr/bin/python3 scripts/make_world_header_pictures.py

A red steel plate ending in an arrowhead on the right; the map turns it toward
the base and writes the distance on it. Drawn with the helpers of
make_troops_pictures.py at twice the size and scaled down; nothing is random,
so the file is the same every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_troops_pictures import canvas, m_poly, metal, metal_stops, save, soft, tint  # noqa: E402

RED = (150, 40, 26)


def arrow(w=120, h=44):
    img = canvas(w, h)
    head = w - 26
    pts = [(3, 9), (head, 9), (head, 2), (w - 2, h / 2), (head, h - 2), (head, h - 9), (3, h - 9)]
    shape = m_poly(img, pts)
    tint(img, soft(shape, 1.5), (0, 0, 0), 110)
    metal(img, shape, metal_stops(RED), ow=1.2)
    save(img, "res/pic/world/btn/arrow_base.png")


if __name__ == "__main__":
    arrow()
