#!/usr/bin/env python3
"""Draws the event shops' own pictures: the banners of the red-packet pack, the
discount shop, the parts gift, the forum and the two new-year events, the
forum's course icons, the parts factory icon, the ranking medals and the
recruit buttons (deterministic; run with /usr/bin/python3)."""
import math
import os
from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res", "pic")


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def gradient(w, h, top, bottom, edge, radius=12):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(2, y), (w - 3, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (240,))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius, fill=255)
    img.putalpha(mask)
    ImageDraw.Draw(img).rounded_rectangle([0, 0, w - 1, h - 1], radius, outline=edge, width=3)
    return img


def tank(d, x, y, s=1.0, body=(86, 104, 62), dark=(30, 40, 24)):
    d.rounded_rectangle([x, y, x + 240 * s, y + 70 * s], int(14 * s), fill=body, outline=dark, width=4)
    d.rectangle([x + 70 * s, y - 45 * s, x + 180 * s, y + 5 * s], fill=tuple(min(255, c + 18) for c in body),
                outline=dark, width=4)
    d.rectangle([x + 180 * s, y - 28 * s, x + 350 * s, y - 14 * s], fill=tuple(max(0, c - 16) for c in body),
                outline=dark, width=3)
    for i in range(6):
        d.ellipse([x + (20 + i * 36) * s, y + 50 * s, x + (56 + i * 36) * s, y + 86 * s], fill=(40, 40, 40),
                  outline=(20, 20, 20), width=3)


def coins(d, spots):
    for x, y in spots:
        d.ellipse([x, y, x + 40, y + 40], fill=(246, 200, 60), outline=(160, 110, 20), width=3)
        d.ellipse([x + 10, y + 10, x + 30, y + 30], outline=(200, 150, 30), width=2)


def hills(d, w, h, color):
    d.polygon([(0, h * 0.8), (w * 0.3, h * 0.62), (w * 0.7, h * 0.7), (w, h * 0.58), (w, h), (0, h)], fill=color)


def red_packet(d, x, y, s=1.0):
    d.rounded_rectangle([x, y, x + 90 * s, y + 120 * s], int(10 * s), fill=(200, 30, 40), outline=(120, 10, 20), width=3)
    d.pieslice([x, y - 40 * s, x + 90 * s, y + 40 * s], 0, 180, fill=(170, 20, 30), outline=(120, 10, 20), width=3)
    d.ellipse([x + 30 * s, y + 28 * s, x + 60 * s, y + 58 * s], fill=(246, 200, 60), outline=(160, 110, 20), width=2)


def banner_red_packet():
    img = gradient(600, 200, (120, 24, 30), (50, 10, 16), (240, 190, 80))
    d = ImageDraw.Draw(img)
    hills(d, 600, 200, (70, 20, 24, 255))
    tank(d, 40, 100, 0.55, (120, 110, 70))
    for i, x in enumerate((330, 420, 510)):
        red_packet(d, x, 50 + (i % 2) * 20, 0.7)
    return img


def banner_discount():
    img = gradient(600, 160, (30, 70, 110), (14, 26, 44), (230, 180, 70))
    d = ImageDraw.Draw(img)
    hills(d, 600, 160, (24, 44, 60, 255))
    for i in range(4):
        x = 40 + i * 70
        d.rounded_rectangle([x, 50, x + 56, 110], 6, fill=(150, 110, 60), outline=(80, 50, 20), width=3)
        d.line([(x, 80), (x + 56, 80)], fill=(80, 50, 20), width=3)
    d.polygon([(360, 30), (560, 30), (580, 80), (560, 130), (360, 130)], fill=(220, 50, 40), outline=(120, 20, 20))
    d.ellipse([372, 70, 388, 86], fill=(255, 230, 200))
    d.line([(420, 110), (520, 50)], fill=(255, 240, 200), width=8)
    d.ellipse([410, 45, 440, 75], outline=(255, 240, 200), width=6)
    d.ellipse([500, 85, 530, 115], outline=(255, 240, 200), width=6)
    return img


def gear(d, cx, cy, r, teeth, fill, edge):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill, outline=edge)
    d.ellipse([cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35], fill=(30, 36, 44), outline=edge)


def banner_parts():
    img = gradient(600, 200, (60, 70, 80), (20, 24, 30), (120, 200, 230))
    d = ImageDraw.Draw(img)
    hills(d, 600, 200, (34, 40, 48, 255))
    gear(d, 120, 100, 70, 10, (150, 160, 170), (60, 66, 74))
    gear(d, 220, 130, 44, 8, (190, 150, 70), (90, 70, 30))
    for i in range(3):
        x = 330 + i * 80
        d.polygon([(x + 30, 40), (x + 60, 90), (x + 30, 150), (x, 90)], fill=(110, 200, 240), outline=(40, 100, 140))
        d.line([(x + 30, 40), (x + 30, 150)], fill=(200, 240, 255), width=2)
    return img


def icon_parts_factory():
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([10, 50, 110, 110], fill=(110, 120, 130), outline=(40, 44, 50), width=4)
    d.polygon([(10, 50), (40, 25), (40, 50), (70, 25), (70, 50), (100, 25), (110, 50)], fill=(140, 150, 160),
              outline=(40, 44, 50))
    d.rectangle([86, 5, 100, 30], fill=(90, 90, 96), outline=(40, 44, 50), width=3)
    d.rectangle([45, 75, 75, 110], fill=(60, 64, 70))
    gear(d, 30, 82, 14, 8, (200, 160, 70), (90, 70, 30))
    return img


def banner_forum():
    img = gradient(600, 150, (40, 60, 50), (16, 24, 20), (230, 200, 120))
    d = ImageDraw.Draw(img)
    d.rectangle([40, 30, 300, 120], fill=(30, 60, 40), outline=(140, 110, 60), width=6)
    d.line([(70, 60), (160, 60)], fill=(230, 230, 220), width=3)
    d.line([(70, 85), (220, 85)], fill=(230, 230, 220), width=3)
    d.polygon([(180, 100), (260, 50), (250, 105)], outline=(230, 230, 220), fill=None)
    tank(d, 340, 80, 0.5, (96, 110, 70))
    return img


def course_icon(kind):
    img = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == 1:  # theory: an open manual
        d.polygon([(10, 30), (60, 40), (60, 105), (10, 95)], fill=(230, 220, 190), outline=(90, 70, 40))
        d.polygon([(110, 30), (60, 40), (60, 105), (110, 95)], fill=(240, 230, 200), outline=(90, 70, 40))
        for y in (55, 68, 81):
            d.line([(20, y), (52, y + 2)], fill=(90, 90, 90), width=2)
            d.line([(68, y + 2), (100, y)], fill=(90, 90, 90), width=2)
    elif kind == 2:  # field course: a target with a shell hole
        for r, c in ((50, (220, 60, 50)), (36, (240, 240, 230)), (22, (220, 60, 50)), (8, (240, 240, 230))):
            d.ellipse([60 - r, 60 - r, 60 + r, 60 + r], fill=c, outline=(80, 30, 30))
        d.line([(95, 20), (62, 58)], fill=(120, 90, 40), width=6)
    else:  # examination: a medal on a ribbon
        d.polygon([(40, 10), (60, 10), (70, 55), (50, 55)], fill=(40, 80, 170))
        d.polygon([(80, 10), (60, 10), (50, 55), (70, 55)], fill=(200, 40, 40))
        d.ellipse([28, 48, 92, 112], fill=(240, 196, 60), outline=(150, 100, 20), width=4)
        d.polygon([(60, 60), (67, 76), (84, 78), (71, 89), (75, 106), (60, 97), (45, 106), (49, 89), (36, 78),
                   (53, 76)], fill=(255, 230, 130))
    return img


def medal(rank):
    colours = {1: ((250, 206, 60), (160, 110, 20)), 2: ((210, 214, 220), (110, 116, 124)),
               3: ((210, 140, 80), (120, 70, 30))}
    face, edge = colours[rank]
    img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(18, 0), (30, 0), (36, 26), (24, 26)], fill=(200, 40, 40))
    d.polygon([(46, 0), (34, 0), (28, 26), (40, 26)], fill=(40, 80, 170))
    d.ellipse([10, 18, 54, 62], fill=face, outline=edge, width=3)
    d.text((28, 31), str(rank), fill=edge)
    return img


def recruit_button(free, pressed):
    w, h = 220, 72
    top, bottom = ((90, 190, 90), (30, 110, 40)) if free else ((230, 170, 50), (150, 90, 20))
    if pressed:
        top, bottom = tuple(int(c * 0.8) for c in top), tuple(int(c * 0.8) for c in bottom)
    img = gradient(w, h, top, bottom, (40, 30, 10), 16)
    d = ImageDraw.Draw(img)
    if free:
        d.polygon([(20, 36), (34, 22), (48, 36), (34, 50)], fill=(240, 255, 220))
    else:
        d.ellipse([16, 20, 48, 52], fill=(250, 214, 80), outline=(150, 100, 20), width=3)
    return img


def banner_new_year(chest):
    img = gradient(600, 360, (140, 30, 30), (50, 12, 12), (250, 200, 90))
    d = ImageDraw.Draw(img)
    hills(d, 600, 360, (60, 18, 18, 255))
    for x in (60, 540):  # lanterns
        d.line([(x, 0), (x, 40)], fill=(240, 200, 80), width=3)
        d.ellipse([x - 30, 40, x + 30, 110], fill=(230, 50, 40), outline=(250, 200, 90), width=3)
        d.line([(x, 110), (x, 140)], fill=(250, 200, 90), width=3)
    if chest:
        d.rounded_rectangle([200, 150, 400, 290], 10, fill=(150, 90, 40), outline=(80, 40, 10), width=5)
        d.rectangle([200, 150, 400, 190], fill=(180, 110, 50), outline=(80, 40, 10), width=5)
        d.rectangle([285, 175, 315, 215], fill=(250, 210, 80), outline=(120, 80, 20), width=3)
        coins(d, [(150, 260), (420, 250), (440, 290)])
    else:
        tank(d, 150, 220, 0.8, (120, 110, 70))
        coins(d, [(430, 150), (470, 180), (450, 215), (490, 230)])
        d.polygon([(300, 40), (318, 90), (370, 92), (328, 122), (344, 172), (300, 142), (256, 172), (272, 122),
                   (230, 92), (282, 90)], fill=(250, 210, 80), outline=(160, 110, 20))
    return img


def main():
    save(banner_red_packet(), "shopev/banner_red_packet.png")
    save(banner_discount(), "shopev/banner_discount.png")
    save(banner_parts(), "shopev/banner_parts.png")
    save(icon_parts_factory(), "shopev/icon_parts_factory.png")
    save(banner_forum(), "shopev/banner_forum.png")
    for k in (1, 2, 3):
        save(course_icon(k), f"shopev/icon_course_{k}.png")
    for r in (1, 2, 3):
        save(medal(r), f"ranking/medal/icon_medal_{r}.png")
    for free, name in ((False, "btn_coinRecruit"), (True, "btn_freeRecruit")):
        save(recruit_button(free, False), f"academy/recruit/btn/{name}.png")
        save(recruit_button(free, True), f"academy/recruit/btn/{name}_press.png")
    save(banner_new_year(False), "shopev/banner_blessing.png")
    save(banner_new_year(True), "shopev/banner_lucky_chest.png")


if __name__ == "__main__":
    main()
