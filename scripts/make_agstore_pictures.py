#!/usr/bin/env python3
"""Draws the army-group store's and technologies' pictures: the contribution
coin of the store's prices, the technology badges without a picture of their
own, and the pager arrows of the activity window. Deterministic: run it with
/usr/bin/python3 from anywhere."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
S = 4  # supersampling
INK = (24, 20, 16)


def save(img, rel, size):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.resize(size, Image.LANCZOS).save(path, optimize=True)


def badge(n, top, bottom, rim):
    """A round steel badge with a vertical gradient and a gold rim."""
    img = Image.new("RGBA", (n * S, n * S), (0, 0, 0, 0))
    grad = Image.new("RGBA", img.size)
    gd = ImageDraw.Draw(grad)
    for y in range(img.size[1]):
        t = y / img.size[1]
        gd.line([(0, y), (img.size[0], y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).ellipse([5 * S, 5 * S, (n - 5) * S, (n - 5) * S], fill=255)
    img.paste(grad, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.ellipse([5 * S, 5 * S, (n - 5) * S, (n - 5) * S], outline=rim + (255,), width=4 * S)
    d.ellipse([9 * S, 9 * S, (n - 9) * S, (n - 9) * S], outline=INK + (160,), width=S)
    # A soft gloss on the upper half.
    gloss = Image.new("L", img.size, 0)
    ImageDraw.Draw(gloss).ellipse([16 * S, 10 * S, (n - 16) * S, n * S // 2], fill=70)
    gloss = gloss.filter(ImageFilter.GaussianBlur(6 * S))
    white = Image.new("RGBA", img.size, (255, 255, 255, 255))
    img.paste(white, (0, 0), Image.composite(gloss, Image.new("L", img.size, 0), mask))
    return img, d


def P(pts):
    return [(x * S, y * S) for x, y in pts]


def glyph(d, kind, col=(245, 240, 225)):
    c = col + (255,)
    ink = INK + (255,)
    if kind == "aid":  # two hands of crates passing
        d.rectangle(P([(24, 44), (46, 66)]), fill=(200, 150, 80, 255), outline=ink, width=S * 2)
        d.rectangle(P([(54, 34), (76, 56)]), fill=(200, 150, 80, 255), outline=ink, width=S * 2)
        d.line(P([(30, 76), (70, 76)]), fill=c, width=5 * S)
        d.polygon(P([(70, 68), (80, 76), (70, 84)]), fill=c)
    elif kind in ("iron", "oil", "lead", "titan", "crystal"):
        colours = {"iron": (150, 110, 90), "oil": (40, 40, 48), "lead": (120, 130, 150), "titan": (190, 200, 215),
                   "crystal": (120, 200, 255)}
        fill = colours[kind] + (255,)
        if kind == "oil":
            d.polygon(P([(50, 20), (68, 52), (62, 72), (50, 78), (38, 72), (32, 52)]), fill=fill, outline=c, width=2 * S)
        elif kind == "crystal":
            d.polygon(P([(50, 18), (70, 42), (50, 82), (30, 42)]), fill=fill, outline=ink, width=2 * S)
            d.line(P([(30, 42), (70, 42)]), fill=ink, width=S)
            d.line(P([(50, 18), (50, 82)]), fill=(230, 250, 255, 200), width=S)
        else:
            d.polygon(P([(28, 66), (36, 40), (56, 30), (72, 44), (70, 68), (48, 76)]), fill=fill, outline=ink, width=2 * S)
            d.line(P([(40, 46), (56, 40), (62, 56)]), fill=(255, 255, 255, 120), width=2 * S)
        d.polygon(P([(66, 16), (80, 30), (72, 30), (72, 40), (60, 40), (60, 30), (52, 30)]), fill=(90, 230, 120, 255),
                  outline=ink, width=S)
    elif kind == "build":  # a hammer over a brick wall
        for row in range(3):
            for col in range(3):
                x = 24 + col * 17 + (8 if row % 2 else 0)
                y = 58 + row * 9
                d.rectangle(P([(x, y), (x + 15, y + 7)]), fill=(190, 90, 60, 255), outline=ink, width=S)
        d.line(P([(36, 20), (66, 50)]), fill=(150, 100, 60, 255), width=6 * S)
        d.polygon(P([(58, 16), (78, 36), (70, 44), (50, 24)]), fill=(200, 205, 215, 255), outline=ink)
    elif kind == "research":  # a flask
        d.polygon(P([(44, 18), (56, 18), (56, 40), (74, 76), (26, 76), (44, 40)]), fill=(90, 220, 160, 255), outline=c,
                  width=3 * S)
        d.ellipse(P([(40, 58), (48, 66)]), fill=(255, 255, 255, 200))
    elif kind == "produce":  # a gear
        cx, cy, r = 50, 50, 22
        pts = []
        for i in range(24):
            a = i * math.pi / 12
            rr = r + (7 if i % 2 == 0 else 0)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d.polygon(P(pts), fill=(200, 200, 210, 255), outline=ink)
        d.ellipse(P([(40, 40), (60, 60)]), fill=(60, 70, 90, 255))
    elif kind == "march":  # a boot print arrow
        d.polygon(P([(22, 60), (56, 60), (56, 72), (80, 50), (56, 28), (56, 40), (22, 40)]), fill=c, outline=ink,
                  width=2 * S)
    elif kind == "glory":  # a star with laurels
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = 28 if i % 2 == 0 else 12
            pts.append((50 + r * math.cos(a), 52 + r * math.sin(a)))
        d.polygon(P(pts), fill=(255, 210, 70, 255), outline=ink, width=2 * S)
        d.arc(P([(18, 24), (82, 88)]), 120, 240, fill=(110, 200, 90, 255), width=4 * S)
        d.arc(P([(18, 24), (82, 88)]), -60, 60, fill=(110, 200, 90, 255), width=4 * S)


TECHS = {2: ("aid", (90, 140, 200), (30, 60, 120)), 3: ("iron", (130, 100, 80), (60, 40, 30)),
         4: ("oil", (120, 120, 100), (50, 50, 40)), 5: ("lead", (100, 120, 150), (40, 50, 70)),
         6: ("titan", (120, 140, 170), (50, 60, 90)), 7: ("crystal", (80, 130, 190), (20, 50, 110)),
         8: ("build", (170, 120, 80), (90, 50, 30)), 9: ("research", (70, 150, 140), (20, 70, 70)),
         10: ("produce", (110, 110, 130), (40, 40, 60)), 11: ("march", (150, 100, 60), (80, 40, 20)),
         22: ("glory", (170, 60, 60), (80, 20, 20))}


def tech_icons():
    for tid, (kind, top, bottom) in TECHS.items():
        img, d = badge(100, top, bottom, (230, 190, 90))
        glyph(d, kind)
        save(img, f"pic/army_group/army_technology/icon_alliance_tech_{tid}.png", (100, 100))


def contr_coin():
    img, d = badge(40, (250, 200, 90), (180, 110, 30), (120, 70, 20))
    # A banner pole on the coin: the army group's own currency.
    d.line(P([(15, 10), (15, 31)]), fill=INK + (255,), width=3 * S)
    d.polygon(P([(16, 10), (30, 14), (16, 20)]), fill=(210, 40, 30, 255))
    save(img, "pic/army_group/store/icon_contr.png", (32, 32))


def main():
    tech_icons()
    contr_coin()


if __name__ == "__main__":
    main()
