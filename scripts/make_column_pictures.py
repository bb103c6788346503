#!/usr/bin/python3
"""Draws the sockets of the city's shortcut column and the glow of its battle
quick buttons (PNG), and sets those nodes up in the middle layer's layout.

  /usr/bin/python3 scripts/make_column_pictures.py

Run it after scripts/make_city_pictures.py, which writes the middle layer
(bundle/res/csd/PlayerMiddleUi.json) and the buttons' own pictures; this
script changes only the column's nodes there: the toggle "Button_R1" above
the six slots (which slide under it when the column closes), the slots
"Button_R2".."Button_R7" and the quick buttons "Button_07".."Button_09"
hidden until the city's first redraw fills them, and behind each a backing
"Image_back" that the code keeps centred when a slot shows a job's icon.
Shapes are drawn at four times the size and scaled down; the same files
every run.
"""
import json
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle")
LAYOUT = os.path.join(ROOT, "res", "csd", "PlayerMiddleUi.json")
UI_MID = "res/pic/mainmap/ui_middle/"
S = 4  # drawing scale

SLOT_SIZE = 76  # the column's and quick buttons' pictures
SOCKET = UI_MID + "plate_slot.png"
GLOW = UI_MID + "ring_alert.png"
# The glow's tint by quick button: garrison, hostile march, production stop.
QUICK = [("Button_07", (120, 230, 130)), ("Button_08", (255, 96, 72)), ("Button_09", (255, 170, 60))]


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img.resize((w // S, h // S), Image.LANCZOS).save(path, "PNG", optimize=True)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def socket(size=88):
    """A recessed steel socket: a dark dish with a bevelled brass rim and a
    shadow at its top, so a job's square icon sits in a round seat."""
    n = size * S
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2
    # Soft drop shadow.
    shadow = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse((3 * S, 6 * S, n - 3 * S, n - 1 * S), fill=(0, 0, 0, 120))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(3 * S)))
    d = ImageDraw.Draw(img)
    # Rim: brass, lighter at the top left.
    r_out = c - 3 * S
    for i in range(int(4 * S)):
        t = i / (4 * S)
        d.ellipse((c - r_out + i, c - r_out + i, c + r_out - i, c + r_out - i),
                  outline=mix((236, 204, 120), (120, 88, 36), t) + (255,), width=1)
    # The dish: dark steel, darker towards its rim.
    r_in = r_out - 4 * S
    for k in range(int(r_in), 0, -1):
        t = k / r_in
        d.ellipse((c - k, c - k + S * 0.8 * (1 - t), c + k, c + k), fill=mix((58, 66, 78), (24, 28, 36), t) + (255,))
    # Inner shadow along the top edge of the dish.
    inner = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    ImageDraw.Draw(inner).arc((c - r_in, c - r_in, c + r_in, c + r_in), 200, 340, fill=(0, 0, 0, 150), width=3 * S)
    img.alpha_composite(inner.filter(ImageFilter.GaussianBlur(S)))
    # Four small rivets on the rim.
    for a in (45, 135, 225, 315):
        x = c + (r_out - 2 * S) * math.cos(math.radians(a))
        y = c + (r_out - 2 * S) * math.sin(math.radians(a))
        d.ellipse((x - 1.6 * S, y - 1.6 * S, x + 1.6 * S, y + 1.6 * S), fill=(250, 232, 170, 255))
    save(img, SOCKET)


def glow(size=100):
    """A white halo ring that fades outwards and inwards; the layout tints it
    per button."""
    n = size * S
    c = n / 2
    ring = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(ring)
    r = c - 10 * S
    d.ellipse((c - r, c - r, c + r, c + r), outline=255, width=6 * S)
    halo = ring.filter(ImageFilter.GaussianBlur(5 * S))
    core = ring.filter(ImageFilter.GaussianBlur(1.5 * S))
    alpha = ImageChops.lighter(halo.point(lambda v: min(255, int(v * 1.6))), core)
    img = Image.new("RGBA", (n, n), (255, 255, 255, 0))
    img.putalpha(alpha)
    save(img, GLOW)


def backing(image, color=None):
    node = {"type": "ImageView", "name": "Image_back", "image": image, "anchor": [0.5, 0.5],
            "position": [SLOT_SIZE / 2, SLOT_SIZE / 2], "z": -1, "touchEnabled": False}
    if color:
        node["color"] = list(color)
    return node


def with_backing(node, back):
    kids = [k for k in node.get("children", []) if k.get("name") != "Image_back"]
    node["children"] = [back] + kids
    return node


def layout():
    with open(LAYOUT, encoding="utf-8") as f:
        doc = json.load(f)
    for node in doc["root"]["children"]:
        name = node.get("name", "")
        if name == "Button_R1":
            # Above the slots, which rest under it while the column is closed.
            node["z"] = 2
        elif name.startswith("Button_R"):
            node["visible"] = False
            with_backing(node, backing(SOCKET))
        else:
            for quick, tint in QUICK:
                if name == quick:
                    node["visible"] = False
                    with_backing(node, backing(GLOW, tint))
    with open(LAYOUT, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    socket()
    glow()
    layout()


if __name__ == "__main__":
    main()
