#!/usr/bin/python3
"""Draws the pictures of the troops window and the generals' portraits (PNG).

  /usr/bin/python3 scripts/make_troops_pictures.py

The 24 commanders' portraits and their five quality frames, the formation
slots and their ground, the info strip, the view switch and round buttons,
the picker cards and selection mark, the slider, the saved-formation row,
the section header, the reward frame, the experience icon and the pop-up
panel. Drawn with the helpers of make_window_pictures.py at twice the size
and scaled down, so edges are smooth; random texture uses fixed seeds, so the
files are the same every run.
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, colour mixing and gradient plates of the windows' pictures.
from make_window_pictures import ROOT, S, canvas, gradient_round as plate, mix  # noqa: E402

TROOPS = "res/pic/troops"
AVATAR = "res/pic/academy/general/avatar"
OUTLINE = "res/pic/academy/general/outline"

INK = (22, 20, 20)
GOLD = (236, 190, 70)
GOLD_DARK = (130, 88, 20)
GOLD_LIGHT = (255, 236, 150)
SILVER = (206, 212, 216)


def save(img, rel, colors=256):
    """Scales the drawing down and stores it; `colors` quantises it to a palette (None keeps RGBA)."""
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img = img.resize((w // S, h // S), Image.LANCZOS)
    if colors:
        img = palette(img, colors)
    img.save(path, "PNG", optimize=True)


def palette(img, colors):
    """Quantises to a palette, then sends any pixel the quantiser mapped far off to its nearest entry."""
    if img.getextrema()[3][0] == 255:
        img = img.convert("RGB")  # opaque: no transparency chunk
    q = img.quantize(colors=colors, method=Image.Quantize.LIBIMAGEQUANT)
    pal = q.getpalette("RGBA")
    entries = [tuple(pal[k:k + 4]) for k in range(0, len(pal), 4)]
    src, idx = img.convert("RGBA").getdata(), q.load()
    w = img.size[0]
    for n, (a, b) in enumerate(zip(src, q.convert("RGBA").getdata())):
        if abs(a[3] - b[3]) > 12 or (a[3] > 40 and max(abs(a[k] - b[k]) for k in range(3)) > 16):
            best = min(range(len(entries)), key=lambda e: sum((a[k] - entries[e][k]) ** 2 for k in range(4)))
            idx[n % w, n // w] = best
    return q


# --- shape masks in picture units (scaled by S) ----------------------------------

def sc(pts):
    return [(x * S, y * S) for x, y in pts]


def blank(img):
    return Image.new("L", img.size, 0)


def m_ellipse(img, box):
    m = blank(img)
    ImageDraw.Draw(m).ellipse([v * S for v in box], fill=255)
    return m


def m_poly(img, pts):
    m = blank(img)
    ImageDraw.Draw(m).polygon(sc(pts), fill=255)
    return m


def m_rect(img, box, radius=0):
    m = blank(img)
    ImageDraw.Draw(m).rounded_rectangle([v * S for v in box], radius * S, fill=255)
    return m


def m_line(img, pts, width):
    m = blank(img)
    ImageDraw.Draw(m).line(sc(pts), fill=255, width=max(1, int(round(width * S))), joint="curve")
    return m


def m_and(a, b):
    return ImageChops.multiply(a, b)


def m_or(*ms):
    out = ms[0]
    for m in ms[1:]:
        out = ImageChops.lighter(out, m)
    return out


def m_sub(a, b):
    return ImageChops.subtract(a, b)


def m_below(img, y):
    return m_rect(img, (-10, y, img.size[0] / S + 10, img.size[1] / S + 10))


def m_above(img, y):
    return m_rect(img, (-10, -10, img.size[0] / S + 10, y))


def fade(mask, alpha):
    return mask.point(lambda v: v * alpha // 255)


def tint(img, mask, colour, alpha=255):
    img.paste(Image.new("RGBA", img.size, colour + (255,)), (0, 0), fade(mask, alpha) if alpha < 255 else mask)


def _gradient(w, h, slant, ball):
    if ball:
        # light centre at the upper left third, dark towards the far edge
        g = Image.radial_gradient("L").resize((int(w * 2.6) + 2, int(h * 2.6) + 2), Image.BILINEAR)
        cx, cy = g.size[0] // 2, g.size[1] // 2
        x0, y0 = cx - int(w * 0.34), cy - int(h * 0.3)
        return g.crop((x0, y0, x0 + w, y0 + h))
    vert = Image.linear_gradient("L").resize((w, h), Image.BILINEAR)
    horiz = Image.linear_gradient("L").rotate(90).transpose(Image.FLIP_LEFT_RIGHT).resize((w, h), Image.BILINEAR)
    return Image.blend(vert, horiz, slant)


def paint(img, mask, light, dark, outline=INK, ow=1.0, slant=0.35, ball=False):
    """Fills a shape with a light-to-dark gradient (lit from the upper left) over an ink outline."""
    box = mask.getbbox()
    if not box:
        return
    if outline:
        k = int(round(ow * S)) * 2 + 1
        tint(img, mask.filter(ImageFilter.MaxFilter(k)), outline)
    w, h = box[2] - box[0], box[3] - box[1]
    g = _gradient(w, h, slant, ball)
    fill = Image.composite(Image.new("RGBA", (w, h), dark + (255,)), Image.new("RGBA", (w, h), light + (255,)), g)
    img.paste(fill, box[:2], mask.crop(box))


def soft(mask, radius):
    return mask.filter(ImageFilter.GaussianBlur(radius * S))


def star_pts(cx, cy, r, inner=0.45, n=5, rot=-90):
    pts = []
    for k in range(n * 2):
        rr = r if k % 2 == 0 else r * inner
        a = math.radians(rot + k * 180 / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(img, cx, cy, r, fill=GOLD, edge=GOLD_DARK, ow=0.5):
    paint(img, m_poly(img, star_pts(cx, cy, r)), mix(fill, (255, 255, 255), 0.35), fill, outline=edge, ow=ow)


def dots(img, mask, colour, count, size, seed, alpha=255):
    """Speckles clipped to a shape: fur, stubble, freckles, dirt."""
    rnd = random.Random(seed)
    box = mask.getbbox()
    if not box:
        return
    layer = blank(img)
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rnd.uniform(box[0], box[2]), rnd.uniform(box[1], box[3])
        r = size * S * rnd.uniform(0.6, 1.2)
        d.ellipse((x - r, y - r, x + r, y + r), fill=alpha)
    tint(img, m_and(layer, mask), colour)


def line(img, pts, colour, width, alpha=255):
    tint(img, m_line(img, pts, width), colour, alpha)


# --- the commanders ----------------------------------------------------------------

SKIN = {
    "pale": (246, 214, 188),
    "light": (236, 192, 158),
    "ruddy": (232, 176, 142),
    "olive": (212, 166, 120),
    "tan": (190, 136, 94),
    "brown": (156, 104, 68),
    "dark": (112, 74, 50),
}
HAIR = {
    "black": (36, 32, 30),
    "dark": (72, 48, 32),
    "brown": (118, 78, 44),
    "auburn": (156, 70, 34),
    "blond": (214, 176, 104),
    "grey": (150, 150, 146),
    "white": (226, 226, 220),
}
CLOTH = {
    "olive": (96, 108, 62),
    "khaki": (152, 134, 90),
    "fieldgrey": (104, 112, 104),
    "navy": (48, 60, 86),
    "black": (44, 44, 48),
    "sand": (182, 158, 110),
    "green": (60, 90, 60),
    "leather": (104, 68, 42),
    "bluegrey": (80, 94, 110),
    "brown": (112, 88, 60),
    "grey": (120, 122, 124),
    "maroon": (120, 34, 40),
    "white": (232, 232, 226),
}

# Each commander: skin, hair colour and cut, face (half width, jaw 0..1), age, mouth, brows,
# facial hair, headgear, clothes, extras.
GENERALS = [
    dict(skin="light", hair="brown", cut="short", hw=15, jaw=0.3, age=0, mouth="smile",
         hat=("peaked", "olive", "maroon", "olive"), wear=("lapel", "olive"), boards="gold", medals=2),
    dict(skin="tan", hair="black", cut="short", hw=17, jaw=0.8, age=1, mouth="stern", brows="heavy",
         tache="thick", hat=("tanker", "black"), goggles="hat", wear=("overall", "black")),
    dict(skin="pale", hair="white", cut="bald_sides", hw=16, jaw=0.5, age=2, mouth="stern", tache="walrus",
         hat=("peaked", "navy", "gold", "navy", "braid"), wear=("high", "navy"), boards="gold", medals=7),
    dict(skin="light", hair="auburn", cut="bob", hw=14, jaw=0.0, age=0, mouth="smile", female=True,
         hat=("beret", "maroon", "gold"), wear=("lapel", "khaki"), medals=1, blush=True),
    dict(skin="dark", hair="black", cut="buzz", hw=16, jaw=0.7, age=0, mouth="stern",
         hat=("helmet", "olive", "net"), goggles="hat", wear=("overall", "olive")),
    dict(skin="brown", hair="black", cut="buzz", hw=15, jaw=0.5, age=0, mouth="grin",
         hat=("headset", None), wear=("overall", "green")),
    dict(skin="ruddy", hair="grey", cut="bald", hw=17, jaw=0.9, age=2, mouth="stern", brows="heavy",
         beard="full", patch=True, wear=("leather", "leather")),
    dict(skin="pale", hair="blond", cut="short", hw=14, jaw=0.4, age=0, mouth="stern", brows="thin",
         hat=("sidecap", "fieldgrey", "silver"), wear=("high", "fieldgrey"), neck_medal=True),
    dict(skin="ruddy", hair="auburn", cut="short", hw=17, jaw=0.6, age=1, mouth="smile", beard="full",
         hat=("ushanka", "grey", "red"), wear=("coat", "brown"), scarf=(150, 40, 36)),
    dict(skin="tan", hair="dark", cut="short", hw=15, jaw=0.4, age=1, mouth="smirk", tache="thin",
         hat=("kepi", "sand"), goggles="hat", wear=("shirt", "sand")),
    dict(skin="dark", hair="black", cut="short", hw=15, jaw=0.6, age=1, mouth="stern", beard="goatee",
         hat=("beret", "black", "silver"), wear=("turtle", "black"), medals=2),
    dict(skin="light", hair="brown", cut="temples", hw=15, jaw=0.3, age=1, mouth="stern", glasses=True,
         pipe=True, hat=("peaked", "khaki", "brown", "khaki"), wear=("lapel", "khaki"), medals=3),
    dict(skin="pale", hair="auburn", cut="short", hw=14, jaw=0.2, age=0, mouth="grin", freckles=True,
         hat=("tanker", "leather"), goggles="neck", wear=("overall", "olive")),
    dict(skin="olive", hair="black", cut="bun", hw=14, jaw=0.0, age=0, mouth="smile", female=True,
         hat=("sidecap", "olive", "gold"), wear=("lapel", "olive"), medals=2, blush=True),
    dict(skin="olive", hair="dark", cut="short", hw=16, jaw=0.8, age=1, mouth="stern", stubble=True, scar=True,
         cigar=True, hat=("helmet", "fieldgrey", "camo"), wear=("high", "fieldgrey")),
    dict(skin="brown", hair="grey", cut="side", hw=16, jaw=0.5, age=2, mouth="smile", tache="thick",
         wear=("high", "bluegrey"), boards="gold", medals=6, neck_medal=True),
    dict(skin="light", hair="blond", cut="buzz", hw=15, jaw=0.5, age=0, mouth="smile",
         hat=("headset", "cap"), wear=("turtle", "grey")),
    dict(skin="dark", hair="black", cut="short", hw=16, jaw=0.5, age=1, mouth="stern", tache="thin",
         hat=("peaked", "black", "black", "black", "silver"), wear=("leather", "black"), boards="silver", medals=3),
    dict(skin="light", hair="brown", cut="short", hw=16, jaw=0.6, age=1, mouth="smile", tache="handlebar",
         hat=("beret", "green", "gold"), wear=("lapel", "olive"), medals=1),
    dict(skin="pale", hair="blond", cut="pony", hw=14, jaw=0.0, age=0, mouth="smile", female=True, freckles=True,
         hat=("tanker", "olive"), goggles="hat", wear=("overall", "khaki")),
    dict(skin="tan", hair="black", cut="curly", hw=17, jaw=0.7, age=1, mouth="grin", beard="full",
         hat=("bandana", "red"), wear=("shirt", "khaki")),
    dict(skin="dark", hair="black", cut="short", hw=15, jaw=0.5, age=0, mouth="stern",
         hat=("helmet", "sand", "plain"), goggles="hat", wear=("coat", "sand"), scarf=(196, 180, 140)),
    dict(skin="ruddy", hair="grey", cut="short", hw=17, jaw=0.7, age=2, mouth="smile", tache="thick",
         hat=("kepi", "olive"), wear=("lapel", "olive"), medals=4),
    dict(skin="light", hair="blond", cut="short", hw=15, jaw=0.6, age=1, mouth="stern", beard="trim",
         hat=("peaked", "white", "navy", "navy", "braid"), wear=("high", "navy"), boards="gold", medals=5),
]


def darker(c, t):
    return mix(c, (20, 14, 12), t)


def lighter(c, t):
    return mix(c, (255, 250, 240), t)


class Face:
    """The head's geometry in picture units."""

    def __init__(self, g):
        self.hw = g["hw"]
        self.x0, self.x1 = 50 - self.hw, 50 + self.hw
        self.top, self.chin = 27, 67 + (1 if g["jaw"] > 0.6 else 0)


def face_mask(img, f, jaw):
    m = m_ellipse(img, (f.x0, f.top, f.x1, f.chin))
    if jaw > 0:
        w = f.hw * (0.55 + 0.35 * jaw)
        m = m_or(m, m_poly(img, [(f.x0 + 0.4, 44), (f.x1 - 0.4, 44), (50 + w, f.chin - 5),
                                 (50 + w * 0.55, f.chin - 0.5), (50 - w * 0.55, f.chin - 0.5), (50 - w, f.chin - 5)]))
    return m


def torso(img, g):
    kind, cloth = g["wear"]
    base = CLOTH[cloth]
    body = m_poly(img, [(-2, 104), (-2, 92), (8, 83), (24, 78), (40, 74), (60, 74), (76, 78), (92, 83),
                        (102, 92), (102, 104)])
    if kind == "leather":
        paint(img, body, lighter(base, 0.25), darker(base, 0.35), slant=0.5)
        # a worn sheen on the leather
        tint(img, soft(m_ellipse(img, (10, 82, 34, 96)), 2), lighter(base, 0.5), 90)
        tint(img, soft(m_ellipse(img, (66, 82, 90, 96)), 2), lighter(base, 0.4), 60)
    else:
        paint(img, body, lighter(base, 0.18), darker(base, 0.3), slant=0.5)
    # neck
    neck = m_poly(img, [(42.5, 56), (57.5, 56), (58, 77), (50, 80), (42, 77)])
    skin = SKIN[g["skin"]]
    paint(img, neck, darker(skin, 0.32), darker(skin, 0.12), slant=0.0)
    collar = {"lapel": lapel, "high": high_collar, "overall": overall, "leather": fur_collar,
              "turtle": turtleneck, "coat": coat_collar, "shirt": open_shirt}[kind]
    collar(img, g, base)
    if g.get("boards"):
        boards(img, g["boards"], base)
    medals(img, g.get("medals", 0), g)
    if g.get("neck_medal"):
        line(img, [(44, 73), (50, 79), (56, 73)], (150, 30, 34), 1.6)
        paint(img, m_poly(img, star_pts(50, 82, 4.2, inner=0.55, n=4, rot=-90)), GOLD_LIGHT, GOLD,
              outline=GOLD_DARK, ow=0.6)
    if g.get("scarf"):
        c = g["scarf"]
        paint(img, m_poly(img, [(38, 70), (62, 70), (66, 78), (50, 84), (34, 78)]), lighter(c, 0.2), darker(c, 0.3))
        paint(img, m_poly(img, [(52, 78), (60, 78), (62, 98), (54, 96)]), lighter(c, 0.1), darker(c, 0.35))
        for y in (84, 90):
            line(img, [(53, y), (61, y + 0.5)], darker(c, 0.4), 0.8)
    if g.get("goggles") == "neck":
        goggles(img, 79)


def lapel(img, g, base):
    shirt = (214, 202, 170) if g["wear"][1] != "olive" else (182, 176, 140)
    paint(img, m_poly(img, [(41, 73), (59, 73), (50, 96)]), lighter(shirt, 0.2), darker(shirt, 0.2), ow=0.6)
    paint(img, m_poly(img, [(42, 72), (50, 77), (46, 82), (40, 76)]), lighter(shirt, 0.25), shirt, ow=0.5)
    paint(img, m_poly(img, [(58, 72), (50, 77), (54, 82), (60, 76)]), lighter(shirt, 0.15), darker(shirt, 0.1),
          ow=0.5)
    tie = (76, 62, 42) if not g.get("female") else (60, 40, 40)
    paint(img, m_poly(img, [(48.3, 77.5), (51.7, 77.5), (52.6, 92), (50, 96), (47.4, 92)]), lighter(tie, 0.2), tie,
          ow=0.5)
    for side in (-1, 1):
        pts = [(50 + side * 9, 73), (50 + side * 1.5, 96), (50 + side * 9, 100), (50 + side * 18, 80),
               (50 + side * 13, 74)]
        paint(img, m_poly(img, pts), lighter(base, 0.3), darker(base, 0.15), ow=0.6)
    for y in (97,):
        paint(img, m_ellipse(img, (46.5, y - 1.5, 49.5, y + 1.5)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.4)


def high_collar(img, g, base):
    paint(img, m_poly(img, [(40, 70), (60, 70), (63, 79), (50, 81), (37, 79)]), lighter(base, 0.2),
          darker(base, 0.35), ow=0.7)
    tab = {"navy": (200, 40, 40), "fieldgrey": (200, 200, 190), "bluegrey": (196, 160, 60)}.get(g["wear"][1], GOLD)
    for x0 in (39.5, 53.5):
        paint(img, m_rect(img, (x0, 73, x0 + 7, 78), 1), lighter(tab, 0.3), tab, outline=darker(tab, 0.6), ow=0.4)
    line(img, [(50, 81), (50, 104)], darker(base, 0.45), 0.8)
    for y in (86, 93, 100):
        paint(img, m_ellipse(img, (48.4, y - 1.6, 51.6, y + 1.6)), GOLD_LIGHT, GOLD, outline=GOLD_DARK, ow=0.4)


def overall(img, g, base):
    for side in (-1, 1):
        paint(img, m_poly(img, [(50, 80), (50 + side * 9, 72), (50 + side * 15, 78), (50 + side * 7, 88)]),
              lighter(base, 0.3), darker(base, 0.1), ow=0.6)
    line(img, [(50, 80), (50, 104)], darker(base, 0.5), 1.0)
    line(img, [(50.8, 80), (50.8, 104)], (170, 170, 160), 0.5, 160)
    # chest pocket
    paint(img, m_rect(img, (60, 86, 74, 98), 1), lighter(base, 0.12), darker(base, 0.2), outline=darker(base, 0.55),
          ow=0.5)
    line(img, [(60, 89), (74, 89)], darker(base, 0.55), 0.6)


def fur_collar(img, g, base):
    fur = (188, 160, 120) if g["wear"][1] == "leather" else (70, 66, 64)
    m = m_or(m_poly(img, [(36, 70), (50, 80), (64, 70), (76, 77), (60, 92), (50, 84), (40, 92), (24, 77)]))
    paint(img, m, lighter(fur, 0.2), darker(fur, 0.3), ow=0.7)
    dots(img, m, lighter(fur, 0.35), 130, 0.6, 71)
    dots(img, m, darker(fur, 0.35), 90, 0.5, 72)
    line(img, [(50, 84), (50, 104)], darker(base, 0.5), 1.0)
    for y in (92, 100):
        paint(img, m_ellipse(img, (53, y - 1.5, 56, y + 1.5)), SILVER, (120, 124, 128), ow=0.4)


def turtleneck(img, g, base):
    m = m_poly(img, [(41, 66), (59, 66), (61, 79), (50, 81), (39, 79)])
    paint(img, m, lighter(base, 0.3), darker(base, 0.15), ow=0.7)
    for x in range(42, 60, 2):
        line(img, [(x, 67), (x + 0.2, 79.5)], darker(base, 0.3), 0.5)


def coat_collar(img, g, base):
    for side in (-1, 1):
        pts = [(50 + side * 7, 68), (50 + side * 20, 74), (50 + side * 22, 86), (50 + side * 4, 92), (50, 86)]
        paint(img, m_poly(img, pts), lighter(base, 0.28), darker(base, 0.2), ow=0.7)
    for y in (94, 101):
        for x in (44, 56):
            paint(img, m_ellipse(img, (x - 1.5, y - 1.5, x + 1.5, y + 1.5)), lighter(base, 0.5), darker(base, 0.4),
                  ow=0.4)


def open_shirt(img, g, base):
    skin = SKIN[g["skin"]]
    paint(img, m_poly(img, [(43, 73), (57, 73), (50, 88)]), darker(skin, 0.25), darker(skin, 0.1), outline=None)
    for side in (-1, 1):
        pts = [(50 + side * 7.5, 70), (50 + side * 1, 88), (50 + side * 12, 82), (50 + side * 13, 73)]
        paint(img, m_poly(img, pts), lighter(base, 0.3), base, ow=0.6)
    for x0 in (18, 64):
        paint(img, m_rect(img, (x0, 86, x0 + 14, 98), 1), lighter(base, 0.15), darker(base, 0.15),
              outline=darker(base, 0.5), ow=0.5)


def boards(img, kind, base):
    c = GOLD if kind == "gold" else SILVER
    for side in (-1, 1):
        pts = [(50 + side * 20, 77.5), (50 + side * 36, 82), (50 + side * 35, 86.5), (50 + side * 19, 81.5)]
        paint(img, m_poly(img, pts), lighter(c, 0.3), darker(c, 0.3), outline=darker(c, 0.7), ow=0.5)
        star(img, 50 + side * 28, 81.8, 1.8, fill=(200, 40, 40) if kind == "gold" else (60, 60, 70),
             edge=(60, 10, 10))


RIBBONS = [((180, 40, 40), (240, 220, 90)), ((40, 80, 170), (230, 230, 230)), ((40, 120, 60), (220, 60, 40)),
           ((220, 170, 40), (120, 30, 30)), ((120, 40, 130), (230, 230, 230)), ((30, 30, 30), (220, 80, 40))]


def medals(img, n, g):
    if not n:
        return
    seed = sum(ord(c) for c in g["skin"] + g["hair"]) + n
    rnd = random.Random(seed)
    # ribbon bars on the left breast (the viewer's right), then hanging medals below
    bars = min(n, 6)
    for k in range(bars):
        row, col = divmod(k, 3)
        x, y = 62 + col * 6, 84 - row * 3.2
        a, b = RIBBONS[rnd.randrange(len(RIBBONS))]
        paint(img, m_rect(img, (x, y, x + 5.6, y + 2.8)), a, darker(a, 0.2), ow=0.3)
        tint(img, m_rect(img, (x + 2, y, x + 3.6, y + 2.8)), b)
    for k in range(max(0, n - 4)):
        x = 64 + k * 5.5
        a, _ = RIBBONS[(seed + k) % len(RIBBONS)]
        paint(img, m_poly(img, [(x - 1.6, 88), (x + 1.6, 88), (x + 1.2, 92), (x - 1.2, 92)]), a, darker(a, 0.3),
              ow=0.3)
        c = GOLD if k % 2 == 0 else SILVER
        if k % 2 == 0:
            star(img, x, 95, 3, fill=c, edge=darker(c, 0.6), ow=0.4)
        else:
            paint(img, m_ellipse(img, (x - 2.4, 92.4, x + 2.4, 97.2)), lighter(c, 0.3), darker(c, 0.3),
                  outline=darker(c, 0.6), ow=0.4)


def goggles(img, y, x0=42, x1=58, r=5.2, strap=(60, 46, 34), span=(28, 72)):
    line(img, [(span[0], y + 0.5), (span[1], y + 0.5)], strap, 3)
    line(img, [(x0 + r, y), (x1 - r, y)], (90, 90, 90), 1.4)
    for x in (x0, x1):
        paint(img, m_ellipse(img, (x - r, y - r * 0.85, x + r, y + r * 0.85)), (200, 200, 196), (100, 104, 106),
              ow=0.6)
        paint(img, m_ellipse(img, (x - r + 1.3, y - r * 0.85 + 1.2, x + r - 1.3, y + r * 0.85 - 1.2)),
              (150, 210, 210), (40, 86, 96), outline=None, ball=True)
        tint(img, m_ellipse(img, (x - r + 2.4, y - r * 0.85 + 2, x - 0.8, y - 0.6)), (255, 255, 255), 170)


# --- face parts ---------------------------------------------------------------------

def back_hair(img, g, f, hair):
    cut = g["cut"]
    if cut == "bob":
        m = m_or(m_ellipse(img, (f.x0 - 4.5, f.top - 3, f.x1 + 4.5, 66)),
                 m_rect(img, (f.x0 - 4.5, 40, f.x1 + 4.5, 64), 4))
        paint(img, m, lighter(hair, 0.15), darker(hair, 0.35), ball=True)
    elif cut == "bun":
        paint(img, m_ellipse(img, (f.x0 - 7, 47, f.x0 + 5, 59)), lighter(hair, 0.25), darker(hair, 0.2), ball=True)
    elif cut == "pony":
        m = m_poly(img, [(f.x1 - 3, 44), (f.x1 + 5, 48), (f.x1 + 8, 62), (f.x1 + 6, 78), (f.x1 + 1, 80),
                         (f.x1 + 2, 64), (f.x1 - 3, 54)])
        paint(img, m, lighter(hair, 0.2), darker(hair, 0.3))
        for k in range(3):
            line(img, [(f.x1 + 1 + k * 1.6, 52), (f.x1 + 2 + k * 1.5, 74)], darker(hair, 0.3), 0.5)


def ears(img, f, skin):
    for x0 in (f.x0 - 3.2, f.x1 - 1.6):
        m = m_ellipse(img, (x0, 43, x0 + 4.8, 55))
        paint(img, m, lighter(skin, 0.05), darker(skin, 0.25))
        tint(img, m_ellipse(img, (x0 + 1.3, 46, x0 + 3.5, 52.5)), darker(skin, 0.3), 170)


def eyes(img, g, f, skin, hair):
    age = g["age"]
    for k, ex in enumerate((43.2, 56.8)):
        if g.get("patch") and k == 0:
            continue
        # socket shading
        tint(img, soft(m_ellipse(img, (ex - 4.5, 43, ex + 4.5, 49.5)), 0.8), darker(skin, 0.3), 90)
        white = m_ellipse(img, (ex - 3.2, 45.2, ex + 3.2, 48.8))
        tint(img, white, (246, 242, 236))
        iris = m_and(m_ellipse(img, (ex - 1.6, 45.3, ex + 1.8, 48.7)), white)
        eye_c = (62, 84, 120) if g["hair"] in ("blond", "auburn") and g["skin"] in ("pale", "light") else (66, 44, 30)
        tint(img, iris, eye_c)
        tint(img, m_and(m_ellipse(img, (ex - 0.6, 46.2, ex + 0.9, 47.7)), white), (14, 12, 12))
        tint(img, m_ellipse(img, (ex - 0.2, 45.8, ex + 0.6, 46.6)), (255, 255, 255))
        line(img, [(ex - 3.5, 46.2), (ex - 1.5, 45.1), (ex + 1.5, 45.0), (ex + 3.5, 46.0)], INK, 0.9)
        if age >= 1:
            line(img, [(ex - 2.6, 50.1), (ex + 2.4, 50.2)], darker(skin, 0.3), 0.5, 190)
        if age >= 2:
            side = -1 if k == 0 else 1
            line(img, [(ex + side * 4.2, 45.5), (ex + side * 5.6, 44.8)], darker(skin, 0.35), 0.5, 200)
            line(img, [(ex + side * 4.2, 47.2), (ex + side * 5.6, 47.9)], darker(skin, 0.35), 0.5, 200)
        # brows
        brows = g.get("brows", "normal")
        wb = {"heavy": 1.9, "thin": 0.8, "normal": 1.3}[brows]
        bc = darker(hair, 0.25) if g["hair"] not in ("white", "grey") else darker(hair, 0.1)
        inner = 42.6 if g["mouth"] == "stern" else 41.6
        if k == 0:
            pts = [(ex - 4, 42.0), (ex - 1, 40.9), (ex + 3.4, inner)]
        else:
            pts = [(ex - 3.4, inner), (ex + 1, 40.9), (ex + 4, 42.0)]
        line(img, pts, bc, wb)


def nose(img, skin):
    tint(img, soft(m_poly(img, [(51, 46), (53.4, 54.5), (51, 55.2)]), 0.6), darker(skin, 0.28), 160)
    line(img, [(47.6, 55), (49, 56), (51, 56), (52.8, 55)], darker(skin, 0.45), 0.8)
    tint(img, m_ellipse(img, (48.6, 51.8, 50.2, 54.2)), lighter(skin, 0.35), 120)


def mouth(img, g, skin):
    lip = mix(darker(skin, 0.35), (150, 60, 60), 0.35)
    kind = g["mouth"]
    if kind == "stern":
        line(img, [(46, 60.6), (50, 60.3), (54, 60.6)], lip, 1.0)
        line(img, [(47.5, 62.2), (52.5, 62.2)], darker(skin, 0.15), 0.7, 150)
    elif kind == "smile":
        line(img, [(45.2, 59.4), (47.5, 60.8), (50, 61.2), (52.5, 60.8), (54.8, 59.4)], lip, 1.0)
        line(img, [(44.6, 58.8), (45.4, 59.8)], darker(skin, 0.3), 0.6)
        line(img, [(55.4, 58.8), (54.6, 59.8)], darker(skin, 0.3), 0.6)
    elif kind == "grin":
        m = m_poly(img, [(44.8, 59.2), (55.2, 59.2), (53.5, 62.2), (50, 63), (46.5, 62.2)])
        paint(img, m, (250, 248, 240), (210, 204, 196), outline=darker(skin, 0.5), ow=0.6)
        line(img, [(45.5, 60.8), (54.5, 60.8)], (200, 190, 180), 0.4)
    elif kind == "smirk":
        line(img, [(45.8, 60.8), (50, 60.6), (53, 60), (55, 58.8)], lip, 1.0)
    if g.get("female"):
        tint(img, m_ellipse(img, (46.6, 59.6, 53.4, 62.6)), (196, 86, 90), 150)


def wrinkles(img, g, skin):
    age = g["age"]
    c = darker(skin, 0.32)
    if age >= 1:
        line(img, [(46, 54.6), (44.6, 58), (45, 60)], c, 0.6, 170)
        line(img, [(54, 54.6), (55.4, 58), (55, 60)], c, 0.6, 170)
    if age >= 2:
        for y in (36.5, 38.5):
            line(img, [(44, y + 0.5), (50, y), (56, y + 0.5)], c, 0.5, 150)
        line(img, [(47, 65), (53, 65)], c, 0.5, 130)


def facial_hair(img, g, f, face, hair):
    hc = hair
    beard = g.get("beard")
    if g.get("stubble"):
        m = m_sub(m_and(face, m_below(img, 54)), m_ellipse(img, (f.x0 + 4, 30, f.x1 - 4, 57)))
        m = m_or(m, m_and(face, m_ellipse(img, (42, 56, 58, 70))))
        tint(img, soft(m, 1.0), mix(hc, SKIN[g["skin"]], 0.55), 120)
        dots(img, m, mix(hc, SKIN[g["skin"]], 0.3), 300, 0.2, 31, alpha=60)
    if beard:
        if beard == "goatee":
            m = m_or(m_ellipse(img, (45, 61.5, 55, 71)), m_poly(img, [(45, 58.5), (55, 58.5), (54, 60), (46, 60)]))
        else:
            length = 5 if beard == "full" else 2
            upper = m_ellipse(img, (f.x0 + 3.2, 28, f.x1 - 3.2, 58.5))
            m = m_or(face, m_ellipse(img, (50 - f.hw * 0.72, 56, 50 + f.hw * 0.72, f.chin + length)))
            m = m_sub(m_and(m, m_below(img, 45)), upper)
        m = m_sub(m, m_ellipse(img, (46.2, 59.2, 53.8, 62.4)))
        paint(img, m, lighter(hc, 0.2), darker(hc, 0.25), ow=0.7, ball=True)
        dots(img, m, lighter(hc, 0.35), 60, 0.4, 41, alpha=200)
        dots(img, m, darker(hc, 0.35), 60, 0.4, 42, alpha=200)
    tache = g.get("tache") or ("thick" if beard in ("full", "trim") else None)
    if tache:
        pts = {
            "thin": [(45, 58.3), (50, 57), (55, 58.3), (55, 59.2), (50, 58.2), (45, 59.2)],
            "thick": [(43.5, 60), (45.5, 56.7), (50, 56.9), (54.5, 56.7), (56.5, 60), (53.5, 59.6), (50, 58.6),
                      (46.5, 59.6)],
            "walrus": [(42.5, 63), (44, 56.4), (50, 56.4), (56, 56.4), (57.5, 63), (54.5, 61.4), (50, 60.6),
                       (45.5, 61.4)],
            "handlebar": [(44, 59.5), (46, 56.8), (50, 57), (54, 56.8), (56, 59.5), (53, 59.3), (50, 58.6),
                          (47, 59.3)],
        }[tache]
        paint(img, m_poly(img, pts), lighter(hc, 0.25), darker(hc, 0.2), ow=0.6)
        if tache == "handlebar":
            for side in (-1, 1):
                line(img, [(50 + side * 5.5, 59), (50 + side * 8.5, 58.6), (50 + side * 9.5, 56.4),
                           (50 + side * 8.6, 55.6)], darker(hc, 0.1), 1.3)


def front_hair(img, g, f, hair):
    cut = g["cut"]
    if cut in ("bob", "pony", "bun", "short", "side", "temples", "curly", "buzz"):
        head = m_ellipse(img, (f.x0 - 1.3, f.top - (0.8 if cut == "side" else 2.5), f.x1 + 1.3, 64))
        line_y = 36.5 if cut != "buzz" else 35.5
        hairline = m_ellipse(img, (f.x0 + 2.6, line_y, f.x1 - 2.6, 84))
        m = m_sub(m_and(head, m_above(img, 50)), hairline)
        if cut in ("bob", "pony", "bun"):
            # a fringe swept to one side
            m = m_or(m, m_and(head, m_poly(img, [(f.x0, 34), (52, 26), (f.x1, 34), (f.x1 - 2, 42), (56, 38),
                                                 (46, 40), (f.x0 + 2, 44)])))
        if cut == "curly":
            for k in range(9):
                a = math.radians(200 + k * 17.5)
                cx, cy = 50 + (f.hw + 1) * math.cos(a), 45 + 19 * math.sin(a)
                m = m_or(m, m_ellipse(img, (cx - 3.2, cy - 3.2, cx + 3.2, cy + 3.2)))
        if cut == "side":
            # close-cropped sides, a combed top with a swept wave over the forehead
            tint(img, m_and(m, m_below(img, 37)), darker(hair, 0.15), 170)
            top = m_or(m_and(m, m_above(img, 37)),
                       m_and(head, m_poly(img, [(f.x0 + 3, 35), (44, 30), (f.x1 - 1, 31), (f.x1 - 0.5, 38),
                                                (58, 35), (50, 34.4)])))
            paint(img, top, lighter(hair, 0.3), darker(hair, 0.3), ow=0.7, ball=True)
            tint(img, soft(m_ellipse(img, (46, 27, 62, 32)), 1), lighter(hair, 0.6), 120)
            line(img, [(f.x0 + 4.5, 32), (42, 27)], darker(hair, 0.45), 0.8)
            for k in range(4):
                line(img, [(44 + k * 4, 28), (47 + k * 4, 31.5), (48 + k * 4, 34)], darker(hair, 0.3), 0.45, 150)
        elif cut == "buzz":
            tint(img, m, mix(hair, (0, 0, 0), 0.15), 200)
            dots(img, m, lighter(hair, 0.2), 120, 0.35, 51)
        else:
            paint(img, m, lighter(hair, 0.25), darker(hair, 0.3), ow=0.7, ball=True)
            if cut in ("short", "temples"):
                for k in range(5):
                    x = f.x0 + 4 + k * (f.hw * 2 - 8) / 4
                    line(img, [(x - 2, 29), (x, 32.5), (x + 0.5, 35.5)], darker(hair, 0.4), 0.45, 150)
            if cut == "temples":
                sides = m_or(m_rect(img, (f.x0 - 2, 38, f.x0 + 4, 52)), m_rect(img, (f.x1 - 4, 38, f.x1 + 2, 52)))
                grey = m_and(m, sides)
                tint(img, grey, HAIR["grey"], 210)
    elif cut == "bald_sides":
        head = m_ellipse(img, (f.x0 - 1.3, f.top - 1, f.x1 + 1.3, 64))
        m = m_sub(m_and(head, m_rect(img, (0, 36, 100, 52))), m_ellipse(img, (f.x0 + 2.5, 20, f.x1 - 2.5, 90)))
        paint(img, m, lighter(hair, 0.2), darker(hair, 0.3), ow=0.5)
    elif cut == "bald":
        head = m_ellipse(img, (f.x0 - 0.8, f.top, f.x1 + 0.8, 64))
        m = m_sub(m_and(head, m_rect(img, (0, 40, 100, 52))), m_ellipse(img, (f.x0 + 2.2, 20, f.x1 - 2.2, 90)))
        tint(img, m, hair, 200)
        tint(img, soft(m_ellipse(img, (40, 28.5, 52, 34)), 1.2), (255, 255, 255), 110)


def extras(img, g, f, skin):
    if g.get("patch"):
        line(img, [(f.x0 - 0.5, 38), (f.x1 + 0.5, 46.5)], INK, 1.1)
        paint(img, m_ellipse(img, (38.5, 43, 48, 50.5)), (58, 56, 56), (16, 16, 16), ow=0.5)
    if g.get("scar"):
        line(img, [(58, 48.5), (62.5, 56)], (200, 120, 110), 1.0)
        for t in (0.25, 0.55, 0.85):
            x, y = 58 + 4.5 * t, 48.5 + 7.5 * t
            line(img, [(x - 1.2, y + 0.6), (x + 1.2, y - 0.6)], (170, 96, 90), 0.5)
    if g.get("freckles"):
        rnd = random.Random(13)
        for _ in range(14):
            side = rnd.choice((-1, 1))
            x, y = 50 + side * rnd.uniform(3, 10), rnd.uniform(49.5, 54.5)
            tint(img, m_ellipse(img, (x - 0.45, y - 0.45, x + 0.45, y + 0.45)), darker(skin, 0.3))
    if g.get("blush"):
        for x in (41.5, 58.5):
            tint(img, soft(m_ellipse(img, (x - 3.5, 50.5, x + 3.5, 55)), 1.0), (230, 110, 110), 70)
    if g.get("glasses"):
        for ex in (43.2, 56.8):
            m = m_ellipse(img, (ex - 4.4, 43.2, ex + 4.4, 50.6))
            tint(img, m, (220, 236, 240), 45)
            ring = m_sub(m, m_ellipse(img, (ex - 3.6, 44, ex + 3.6, 49.8)))
            tint(img, ring, (52, 40, 30))
        line(img, [(47.4, 46.2), (50, 45.6), (52.6, 46.2)], (52, 40, 30), 0.8)
        line(img, [(38.8, 46), (f.x0 - 0.5, 45)], (52, 40, 30), 0.8)
        line(img, [(61.2, 46), (f.x1 + 0.5, 45)], (52, 40, 30), 0.8)
    if g.get("cigar"):
        m = m_poly(img, [(53.5, 60.4), (65, 62.6), (64.6, 65.2), (53.2, 62.2)])
        paint(img, m, (150, 100, 60), (86, 54, 30), ow=0.5)
        paint(img, m_poly(img, [(63, 62.3), (65.6, 62.8), (65.2, 65.3), (62.6, 64.8)]), (255, 200, 90),
              (220, 80, 30), ow=0.3)
        tint(img, soft(m_ellipse(img, (63, 54, 69, 61)), 1.4), (220, 220, 220), 70)
    if g.get("pipe"):
        line(img, [(54, 61), (59.5, 64.5)], (40, 30, 24), 1.5)
        paint(img, m_poly(img, [(58.5, 62), (64.5, 62), (64, 69), (61.5, 70.5), (59, 69)]), (150, 96, 56),
              (80, 46, 22), ow=0.5)
        tint(img, m_ellipse(img, (58.8, 61.2, 64.2, 63.2)), (36, 24, 18))


# --- headgear ---------------------------------------------------------------------------

def hat_shadow(img, face, y):
    """The shade a brim casts on the forehead."""
    tint(img, m_and(soft(m_rect(img, (20, y - 6, 80, y + 2.5)), 1.2), face), (30, 20, 16), 95)


def headgear(img, g, f, face):
    hat = g.get("hat")
    if not hat:
        return
    kind = hat[0]
    if kind == "peaked":
        _, crown, band, visor = hat[:4]
        trim = hat[4] if len(hat) > 4 else None
        cc, bc = CLOTH[crown], (CLOTH[band] if band in CLOTH else GOLD if band == "gold" else HAIR["brown"])
        hat_shadow(img, face, 40)
        m = m_or(m_ellipse(img, (22, 11, 78, 31)), m_poly(img, [(27, 22), (73, 22), (67, 37), (33, 37)]))
        paint(img, m, lighter(cc, 0.3), darker(cc, 0.3), ball=True)
        if crown == "white":
            tint(img, m_and(m, m_above(img, 19)), (255, 255, 255), 80)
        bm = m_poly(img, [(32.2, 29), (67.8, 29), (67, 37.5), (33, 37.5)])
        paint(img, bm, lighter(bc, 0.3), darker(bc, 0.25), ow=0.6, slant=0.8)
        vm = m_and(m_ellipse(img, (30, 30, 70, 44.5)), m_below(img, 36.5))
        vc = CLOTH[visor] if visor in CLOTH else (30, 30, 30)
        paint(img, vm, lighter(darker(vc, 0.5), 0.2), darker(vc, 0.7), ow=0.7)
        line(img, [(36, 39.4), (50, 41.2), (62, 39.6)], (255, 255, 255), 0.6, 90)
        if trim in ("braid", "silver"):
            c = GOLD if trim == "braid" else SILVER
            line(img, [(33, 36.6), (50, 37.6), (67, 36.6)], c, 1.1)
            line(img, [(33, 29.4), (67, 29.4)], c, 0.6)
        badge = SILVER if trim == "silver" else GOLD
        # wreath and star on the front
        for side in (-1, 1):
            line(img, [(50 + side * 1.8, 33.5), (50 + side * 4.8, 31), (50 + side * 5, 27.4)], darker(badge, 0.2), 1.3)
        star(img, 50, 29.2, 3.4, fill=badge, edge=darker(badge, 0.6), ow=0.5)
    elif kind == "sidecap":
        _, cloth, pin = hat
        c = CLOTH[cloth]
        m = m_poly(img, [(32.5, 36.5), (33.5, 28), (40, 23.5), (56, 20.5), (66.5, 24), (68, 32.5)])
        paint(img, m, lighter(c, 0.28), darker(c, 0.3), ow=0.8)
        fold = m_and(m, m_poly(img, [(30, 31.5), (70, 27.2), (70, 40), (30, 40)]))
        paint(img, fold, lighter(c, 0.12), darker(c, 0.35), outline=None, slant=0.8)
        line(img, [(32.6, 31.4), (67.8, 27.4)], darker(c, 0.55), 0.6)
        pc = GOLD if pin == "gold" else SILVER
        star(img, 40, 32.4, 2.4, fill=pc, edge=darker(pc, 0.6), ow=0.4)
    elif kind == "helmet":
        _, cloth, finish = hat
        c = CLOTH[cloth]
        hat_shadow(img, face, 42)
        dome = m_and(m_ellipse(img, (23, 9, 77, 64)), m_above(img, 40))
        brim = m_ellipse(img, (20, 34.5, 80, 45))
        m = m_or(dome, brim)
        paint(img, m, lighter(c, 0.3), darker(c, 0.4), ball=True, ow=1.0)
        line(img, [(22, 39.6), (50, 42.6), (78, 39.6)], darker(c, 0.5), 0.7)
        tint(img, soft(m_ellipse(img, (32, 14, 46, 24)), 1.5), (255, 255, 255), 90)
        if finish == "net":
            layer = blank(img)
            d = ImageDraw.Draw(layer)
            for k in range(-60, 120, 5):
                d.line((k * S, 8 * S, (k + 40) * S, 48 * S), fill=150, width=S // 2 or 1)
                d.line(((k + 40) * S, 8 * S, k * S, 48 * S), fill=150, width=S // 2 or 1)
            tint(img, m_and(layer, dome), darker(c, 0.55))
        elif finish == "camo":
            rnd = random.Random(7)
            blobs = blank(img)
            d = ImageDraw.Draw(blobs)
            for _ in range(11):
                x, y, r = rnd.uniform(24, 76), rnd.uniform(10, 42), rnd.uniform(3, 6)
                d.ellipse(((x - r) * S, (y - r * 0.7) * S, (x + r) * S, (y + r * 0.7) * S), fill=255)
            tint(img, m_and(blobs, m), (78, 64, 46), 170)
        if g.get("goggles") == "hat":
            goggles(img, 31, r=5.4, span=(24, 76))
        # chin strap
        line(img, [(30.5, 43), (35, 58), (42, 65.5), (50, 68.5), (58, 65.5), (65, 58), (69.5, 43)],
              (70, 54, 40), 1.4)
    elif kind == "tanker":
        _, cloth = hat
        c = CLOTH[cloth]
        flaps = m_or(m_rect(img, (f.x0 - 4.4, 36, f.x0 + 4.2, 60), 4), m_rect(img, (f.x1 - 4.2, 36, f.x1 + 4.4, 60), 4))
        paint(img, flaps, lighter(c, 0.25), darker(c, 0.35), ow=0.8)
        hat_shadow(img, face, 41)
        dome = m_and(m_ellipse(img, (f.x0 - 5, 13, f.x1 + 5, 70)), m_above(img, 40))
        paint(img, dome, lighter(c, 0.32), darker(c, 0.35), ball=True)
        for x in (50 - f.hw * 0.55, 50, 50 + f.hw * 0.55):
            rib = m_and(m_ellipse(img, (x - 3.4, 11, x + 3.4, 56)), dome)
            paint(img, rib, lighter(c, 0.4), darker(c, 0.15), ow=0.5, ball=True)
        roll = m_rect(img, (f.x0 - 5, 35, f.x1 + 5, 42.5), 3.5)
        paint(img, roll, lighter(c, 0.35), darker(c, 0.3), ow=0.7, slant=0.1)
        for x in (f.x0 - 2.5, f.x1 + 2.5):
            paint(img, m_ellipse(img, (x - 1.2, 53, x + 1.2, 55.4)), SILVER, (110, 110, 110), ow=0.3)
        if g.get("goggles") == "hat":
            goggles(img, 30.5, r=5.4, span=(f.x0 - 5, f.x1 + 5))
    elif kind == "beret":
        _, cloth, pin = hat
        c = CLOTH[cloth]
        hat_shadow(img, face, 38)
        m = m_or(m_ellipse(img, (28, 20, 72, 38)), m_ellipse(img, (42, 14, 83, 34)),
                 m_ellipse(img, (70, 22, 82, 40)))
        paint(img, m, lighter(c, 0.3), darker(c, 0.35), ball=True)
        band = m_poly(img, [(30.5, 33.5), (69.5, 33.5), (70, 38), (30, 38)])
        paint(img, band, lighter(darker(c, 0.3), 0.1), darker(c, 0.55), ow=0.5)
        pc = GOLD if pin == "gold" else SILVER
        paint(img, m_ellipse(img, (36.5, 26, 45.5, 35)), lighter(pc, 0.3), darker(pc, 0.35), outline=darker(pc, 0.6),
              ow=0.5)
        star(img, 41, 30.5, 2.6, fill=(200, 40, 40) if pin == "gold" else (50, 60, 90), edge=INK, ow=0.3)
    elif kind == "ushanka":
        _, cloth, pin = hat
        fur = CLOTH[cloth]
        crown = m_rect(img, (28, 11, 72, 34), 8)
        paint(img, crown, lighter(fur, 0.1), darker(fur, 0.4), ball=True)
        dots(img, crown, lighter(fur, 0.3), 220, 0.6, 61)
        side = m_or(m_rect(img, (f.x0 - 6, 28, f.x0 + 2, 50), 4), m_rect(img, (f.x1 - 2, 28, f.x1 + 6, 50), 4))
        front = m_rect(img, (25, 26, 75, 39.5), 6)
        hat_shadow(img, face, 41)
        for part in (side, front):
            paint(img, part, lighter(fur, 0.35), darker(fur, 0.2), ow=0.8)
            dots(img, part, lighter(fur, 0.55), 260, 0.55, 62)
            dots(img, part, darker(fur, 0.3), 200, 0.5, 63)
        star(img, 50, 32.5, 4.0, fill=(210, 40, 36), edge=GOLD_DARK, ow=0.6)
    elif kind == "kepi":
        _, cloth = hat
        c = CLOTH[cloth]
        hat_shadow(img, face, 40)
        m = m_or(m_rect(img, (31, 15, 69, 37), 3), m_ellipse(img, (31, 12, 69, 19)))
        paint(img, m, lighter(c, 0.3), darker(c, 0.3), slant=0.6)
        tint(img, m_ellipse(img, (31.6, 12.6, 68.4, 18.4)), lighter(c, 0.35))
        line(img, [(31.5, 31), (68.5, 31)], darker(c, 0.4), 0.6)
        vm = m_and(m_ellipse(img, (31, 31, 69, 43.5)), m_below(img, 36.5))
        paint(img, vm, lighter(c, 0.1), darker(c, 0.45), ow=0.7)
        for x in (33.5, 66.5):
            paint(img, m_ellipse(img, (x - 1.2, 33.8, x + 1.2, 36.2)), lighter(c, 0.4), darker(c, 0.3), ow=0.3)
        if g.get("goggles") == "hat":
            goggles(img, 21, r=5.2, span=(31, 69))
        else:
            star(img, 50, 25, 3, fill=GOLD, edge=GOLD_DARK, ow=0.4)
    elif kind == "headset":
        band = hat[1]
        if band == "cap":
            c = CLOTH["olive"]
            m = m_and(m_ellipse(img, (f.x0 - 1, 23, f.x1 + 1, 56)), m_above(img, 35.5))
            paint(img, m, lighter(c, 0.28), darker(c, 0.3), ball=True, ow=0.7)
            line(img, [(f.x0 + 1, 34.5), (f.x1 - 1, 34.5)], darker(c, 0.5), 0.8)
        arc = m_sub(m_ellipse(img, (f.x0 - 3.5, 21, f.x1 + 3.5, 72)), m_ellipse(img, (f.x0 - 1, 23.5, f.x1 + 1, 72)))
        arc = m_and(arc, m_above(img, 46))
        paint(img, arc, (110, 112, 114), (40, 42, 44), ow=0.6)
        for x0 in (f.x0 - 6, f.x1 - 1):
            paint(img, m_rect(img, (x0, 40, x0 + 7, 56), 3), (92, 94, 96), (26, 28, 30), ow=0.7)
            tint(img, m_rect(img, (x0 + 1.5, 43, x0 + 5.5, 53), 2), (60, 62, 64))
        line(img, [(f.x0 - 2, 53), (f.x0 + 1, 60), (44, 63)], (40, 42, 44), 1.1)
        paint(img, m_rect(img, (42, 61.5, 46.5, 64.8), 1.4), (90, 92, 94), (24, 24, 26), ow=0.4)
    elif kind == "bandana":
        _, col = hat
        c = (176, 44, 40)
        m = m_and(m_ellipse(img, (f.x0 - 1.5, 22, f.x1 + 1.5, 60)), m_above(img, 37.5))
        paint(img, m, lighter(c, 0.25), darker(c, 0.35), ball=True, ow=0.8)
        dots(img, m, (240, 230, 220), 26, 0.7, 81)
        paint(img, m_poly(img, [(f.x1 - 1, 33), (f.x1 + 7, 39), (f.x1 + 5, 46), (f.x1, 38)]), c, darker(c, 0.4),
              ow=0.6)
        paint(img, m_poly(img, [(f.x1 - 1, 35), (f.x1 + 3, 45), (f.x1 + 0.5, 49), (f.x1 - 2, 38)]), lighter(c, 0.1),
              darker(c, 0.45), ow=0.6)
        paint(img, m_ellipse(img, (f.x1 - 3, 32, f.x1 + 2, 37)), c, darker(c, 0.3), ow=0.5)


def portrait(i, g):
    n = 100
    img = canvas(n, n)
    bg = m_rect(img, (1, 1, n - 1, n - 1), 11)
    paint(img, bg, (62, 66, 70), (24, 26, 30), outline=None, slant=0.2)
    tint(img, soft(m_ellipse(img, (18, 10, 82, 74)), 10), (120, 126, 130), 70)
    # a faint stencil ring behind the head
    ring = m_sub(m_ellipse(img, (14, 8, 86, 80)), m_ellipse(img, (16, 10, 84, 78)))
    tint(img, ring, (150, 156, 160), 36)
    f = Face(g)
    skin = SKIN[g["skin"]]
    hair = HAIR[g["hair"]]
    face = face_mask(img, f, g["jaw"])
    back_hair(img, g, f, hair)
    torso(img, g)
    ears(img, f, skin)
    paint(img, face, lighter(skin, 0.2), darker(skin, 0.22), ball=True, ow=0.9)
    # the far cheek in shade, the jaw over the neck
    tint(img, m_and(soft(m_ellipse(img, (f.x1 - 9, 36, f.x1 + 8, 72)), 3), face), darker(skin, 0.25), 80)
    wrinkles(img, g, skin)
    eyes(img, g, f, skin, hair)
    nose(img, skin)
    mouth(img, g, skin)
    facial_hair(img, g, f, face, hair)
    front_hair(img, g, f, hair)
    headgear(img, g, f, face)
    extras(img, g, f, skin)
    img.putalpha(ImageChops.multiply(img.getchannel("A"), bg))
    # inner rim to seat the portrait
    rim = m_sub(bg, m_rect(img, (2.2, 2.2, n - 2.2, n - 2.2), 10))
    tint(img, rim, (12, 12, 14), 200)
    save(img, f"{AVATAR}/icon_general_{i}.png")


def portraits():
    for i, g in enumerate(GENERALS, start=1):
        portrait(i, g)



# --- shared pieces of the window -------------------------------------------------------

def metal(img, mask, stops, outline=INK, ow=1.0, slant=0.5):
    """Fills a shape with banded metal: colour stops along the light direction."""
    box = mask.getbbox()
    if not box:
        return
    if outline:
        tint(img, mask.filter(ImageFilter.MaxFilter(int(round(ow * S)) * 2 + 1)), outline)
    w, h = box[2] - box[0], box[3] - box[1]
    g = _gradient(w, h, slant, False)
    luts = []
    for ch in range(3):
        lut = []
        for v in range(256):
            t = v / 255 * (len(stops) - 1)
            k = min(int(t), len(stops) - 2)
            lut.append(int(round(stops[k][ch] + (stops[k + 1][ch] - stops[k][ch]) * (t - k))))
        luts.append(lut)
    fill = Image.merge("RGB", [g.point(lut) for lut in luts]).convert("RGBA")
    img.paste(fill, box[:2], mask.crop(box))


def metal_stops(c):
    return [lighter(c, 0.7), lighter(c, 0.25), c, darker(c, 0.35), lighter(c, 0.1), darker(c, 0.45)]


def ring(img, outer, inner, r_out, r_in):
    return m_sub(m_rect(img, outer, r_out), m_rect(img, inner, r_in))


def shift(mask, dx, dy):
    """The mask moved by (dx, dy) units, without wrapping round the edges."""
    out = blank(mask)
    out.paste(mask, (int(round(dx * S)), int(round(dy * S))))
    return out


def inner_shadow(img, mask, depth, alpha=150, colour=(6, 8, 10)):
    """Darkens the upper left inside of a recess, as if sunk into the plate."""
    shifted = shift(mask, depth, depth)
    edge = soft(m_sub(mask, shifted), depth * 0.6)
    tint(img, m_and(edge, mask), colour, alpha)


def brushed(img, mask, seed, alpha=26, step=2):
    """Fine horizontal scratches of brushed steel."""
    rnd = random.Random(seed)
    layer = blank(img)
    d = ImageDraw.Draw(layer)
    w, h = img.size
    for y in range(0, h, step):
        x0 = rnd.uniform(-w * 0.2, w)
        d.line((x0, y, x0 + rnd.uniform(w * 0.1, w * 0.6), y), fill=rnd.randint(alpha // 2, alpha), width=1)
    tint(img, m_and(layer, mask), (255, 255, 255))
    for _ in range(max(2, w * h // (S * S * 2500))):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        a = rnd.uniform(0, math.pi)
        ln = rnd.uniform(6, 22) * S
        line_mask = blank(img)
        ImageDraw.Draw(line_mask).line((x, y, x + ln * math.cos(a), y + ln * math.sin(a)), fill=40, width=1)
        tint(img, m_and(line_mask, mask), (0, 0, 0))


def bevel(img, body, w, h, alpha, width=2.5):
    """A card's raised edge: lit along the top, shaded along the bottom, blending down the sides."""
    edge = m_sub(body, m_rect(img, (1 + width, 1 + width, w - 1 - width, h - 1 - width), 10))
    down = Image.linear_gradient("L").resize(img.size)
    tint(img, m_and(edge, ImageChops.invert(down)), (220, 228, 228), alpha)
    tint(img, m_and(edge, down), (10, 12, 12), alpha + 20)


def rivet(img, x, y, r=2.4, base=(150, 156, 160)):
    paint(img, m_ellipse(img, (x - r, y - r, x + r, y + r)), lighter(base, 0.5), darker(base, 0.4),
          outline=(14, 16, 18), ow=0.5, ball=True)


def disc_button(n, face, rim=(200, 170, 100), glow=None):
    """A round button: a metal rim around a domed face; returns the picture and the face's radius."""
    img = canvas(n, n)
    c = n / 2
    if glow:
        tint(img, soft(m_ellipse(img, (1, 1, n - 1, n - 1)), n * 0.04), glow, 200)
    r0 = c - (3 if glow else 1.5)
    metal(img, m_ellipse(img, (c - r0, c - r0, c + r0, c + r0)), metal_stops(rim), ow=0.8)
    r1 = r0 - max(3, n * 0.07)
    m = m_ellipse(img, (c - r1, c - r1, c + r1, c + r1))
    paint(img, m, lighter(face, 0.25), darker(face, 0.4), outline=darker(face, 0.7), ow=0.6, ball=True)
    inner_shadow(img, m, n * 0.035, 120)
    tint(img, soft(m_ellipse(img, (c - r1 * 0.7, c - r1 * 0.92, c + r1 * 0.7, c - r1 * 0.05)), n * 0.02),
         (255, 255, 255), 60)
    return img, r1


def mini_tank(img, ox, oy, k=1.0, body=(118, 136, 86)):
    """A small tank seen from the side, `k` times 40 x 24 units, its top left at (ox, oy)."""
    def P(pts):
        return [(ox + x * k, oy + y * k) for x, y in pts]
    paint(img, m_poly(img, P([(2, 16), (38, 16), (34, 24), (6, 24)])), (86, 92, 84), (40, 44, 40), ow=0.8)
    for j in range(5):
        x = 8 + j * 6
        paint(img, m_ellipse(img, (ox + (x - 2.4) * k, oy + 17.6 * k, ox + (x + 2.4) * k, oy + 22.4 * k)),
              (170, 174, 166), (90, 94, 88), ow=0.3)
    paint(img, m_poly(img, P([(3, 10), (37, 10), (40, 16), (0, 16)])), lighter(body, 0.2), darker(body, 0.3), ow=0.8)
    paint(img, m_poly(img, P([(12, 3), (26, 3), (29, 10), (10, 10)])), lighter(body, 0.3), darker(body, 0.15),
          ow=0.8)
    paint(img, m_rect(img, (ox + 27 * k, oy + 5 * k, ox + 44 * k, oy + 7.6 * k)), (110, 116, 104), (52, 56, 50),
          ow=0.6)
    star(img, ox + 19 * k, oy + 13 * k, 1.9 * k, fill=(240, 240, 230), edge=(80, 80, 80), ow=0.3)


def mini_cap(img, cx, cy, k=1.0, crown=(96, 108, 62), band=(150, 36, 40)):
    """A peaked officer's cap seen from the front, about 30 x 20 units times `k`."""
    def B(x0, y0, x1, y1):
        return (cx + x0 * k, cy + y0 * k, cx + x1 * k, cy + y1 * k)
    m = m_or(m_ellipse(img, B(-15, -11, 15, 1)), m_poly(img, [(cx - 12 * k, cy - 5 * k), (cx + 12 * k, cy - 5 * k),
                                                             (cx + 9 * k, cy + 4 * k), (cx - 9 * k, cy + 4 * k)]))
    paint(img, m, lighter(crown, 0.35), darker(crown, 0.35), ow=0.8, ball=True)
    paint(img, m_rect(img, B(-9.5, 0, 9.5, 5)), lighter(band, 0.25), darker(band, 0.25), ow=0.6)
    paint(img, m_and(m_ellipse(img, B(-11, 1, 11, 10)), m_below(img, cy + 4.6 * k)), (70, 70, 70), (14, 14, 14),
          ow=0.7)
    star(img, cx, cy - 2.5 * k, 2.6 * k, ow=0.4)


# --- the formation window ----------------------------------------------------------------

def star_icon():
    n = 22
    img = canvas(n, n)
    c = n / 2
    tint(img, soft(m_poly(img, star_pts(c, c + 0.6, 10.4, 0.46)), 0.8), (60, 30, 0), 120)
    outer = star_pts(c, c, 10, 0.46)
    paint(img, m_poly(img, outer), GOLD_LIGHT, GOLD, outline=(110, 62, 8), ow=0.7)
    # bevelled arms: each arm split along its ridge, the lit side lighter
    for k in range(5):
        tip, left, right = outer[2 * k], outer[2 * k - 1], outer[2 * k + 1]
        tint(img, m_poly(img, [(c, c), tip, right]), (206, 130, 24), 200)
        tint(img, m_poly(img, [(c, c), left, tip]), (255, 226, 110), 150)
    tint(img, m_ellipse(img, (c - 3, c - 5, c - 0.5, c - 2.5)), (255, 255, 230), 200)
    save(img, f"{TROOPS}/star.png")


def dashed_rect(img, box, r, dash, gap, width, colour, alpha):
    """A dashed rounded outline: the outline masked by a comb of dashes along its length."""
    x0, y0, x1, y1 = box
    outline = m_sub(m_rect(img, box, r), m_rect(img, (x0 + width, y0 + width, x1 - width, y1 - width),
                                                   max(0, r - width)))
    comb = blank(img)
    d = ImageDraw.Draw(comb)
    for x in range(int(x0), int(x1) + 1, dash + gap):
        d.rectangle((x * S, 0, (x + dash) * S, y0 * S + width * S + S), fill=255)
        d.rectangle((x * S, y1 * S - width * S - S, (x + dash) * S, img.size[1]), fill=255)
    for y in range(int(y0), int(y1) + 1, dash + gap):
        d.rectangle((0, y * S, x0 * S + width * S + S, (y + dash) * S), fill=255)
        d.rectangle((x1 * S - width * S - S, y * S, img.size[0], (y + dash) * S), fill=255)
    tint(img, m_and(outline, comb), colour, alpha)


def slots():
    w, h = 170, 150
    # empty: a dark sunken plate with a stencilled dashed border and a faint cross
    img = canvas(w, h)
    body = m_rect(img, (1, 1, w - 1, h - 1), 12)
    paint(img, body, (50, 56, 58), (28, 32, 34), outline=(12, 14, 16), ow=1.0, slant=0.3)
    brushed(img, body, 3, alpha=14)
    inner_shadow(img, body, 5, 140)
    dashed_rect(img, (9, 9, w - 9, h - 9), 8, 10, 6, 2.2, (176, 164, 120), 150)
    for side in (-1, 1):
        for vert in (-1, 1):
            cx, cy = w / 2 + side * (w / 2 - 9), h / 2 + vert * (h / 2 - 9)
            line(img, [(cx, cy - vert * 16), (cx, cy), (cx - side * 16, cy)], (196, 180, 130), 2.6, 170)
    cross = m_or(m_rect(img, (w / 2 - 4, h / 2 - 22, w / 2 + 4, h / 2 + 22), 2),
                 m_rect(img, (w / 2 - 22, h / 2 - 4, w / 2 + 22, h / 2 + 4), 2))
    tint(img, shift(cross, 1, 1), (0, 0, 0), 90)
    tint(img, cross, (170, 176, 170), 80)
    save(img, f"{TROOPS}/slot_empty.png")

    # filled: a lighter riveted steel card with a darker name strip at the bottom
    img = canvas(w, h)
    body = m_rect(img, (1, 1, w - 1, h - 1), 12)
    metal(img, body, [(132, 140, 140), (106, 114, 114), (92, 100, 100), (78, 84, 84)], outline=(16, 18, 20),
          ow=1.0, slant=0.2)
    brushed(img, body, 5, alpha=22)
    bevel(img, body, w, h, 70)
    strip = m_and(m_rect(img, (4, h - 36, w - 4, h - 4), 9), m_below(img, h - 36))
    paint(img, strip, (44, 50, 52), (28, 32, 34), outline=None, slant=0.0)
    line(img, [(4, h - 36.5), (w - 4, h - 36.5)], (18, 20, 22), 1.2)
    line(img, [(6, h - 35.2), (w - 6, h - 35.2)], (150, 156, 156), 0.6, 120)
    inner_shadow(img, strip, 2, 110)
    for x, y in ((11, 11), (w - 11, 11), (11, h - 47), (w - 11, h - 47)):
        rivet(img, x, y)
    save(img, f"{TROOPS}/slot_unit_bg.png")


def value_noise(w, h, cell, seed):
    """Smooth noise as an L picture: a random grid scaled up with bicubic filtering."""
    rnd = random.Random(seed)
    gw, gh = w // cell + 3, h // cell + 3
    small = Image.new("L", (gw, gh))
    small.putdata([rnd.randint(0, 255) for _ in range(gw * gh)])
    big = small.resize((gw * cell, gh * cell), Image.BICUBIC)
    return big.crop((cell, cell, cell + w, cell + h))


def ground():
    w, h = 600, 560
    W, H = w * S, h * S
    n1 = value_noise(W, H, 150 * S // 2, 11)
    n2 = value_noise(W, H, 46 * S // 2, 12)
    n3 = value_noise(W, H, 12 * S // 2, 13)
    base = Image.blend(Image.blend(n1, n2, 0.4), n3, 0.18)
    grass_dark, grass, dirt, dust = (62, 74, 42), (92, 104, 58), (120, 100, 68), (146, 126, 90)
    lut = []
    for v in range(256):
        t = v / 255
        if t < 0.42:
            c = mix(grass_dark, grass, t / 0.42)
        elif t < 0.55:
            c = mix(grass, dirt, (t - 0.42) / 0.13)
        else:
            c = mix(dirt, dust, min(1, (t - 0.55) / 0.3))
        lut.append(c)
    img = Image.merge("RGB", [base.point([c[k] for c in lut]) for k in range(3)]).convert("RGBA")
    # camouflage blotches of darker growth
    blob = value_noise(W, H, 70 * S // 2, 21).point(lambda v: 255 if v > 168 else 0)
    tint(img, soft(blob, 2), (48, 58, 34), 120)
    # grit: pebbles and tufts
    rnd = random.Random(31)
    grit = blank(img)
    d = ImageDraw.Draw(grit)
    for _ in range(1800):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(0.4, 1.2) * S
        d.ellipse((x - r, y - r, x + r, y + r), fill=rnd.randint(40, 100))
    tint(img, grit, (40, 36, 26))
    light = blank(img)
    d = ImageDraw.Draw(light)
    for _ in range(1400):
        x, y, r = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(0.3, 0.9) * S
        d.ellipse((x - r, y - r, x + r, y + r), fill=rnd.randint(40, 110))
    tint(img, light, (214, 200, 160))
    # tank tracks: pairs of tread bands curving across the field
    # patchy where the grass hides them
    patchy = value_noise(W, H, 60 * S // 2, 41).point(lambda v: max(0, min(255, (v - 40) * 2)))
    rnd = random.Random(43)
    for y0, amp, phase in ((120, 38, 0.3), (400, 30, 2.1)):
        for off in (-14, 14):
            def at(x):
                return y0 + off + amp * math.sin(x / 150 + phase)
            pts = [(x, at(x)) for x in range(-20, w + 21, 4)]
            band = m_and(soft(m_line(img, pts, 12), 2.5), patchy)
            tint(img, band, (62, 50, 32), 130)
            treads = blank(img)
            dd = ImageDraw.Draw(treads)
            for k in range(-20 * 4, (w + 20) * 4, 17):
                x = k / 4
                slope = (at(x + 1) - at(x - 1)) / 2
                nx, ny = -slope / math.hypot(1, slope), 1 / math.hypot(1, slope)
                y = at(x)
                dd.line(((x - nx * 4.5) * S, (y - ny * 4.5) * S, (x + nx * 4.5) * S, (y + ny * 4.5) * S),
                        fill=rnd.randint(90, 160), width=int(1.3 * S))
            tint(img, m_and(soft(treads, 0.5), band), (34, 28, 18))
    # darker edges
    vign = Image.new("L", (W, H), 0)
    ImageDraw.Draw(vign).rounded_rectangle((50 * S, 46 * S, W - 50 * S, H - 46 * S), 60 * S, fill=255)
    vign = ImageChops.invert(soft(vign, 40))
    tint(img, vign, (14, 16, 10), 200)
    img.putalpha(255)
    save(img, f"{TROOPS}/editor_ground.png", colors=96)


def info_bar():
    w, h = 600, 120
    img = canvas(w, h)
    body = m_rect(img, (0, 2, w, h - 2), 10)
    g = _gradient(w * S, h * S, 0.0, False)
    fill = Image.composite(Image.new("RGBA", img.size, (10, 14, 20, 210)), Image.new("RGBA", img.size,
                                                                                   (34, 42, 52, 200)), g)
    img.paste(fill, (0, 0), body)
    tint(img, m_and(soft(m_rect(img, (20, 8, w - 20, 40), 10), 6), body), (120, 140, 160), 30)
    # gold lines, bright in the middle, fading out to the ends
    fade_x = Image.linear_gradient("L").rotate(90).resize((w * S // 2, 1))
    fade_x = Image.merge("L", [fade_x]).transpose(Image.FLIP_LEFT_RIGHT)
    row = Image.new("L", (w * S, 1))
    row.paste(fade_x, (0, 0))
    row.paste(fade_x.transpose(Image.FLIP_LEFT_RIGHT), (w * S // 2, 0))
    across = row.resize((w * S, h * S)).point(lambda v: min(255, 90 + v))
    for y in (3, h - 4):
        gl = m_line(img, [(6, y), (w - 6, y)], 1.6)
        tint(img, m_and(gl, across), GOLD)
        hl = m_line(img, [(6, y - 0.6), (w - 6, y - 0.6)], 0.5)
        tint(img, m_and(hl, across), GOLD_LIGHT, 200)
    for x in (8, w - 8):
        paint(img, m_poly(img, [(x, h / 2 - 8), (x + 5, h / 2), (x, h / 2 + 8), (x - 5, h / 2)]), GOLD_LIGHT,
              GOLD_DARK, outline=(40, 30, 10), ow=0.5)
    save(img, f"{TROOPS}/info_bar.png")


def switch_buttons():
    for name, face, rim, glow in (("btn_switch", (50, 64, 76), (176, 156, 110), None),
                                  ("btn_switch_on", (70, 120, 104), (250, 206, 100), (255, 220, 110))):
        img, r = disc_button(90, face, rim=rim, glow=glow)
        if glow:
            tint(img, soft(m_ellipse(img, (24, 20, 66, 60)), 8), (200, 255, 200), 60)
        mini_tank(img, 9.5, 34.5, k=0.82, body=(132, 150, 96) if glow else (112, 128, 82))
        mini_cap(img, 66, 47, k=0.9, crown=(108, 122, 70) if glow else (92, 104, 60))
        line(img, [(50, 26), (50, 64)], (230, 220, 190) if glow else (130, 136, 140), 1.2, 150)
        save(img, f"{TROOPS}/{name}.png")


def flag_button():
    img, r = disc_button(64, (52, 64, 76))
    line(img, [(24, 14), (24, 52)], INK, 3.6)
    paint(img, m_rect(img, (22.6, 14, 25.4, 52)), (230, 226, 210), (120, 110, 90), outline=None)
    paint(img, m_ellipse(img, (21.6, 11, 26.4, 15.8)), GOLD_LIGHT, GOLD_DARK, ow=0.5, ball=True)
    # a swallow-tailed pennant with a chevron, waving
    top = [(25 + k * 2.6, 16 + 2.0 * math.sin(k * 0.7)) for k in range(11)]
    bottom = [(25 + k * 2.6, 34 + 2.0 * math.sin(k * 0.7 + 0.4)) for k in range(11)]
    notch = (42, 25.5 + 2.0 * math.sin(7.2))
    m = m_poly(img, top + [notch] + bottom[::-1])
    paint(img, m, (236, 70, 56), (140, 24, 20), ow=0.8, slant=0.8)
    for k in (3, 7):
        x = 25 + k * 2.6
        tint(img, m_and(soft(m_rect(img, (x, 10, x + 2.4, 40)), 0.8), m), (80, 0, 0), 80)
    chev = m_and(m_poly(img, [(26, 20), (34, 25), (26, 30), (26, 33), (38, 25), (26, 17)]), m)
    tint(img, shift(chev, 0.5, 0.5), (90, 10, 10), 160)
    tint(img, chev, (255, 236, 180))
    paint(img, m_ellipse(img, (19, 49, 29, 54)), (90, 94, 98), (40, 42, 44), ow=0.5)
    save(img, f"{TROOPS}/btn_flag.png")


def explain_button():
    img, r = disc_button(64, (52, 64, 76))
    sheet = m_poly(img, [(13, 18), (24, 15), (36, 18), (49, 15), (50, 45), (37, 48), (24, 45), (14, 48)])
    paint(img, sheet, (238, 226, 190), (180, 160, 118), outline=(70, 56, 36), ow=0.6)
    tint(img, m_poly(img, [(24, 15), (36, 18), (37, 48), (24, 45)]), (120, 100, 60), 60)
    line(img, [(16, 38), (22, 32), (28, 36), (34, 28), (42, 30), (47, 24)], (180, 50, 40), 1.1)
    line(img, [(17, 24), (30, 26)], (90, 120, 160), 1.0, 200)
    tint(img, m_ellipse(img, (18, 40, 26, 44)), (90, 130, 70), 160)
    paint(img, m_poly(img, star_pts(44, 26, 2.8)), (230, 60, 40), (140, 20, 10), ow=0.3)
    # the magnifier
    line(img, [(38, 38), (48, 49)], INK, 6.4)
    line(img, [(38, 38), (47.6, 48.6)], (120, 76, 40), 4.4)
    ring_m = m_sub(m_ellipse(img, (24, 20, 44, 40)), m_ellipse(img, (27, 23, 41, 37)))
    glass = m_ellipse(img, (27, 23, 41, 37))
    tint(img, glass, (190, 230, 250), 110)
    tint(img, m_ellipse(img, (29, 25, 34, 29.5)), (255, 255, 255), 170)
    metal(img, ring_m, metal_stops((196, 200, 206)), ow=0.6)
    save(img, f"{TROOPS}/btn_explain.png")


def picker_cards():
    w, h = 180, 210
    img = canvas(w, h)
    body = m_rect(img, (1, 1, w - 1, h - 1), 12)
    metal(img, body, [(96, 104, 106), (74, 80, 82), (62, 68, 70), (50, 54, 56)], outline=(14, 16, 18), ow=1.0,
          slant=0.2)
    brushed(img, body, 9, alpha=18)
    bevel(img, body, w, h, 60)
    well = m_rect(img, (35, 12, 145, 122), 10)
    rim_m = m_sub(m_rect(img, (32, 9, 148, 125), 12), well)
    metal(img, rim_m, metal_stops((150, 140, 110)), ow=0.6)
    paint(img, well, (22, 26, 30), (40, 46, 50), outline=None, slant=0.3)
    inner_shadow(img, well, 5, 170)
    # the text area: two faint lines
    for y0 in (132, 166):
        band = m_rect(img, (10, y0, w - 10, y0 + 28), 6)
        paint(img, band, (40, 44, 46), (52, 58, 60), outline=None, slant=0.0)
        inner_shadow(img, band, 2, 110)
    for x, y in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)):
        rivet(img, x, y, r=2.2)
    save(img, f"{TROOPS}/picker_row_bg.png")


def select_mark():
    w, h = 180, 210
    img = canvas(w, h)
    outer = m_rect(img, (3, 3, w - 3, h - 3), 12)
    band = m_sub(outer, m_rect(img, (8, 8, w - 8, h - 8), 8))
    glow = m_sub(soft(m_sub(m_rect(img, (1, 1, w - 1, h - 1), 13), m_rect(img, (12, 12, w - 12, h - 12), 6)), 3),
                 m_rect(img, (14, 14, w - 14, h - 14), 6))
    tint(img, glow, (170, 255, 110), 150)
    metal(img, band, [(250, 250, 170), (200, 236, 90), (120, 200, 60), (230, 200, 70), (150, 190, 40)],
          outline=(30, 60, 10), ow=0.7, slant=0.5)
    inner_glow = m_sub(m_rect(img, (8, 8, w - 8, h - 8), 8), soft(m_rect(img, (14, 14, w - 14, h - 14), 4), 3))
    tint(img, m_and(inner_glow, m_rect(img, (8, 8, w - 8, h - 8), 8)), (210, 255, 140), 90)
    cx, cy, r = w - 22, 22, 17
    tint(img, soft(m_ellipse(img, (cx - r - 2, cy - r, cx + r + 2, cy + r + 4)), 2), (0, 0, 0), 120)
    metal(img, m_ellipse(img, (cx - r, cy - r, cx + r, cy + r)), metal_stops(GOLD), ow=0.8)
    face = m_ellipse(img, (cx - r + 3.5, cy - r + 3.5, cx + r - 3.5, cy + r - 3.5))
    paint(img, face, (130, 220, 80), (40, 130, 30), outline=(20, 60, 10), ow=0.5, ball=True)
    tick = [(cx - 8, cy + 0.5), (cx - 2.5, cy + 6.5), (cx + 8.5, cy - 6)]
    line(img, tick, (20, 60, 10), 6.2)
    line(img, tick, (255, 255, 240), 4.0)
    save(img, f"{TROOPS}/select_mark.png")


def tip_icon():
    n = 40
    img = canvas(n, n)
    metal(img, m_ellipse(img, (1.5, 1.5, n - 1.5, n - 1.5)), metal_stops((200, 210, 224)), ow=0.8)
    face = m_ellipse(img, (5, 5, n - 5, n - 5))
    paint(img, face, (110, 180, 250), (26, 80, 170), outline=(10, 30, 70), ow=0.6, ball=True)
    tint(img, soft(m_ellipse(img, (10, 6.5, 30, 18)), 1), (255, 255, 255), 80)
    tint(img, m_ellipse(img, (17.2, 9.2, 22.8, 14.8)), (255, 255, 255))
    tint(img, m_poly(img, [(15.5, 17), (22.5, 17), (22.5, 28), (25, 28.5), (25, 31), (15, 31), (15, 28.5),
                           (17.5, 28), (17.5, 20), (15.5, 19.5)]), (255, 255, 255))
    save(img, f"{TROOPS}/icon_tip.png")


def slider():
    w, h = 400, 24
    img = canvas(w, h)
    groove = m_rect(img, (1, 1, w - 1, h - 1), 11)
    metal(img, groove, [(120, 126, 126), (84, 90, 90), (60, 64, 64)], outline=(10, 12, 12), ow=0.8, slant=0.0)
    inner = m_rect(img, (3.5, 3.5, w - 3.5, h - 3.5), 8.5)
    paint(img, inner, (10, 12, 14), (34, 38, 40), outline=None, slant=0.0)
    inner_shadow(img, inner, 3, 180)
    for x in range(40, w - 20, 40):
        line(img, [(x, 7), (x, h - 7)], (70, 76, 78), 1.0, 160)
    save(img, f"{TROOPS}/slider_track.png")

    img = canvas(w, h)
    bar = m_rect(img, (3.5, 3.5, w - 3.5, h - 3.5), 8.5)
    along = Image.linear_gradient("L").rotate(90).transpose(Image.FLIP_LEFT_RIGHT).resize(img.size)
    green, yellow = Image.new("RGBA", img.size, (70, 170, 50, 255)), Image.new("RGBA", img.size, (236, 222, 70, 255))
    img.paste(Image.composite(green, yellow, along), (0, 0), bar)
    tint(img, m_and(m_rect(img, (6, 5, w - 6, 10.5), 3), bar), (255, 255, 230), 110)
    tint(img, m_and(m_below(img, h - 8), bar), (20, 60, 10), 70)
    save(img, f"{TROOPS}/slider_fill.png")

    n = 44
    img = canvas(n, n)
    tint(img, soft(m_ellipse(img, (3, 5, n - 3, n - 1)), 1.5), (0, 0, 0), 140)
    metal(img, m_ellipse(img, (2, 2, n - 2, n - 2)), metal_stops((226, 196, 120)), ow=0.8)
    cap = m_ellipse(img, (8, 8, n - 8, n - 8))
    paint(img, cap, (236, 238, 236), (120, 126, 128), outline=(50, 52, 54), ow=0.5, ball=True)
    for dx in (-4, 0, 4):
        line(img, [(n / 2 + dx, 15), (n / 2 + dx, n - 15)], (70, 74, 76), 1.4)
        line(img, [(n / 2 + dx + 0.9, 15), (n / 2 + dx + 0.9, n - 15)], (255, 255, 255), 0.6, 160)
    save(img, f"{TROOPS}/slider_ball.png")


def step_buttons():
    for name, plus in (("btn_sub", False), ("btn_add", True)):
        face = (66, 150, 58) if plus else (178, 70, 52)
        img, r = disc_button(56, face, rim=(214, 190, 130))
        bars = [m_rect(img, (15, 25, 41, 31), 2)]
        if plus:
            bars.append(m_rect(img, (25, 15, 31, 41), 2))
        sign = m_or(*bars)
        tint(img, shift(sign, 1, 1), (0, 0, 0), 110)
        paint(img, sign, (255, 255, 250), (214, 214, 200), outline=darker(face, 0.6), ow=0.6)
        save(img, f"{TROOPS}/{name}.png")


def view_button():
    img, r = disc_button(48, (52, 64, 76))
    eye = m_and(m_ellipse(img, (9, 12, 39, 40)), m_ellipse(img, (9, 8, 39, 36)))
    paint(img, eye, (250, 250, 244), (190, 196, 200), outline=(20, 24, 30), ow=0.8)
    iris = m_and(m_ellipse(img, (17.5, 16.5, 30.5, 29.5)), eye)
    paint(img, iris, (110, 180, 240), (30, 80, 150), outline=None, ball=True)
    tint(img, m_ellipse(img, (21, 20, 27, 26)), (12, 14, 18))
    tint(img, m_ellipse(img, (22, 19.5, 25, 22.5)), (255, 255, 255))
    save(img, f"{TROOPS}/btn_view.png")


def formation_row():
    w, h = 560, 120
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (58, 64, 64), (38, 42, 42), rim=(104, 112, 108), rim_w=2)
    body = m_rect(img, (2, 2, w - 2, h - 2), 10)
    brushed(img, body, 17, alpha=14)
    tint(img, m_and(m_sub(body, m_rect(img, (4, 4, w - 4, h - 4), 9)), m_above(img, 30)), (200, 210, 206), 50)
    # the emblem well on the left
    well = m_rect(img, (10, 10, 100, 110), 10)
    metal(img, m_sub(m_rect(img, (8, 8, 102, 112), 11), well), metal_stops((160, 140, 96)), ow=0.6)
    paint(img, well, (30, 36, 40), (44, 52, 56), outline=None)
    inner_shadow(img, well, 4, 160)
    # the clipboard: a board, a paper sheet, a metal clip, a tank drawn on it
    tint(img, soft(m_rect(img, (29, 22, 85, 104), 5), 2), (0, 0, 0), 140)
    paint(img, m_rect(img, (26, 18, 82, 102), 5), (170, 120, 70), (110, 70, 36), outline=(40, 24, 10), ow=0.8)
    paper = m_poly(img, [(31, 27), (77, 26), (78, 96), (32, 97)])
    paint(img, paper, (250, 246, 230), (214, 206, 180), outline=(110, 96, 70), ow=0.5)
    mini_tank(img, 35, 42, k=0.88)
    for y in (72, 79, 86):
        line(img, [(36, y), (72 - (y - 72) * 0.6, y)], (120, 130, 150), 1.2, 200)
    line(img, [(36, 66), (74, 66)], (180, 60, 50), 0.8, 200)
    metal(img, m_rect(img, (42, 13, 66, 27), 3), metal_stops((196, 200, 204)), ow=0.6)
    tint(img, m_ellipse(img, (51, 15.5, 57, 20.5)), (30, 32, 34))
    line(img, [(112, 60), (w - 16, 60)], (30, 34, 34), 1.0, 160)
    line(img, [(112, 61), (w - 16, 61)], (110, 118, 116), 0.6, 120)
    for x, y in ((w - 12, 12), (w - 12, h - 12)):
        rivet(img, x, y, r=2.4)
    save(img, f"{TROOPS}/formation_row.png")


def section_title():
    w, h = 560, 44
    img = canvas(w, h)
    body = m_rect(img, (0, 2, w, h - 2), 6)
    paint(img, body, (44, 50, 58), (20, 24, 30), outline=None, slant=0.0)
    tint(img, m_and(m_rect(img, (0, 4, w, 16)), body), (120, 140, 160), 30)
    for y in (3, h - 4):
        line(img, [(2, y), (w - 2, y)], GOLD_DARK, 2.2)
        line(img, [(2, y - 0.4), (w - 2, y - 0.4)], GOLD, 1.0)
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 10)
        for k in range(3):
            x = x0 - side * k * 9
            paint(img, m_poly(img, [(x, h / 2), (x - side * 6, h / 2 - 8), (x - side * 10, h / 2 - 8),
                                    (x - side * 4, h / 2), (x - side * 10, h / 2 + 8), (x - side * 6, h / 2 + 8)]),
                  GOLD_LIGHT, GOLD_DARK, outline=(40, 28, 8), ow=0.4)
    save(img, f"{TROOPS}/section_title.png")


def reward_frame():
    n = 96
    img = canvas(n, n)
    band = ring(img, (1, 1, n - 1, n - 1), (8, 8, n - 8, n - 8), 12, 6)
    metal(img, band, metal_stops((186, 170, 130)), ow=0.8)
    groove = ring(img, (4.2, 4.2, n - 4.2, n - 4.2), (5, 5, n - 5, n - 5), 9, 8)
    tint(img, groove, (40, 32, 18), 150)
    tint(img, m_and(ring(img, (6.5, 6.5, n - 6.5, n - 6.5), (8, 8, n - 8, n - 8), 7, 6), m_below(img, n / 2)),
         (255, 240, 200), 120)
    for x, y in ((7, 7), (n - 7, 7), (7, n - 7), (n - 7, n - 7)):
        rivet(img, x, y, r=2.2, base=(200, 180, 120))
    # the centre stays open for the item's icon
    img.putalpha(ImageChops.multiply(img.getchannel("A"), ImageChops.invert(m_rect(img, (8, 8, n - 8, n - 8), 6))))
    save(img, f"{TROOPS}/reward_frame.png")


LETTERS = {
    "E": [[(0, 0), (0, 10)], [(0, 0), (6, 0)], [(0, 5), (5, 5)], [(0, 10), (6, 10)]],
    "X": [[(0, 0), (6, 10)], [(6, 0), (0, 10)]],
    "P": [[(0, 10), (0, 0), (4, 0), (6, 1.4), (6, 3.6), (4, 5), (0, 5)]],
}


def exp_icon():
    n = 64
    img = canvas(n, n)
    shield_pts = [(32, 3), (56, 10), (54, 36), (32, 61), (10, 36), (8, 10)]
    tint(img, soft(m_poly(img, [(x, y + 1.5) for x, y in shield_pts]), 1.5), (0, 0, 0), 130)
    metal(img, m_poly(img, shield_pts), metal_stops(GOLD), outline=(90, 56, 8), ow=0.9)
    inner = m_poly(img, [(32, 8), (51, 13.5), (49.5, 34.5), (32, 55), (14.5, 34.5), (13, 13.5)])
    paint(img, inner, (70, 110, 190), (20, 40, 100), outline=(90, 56, 8), ow=0.6)
    for k in range(3):
        y = 20 + k * 8
        chev = m_poly(img, [(20, y + 6), (32, y - 1), (44, y + 6), (44, y + 10.5), (32, y + 3.5), (20, y + 10.5)])
        paint(img, chev, GOLD_LIGHT, GOLD, outline=(80, 50, 6), ow=0.5)
    star(img, 32, 12.5, 4.2, fill=(255, 240, 170), edge=(110, 70, 10), ow=0.4)
    # a banner across with the letters
    ban = m_poly(img, [(3, 40), (61, 40), (58, 46), (61, 52), (3, 52), (6, 46)])
    paint(img, ban, (220, 60, 44), (130, 24, 18), outline=(60, 10, 6), ow=0.7, slant=0.0)
    x = 19.5
    for ch in "EXP":
        strokes = [[(x + px * 1.0, 41.2 + py * 0.96) for px, py in st] for st in LETTERS[ch]]
        for st in strokes:
            line(img, st, (60, 10, 6), 3.2)
        for st in strokes:
            line(img, st, (255, 244, 200), 1.9)
        x += 9
    save(img, "res/pic/battle/icon/icon_exp.png")


def popup_bg():
    w, h = 600, 900
    img = canvas(w, h)
    outer = m_rect(img, (0, 0, w, h), 20)
    metal(img, outer, [(150, 158, 164), (110, 118, 124), (84, 90, 96), (120, 128, 134), (70, 76, 82)],
          outline=None, slant=0.5)
    f = 16
    inner = m_rect(img, (f, f, w - f, h - f), 12)
    # the frame's bevel: a light outer lip, a dark seat for the panel
    tint(img, m_and(ring(img, (1.5, 1.5, w - 1.5, h - 1.5), (4, 4, w - 4, h - 4), 19, 17), m_above(img, h / 2)),
         (230, 236, 240), 70)
    tint(img, ring(img, (f - 2.5, f - 2.5, w - f + 2.5, h - f + 2.5), (f, f, w - f, h - f), 14, 12), (16, 18, 22))
    tint(img, ring(img, (f - 4, f - 4, w - f + 4, h - f + 4), (f - 2.5, f - 2.5, w - f + 2.5, h - f + 2.5), 15, 14),
         (190, 198, 204), 90)
    paint(img, inner, (50, 60, 72), (30, 36, 46), outline=None, slant=0.0)
    band = m_and(m_rect(img, (f, f, w - f, 70)), inner)
    paint(img, band, (86, 100, 116), (44, 54, 66), outline=None, slant=0.0)
    brushed(img, band, 23, alpha=16)
    tint(img, m_and(m_rect(img, (f, f, w - f, 32)), band), (255, 255, 255), 20)
    line(img, [(f, 70), (w - f, 70)], GOLD_DARK, 2.4)
    line(img, [(f, 69.4), (w - f, 69.4)], GOLD, 1.0)
    inner_shadow(img, m_and(inner, m_below(img, 71)), 6, 110)
    tint(img, ring(img, (0.5, 0.5, w - 0.5, h - 0.5), (2, 2, w - 2, h - 2), 20, 19), (10, 12, 14))
    for x, y in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)):
        rivet(img, x, y, r=2.8)
    save(img, f"{TROOPS}/popup_bg.png")


# --- the generals' frames ---------------------------------------------------------------

QUALITY = [("white", (214, 218, 224)), ("green", (86, 190, 80)), ("blue", (66, 136, 226)),
           ("purple", (164, 88, 214)), ("orange", (250, 150, 40))]


def gem(img, cx, cy, r, colour):
    m = m_poly(img, [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)])
    metal(img, m_poly(img, [(cx, cy - r - 1.4), (cx + r + 1.4, cy), (cx, cy + r + 1.4), (cx - r - 1.4, cy)]),
          metal_stops(GOLD), ow=0.5)
    paint(img, m, lighter(colour, 0.55), darker(colour, 0.4), outline=darker(colour, 0.7), ow=0.3)
    tint(img, m_poly(img, [(cx - r * 0.2, cy - r * 0.7), (cx - r * 0.65, cy - r * 0.1), (cx - r * 0.1, cy - r * 0.1)]),
         (255, 255, 255), 190)


def outlines():
    n = 112
    for level, (name, c) in enumerate(QUALITY):
        img = canvas(n, n)
        if level >= 3:
            tint(img, soft(ring(img, (2, 2, n - 2, n - 2), (10, 10, n - 10, n - 10), 16, 8), 2), lighter(c, 0.3),
                 150)
        band = ring(img, (3, 3, n - 3, n - 3), (9, 9, n - 9, n - 9), 14, 8)
        metal(img, band, metal_stops(c), ow=1.0)
        # the bevel: a dark groove and a light inner lip
        tint(img, ring(img, (5.8, 5.8, n - 5.8, n - 5.8), (6.6, 6.6, n - 6.6, n - 6.6), 11, 10), darker(c, 0.6), 200)
        tint(img, m_and(ring(img, (9, 9, n - 9, n - 9), (10, 10, n - 10, n - 10), 8, 7), m_below(img, n / 2)),
             lighter(c, 0.6), 160)
        if level >= 1:
            for x, y in ((8, 8), (n - 8, 8), (8, n - 8), (n - 8, n - 8)):
                rivet(img, x, y, r=2.0, base=lighter(c, 0.2))
        if level >= 2:
            for x, y in ((n / 2, 6), (n / 2, n - 6), (6, n / 2), (n - 6, n / 2)):
                metal(img, m_rect(img, (x - 5 if y in (6, n - 6) else x - 2, y - 2 if y in (6, n - 6) else y - 5,
                                        x + 5 if y in (6, n - 6) else x + 2, y + 2 if y in (6, n - 6) else y + 5), 1),
                      metal_stops(lighter(c, 0.3)), ow=0.5)
        if level >= 3:
            for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
                cx, cy = (0 if sx > 0 else n), (0 if sy > 0 else n)
                corner = m_poly(img, [(cx + sx * 1, cy + sy * 1), (cx + sx * 22, cy + sy * 2.5),
                                      (cx + sx * 13, cy + sy * 8), (cx + sx * 8, cy + sy * 13),
                                      (cx + sx * 2.5, cy + sy * 22)])
                metal(img, corner, metal_stops(GOLD if level == 4 else lighter(c, 0.35)), ow=0.7)
                gem(img, cx + sx * 7.5, cy + sy * 7.5, 3.0, c if level == 3 else (230, 40, 40))
        if level == 4:
            # a crest with a star on top and wings along the lower corners
            for sx in (1, -1):
                for k in range(3):
                    x = n / 2 + sx * (22 + k * 7)
                    leaf = m_poly(img, [(x, n - 1.5), (x + sx * 7, n - 4.5), (x + sx * 3, n - 8), (x - sx * 2, n - 6)])
                    metal(img, leaf, metal_stops(GOLD), ow=0.5)
            crest = m_poly(img, [(n / 2 - 13, 1), (n / 2 + 13, 1), (n / 2 + 9, 9), (n / 2 - 9, 9)])
            metal(img, crest, metal_stops(GOLD), ow=0.7)
            star(img, n / 2, 5.2, 4.2, fill=(255, 120, 40), edge=(120, 40, 0), ow=0.4)
            gem(img, n / 2, n - 5.5, 3.2, (255, 120, 30))
        img.putalpha(ImageChops.multiply(img.getchannel("A"), ImageChops.invert(m_rect(img, (9, 9, n - 9, n - 9), 8))))
        save(img, f"{OUTLINE}/outline_general_{name}.png")


def main():
    portraits()
    outlines()
    star_icon()
    slots()
    ground()
    info_bar()
    switch_buttons()
    flag_button()
    explain_button()
    picker_cards()
    select_mark()
    tip_icon()
    slider()
    step_buttons()
    view_button()
    formation_row()
    section_title()
    reward_frame()
    exp_icon()
    popup_bg()


if __name__ == "__main__":
    main()
