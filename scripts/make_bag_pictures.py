#!/usr/bin/python3
"""Draws the pictures of the bag, the gold shop and the lucky draw (PNG).

  /usr/bin/python3 scripts/make_bag_pictures.py

The bag's category buttons (normal, pressed, chosen), the item frame, the
count chooser's arrows and count plate; the lucky draw's page panel, lock
panel, the light behind a shown prize; and the item icons the bag lists that
the bundle lacked, drawn by category: resource supplies (1) as green crates,
battle items (2) as red badges, chests (3) as chests, the rest (4) as blue
cards, each with its own emblem, and the lucky coin as a gold coin. The
first-recharge items (33, 64) are left to the recharge pictures. Drawn with
the helpers of make_window_pictures.py at twice the size and scaled down;
the same files every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, mix, save  # noqa: E402
from make_window_pictures import gradient_round as _gradient_round  # noqa: E402


def gradient_round(img, box, radius, top, bottom, **kw):
    """The shared rounded plate on a box of whole units."""
    _gradient_round(img, tuple(int(round(v)) for v in box), radius, top, bottom, **kw)

ITEM = "res/pic/common/item/icon_item{:02d}.png"
N = 96  # icon size

# Category colours: top, bottom, rim.
CATEGORY = {
    1: ((96, 168, 88), (40, 96, 40), (170, 222, 150)),
    2: ((196, 78, 60), (112, 30, 24), (246, 160, 140)),
    3: ((156, 110, 60), (86, 54, 26), (228, 190, 120)),
    4: ((70, 120, 190), (30, 58, 112), (160, 200, 246)),
}

# The items drawn here: id -> (category, emblem).
ICONS = {
    12: (3, "crystal"), 13: (3, "ore"), 14: (3, "oil"), 15: (3, "lead"), 16: (3, "titanium"),
    26: (4, "star"), 27: (4, "pen"), 28: (4, "hammer"), 29: (4, "gear"), 30: (4, "wrench"), 31: (4, "flask"),
    32: (3, "crates"), 34: (3, "crates2"), 35: (3, "crates3"),
    36: (3, "tank"), 37: (3, "gun"), 38: (3, "spg"), 39: (3, "rocket"),
    40: (4, "arrow"), 41: (2, "wing"), 44: (2, "shield"),
    55: (3, "bolt"), 57: (3, "plain"), 59: (3, "elite"), 61: (3, "flag"), 63: (3, "gift"), 102: (3, "bolt2"),
    70: (4, "book1"), 71: (4, "book2"), 72: (4, "book3"), 73: (4, "manual"), 74: (4, "guide"), 75: (4, "map"),
    76: (4, "order"), 77: (4, "recruit"), 79: (4, "medal"), 80: (4, "coinflag"), 82: (4, "blueprint"),
    96: (4, "classic"), 146: (3, "arsenal"), 148: (3, "general"),
}

WHITE = (250, 250, 246)
DARK = (30, 30, 34)
GOLD = (240, 196, 70)


def p(xs):
    return [(x * S, y * S) for x, y in xs]


def star(d, cx, cy, r, colour, points=5):
    pts = []
    for k in range(points * 2):
        a = math.pi / 2 + k * math.pi / points
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    d.polygon(p(pts), fill=colour + (255,), outline=DARK + (255,))


def chest(d, img, cx, cy, w, h, colour):
    top, bottom, rim = colour
    gradient_round(img, (cx - w / 2, cy - h / 4, cx + w / 2, cy + h / 2), 3, top, bottom, rim=DARK, rim_w=1)
    gradient_round(img, (cx - w / 2 - 2, cy - h / 2, cx + w / 2 + 2, cy - h / 4 + 2), 6, mix(top, WHITE, 0.2), top,
                   rim=DARK, rim_w=1, gloss=0.3)
    d.rectangle(((cx - 4) * S, (cy - h / 4 - 4) * S, (cx + 4) * S, (cy + 6) * S), fill=GOLD + (255,),
                outline=DARK + (255,))


def emblem(img, d, name, category):
    """The item's own mark on the middle of its plate."""
    c = 48
    if name in ("crystal", "ore", "oil", "lead", "titanium"):
        # A chest with its resource above it.
        chest(d, img, c, 60, 50, 36, CATEGORY[3])
        colour = {"crystal": (120, 220, 250), "ore": (150, 120, 100), "oil": (40, 40, 44), "lead": (140, 146, 170),
                  "titanium": (220, 228, 240)}[name]
        d.polygon(p([(c, 14), (c + 12, 28), (c, 42), (c - 12, 28)]), fill=colour + (255,), outline=DARK + (255,))
    elif name.startswith("crates"):
        n = {"crates": 1, "crates2": 2, "crates3": 3}[name]
        for k in range(n + 1):
            x = c - 22 + k * (44 / max(1, n))
            gradient_round(img, (x - 12, 40, x + 12, 66), 3, (200, 160, 90), (130, 92, 44), rim=DARK, rim_w=1)
        chest(d, img, c, 30, 40, 26, CATEGORY[3])
    elif name in ("tank", "gun", "spg", "rocket"):
        chest(d, img, c, 64, 56, 34, CATEGORY[3])
        d.rectangle(((c - 20) * S, 22 * S, (c + 14) * S, 38 * S), fill=(96, 110, 70, 255), outline=DARK + (255,))
        if name == "rocket":
            d.polygon(p([(c - 16, 22), (c + 26, 10), (c + 28, 16), (c - 14, 28)]), fill=(200, 60, 50, 255),
                      outline=DARK + (255,))
        else:
            length = {"tank": 22, "gun": 30, "spg": 18}[name]
            d.rectangle(((c + 4) * S, 26 * S, (c + 4 + length) * S, 31 * S), fill=(70, 80, 50, 255),
                        outline=DARK + (255,))
    elif name in ("bolt", "bolt2"):
        chest(d, img, c, 62, 56, 34, CATEGORY[3])
        colour = (120, 200, 250) if name == "bolt" else (240, 150, 250)
        d.polygon(p([(c + 4, 10), (c - 12, 32), (c, 32), (c - 6, 48), (c + 14, 24), (c + 2, 24)]),
                  fill=colour + (255,), outline=DARK + (255,))
    elif name in ("plain", "elite", "arsenal"):
        chest(d, img, c, 54, 64, 48, {"plain": CATEGORY[3], "elite": CATEGORY[4], "arsenal": CATEGORY[2]}[name])
        if name != "plain":
            star(d, c, 66, 8, GOLD)
    elif name == "flag":
        chest(d, img, c, 60, 56, 36, CATEGORY[3])
        d.line(p([(c + 16, 44), (c + 16, 8)]), fill=DARK + (255,), width=3 * S)
        d.polygon(p([(c + 16, 8), (c - 10, 16), (c + 16, 24)]), fill=(210, 60, 50, 255), outline=DARK + (255,))
    elif name in ("gift", "general"):
        colour = (220, 70, 80) if name == "gift" else (120, 90, 200)
        gradient_round(img, (c - 26, 36, c + 26, 76), 4, colour, mix(colour, DARK, 0.4), rim=DARK, rim_w=1)
        gradient_round(img, (c - 30, 26, c + 30, 40), 4, mix(colour, WHITE, 0.2), colour, rim=DARK, rim_w=1)
        d.rectangle(((c - 5) * S, 26 * S, (c + 5) * S, 76 * S), fill=GOLD + (255,), outline=DARK + (255,))
        d.ellipse(((c - 16) * S, 12 * S, (c - 2) * S, 28 * S), outline=GOLD + (255,), width=3 * S)
        d.ellipse(((c + 2) * S, 12 * S, (c + 16) * S, 28 * S), outline=GOLD + (255,), width=3 * S)
    elif name == "star":
        star(d, c, c, 26, GOLD)
    elif name == "pen":
        d.polygon(p([(c - 22, 70), (c + 18, 22), (c + 26, 30), (c - 14, 78)]), fill=(240, 220, 170, 255),
                  outline=DARK + (255,))
        d.polygon(p([(c - 22, 70), (c - 14, 78), (c - 26, 82)]), fill=DARK + (255,))
    elif name == "hammer":
        d.rectangle(((c - 4) * S, 36 * S, (c + 4) * S, 80 * S), fill=(170, 120, 70, 255), outline=DARK + (255,))
        d.rectangle(((c - 22) * S, 20 * S, (c + 22) * S, 38 * S), fill=(180, 186, 196, 255), outline=DARK + (255,))
    elif name == "gear":
        for k in range(8):
            a = k * math.pi / 4
            x, y = c + 26 * math.cos(a), c + 26 * math.sin(a)
            d.ellipse(((x - 7) * S, (y - 7) * S, (x + 7) * S, (y + 7) * S), fill=(190, 196, 204, 255))
        d.ellipse(((c - 24) * S, (c - 24) * S, (c + 24) * S, (c + 24) * S), fill=(190, 196, 204, 255),
                  outline=DARK + (255,), width=S)
        d.ellipse(((c - 9) * S, (c - 9) * S, (c + 9) * S, (c + 9) * S), fill=CATEGORY[4][1] + (255,))
    elif name == "wrench":
        d.line(p([(c - 22, 72), (c + 14, 30)]), fill=(190, 196, 204, 255), width=10 * S)
        d.ellipse(((c + 4) * S, 14 * S, (c + 30) * S, 40 * S), outline=(190, 196, 204, 255), width=7 * S)
    elif name == "flask":
        d.polygon(p([(c - 6, 16), (c + 6, 16), (c + 6, 38), (c + 24, 74), (c - 24, 74), (c - 6, 38)]),
                  fill=(140, 230, 170, 255), outline=DARK + (255,))
    elif name == "arrow":
        # The relocation order: a base moving along an arrow.
        d.rectangle(((c - 28) * S, 54 * S, (c - 4) * S, 74 * S), fill=(200, 204, 210, 255), outline=DARK + (255,))
        d.polygon(p([(c - 30, 54), (c - 16, 42), (c - 2, 54)]), fill=(210, 70, 60, 255), outline=DARK + (255,))
        d.polygon(p([(c - 4, 34), (c + 14, 34), (c + 14, 22), (c + 32, 40), (c + 14, 58), (c + 14, 46), (c - 4, 46)]),
                  fill=GOLD + (255,), outline=DARK + (255,))
    elif name == "wing":
        for k in range(4):
            d.ellipse(((c - 30 + k * 6) * S, (30 + k * 8) * S, (c + 6 + k * 6) * S, (44 + k * 8) * S),
                      fill=WHITE + (255,), outline=DARK + (255,))
    elif name == "shield":
        d.polygon(p([(c, 14), (c + 28, 24), (c + 24, 56), (c, 82), (c - 24, 56), (c - 28, 24)]),
                  fill=(200, 206, 214, 255), outline=DARK + (255,))
        star(d, c, 46, 12, GOLD)
    elif name.startswith("book") or name in ("manual", "guide", "classic"):
        colour = {"book1": (110, 180, 90), "book2": (80, 140, 220), "book3": (170, 90, 210), "manual": (200, 120, 60),
                  "guide": (210, 70, 60), "classic": (230, 180, 60)}[name]
        gradient_round(img, (c - 24, 16, c + 24, 80), 4, colour, mix(colour, DARK, 0.4), rim=DARK, rim_w=1)
        d.rectangle(((c - 24) * S, 16 * S, (c - 16) * S, 80 * S), fill=mix(colour, DARK, 0.5) + (255,))
        d.rectangle(((c - 10) * S, 30 * S, (c + 16) * S, 38 * S), fill=WHITE + (255,))
    elif name in ("map", "blueprint"):
        colour = (236, 220, 170) if name == "map" else (120, 170, 230)
        d.polygon(p([(c - 30, 24), (c - 10, 18), (c + 10, 24), (c + 30, 18), (c + 30, 72), (c + 10, 78), (c - 10, 72),
                     (c - 30, 78)]), fill=colour + (255,), outline=DARK + (255,))
        d.line(p([(c - 20, 60), (c - 4, 40), (c + 8, 54), (c + 22, 32)]), fill=(200, 50, 40, 255), width=3 * S)
    elif name in ("order", "recruit"):
        d.rectangle(((c - 22) * S, 18 * S, (c + 22) * S, 78 * S), fill=(236, 224, 190, 255), outline=DARK + (255,))
        for y in (32, 44, 56):
            d.line(p([(c - 14, y), (c + 14, y)]), fill=DARK + (255,), width=2 * S)
        colour = (200, 40, 40) if name == "order" else (60, 110, 200)
        d.ellipse(((c + 4) * S, 60 * S, (c + 24) * S, 80 * S), fill=colour + (255,), outline=DARK + (255,))
    elif name == "medal":
        d.polygon(p([(c - 14, 12), (c + 14, 12), (c + 8, 40), (c - 8, 40)]), fill=(200, 50, 50, 255))
        d.ellipse(((c - 20) * S, 36 * S, (c + 20) * S, 76 * S), fill=GOLD + (255,), outline=DARK + (255,), width=S)
        star(d, c, 56, 11, (250, 240, 190))
    elif name == "coinflag":
        d.ellipse(((c - 24) * S, 30 * S, (c + 24) * S, 78 * S), fill=GOLD + (255,), outline=DARK + (255,), width=S)
        d.line(p([(c, 12), (c, 50)]), fill=DARK + (255,), width=3 * S)
        d.polygon(p([(c, 12), (c + 22, 20), (c, 28)]), fill=(210, 60, 50, 255), outline=DARK + (255,))
    else:
        raise ValueError(name)


def item_icon(item_id, category, name):
    img = canvas(N, N)
    top, bottom, rim = CATEGORY[category]
    gradient_round(img, (4, 4, N - 5, N - 5), 14, top, bottom, rim=rim, rim_w=2, gloss=0.2)
    emblem(img, ImageDraw.Draw(img), name, category)
    save(img, ITEM.format(item_id))


def lucky_coin():
    img = canvas(N, N)
    d = ImageDraw.Draw(img)
    d.ellipse((8 * S, 8 * S, 88 * S, 88 * S), fill=(200, 150, 40, 255), outline=(120, 80, 10, 255), width=3 * S)
    d.ellipse((16 * S, 16 * S, 80 * S, 80 * S), fill=GOLD + (255,), outline=(170, 120, 20, 255), width=2 * S)
    # A four-leaf clover stamped on the coin.
    for dx, dy in ((0, -10), (10, 0), (0, 10), (-10, 0)):
        d.ellipse(((48 + dx - 9) * S, (48 + dy - 9) * S, (48 + dx + 9) * S, (48 + dy + 9) * S),
                  fill=(80, 160, 70, 255), outline=(40, 90, 30, 255), width=S)
    d.line(p([(48, 52), (58, 74)]), fill=(40, 90, 30, 255), width=3 * S)
    save(img, ITEM.format(56))


def category_buttons():
    w, h = 144, 60
    looks = {"": ((88, 98, 110), (48, 54, 64), (150, 160, 172), 0.2),
             "Press": ((66, 74, 84), (36, 40, 48), (130, 140, 150), 0.0),
             "Select": ((232, 170, 60), (170, 100, 20), (255, 220, 140), 0.25)}
    for suffix, (top, bottom, rim, gloss) in looks.items():
        img = canvas(w, h)
        gradient_round(img, (2, 2, w - 3, h - 3), 12, top, bottom, rim=rim, rim_w=2, gloss=gloss)
        save(img, f"res/pic/bag/btn_category{suffix}.png")


def item_frame():
    img = canvas(96, 96)
    gradient_round(img, (2, 2, 93, 93), 12, (58, 62, 70), (30, 32, 38), rim=(196, 170, 110), rim_w=3)
    save(img, "res/pic/bag/frame_item.png")


def chooser():
    img = canvas(220, 56)
    gradient_round(img, (2, 2, 217, 53), 10, (24, 26, 30), (44, 48, 54), rim=(120, 128, 138), rim_w=2)
    save(img, "res/pic/bag/panel_count.png")
    for side in ("left", "right"):
        for suffix, dim in (("", 0.0), ("Press", 0.25)):
            img = canvas(64, 64)
            d = ImageDraw.Draw(img)
            gradient_round(img, (2, 2, 61, 61), 30, mix((90, 170, 90), DARK, dim), mix((40, 100, 40), DARK, dim),
                           rim=(180, 230, 160), rim_w=2, gloss=0.25 - dim)
            tri = [(40, 16), (40, 48), (18, 32)] if side == "left" else [(24, 16), (24, 48), (46, 32)]
            d.polygon(p(tri), fill=WHITE + (255,), outline=DARK + (255,))
            save(img, f"res/pic/bag/btn_arrow_{side}{suffix}.png")


def lottery():
    # The light behind a shown prize: a soft gold glow with rays.
    n = 150
    img = canvas(n, n)
    rays = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(rays)
    c = n / 2
    for k in range(12):
        a0 = k * math.pi / 6
        a1 = a0 + math.pi / 14
        d.polygon(p([(c, c), (c + 74 * math.cos(a0), c + 74 * math.sin(a0)), (c + 74 * math.cos(a1), c + 74 * math.sin(a1))]),
                  fill=(255, 226, 120, 120))
    d.ellipse(((c - 40) * S, (c - 40) * S, (c + 40) * S, (c + 40) * S), fill=(255, 236, 160, 170))
    img = Image.alpha_composite(img, rays.filter(ImageFilter.GaussianBlur(6 * S)))
    save(img, "res/pic/lottery/light_prize.png")

    img = canvas(600, 700)
    gradient_round(img, (2, 2, 597, 697), 18, (46, 40, 62), (22, 20, 32), rim=(196, 160, 90), rim_w=3)
    d = ImageDraw.Draw(img)
    for y in range(80, 700, 40):
        d.line((20 * S, y * S, 580 * S, y * S), fill=(60, 54, 80, 255), width=S)
    save(img, "res/pic/lottery/panel_draw.png")

    img = canvas(520, 360)
    gradient_round(img, (2, 2, 517, 357), 18, (50, 52, 60), (26, 28, 34), rim=(150, 156, 166), rim_w=3)
    d = ImageDraw.Draw(img)
    cx = 260
    d.arc(((cx - 40) * S, 40 * S, (cx + 40) * S, 140 * S), 180, 360, fill=(190, 196, 204, 255), width=12 * S)
    gradient_round(img, (cx - 60, 90, cx + 60, 190), 10, GOLD, (170, 120, 30), rim=DARK, rim_w=2)
    d.ellipse(((cx - 10) * S, 122 * S, (cx + 10) * S, 142 * S), fill=DARK + (255,))
    d.rectangle(((cx - 4) * S, 138 * S, (cx + 4) * S, 164 * S), fill=DARK + (255,))
    save(img, "res/pic/lottery/panel_lock.png")


def main():
    for item_id, (category, name) in sorted(ICONS.items()):
        item_icon(item_id, category, name)
    lucky_coin()
    category_buttons()
    item_frame()
    chooser()
    lottery()
    return 0


if __name__ == "__main__":
    sys.exit(main())
