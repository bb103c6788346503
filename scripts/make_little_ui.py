#!/usr/bin/python3
"""Draws the small widget templates that views clone (badges, plates, bar
backings, stars, the lock) and writes their sheet, res/csd/public/LittleUi.

  /usr/bin/python3 scripts/make_little_ui.py

Each template keeps its name and the children the code looks up: "Text_level"
on the level, name and count plates, "LoadingBar_1" on the two bar backings,
"Text_num" on the red number badge and the countdown tag, "Image_icon" on the icon bubble.
Deterministic: the same files every run.
"""
import json
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.join(HERE, "..", "bundle", "res")
PIC = "pic/common/little"
SCALE = 4


def canvas(w, h):
    return Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))


def done(img, w, h, name):
    img = img.resize((w, h), Image.LANCZOS)
    path = os.path.join(BUNDLE, PIC, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    return f"{PIC}/{name}"


def plate(w, h, fill, rim, name, radius=None):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    r = (radius if radius is not None else h / 2) * SCALE
    d.rounded_rectangle([0, 0, w * SCALE - 1, h * SCALE - 1], r, fill=rim)
    inset = 2 * SCALE
    d.rounded_rectangle([inset, inset, w * SCALE - 1 - inset, h * SCALE - 1 - inset], max(r - inset, 0), fill=fill)
    # A soft light along the top half.
    light = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(light).rounded_rectangle([inset * 2, inset * 2, w * SCALE - inset * 2, h * SCALE / 2],
                                            max(r - inset * 2, 0), fill=(255, 255, 255, 40))
    img.alpha_composite(light)
    return done(img, w, h, name)


def circle_badge(size, fill, rim, name):
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    s = size * SCALE
    d.ellipse([0, 0, s - 1, s - 1], fill=rim)
    d.ellipse([2 * SCALE, 2 * SCALE, s - 1 - 2 * SCALE, s - 1 - 2 * SCALE], fill=fill)
    d.ellipse([5 * SCALE, 4 * SCALE, s - 5 * SCALE, s / 2], fill=(255, 255, 255, 60))
    return done(img, size, size, name)


def star(size, fill, rim, name):
    import math
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size * SCALE / 2
    pts = []
    for i in range(10):
        r = c * (0.95 if i % 2 == 0 else 0.42)
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    d.polygon(pts, fill=fill, outline=rim, width=2 * SCALE)
    return done(img, size, size, name)


def lock(w, h, name):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    S = SCALE
    d.arc([w * S * 0.22, h * S * 0.04, w * S * 0.78, h * S * 0.62], 180, 360, fill=(200, 200, 210), width=4 * S)
    d.line([w * S * 0.22, h * S * 0.33, w * S * 0.22, h * S * 0.5], fill=(200, 200, 210), width=4 * S)
    d.line([w * S * 0.78, h * S * 0.33, w * S * 0.78, h * S * 0.5], fill=(200, 200, 210), width=4 * S)
    d.rounded_rectangle([w * S * 0.08, h * S * 0.45, w * S * 0.92, h * S * 0.98], 4 * S, fill=(226, 176, 48),
                        outline=(120, 84, 20), width=2 * S)
    d.ellipse([w * S * 0.42, h * S * 0.6, w * S * 0.58, h * S * 0.75], fill=(90, 60, 20))
    return done(img, w, h, name)


def frame(size, name, colour):
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    s = size * SCALE
    d.rounded_rectangle([0, 0, s - 1, s - 1], 10 * SCALE, fill=(40, 44, 52, 200), outline=colour, width=4 * SCALE)
    return done(img, size, size, name)


def line(w, h, name):
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for x in range(w * SCALE):
        t = 1 - abs(x / (w * SCALE) - 0.5) * 2
        d.line([x, 0, x, h * SCALE], fill=(220, 200, 150, int(200 * t)))
    return done(img, w, h, name)


def text(name, w, h, size, colour=(255, 255, 255, 255)):
    return {"type": "Text", "name": name, "text": "", "fontSize": size, "anchor": [0.5, 0.5],
            "position": [w / 2, h / 2], "textColor": list(colour), "outline": {"color": [0, 0, 0, 255], "size": 1}}


def bar(w, h):
    return {"type": "LoadingBar", "name": "LoadingBar_1", "image": "res/pic/mainmap/ui_top/bar_res.png", "percent": 0,
            "direction": "left", "size": [w - 8, h - 8], "anchor": [0.5, 0.5], "position": [w / 2, h / 2]}


def image(name, path, w, h, x, y, children=()):
    node = {"type": "ImageView", "name": name, "image": path, "size": [w, h], "anchor": [0.5, 0.5], "position": [x, y]}
    if children:
        node["children"] = list(children)
    return node


def main():
    dark, gold = (36, 40, 50, 235), (214, 170, 70, 255)
    nodes = [
        # The level plate of a map building.
        image("Image_1", plate(46, 26, dark, gold, "plate_level.png"), 46, 26, 60, 1000,
              [text("Text_level", 46, 26, 16, (255, 230, 150, 255))]),
        image("Image_2", frame(104, "frame_select.png", (255, 210, 80, 255)), 104, 104, 160, 1000),
        # The backing of a building's progress bar on the base map.
        image("Image_3", plate(100, 18, (20, 22, 26, 230), (150, 150, 160, 255), "bar_back.png", 6), 100, 18, 260, 1000,
              [bar(100, 18)]),
        # The count plate of a unit standing on the base map.
        image("Image_4", plate(44, 24, (40, 60, 40, 235), (150, 200, 120, 255), "plate_count.png"), 44, 24, 360, 1000,
              [text("Text_level", 44, 24, 15)]),
        # The backing of a plot's progress bar on the outskirts map.
        image("Image_5", plate(100, 18, (20, 22, 26, 230), (150, 150, 160, 255), "bar_back_outskirts.png", 6), 100, 18,
              460, 1000, [bar(100, 18)]),
        image("Image_6", line(560, 4, "line_split.png"), 560, 4, 560, 1000),
        # The red number badge of tabs and menu buttons.
        image("Image_7", circle_badge(28, (220, 40, 40, 255), (255, 240, 240, 255), "badge_red.png"), 28, 28, 60, 880,
              [{"type": "Text", "name": "Text_num", "text": "", "fontSize": 16, "anchor": [0.5, 0.5],
                "position": [14, 14], "textColor": [255, 255, 255, 255]}]),
        # The icon bubble over a busy building (its picture: make_tips_pictures.py); "Image_icon" shows the job.
        image("Image_8", f"{PIC}/bubble_icon.png", 80, 88, 160, 880,
              [{"type": "ImageView", "name": "Image_icon", "anchor": [0.5, 0.5], "position": [40, 48], "scale": 0.5}]),
        image("Image_9", star(32, (255, 206, 60, 255), (150, 100, 20, 255), "star_on.png"), 32, 32, 260, 880),
        # The countdown tag of the city's shortcut and quick buttons: nine-sliced, the code sets its width.
        dict(image("Image_10", plate(80, 24, (22, 26, 34, 235), (110, 190, 250, 255), "plate_time.png", 8), 80, 24, 360,
                   880, [text("Text_num", 80, 24, 15, (225, 240, 255, 255))]), scale9=True),
        # The lock of a locked tab.
        image("Image_11", lock(28, 32, "icon_lock.png"), 28, 32, 460, 880),
        # The name plate of a map building.
        image("Image_12", plate(124, 28, dark, gold, "plate_name.png"), 124, 28, 560, 880,
              [text("Text_level", 124, 28, 17)]),
    ]
    sheet = {"format": "tank-layout", "version": 1,
             "comment": "The sheet of small widget templates that views clone (never shown itself). "
                        "Written by scripts/make_little_ui.py.",
             "root": {"type": "Node", "name": "LittleUi", "size": [640, 1136], "children": nodes}}
    path = os.path.join(BUNDLE, "csd", "public", "LittleUi.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(sheet, f, ensure_ascii=False, indent=1)
        f.write("\n")
    # The item frame and the unlit star other layouts name.
    frame(96, "frame_item.png", (150, 160, 180, 255))
    star(32, (90, 90, 100, 255), (50, 50, 60, 255), "star_off.png")


if __name__ == "__main__":
    main()
