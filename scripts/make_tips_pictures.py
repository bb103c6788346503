#!/usr/bin/python3
"""Draws the pictures of the city's hints (PNG).

  /usr/bin/python3 scripts/make_tips_pictures.py

The icon bubble over a busy building (the picture of the small template
"Image_8" of res/csd/public/LittleUi, whose child "Image_icon" shows the job's
icon), the parts factory's supply-line bubble icon and the military academy's
recruit bubble icon. The highlight, the number badge and the working
animations are drawn elsewhere (make_effect_pictures.py, make_little_ui.py,
make_city_animations.py). Shapes are drawn at four times the size and scaled
down, so edges are smooth; the same files every run.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
S = 4  # drawing scale


def canvas(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img.resize((w // S, h // S), Image.LANCZOS).save(path, "PNG", optimize=True)


def box(*values):
    return [v * S for v in values]


def bubble():
    """A round bubble with a tail pointing down at the building, 80 x 88."""
    w, h = 80, 88
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    rim, fill = (214, 170, 70, 255), (250, 246, 232, 255)
    # Both rims, then both fills: one outline around disc and tail.
    d.ellipse(box(2, 2, 78, 78), fill=rim)
    d.polygon([(24 * S, 62 * S), (56 * S, 62 * S), (40 * S, 87 * S)], fill=rim)
    d.ellipse(box(6, 6, 74, 74), fill=fill)
    d.polygon([(29 * S, 60 * S), (51 * S, 60 * S), (40 * S, 81 * S)], fill=fill)
    # A soft light on the upper left.
    light = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(light).ellipse(box(14, 10, 46, 30), fill=(255, 255, 255, 90))
    img.alpha_composite(light)
    save(img, "pic/common/little/bubble_icon.png")


def round_icon(d, top, bottom, rim):
    """The backing of a skill-like icon, 96 x 96: a disc with a vertical gradient and a rim."""
    for y in range(4 * S, 92 * S):
        t = (y - 4 * S) / (88 * S)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        half = math.sqrt(max(0.0, (44 * S) ** 2 - (y - 48 * S) ** 2))
        d.line([(48 * S - half, y), (48 * S + half, y)], fill=c)
    d.ellipse(box(4, 4, 92, 92), outline=rim, width=3 * S)


def supply_line():
    """The supply line: a lorry on a road under a forward arrow."""
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    round_icon(d, (70, 110, 70), (30, 54, 34), (214, 170, 70, 255))
    # The road.
    d.polygon([(14 * S, 78 * S), (82 * S, 78 * S), (74 * S, 66 * S), (22 * S, 66 * S)], fill=(60, 60, 64, 255))
    for x in (30, 46, 62):
        d.rectangle(box(x, 71, x + 8, 73), fill=(240, 220, 120, 255))
    # The lorry: cargo box, cab, wheels.
    d.rounded_rectangle(box(20, 40, 56, 62), 2 * S, fill=(150, 120, 70, 255), outline=(70, 52, 26, 255), width=S)
    d.line(box(32, 42, 32, 60), fill=(110, 86, 48, 255), width=S)
    d.line(box(44, 42, 44, 60), fill=(110, 86, 48, 255), width=S)
    d.polygon([(56 * S, 46 * S), (68 * S, 46 * S), (76 * S, 54 * S), (76 * S, 62 * S), (56 * S, 62 * S)],
              fill=(90, 130, 80, 255), outline=(40, 60, 36, 255))
    d.polygon([(60 * S, 49 * S), (67 * S, 49 * S), (72 * S, 54 * S), (60 * S, 54 * S)], fill=(180, 220, 240, 255))
    for cx in (28, 48, 68):
        d.ellipse(box(cx - 5, 58, cx + 5, 68), fill=(30, 30, 30, 255))
        d.ellipse(box(cx - 2, 61, cx + 2, 65), fill=(160, 160, 160, 255))
    # The arrow ahead.
    d.polygon([(26 * S, 22 * S), (56 * S, 22 * S), (56 * S, 14 * S), (72 * S, 27 * S), (56 * S, 40 * S),
               (56 * S, 32 * S), (26 * S, 32 * S)], fill=(255, 206, 60, 255), outline=(150, 100, 20, 255))
    save(img, "pic/accessory/btn/btn_supply_line.png")


def recruit():
    """The recruit of generals: an officer's cap with a star and a plus."""
    img = canvas(96, 96)
    d = ImageDraw.Draw(img)
    round_icon(d, (80, 96, 150), (34, 40, 80), (214, 170, 70, 255))
    # The cap: crown, band, peak.
    d.chord(box(18, 22, 78, 70), 180, 360, fill=(70, 96, 60, 255), outline=(30, 44, 26, 255), width=S)
    d.rectangle(box(22, 44, 74, 54), fill=(160, 40, 40, 255))
    d.chord(box(22, 48, 74, 68), 0, 180, fill=(30, 30, 34, 255))
    # The star on the crown.
    cx, cy = 48 * S, 35 * S
    pts = []
    for i in range(10):
        r = (9 if i % 2 == 0 else 4) * S
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=(255, 214, 70, 255), outline=(150, 100, 20, 255))
    # The plus: someone new to take on.
    d.ellipse(box(60, 60, 84, 84), fill=(60, 170, 70, 255), outline=(240, 255, 240, 255), width=S * 2)
    d.rectangle(box(70, 65, 74, 79), fill=(255, 255, 255, 255))
    d.rectangle(box(65, 70, 79, 74), fill=(255, 255, 255, 255))
    save(img, "pic/academy/manage/skill/icon_skill_31.png")


def main():
    bubble()
    supply_line()
    recruit()


if __name__ == "__main__":
    main()
