#!/usr/bin/env python3
"""Draws the army-group recharge boxes (items 122 to 127): a chest in the
metal of its tier with the army-group star on its lid. Deterministic.

  /usr/bin/python3 scripts/make_rechev_pictures.py
"""
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res", "pic", "common", "item")
SIZE = 96
# item id: (body, light edge, dark edge) of the tier's metal
METALS = {
    122: ((120, 200, 235), (215, 245, 255), (50, 110, 150)),   # diamond
    123: ((225, 180, 50), (255, 235, 140), (140, 95, 20)),     # gold
    124: ((185, 190, 200), (240, 242, 248), (105, 110, 120)),  # silver
    125: ((190, 115, 60), (235, 170, 115), (110, 60, 30)),     # bronze
    126: ((110, 120, 130), (170, 180, 190), (55, 60, 70)),     # steel
    127: ((150, 100, 55), (195, 145, 90), (85, 55, 30)),       # wood
}


def star(draw, cx, cy, r, fill):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    draw.polygon(pts, fill=fill, outline=(60, 20, 10))


def chest(iid):
    body, light, dark = METALS[iid]
    im = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    # quality-style backdrop
    d.rounded_rectangle((2, 2, SIZE - 3, SIZE - 3), radius=12, fill=(40, 46, 40, 255), outline=dark, width=3)
    # lower box
    d.rectangle((14, 46, 82, 82), fill=body, outline=dark, width=3)
    # lid
    d.rounded_rectangle((12, 24, 84, 50), radius=10, fill=light, outline=dark, width=3)
    # bands
    for x in (26, 66):
        d.rectangle((x - 4, 24, x + 4, 82), fill=dark)
    # lock plate
    d.rectangle((40, 42, 56, 60), fill=(60, 50, 40), outline=light, width=2)
    d.ellipse((45, 47, 51, 53), fill=light)
    # army-group star on the lid
    star(d, 48, 33, 8, (230, 40, 40))
    # shine
    d.line((18, 30, 30, 28), fill=(255, 255, 255, 180), width=2)
    return im


def main():
    os.makedirs(OUT, exist_ok=True)
    for iid in METALS:
        chest(iid).save(os.path.join(OUT, f"icon_item{iid}.png"), optimize=True)
    print(f"{len(METALS)} pictures written to {OUT}")


if __name__ == "__main__":
    main()
