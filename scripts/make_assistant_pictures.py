#!/usr/bin/python3
"""Draws the pictures of the assistant's menu and step box, the settings' switches and the help window (PNG).

  /usr/bin/python3 scripts/make_assistant_pictures.py

The topic button, the step's text box (stretched in nine pieces), the on and
off switch, the help window's tab plate, its selection glow, its heading strip
and the six category icons (coins, officers, a building, a crosshair, an army
emblem, a supply crate). Everything is drawn large and scaled down, and
nothing is random, so the files are the same every run.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
K = 4  # drawing scale

GOLD = (236, 190, 70, 255)
GOLD_DARK = (130, 88, 20, 255)
GOLD_LIGHT = (255, 236, 150, 255)
NAVY = (18, 30, 48, 235)
STEEL = (62, 88, 112, 255)
STEEL_DARK = (30, 46, 62, 255)


def new(w, h):
    return Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))


def store(img, rel, size):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.resize(size, Image.LANCZOS).save(path, "PNG", optimize=True)


def s(v):
    if isinstance(v, (list, tuple)):
        return [tuple(c * K for c in x) if isinstance(x, tuple) else x * K for x in v]
    return v * K


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4)))
    return img


def rounded(w, h, r, top, bottom, border=None, bw=2):
    img = new(w, h)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, img.width - 1, img.height - 1], radius=s(r), fill=255)
    img.paste(gradient(img.width, img.height, top, bottom), (0, 0), mask)
    if border:
        ImageDraw.Draw(img).rounded_rectangle([s(bw) // 2, s(bw) // 2, img.width - 1 - s(bw) // 2, img.height - 1 - s(bw) // 2],
                                              radius=s(r), outline=border, width=s(bw))
    return img


def topic_button(pressed):
    w, h = 168, 84
    top, bottom = ((88, 120, 148, 255), (40, 58, 78, 255)) if not pressed else ((48, 68, 90, 255), (30, 44, 60, 255))
    img = rounded(w, h, 14, top, bottom, GOLD, 3)
    d = ImageDraw.Draw(img)
    # a highlight along the top and rivets in the corners
    d.rounded_rectangle(s([8, 6, w - 8, 26]), radius=s(8), fill=(255, 255, 255, 36 if not pressed else 16))
    for x, y in ((12, 12), (w - 12, 12), (12, h - 12), (w - 12, h - 12)):
        d.ellipse(s([x - 3, y - 3, x + 3, y + 3]), fill=GOLD_LIGHT, outline=GOLD_DARK, width=K)
    # chevrons at the bottom, as on a rank badge
    for i in range(3):
        cx = w / 2 - 16 + i * 16
        d.line(s([cx - 6, h - 16, cx, h - 10, cx + 6, h - 16]), fill=(236, 190, 70, 170), width=s(2))
    return img


def tip_box():
    img = rounded(64, 64, 12, (22, 36, 58, 240), (10, 18, 30, 240), GOLD, 2)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s([5, 5, 59, 59]), radius=s(9), outline=(255, 236, 150, 70), width=K)
    return img


def switch(on):
    w, h = 150, 56
    if on:
        img = rounded(w, h, 28, (96, 200, 84, 255), (38, 120, 40, 255), (210, 255, 190, 255), 2)
    else:
        img = rounded(w, h, 28, (120, 124, 130, 255), (62, 66, 72, 255), (190, 194, 200, 255), 2)
    d = ImageDraw.Draw(img)
    cx = w - 28 if on else 28
    shade = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shade).ellipse(s([cx - 22, 8, cx + 22, h - 4]), fill=(0, 0, 0, 90))
    img.alpha_composite(shade.filter(ImageFilter.GaussianBlur(K * 2)))
    d.ellipse(s([cx - 22, 6, cx + 22, h - 6]), fill=(246, 246, 240, 255), outline=(160, 160, 150, 255), width=K)
    d.ellipse(s([cx - 12, 14, cx + 4, 26]), fill=(255, 255, 255, 200))
    return img


def tab_plate():
    img = rounded(104, 104, 12, (58, 74, 92, 255), (26, 36, 48, 255), (120, 140, 160, 255), 2)
    ImageDraw.Draw(img).rounded_rectangle(s([8, 8, 96, 96]), radius=s(8), fill=(10, 16, 24, 120))
    return img


def tab_glow():
    img = new(104, 104)
    glow = new(104, 104)
    ImageDraw.Draw(glow).rounded_rectangle(s([4, 4, 100, 100]), radius=s(12), outline=(255, 210, 90, 255), width=s(5))
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(K * 3)))
    ImageDraw.Draw(img).rounded_rectangle(s([3, 3, 101, 101]), radius=s(12), outline=GOLD_LIGHT, width=s(3))
    return img


def heading_strip():
    w, h = 80, 52
    img = new(w, h)
    strip = gradient(img.width, img.height, (70, 110, 150, 230), (30, 54, 80, 230))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, img.width - 1, img.height - 1], radius=s(8), fill=255)
    img.paste(strip, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.line(s([6, h - 3, w - 6, h - 3]), fill=GOLD, width=s(2))
    d.rectangle(s([0, 8, 5, h - 8]), fill=GOLD)
    return img


# --- the six category icons, 64 x 64 -----------------------------------------------------

def icon_base():
    img = new(64, 64)
    d = ImageDraw.Draw(img)
    d.ellipse(s([3, 3, 61, 61]), fill=(24, 36, 52, 255), outline=GOLD, width=s(3))
    return img, d


def icon_fortune():
    img, d = icon_base()
    for i, y in enumerate((42, 36, 30, 24)):
        d.ellipse(s([16, y - 5, 40, y + 5]), fill=(246, 200, 70, 255), outline=GOLD_DARK, width=K)
    d.polygon(s([(44, 14), (52, 24), (44, 46), (36, 24)]), fill=(120, 220, 255, 255), outline=(30, 90, 140, 255))
    d.line(s([44, 14, 44, 46]), fill=(220, 250, 255, 255), width=K)
    return img


def person(d, cx, top, scale, cloth):
    r = 7 * scale
    d.ellipse(s([cx - r, top, cx + r, top + 2 * r]), fill=(236, 200, 160, 255))
    d.pieslice(s([cx - r - 2, top - 2, cx + r + 2, top + r + 2]), 180, 360, fill=(70, 90, 50, 255))
    d.rounded_rectangle(s([cx - 12 * scale, top + 2 * r + 2, cx + 12 * scale, top + 2 * r + 2 + 18 * scale]),
                        radius=s(5), fill=cloth)


def icon_people():
    img, d = icon_base()
    person(d, 24, 16, 0.85, (84, 104, 62, 255))
    person(d, 40, 13, 1.0, (104, 126, 74, 255))
    d.polygon(s([(36, 36), (44, 36), (40, 42)]), fill=GOLD)
    return img


def icon_building():
    img, d = icon_base()
    d.rectangle(s([16, 26, 48, 50]), fill=(150, 156, 160, 255), outline=(60, 64, 70, 255), width=K)
    d.polygon(s([(12, 28), (32, 12), (52, 28)]), fill=(170, 60, 50, 255), outline=(90, 30, 24, 255))
    for x in (20, 36):
        d.rectangle(s([x, 32, x + 8, 40]), fill=(120, 200, 255, 255))
    d.rectangle(s([28, 40, 36, 50]), fill=(90, 64, 40, 255))
    return img


def icon_attack():
    img, d = icon_base()
    d.ellipse(s([14, 14, 50, 50]), outline=(230, 70, 60, 255), width=s(3))
    d.ellipse(s([24, 24, 40, 40]), outline=(230, 70, 60, 255), width=s(2))
    for a in range(4):
        ang = a * math.pi / 2
        x0, y0 = 32 + 12 * math.cos(ang), 32 + 12 * math.sin(ang)
        x1, y1 = 32 + 24 * math.cos(ang), 32 + 24 * math.sin(ang)
        d.line(s([x0, y0, x1, y1]), fill=(255, 230, 200, 255), width=s(3))
    d.ellipse(s([30, 30, 34, 34]), fill=(255, 90, 70, 255))
    return img


def icon_armylogo():
    img, d = icon_base()
    d.polygon(s([(32, 12), (50, 18), (48, 38), (32, 52), (16, 38), (14, 18)]), fill=(50, 80, 140, 255), outline=GOLD)
    pts = []
    for i in range(10):
        r = 11 if i % 2 == 0 else 4.5
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((32 + r * math.cos(a), 31 + r * math.sin(a)))
    d.polygon(s(pts), fill=GOLD_LIGHT)
    return img


def icon_item():
    img, d = icon_base()
    d.polygon(s([(14, 24), (32, 16), (50, 24), (32, 32)]), fill=(190, 150, 90, 255), outline=(90, 60, 30, 255))
    d.polygon(s([(14, 24), (32, 32), (32, 52), (14, 44)]), fill=(150, 110, 60, 255), outline=(90, 60, 30, 255))
    d.polygon(s([(50, 24), (32, 32), (32, 52), (50, 44)]), fill=(120, 86, 46, 255), outline=(90, 60, 30, 255))
    d.line(s([23, 20, 41, 28]), fill=(230, 200, 140, 255), width=s(2))
    d.line(s([41, 28, 41, 48]), fill=(90, 60, 30, 255), width=s(2))
    return img


def main():
    store(topic_button(False), "pic/assistant/btn_topic.png", (168, 84))
    store(topic_button(True), "pic/assistant/btn_topicPress.png", (168, 84))
    store(tip_box(), "pic/assistant/panel_tip.png", (64, 64))
    store(switch(True), "pic/assistant/switch_on.png", (150, 56))
    store(switch(False), "pic/assistant/switch_off.png", (150, 56))
    store(tab_plate(), "pic/help/tab_bg.png", (104, 104))
    store(tab_glow(), "pic/help/tab_point.png", (104, 104))
    store(heading_strip(), "pic/help/panel_fade.png", (80, 52))
    store(icon_fortune(), "pic/army_group/info/icon_fortune.png", (64, 64))
    store(icon_people(), "pic/army_group/info/icon_people.png", (64, 64))
    store(icon_attack(), "pic/army_group/info/icon_attack.png", (64, 64))
    store(icon_armylogo(), "pic/army_group/info/icon_armylogo.png", (64, 64))
    store(icon_building(), "pic/help/icon/icon_helpBuliding.png", (64, 64))
    store(icon_item(), "pic/help/icon/icon_helpItem.png", (64, 64))


if __name__ == "__main__":
    main()
