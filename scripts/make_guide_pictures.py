#!/usr/bin/python3
"""Draws the pictures of the novice-guide overlay and the first battle's caption (PNG).

  /usr/bin/python3 scripts/make_guide_pictures.py

The narrator (a young woman officer in uniform, half figure), the narrator's
plate, the skip button, the guide arrow (pointing down) and the glowing frame
outline (stretched in nine pieces). The narrator is drawn with the portrait
helpers of make_troops_pictures.py at a finer drawing scale; everything is
drawn large and scaled down, and nothing is random, so the files are the same
every run.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_troops_pictures as tp  # noqa: E402
import make_window_pictures as wp  # noqa: E402

GUIDE = "res/pic/guide"
# The drawing scale of this script; the portrait helpers read it from their modules.
K = 6
tp.S = K
wp.S = K

GOLD = (236, 190, 70)
GOLD_DARK = (130, 88, 20)
GOLD_LIGHT = (255, 236, 150)


def new(w, h):
    return Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))


def store(img, rel, size):
    path = os.path.join(wp.ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.resize(size, Image.LANCZOS).save(path, "PNG", optimize=True)


# --- the narrator -----------------------------------------------------------------

NARRATOR = dict(skin="light", hair="dark", cut="bob", hw=14, jaw=0.0, age=0, mouth="smile", female=True,
                blush=True, hat=("peaked", "olive", "maroon", "olive"), wear=("lapel", "olive"), boards="gold",
                medals=2)
W, H = 100, 124  # picture units: the helpers' head and shoulders, and the figure below to the waist


def lower_body(img, g):
    """The jacket below the chest, the arms at the sides and the belt; the helpers stop at 104."""
    cloth = tp.CLOTH[g["wear"][1]]
    light, dark = tp.lighter(cloth, 0.18), tp.darker(cloth, 0.3)
    body = tp.m_poly(img, [(4, 96), (96, 96), (92, 116), (90, H + 2), (10, H + 2), (8, 116)])
    tp.paint(img, body, light, dark, slant=0.5)
    # the arms, a shade darker, with the sleeve seams
    for x0, x1, sx in ((-4, 14, 1), (86, 104, 1)):
        arm = tp.m_poly(img, [(x0, 90), (x1, 90), (x1 - 2 * sx, H + 2), (x0 + 2 * sx, H + 2)])
        tp.paint(img, arm, tp.darker(cloth, 0.05), tp.darker(cloth, 0.4), slant=0.3)
    tp.line(img, [(14, 94), (12, H + 2)], tp.darker(cloth, 0.45), 0.7)
    tp.line(img, [(86, 94), (88, H + 2)], tp.darker(cloth, 0.45), 0.7)
    # two breast pockets with buttoned flaps
    for x in (30, 70):
        tp.paint(img, tp.m_rect(img, (x - 9, 98, x + 9, 110), 1.5), tp.lighter(cloth, 0.1), tp.darker(cloth, 0.3),
                 ow=0.5)
        tp.paint(img, tp.m_poly(img, [(x - 10, 97), (x + 10, 97), (x + 9, 101), (x, 103), (x - 9, 101)]),
                 tp.lighter(cloth, 0.2), tp.darker(cloth, 0.2), ow=0.5)
        tp.paint(img, tp.m_ellipse(img, (x - 1.3, 100, x + 1.3, 102.6)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.3)
    # the front closure
    tp.line(img, [(50, 96), (50, H + 2)], tp.darker(cloth, 0.45), 0.8)
    for y in (106, 114):
        tp.paint(img, tp.m_ellipse(img, (48.3, y, 51.7, y + 3.4)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.3)
    # the belt with its buckle, over the seam of the two bodies
    belt = tp.m_rect(img, (8, 117, 92, 122), 0.5)
    tp.paint(img, belt, (96, 66, 40), (50, 32, 20), ow=0.6)
    tp.paint(img, tp.m_rect(img, (45, 116, 55, 123), 1), GOLD_LIGHT, GOLD_DARK, outline=(70, 46, 12), ow=0.5)
    tp.tint(img, tp.m_rect(img, (47.5, 118, 52.5, 121), 0.5), (70, 50, 20))
    # a shoulder strap across the chest
    strap = tp.m_line(img, [(78, 84), (24, 117)], 3.2)
    tp.paint(img, strap, (110, 76, 46), (60, 40, 24), ow=0.5, slant=0.6)


def figure(g):
    """A commander's half figure to the waist in uniform, W x H picture units on a clear ground."""
    img = new(W, H)
    f = tp.Face(g)
    skin = tp.SKIN[g["skin"]]
    hair = tp.HAIR[g["hair"]]
    face = tp.face_mask(img, f, g["jaw"])
    tp.back_hair(img, g, f, hair)
    lower_body(img, g)
    tp.torso(img, g)
    tp.ears(img, f, skin)
    tp.paint(img, face, tp.lighter(skin, 0.2), tp.darker(skin, 0.22), ball=True, ow=0.9)
    tp.tint(img, tp.m_and(tp.soft(tp.m_ellipse(img, (f.x1 - 9, 36, f.x1 + 8, 72)), 3), face), tp.darker(skin, 0.25),
            80)
    tp.eyes(img, g, f, skin, hair)
    tp.nose(img, skin)
    tp.mouth(img, g, skin)
    tp.front_hair(img, g, f, hair)
    tp.headgear(img, g, f, face)
    tp.extras(img, g, f, skin)
    return img


def narrator():
    img = figure(NARRATOR)
    # the figure fades out at the waist, so it stands on any plate
    fade = Image.linear_gradient("L").resize((img.size[0], img.size[1]))
    fade = fade.point(lambda v: 255 if v < 215 else max(0, 255 - (v - 215) * 7))
    img.putalpha(ImageChops.multiply(img.getchannel("A"), fade))
    store(img, f"{GUIDE}/guide_girl.png", (200, 248))


# --- the narrator's plate -------------------------------------------------------------

def plate():
    w, h = 600, 190
    img = new(w, h)
    d = ImageDraw.Draw(img)
    r = 18 * K
    box = (2 * K, 2 * K, (w - 2) * K, (h - 2) * K)
    body = Image.new("L", img.size, 0)
    ImageDraw.Draw(body).rounded_rectangle(box, r, fill=255)
    # dark steel glass: a vertical gradient, a little see-through
    fill = Image.new("RGBA", img.size, (0, 0, 0, 0))
    fd = ImageDraw.Draw(fill)
    for y in range(img.size[1]):
        t = y / img.size[1]
        c = wp.mix((44, 54, 66), (12, 16, 22), t)
        fd.line((0, y, img.size[0], y), fill=c + (228,))
    img.paste(fill, (0, 0), body)
    # the glass gloss over the upper third
    gloss = Image.new("L", img.size, 0)
    ImageDraw.Draw(gloss).rounded_rectangle((6 * K, 6 * K, (w - 6) * K, 60 * K), 14 * K, fill=40)
    gloss = gloss.filter(ImageFilter.GaussianBlur(6 * K))
    img.paste(Image.new("RGBA", img.size, (220, 235, 255, 255)), (0, 0), ImageChops.multiply(gloss, body))
    # a faint scan-line texture
    lines = Image.new("L", img.size, 0)
    ld = ImageDraw.Draw(lines)
    for y in range(0, img.size[1], 4 * K):
        ld.line((0, y, img.size[0], y), fill=14, width=K)
    img.paste(Image.new("RGBA", img.size, (150, 190, 220, 255)), (0, 0), ImageChops.multiply(lines, body))
    # the text well: a darker inset on the right
    well = Image.new("L", img.size, 0)
    ImageDraw.Draw(well).rounded_rectangle((196 * K, 22 * K, (w - 18) * K, (h - 18) * K), 10 * K, fill=70)
    img.paste(Image.new("RGBA", img.size, (4, 6, 10, 255)), (0, 0), well)
    # the gold edge: a dark line, the gold, a light inner line
    d.rounded_rectangle(box, r, outline=(40, 28, 8, 255), width=5 * K)
    d.rounded_rectangle(tuple(v + K for v in box[:2]) + tuple(v - K for v in box[2:]), r - K, outline=GOLD + (255,),
                        width=3 * K)
    inner = (box[0] + 4 * K, box[1] + 4 * K, box[2] - 4 * K, box[3] - 4 * K)
    d.rounded_rectangle(inner, r - 4 * K, outline=GOLD_LIGHT + (120,), width=K)
    # gold studs near the corners
    for cx, cy in ((16, 16), (w - 16, 16), (16, h - 16), (w - 16, h - 16)):
        d.polygon([((cx + dx) * K, (cy + dy) * K) for dx, dy in ((0, -5), (5, 0), (0, 5), (-5, 0))],
                  fill=GOLD_LIGHT + (255,), outline=GOLD_DARK + (255,))
    # a gold rule over the text well's top
    d.line((206 * K, 30 * K, 420 * K, 30 * K), fill=GOLD + (150,), width=K)
    store(img, f"{GUIDE}/guide_plate.png", (w, h))


# --- the skip button -----------------------------------------------------------------

def skip_button(pressed):
    w, h = 110, 46
    img = new(w, h)
    top, bottom = ((72, 84, 98), (26, 32, 40)) if not pressed else ((40, 48, 58), (18, 22, 28))
    wp.gradient_round(img, (1, 1, w - 1, h - 1), 22, top, bottom, rim=(40, 28, 8), rim_w=2, gloss=0.0 if pressed else 0.25)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((3 * K, 3 * K, (w - 3) * K, (h - 3) * K), 20 * K, outline=GOLD + (255,), width=2 * K)
    # a small double chevron at the right end: "onward"
    for dx in (0, 8):
        x = (w - 26 + dx) * K
        d.line((x, 15 * K, x + 6 * K, 23 * K, x, 31 * K), fill=GOLD_LIGHT + (230,), width=2 * K, joint="curve")
    store(img, f"{GUIDE}/guide_skip{'_press' if pressed else ''}.png", (w, h))


# --- the arrow --------------------------------------------------------------------------

def arrow():
    w, h = 64, 92
    img = new(w, h)
    cx = w / 2
    pts = [(cx - 13, 2), (cx + 13, 2), (cx + 13, 44), (cx + 28, 44), (cx, 88), (cx - 28, 44), (cx - 13, 44)]
    shape = Image.new("L", img.size, 0)
    ImageDraw.Draw(shape).polygon([(x * K, y * K) for x, y in pts], fill=255)
    # an orange glow round it
    glow = shape.filter(ImageFilter.MaxFilter(3 * K + 1)).filter(ImageFilter.GaussianBlur(2.5 * K))
    img.paste(Image.new("RGBA", img.size, (255, 150, 20, 255)), (0, 0), glow.point(lambda v: v * 3 // 4))
    # the dark edge, then yellow at the top to orange at the tip
    edge = shape.filter(ImageFilter.MaxFilter(int(1.2 * K) * 2 + 1))
    img.paste(Image.new("RGBA", img.size, (120, 50, 0, 255)), (0, 0), edge)
    grad = Image.new("RGBA", img.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(grad)
    for y in range(img.size[1]):
        t = y / img.size[1]
        gd.line((0, y, img.size[0], y), fill=wp.mix((255, 240, 90), (255, 120, 10), t) + (255,))
    img.paste(grad, (0, 0), shape)
    # a highlight down the left of the shaft and the head
    hl = Image.new("L", img.size, 0)
    ImageDraw.Draw(hl).polygon([(x * K, y * K) for x, y in [(cx - 10, 5), (cx - 5, 5), (cx - 5, 47), (cx - 3, 78),
                                                             (cx - 22, 48), (cx - 10, 48)]], fill=120)
    hl = hl.filter(ImageFilter.GaussianBlur(1.2 * K))
    img.paste(Image.new("RGBA", img.size, (255, 255, 230, 255)), (0, 0), ImageChops.multiply(hl, shape))
    store(img, f"{GUIDE}/guide_arrow.png", (w, h))


# --- the frame outline ------------------------------------------------------------------

def outline():
    # Corners of 28 units in a 96-unit square: stretched in nine pieces, the
    # straight middle bands repeat cleanly.
    n = 96
    img = new(n, n)
    pad, r = 10, 14
    box = (pad * K, pad * K, (n - pad) * K, (n - pad) * K)
    ring = Image.new("L", img.size, 0)
    ImageDraw.Draw(ring).rounded_rectangle(box, r * K, outline=255, width=4 * K)
    outer = ring.filter(ImageFilter.MaxFilter(4 * K + 1)).filter(ImageFilter.GaussianBlur(4 * K))
    img.paste(Image.new("RGBA", img.size, (255, 190, 40, 255)), (0, 0), outer.point(lambda v: min(255, v * 3 // 2)))
    img.paste(Image.new("RGBA", img.size, (255, 214, 70, 255)), (0, 0), ring)
    core = Image.new("L", img.size, 0)
    ImageDraw.Draw(core).rounded_rectangle((box[0] + K, box[1] + K, box[2] - K, box[3] - K), (r - 1) * K,
                                           outline=255, width=2 * K)
    img.paste(Image.new("RGBA", img.size, (255, 250, 200, 255)), (0, 0), core)
    store(img, f"{GUIDE}/guide_outline.png", (n, n))


def main():
    narrator()
    plate()
    skip_button(False)
    skip_button(True)
    arrow()
    outline()


if __name__ == "__main__":
    main()
