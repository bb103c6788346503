#!/usr/bin/env python3
"""Draws the VIP screen's and the VIP event windows' own pictures (deterministic)."""
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res", "pic")


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def gift(size=96):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = size / 96
    d.rounded_rectangle([12 * s, 38 * s, 84 * s, 88 * s], 6 * s, fill=(168, 40, 44), outline=(90, 16, 20), width=3)
    d.rectangle([8 * s, 28 * s, 88 * s, 42 * s], fill=(196, 54, 56), outline=(90, 16, 20), width=3)
    d.rectangle([42 * s, 28 * s, 54 * s, 88 * s], fill=(240, 200, 80))
    d.ellipse([24 * s, 8 * s, 48 * s, 30 * s], outline=(240, 200, 80), width=int(6 * s))
    d.ellipse([48 * s, 8 * s, 72 * s, 30 * s], outline=(240, 200, 80), width=int(6 * s))
    d.text((30 * s, 56 * s), "VIP", fill=(255, 236, 160))
    return img


def panel(w, h, top, bottom, edge):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (235,)
        d.line([(2, y), (w - 3, y)], fill=c)
    d.rounded_rectangle([0, 0, w - 1, h - 1], 10, outline=edge, width=3)
    return img


def bar(w, h, color):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w - 1, h - 1], h // 2, fill=color)
    return img


def banner(w=600, h=520):
    img = panel(w, h, (40, 60, 90), (16, 24, 40), (230, 180, 70))
    d = ImageDraw.Draw(img)
    # A tank silhouette on a hill, gold coins beside it.
    d.polygon([(0, 420), (200, 330), (420, 360), (600, 300), (600, 520), (0, 520)], fill=(38, 52, 36, 255))
    d.rounded_rectangle([150, 250, 390, 320], 14, fill=(86, 104, 62), outline=(30, 40, 24), width=4)
    d.rectangle([220, 205, 330, 255], fill=(104, 124, 74), outline=(30, 40, 24), width=4)
    d.rectangle([330, 222, 500, 236], fill=(70, 86, 50), outline=(30, 40, 24), width=3)
    for i in range(6):
        d.ellipse([170 + i * 36, 300, 206 + i * 36, 336], fill=(40, 40, 40), outline=(20, 20, 20), width=3)
    for i, (x, y) in enumerate([(470, 380), (505, 400), (485, 420), (520, 430)]):
        d.ellipse([x, y, x + 40, y + 40], fill=(246, 200, 60), outline=(160, 110, 20), width=3)
    return img


def crate(size=96):
    """Item 33, the resource chest of the first recharge: a crate with ore, oil and crystal."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([8, 34, 88, 88], 6, fill=(132, 92, 48), outline=(70, 44, 20), width=3)
    d.polygon([(8, 34), (20, 20), (76, 20), (88, 34)], fill=(156, 112, 60), outline=(70, 44, 20))
    d.line([(8, 60), (88, 60)], fill=(70, 44, 20), width=3)
    d.rectangle([42, 50, 54, 68], fill=(220, 180, 70), outline=(70, 44, 20), width=2)
    d.polygon([(22, 22), (32, 6), (40, 22)], fill=(120, 200, 230), outline=(40, 90, 120))  # crystal
    d.ellipse([46, 6, 62, 22], fill=(40, 40, 44), outline=(10, 10, 10))  # oil drop
    d.rectangle([64, 10, 78, 22], fill=(150, 150, 160), outline=(70, 70, 80))  # ore
    return img


def first_gift(size=96):
    """Item 64, the first-recharge gift: a golden box with a red ribbon and a star."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([12, 38, 84, 88], 6, fill=(236, 184, 56), outline=(130, 86, 16), width=3)
    d.rectangle([8, 28, 88, 42], fill=(248, 206, 80), outline=(130, 86, 16), width=3)
    d.rectangle([42, 28, 54, 88], fill=(200, 40, 40))
    d.ellipse([24, 8, 48, 30], outline=(200, 40, 40), width=6)
    d.ellipse([48, 8, 72, 30], outline=(200, 40, 40), width=6)
    star = [(48, 50), (52, 60), (63, 60), (54, 66), (57, 77), (48, 70), (39, 77), (42, 66), (33, 60), (44, 60)]
    d.polygon(star, fill=(255, 244, 200), outline=(130, 86, 16))
    return img


def main():
    save(crate(), "common/item/icon_item33.png")
    save(first_gift(), "common/item/icon_item64.png")
    save(gift(), "vip/icon/icon_gift.png")
    save(panel(600, 150, (52, 40, 24), (28, 20, 12), (230, 180, 70)), "vip/panel/panel_vip_header.png")
    save(panel(600, 200, (30, 44, 62), (18, 26, 38), (120, 150, 190)), "vip/panel/panel_package.png")
    save(panel(600, 680, (30, 40, 56), (14, 20, 30), (200, 160, 70)), "vip/panel/panel_box_bg.png")
    save(panel(220, 64, (60, 70, 90), (36, 42, 56), (120, 130, 150)), "vip/panel/tab_vip.png")
    save(panel(220, 64, (190, 140, 50), (130, 90, 30), (250, 220, 120)), "vip/panel/tab_vip_on.png")
    save(panel(110, 110, (70, 50, 90), (40, 26, 56), (220, 180, 90)), "vip/panel/frame_gift.png")
    save(bar(380, 26, (20, 20, 24, 230)), "vip/panel/bar_vip_bg.png")
    save(bar(376, 22, (250, 196, 60, 255)), "vip/panel/bar_vip.png")
    save(bar(120, 4, (230, 40, 40, 255)), "vip/panel/redline.png")
    save(banner(), "activity/first_recharge/banner_first_recharge.png")


if __name__ == "__main__":
    main()
