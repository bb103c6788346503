#!/usr/bin/python3
"""Draws the pictures of the army-group dungeon windows (PNG).

  /usr/bin/python3 scripts/make_agfb_pictures.py

The dark backdrop, the chapter row plate and the five chapter scenes
(wasteland outpost, steel canyon, frozen fortress, lava line, last bastion),
the chapter map with its road between the five missions, the mission card,
the heading band and the red strength bar. Drawn at twice the size and scaled
down; nothing is random, so the files are the same every run.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
FB = "pic/army_group/fb"
S = 2
GOLD, GOLD_DARK = (236, 196, 92), (150, 110, 40)
STEEL, STEEL_DARK = (64, 74, 84), (30, 36, 44)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * S, h * S), fill)


def save(img, name):
    path = os.path.join(ROOT, FB, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img.resize((w // S, h // S), Image.LANCZOS).save(path, "PNG", optimize=True)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vgrad(img, box, top, bottom):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = [v * S for v in box]
    for y in range(y0, y1):
        d.line([(x0, y), (x1 - 1, y)], fill=mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1)) + (255,))


def plate(w, h, top, bottom, rim=GOLD_DARK, radius=16, rivets=True):
    img = canvas(w, h)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((2 * S, 2 * S, (w - 2) * S, (h - 2) * S), radius * S, fill=255)
    fill = canvas(w, h)
    vgrad(fill, (0, 0, w, h), top, bottom)
    img.paste(fill, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2 * S, 2 * S, (w - 2) * S, (h - 2) * S), radius * S, outline=rim + (255,), width=3 * S)
    d.rounded_rectangle((6 * S, 6 * S, (w - 6) * S, (h - 6) * S), (radius - 4) * S, outline=(255, 255, 255, 40), width=S)
    if rivets:
        for x, y in ((12, 12), (w - 12, 12), (12, h - 12), (w - 12, h - 12)):
            d.ellipse(((x - 4) * S, (y - 4) * S, (x + 4) * S, (y + 4) * S), fill=(190, 190, 180, 255),
                      outline=(70, 70, 70, 255), width=S)
    return img


def poly(d, pts, fill, outline=None):
    d.polygon([(x * S, y * S) for x, y in pts], fill=fill, outline=outline)


def tank(d, cx, cy, k, body=(92, 110, 70), dark=(50, 60, 40)):
    """A small side view of a tank, k its scale."""
    poly(d, [(cx - 26 * k, cy), (cx + 26 * k, cy), (cx + 22 * k, cy + 10 * k), (cx - 22 * k, cy + 10 * k)], dark + (255,))
    for i in range(5):
        x = cx - 18 * k + i * 9 * k
        d.ellipse(((x - 4 * k) * S, (cy + 1 * k) * S, (x + 4 * k) * S, (cy + 9 * k) * S), fill=(40, 40, 36, 255))
    poly(d, [(cx - 24 * k, cy), (cx - 18 * k, cy - 9 * k), (cx + 20 * k, cy - 9 * k), (cx + 25 * k, cy)], body + (255,))
    poly(d, [(cx - 10 * k, cy - 9 * k), (cx - 6 * k, cy - 17 * k), (cx + 8 * k, cy - 17 * k), (cx + 11 * k, cy - 9 * k)],
         mix(body, (255, 255, 255), 0.15) + (255,))
    d.line([((cx + 8 * k) * S, (cy - 14 * k) * S), ((cx + 34 * k) * S, (cy - 15 * k) * S)], fill=dark + (255,),
           width=max(1, int(3 * k * S)))


def fortress(d, cx, base, w, h, stone, roof):
    poly(d, [(cx - w / 2, base), (cx - w / 2, base - h), (cx + w / 2, base - h), (cx + w / 2, base)], stone + (255,))
    for i in range(int(w // 10)):
        x = cx - w / 2 + i * 10
        if i % 2 == 0:
            poly(d, [(x, base - h), (x, base - h - 7), (x + 6, base - h - 7), (x + 6, base - h)], stone + (255,))
    for tx in (cx - w / 2, cx + w / 2):
        poly(d, [(tx - 9, base), (tx - 9, base - h - 22), (tx + 9, base - h - 22), (tx + 9, base)],
             mix(stone, (0, 0, 0), 0.15) + (255,))
        poly(d, [(tx - 12, base - h - 22), (tx, base - h - 40), (tx + 12, base - h - 22)], roof + (255,))
    poly(d, [(cx - 9, base), (cx - 9, base - 18), (cx, base - 26), (cx + 9, base - 18), (cx + 9, base)], (30, 24, 20, 255))


SCENES = [
    # sky top, sky bottom, ground, hills, accent
    ((150, 120, 80), (232, 196, 130), (170, 132, 80), (132, 100, 64), (200, 70, 40)),
    ((90, 110, 130), (180, 190, 196), (104, 100, 96), (70, 74, 80), (230, 160, 60)),
    ((70, 100, 150), (200, 224, 240), (226, 236, 244), (160, 180, 204), (120, 170, 230)),
    ((40, 20, 24), (160, 60, 30), (70, 40, 34), (50, 28, 26), (255, 120, 30)),
    ((30, 34, 60), (110, 90, 130), (72, 70, 84), (48, 46, 60), (240, 210, 90)),
]


def scene(w, h, n, with_frame=True):
    sky0, sky1, ground, hills, accent = SCENES[n]
    img = canvas(w, h)
    vgrad(img, (0, 0, w, h), sky0, sky1)
    d = ImageDraw.Draw(img)
    # far hills
    pts = [(0, h * 0.62)]
    for i in range(9):
        x = w * i / 8
        pts.append((x, h * (0.5 + 0.08 * math.sin(i * 1.7 + n))))
    pts += [(w, h * 0.62), (w, h), (0, h)]
    poly(d, pts, hills + (255,))
    poly(d, [(0, h * 0.7), (w, h * 0.64), (w, h), (0, h)], ground + (255,))
    if n == 3:  # lava streams
        for i in range(3):
            x = w * (0.2 + 0.3 * i)
            d.line([(x * S, h * 0.72 * S), ((x + 14) * S, h * S)], fill=accent + (255,), width=4 * S)
    if n == 2:  # snow caps
        for i in range(3):
            x = w * (0.2 + 0.3 * i)
            poly(d, [(x - 14, h * 0.55), (x, h * 0.42), (x + 14, h * 0.55)], (250, 252, 255, 255))
    stone = mix(hills, (150, 150, 150), 0.5)
    fortress(d, w * 0.62, h * 0.68, w * 0.34, h * 0.2, stone, mix(accent, (60, 30, 20), 0.3))
    tank(d, w * 0.24, h * 0.8, w / 190.0)
    if n == 4:  # a banner on the bastion
        x = w * 0.62
        d.line([(x * S, h * 0.3 * S), (x * S, h * 0.48 * S)], fill=(40, 40, 40, 255), width=2 * S)
        poly(d, [(x, h * 0.3), (x + 22, h * 0.34), (x, h * 0.38)], accent + (255,))
    if with_frame:
        d.rectangle((0, 0, w * S - 1, h * S - 1), outline=GOLD_DARK + (255,), width=4 * S)
        d.rectangle((4 * S, 4 * S, (w - 4) * S, (h - 4) * S), outline=(0, 0, 0, 120), width=S)
    return img


def backdrop(w, h):
    img = canvas(w, h)
    vgrad(img, (0, 0, w, h), (44, 52, 60), (18, 22, 28))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 40):
        d.line([(0, y * S), (w * S, y * S)], fill=(255, 255, 255, 10), width=S)
    for x in range(0, w, 40):
        d.line([(x * S, 0), (x * S, h * S)], fill=(255, 255, 255, 10), width=S)
    for i in range(12):
        y = 60 + i * 90
        d.ellipse(((20 - 3) * S, (y - 3) * S, (20 + 3) * S, (y + 3) * S), fill=(150, 150, 140, 200))
        d.ellipse(((w - 20 - 3) * S, (y - 3) * S, (w - 20 + 3) * S, (y + 3) * S), fill=(150, 150, 140, 200))
    return img


def chapter_map(w, h):
    img = canvas(w, h)
    vgrad(img, (0, 0, w, h), (96, 110, 72), (70, 80, 56))
    d = ImageDraw.Draw(img)
    # fields and woods in a fixed pattern
    for i in range(40):
        x = (i * 137) % w
        y = (i * 251) % h
        r = 18 + (i * 7) % 22
        d.ellipse(((x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S), fill=(58, 84, 48, 150))
    for i in range(14):
        x = (i * 211 + 40) % w
        y = (i * 173 + 60) % h
        d.rectangle((x * S, y * S, (x + 60) * S, (y + 34) * S), fill=(120, 126, 80, 90))
    # a river
    pts = [((w * 0.1 + 30 * math.sin(t / 6.0)) * S, (h * t / 40.0) * S) for t in range(41)]
    d.line(pts, fill=(70, 110, 150, 255), width=16 * S)
    # the road through the five missions (as the chapter layout places them, map origin at y=30)
    spots = [(170, 860), (470, 720), (170, 560), (470, 400), (320, 190)]
    road = [(x * S, (h - (y - 30)) * S) for x, y in spots]
    d.line(road, fill=(150, 124, 84, 255), width=22 * S, joint="curve")
    d.line(road, fill=(190, 164, 112, 255), width=12 * S, joint="curve")
    return img.filter(ImageFilter.SMOOTH)


def bar(w, h, top, bottom):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    fill = canvas(w, h)
    vgrad(fill, (0, 0, w, h), top, bottom)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((S, S, (w - 1) * S, (h - 1) * S), (h // 2) * S, fill=255)
    img.paste(fill, (0, 0), mask)
    d.rounded_rectangle((3 * S, 3 * S, (w - 3) * S, (h // 2) * S), (h // 4) * S, fill=(255, 255, 255, 60))
    return img


def main():
    save(backdrop(640, 1136), "bg_fb.png")
    save(plate(600, 170, (70, 82, 92), (36, 42, 50)), "row_chapter.png")
    for n in range(5):
        save(scene(190, 140, n), "chapter_%d.png" % (n + 1))
    save(chapter_map(640, 1000), "map_chapter.png")
    save(plate(250, 170, (60, 66, 72), (26, 30, 36), radius=14), "card_mission.png")
    save(plate(600, 50, (120, 60, 40), (70, 30, 24), rim=GOLD, radius=10, rivets=False), "band_head.png")
    save(bar(300, 24, (250, 90, 70), (160, 30, 24)), "bar_hp.png")


if __name__ == "__main__":
    main()
