#!/usr/bin/python3
"""Draws the main city's pictures and writes the city layouts that place them.

  /usr/bin/python3 scripts/make_city_pictures.py

Pictures (PNG under bundle/res/pic/): the base map and the outskirts map, the
base buildings and the outskirts resource buildings in an isometric look, the
units of the unit table (map pictures and factory icons, tinted by tier), the
head-up display (top bar, side buttons, bottom menu, resource icons, bars, VIP
medals, portraits, military ranks) and the task notice.

Layouts (bundle/res/csd/): PlayerTopUi, PlayerMiddleUi, PlayerBottomUi,
LayerBaseBG, LayerOutsideBG and mission/layer_popout_mission_complete. They
are written here because they place what is drawn here: the building pads and
roads of the base map lie where the layout puts the buildings.

Everything is drawn from fixed shapes and seeded noise, so every run writes
the same files. Needs Pillow (Debian's python3-pil).
"""
import json
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.normpath(os.path.join(HERE, "..", "bundle"))
RES = os.path.join(BUNDLE, "res")
DATA = os.path.join(BUNDLE, "src", "app", "data")

WRITTEN = []


def out_path(rel):
    """`rel` as the game names it ("res/pic/..." or "pic/..."), as a bundle file."""
    rel = rel[4:] if rel.startswith("res/") else rel
    return os.path.join(RES, rel)


def save(img, rel, colors=None):
    """Saves a picture; `colors` quantises it to a palette (smaller files for big maps)."""
    path = out_path(rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if colors:
        if img.mode == "RGBA" and img.getextrema()[3][0] < 255:
            img = img.quantize(colors=colors, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        else:
            img = img.convert("RGB").quantize(colors=colors, method=Image.Quantize.MEDIANCUT,
                                               dither=Image.Dither.NONE)
    img.save(path, "PNG", optimize=True)
    WRITTEN.append(rel)


# ---------------------------------------------------------------------------
# Colours


def shade(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c[:3]) + tuple(c[3:])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


FONT_FILES = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
]


def font(size):
    for f in FONT_FILES:
        if os.path.exists(f):
            return ImageFont.truetype(f, size)
    return ImageFont.load_default(size)


# ---------------------------------------------------------------------------
# Isometric drawing. World x runs to the lower right of the screen, y to the
# lower left, z up; one world unit is one output pixel across. Light comes
# from the upper left: tops are brightest, faces towards the lower left
# (y = max) lighter than faces towards the lower right (x = max).

TOP, LEFT, RIGHT = 1.08, 0.86, 0.64


class Iso:
    def __init__(self, width, height, ox, oy, k=3):
        self.w, self.h, self.k = width, height, k
        self.ox, self.oy = ox, oy
        self.img = Image.new("RGBA", (width * k, height * k), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        self.foot = (0, 0)
        self.foot_z = 0

    @classmethod
    def for_footprint(cls, a, b, height, margin=8, k=3, extra_w=0):
        w = a + b + 2 * margin + extra_w
        h = int(math.ceil((a + b) / 2 + height + 2 * margin))
        iso = cls(int(w), h, margin + b + extra_w / 2, margin + height, k)
        iso.foot = (a / 2, b / 2)
        return iso

    def p(self, x, y, z=0.0):
        return ((self.ox + (x - y)) * self.k, (self.oy + (x + y) * 0.5 - z) * self.k)

    def poly(self, pts, fill, line=None, width=1.0):
        xy = [self.p(*q) for q in pts]
        self.d.polygon(xy, fill=rgba(fill) if fill is not None else None)
        if line is not None:
            self.d.line(xy + [xy[0]], fill=rgba(line), width=max(1, int(width * self.k)), joint="curve")

    def line(self, pts, color, width=1.0):
        self.d.line([self.p(*q) for q in pts], fill=rgba(color), width=max(1, int(width * self.k)), joint="curve")

    def box(self, x0, y0, x1, y1, z0, z1, color, top=None, line=True):
        edge = shade(color, 0.42) if line else None
        self.poly([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], shade(color, RIGHT), edge, 0.8)
        self.poly([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], shade(color, LEFT), edge, 0.8)
        self.poly([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], shade(top or color, TOP), edge, 0.8)

    def slab(self, x0, y0, x1, y1, z, color, line=True):
        """A flat quad on the plane z (no sides)."""
        self.poly([(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)], color, shade(color, 0.5) if line else None, 0.8)

    def gable_x(self, x0, y0, x1, y1, z, rise, color, overhang=3):
        """A roof whose ridge runs along x, over the box x0..x1, y0..y1 at height z."""
        ym = (y0 + y1) / 2
        x0, x1, y0, y1 = x0 - overhang, x1 + overhang, y0 - overhang, y1 + overhang
        edge = shade(color, 0.4)
        self.poly([(x0, y0, z), (x1, y0, z), (x1, ym, z + rise), (x0, ym, z + rise)], shade(color, 1.12), edge, 0.8)
        self.poly([(x1, y0, z), (x1, y1, z), (x1, ym, z + rise)], shade(color, 0.7), edge, 0.8)
        self.poly([(x0, y1, z), (x1, y1, z), (x1, ym, z + rise), (x0, ym, z + rise)], shade(color, 0.86), edge, 0.8)

    def gable_y(self, x0, y0, x1, y1, z, rise, color, overhang=3):
        """A roof whose ridge runs along y."""
        xm = (x0 + x1) / 2
        x0, x1, y0, y1 = x0 - overhang, x1 + overhang, y0 - overhang, y1 + overhang
        edge = shade(color, 0.4)
        self.poly([(x0, y0, z), (x0, y1, z), (xm, y1, z + rise), (xm, y0, z + rise)], shade(color, 1.1), edge, 0.8)
        self.poly([(x0, y1, z), (x1, y1, z), (xm, y1, z + rise)], shade(color, 0.86), edge, 0.8)
        self.poly([(xm, y0, z + rise), (xm, y1, z + rise), (x1, y1, z), (x1, y0, z)], shade(color, 0.68), edge, 0.8)

    def face_y(self, y, u0, u1, z0, z1, color, line=None):
        """A rectangle on the face y = const (the lower left faces), u along x."""
        self.poly([(u0, y, z0), (u1, y, z0), (u1, y, z1), (u0, y, z1)], color, line, 0.6)

    def face_x(self, x, u0, u1, z0, z1, color, line=None):
        """A rectangle on the face x = const (the lower right faces), u along y."""
        self.poly([(x, u0, z0), (x, u1, z0), (x, u1, z1), (x, u0, z1)], color, line, 0.6)

    def windows_y(self, y, x0, x1, z0, z1, n, color=(70, 120, 160), gap=0.35):
        step = (x1 - x0) / n
        for i in range(n):
            a = x0 + step * i + step * gap / 2
            b = a + step * (1 - gap)
            self.face_y(y + 0.05, a, b, z0, z1, shade(color, LEFT), shade(color, 0.4))
            self.face_y(y + 0.06, a, a + (b - a) * 0.35, z0 + (z1 - z0) * 0.45, z1, shade(color, 1.5))

    def windows_x(self, x, y0, y1, z0, z1, n, color=(70, 120, 160), gap=0.35):
        step = (y1 - y0) / n
        for i in range(n):
            a = y0 + step * i + step * gap / 2
            b = a + step * (1 - gap)
            self.face_x(x + 0.05, a, b, z0, z1, shade(color, RIGHT), shade(color, 0.4))
            self.face_x(x + 0.06, a, a + (b - a) * 0.35, z0 + (z1 - z0) * 0.45, z1, shade(color, 1.2))

    def ellipse(self, cx, cy, z, r, fill, line=None):
        """A ground circle of radius r (an ellipse on the screen)."""
        sx, sy = self.p(cx, cy, z)
        rx, ry = r * math.sqrt(2) * self.k, r * math.sqrt(2) * self.k / 2
        self.d.ellipse([sx - rx, sy - ry, sx + rx, sy + ry], fill=rgba(fill) if fill else None,
                       outline=rgba(line) if line else None, width=max(1, self.k))

    def cylinder(self, cx, cy, r, z0, z1, color, cap=None, bands=None):
        """An upright cylinder shaded across its width."""
        k = self.k
        sx, sy0 = self.p(cx, cy, z0)
        _, sy1 = self.p(cx, cy, z1)
        rx, ry = r * math.sqrt(2) * k, r * math.sqrt(2) * k / 2
        body = Image.new("L", self.img.size, 0)
        bd = ImageDraw.Draw(body)
        bd.rectangle([sx - rx, sy1, sx + rx, sy0], fill=255)
        bd.ellipse([sx - rx, sy0 - ry, sx + rx, sy0 + ry], fill=255)
        grad = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(grad)
        steps = max(2, int(2 * rx))
        for i in range(steps):
            t = i / (steps - 1)
            f = 1.15 - 0.6 * t if t > 0.25 else 0.95 + 0.8 * t
            gd.line([(sx - rx + i, sy1 - ry), (sx - rx + i, sy0 + ry)], fill=rgba(shade(color, f)))
        self.img.alpha_composite(Image.composite(grad, Image.new("RGBA", self.img.size, (0, 0, 0, 0)), body))
        if bands:
            for (za, zb, bc) in bands:
                self.band(cx, cy, r, za, zb, bc)
        self.d.ellipse([sx - rx, sy1 - ry, sx + rx, sy1 + ry], fill=rgba(shade(cap or color, TOP)),
                       outline=rgba(shade(color, 0.45)), width=max(1, k))
        self.d.arc([sx - rx, sy0 - ry, sx + rx, sy0 + ry], 0, 180, fill=rgba(shade(color, 0.45)), width=max(1, k))
        self.d.line([(sx - rx, sy1), (sx - rx, sy0)], fill=rgba(shade(color, 0.45)), width=max(1, k))
        self.d.line([(sx + rx, sy1), (sx + rx, sy0)], fill=rgba(shade(color, 0.45)), width=max(1, k))

    def band(self, cx, cy, r, z0, z1, color):
        k = self.k
        sx, sy0 = self.p(cx, cy, z0)
        _, sy1 = self.p(cx, cy, z1)
        rx, ry = r * math.sqrt(2) * k, r * math.sqrt(2) * k / 2
        m = Image.new("L", self.img.size, 0)
        md = ImageDraw.Draw(m)
        md.rectangle([sx - rx, sy1, sx + rx, sy0], fill=255)
        md.ellipse([sx - rx, sy0 - ry, sx + rx, sy0 + ry], fill=255)
        md.ellipse([sx - rx, sy1 - ry, sx + rx, sy1 + ry], fill=0)
        layer = Image.new("RGBA", self.img.size, rgba(color, 200))
        self.img.alpha_composite(Image.composite(layer, Image.new("RGBA", self.img.size, (0, 0, 0, 0)), m))

    def dome(self, cx, cy, r, z, color):
        k = self.k
        sx, sy = self.p(cx, cy, z)
        rx, ry = r * math.sqrt(2) * k, r * math.sqrt(2) * k / 2
        hz = r * 0.9 * k
        m = Image.new("L", self.img.size, 0)
        md = ImageDraw.Draw(m)
        md.ellipse([sx - rx, sy - hz, sx + rx, sy + hz], fill=255)
        md.rectangle([sx - rx, sy, sx + rx, sy + hz], fill=0)
        md.ellipse([sx - rx, sy - ry, sx + rx, sy + ry], fill=255)
        light = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ld = ImageDraw.Draw(light)
        steps = 24
        for i in range(steps):
            t = i / steps
            c = shade(color, 1.25 - 0.7 * t)
            rr = (1 - t) * 0.95 + 0.05
            ld.ellipse([sx - rx - (1 - rr) * rx * 0.6 - rx * (t * 0.4), sy - hz - ry * t,
                        sx + rx + rx * t * 0.3, sy + hz], fill=rgba(c))
        # Brightest towards the upper left, darker towards the lower right.
        grad = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(grad)
        for i in range(steps, 0, -1):
            t = i / steps
            gd.ellipse([sx - rx * 0.35 - rx * t * 1.4, sy - hz * 0.55 - hz * t * 1.2, sx - rx * 0.35 + rx * t * 1.7,
                        sy - hz * 0.55 + hz * t * 1.6], fill=rgba(shade(color, 1.3 - 0.75 * t)))
        self.img.alpha_composite(Image.composite(grad, Image.new("RGBA", self.img.size, (0, 0, 0, 0)), m))
        self.d.arc([sx - rx, sy - hz, sx + rx, sy + hz], 180, 360, fill=rgba(shade(color, 0.45)), width=max(1, k))
        self.d.arc([sx - rx, sy - ry, sx + rx, sy + ry], 0, 180, fill=rgba(shade(color, 0.45)), width=max(1, k))

    def shadow(self, x0, y0, x1, y1, height, alpha=90):
        """The shadow of a box on the ground, cast towards the lower right."""
        s = height * 0.3
        pts = [(x0, y0, 0), (x1 + s, y0 - s * 0.2, 0), (x1 + s, y1 + s * 0.1, 0), (x1, y1 + s * 0.2, 0), (x0, y1, 0)]
        m = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(m).polygon([self.p(*q) for q in pts], fill=alpha)
        m = m.filter(ImageFilter.GaussianBlur(3 * self.k))
        self.img.alpha_composite(Image.composite(Image.new("RGBA", self.img.size, (10, 14, 8, 255)),
                                                 Image.new("RGBA", self.img.size, (0, 0, 0, 0)), m))

    def star_y(self, y, cu, cz, r, color):
        """A five-pointed star painted on a y face."""
        pts = []
        for i in range(10):
            a = math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.42
            pts.append((cu + rr * math.cos(a), y + 0.1, cz + rr * math.sin(a)))
        self.poly(pts, color, shade(color, 0.5), 0.5)

    def flag(self, x, y, z, pole, color, w=16, h=10):
        self.line([(x, y, z), (x, y, z + pole)], (60, 60, 64), 1.4)
        top = z + pole
        pts = [(x, y, top), (x, y + w * 0.5, top - 1), (x, y + w, top + 1), (x, y + w, top - h + 1),
               (x, y + w * 0.5, top - h - 1), (x, y, top - h)]
        self.poly(pts, color, shade(color, 0.5), 0.5)

    def done(self, crop=True):
        img = self.img.resize((self.w, self.h), Image.Resampling.LANCZOS)
        if not crop:
            return img
        # Tight to what is drawn, so a button's touch area is the picture.
        box = img.getchannel("A").point(lambda v: 255 if v > 8 else 0).getbbox()
        if not box:
            return img
        x0, y0, x1, y1 = box
        x0, y0, x1, y1 = max(0, x0 - 2), max(0, y0 - 2), min(img.width, x1 + 2), min(img.height, y1 + 2)
        # The anchor puts the layout position on the ground under the middle
        # of the footprint (y up in the layout).
        fx, fy = self.p(self.foot[0], self.foot[1], self.foot_z)
        fx, fy = fx / self.k - x0, fy / self.k - y0
        img = img.crop((x0, y0, x1, y1))
        img.info["anchor"] = (round(fx / img.width, 4), round(1 - fy / img.height, 4))
        return img


def pad(iso, a, b, m=8, color=(150, 146, 134), z=3):
    iso.box(-m, -m, a + m, b + m, 0, z, color)
    # Painted edge marks along the front edges.
    for i in range(0, int(a + 2 * m), 12):
        iso.face_y(b + m + 0.05, -m + i, -m + i + 6, 0.6, z - 0.6, (214, 180, 70))


# ---------------------------------------------------------------------------
# Base buildings. Each returns a picture; the figure stands on its own pad.

OLIVE = (104, 116, 72)
OLIVE_DARK = (76, 88, 56)
CONCRETE = (168, 164, 150)
STEEL = (126, 136, 146)
SAND = (196, 176, 132)
BRICK = (150, 78, 58)
ROOF_GREEN = (64, 96, 66)
ROOF_RED = (160, 64, 46)
ROOF_BLUE = (60, 92, 140)
GLASS = (70, 130, 180)
GOLD = (236, 190, 60)
RED = (196, 48, 40)
HAZARD = (230, 186, 40)


def command_center():
    a, b = 132, 112
    iso = Iso.for_footprint(a, b, 178, margin=12)
    iso.shadow(0, 0, a, b, 90)
    pad(iso, a, b, 10)
    iso.box(0, 0, a, b, 3, 44, OLIVE_DARK, top=CONCRETE)
    iso.windows_y(b, 8, a - 8, 14, 32, 7)
    iso.windows_x(a, 8, b - 8, 14, 32, 6)
    # Entrance with steps and the emblem above it.
    iso.face_y(b + 0.1, 52, 80, 3, 26, (40, 44, 40))
    iso.box(48, b, 84, b + 8, 3, 6, CONCRETE)
    iso.star_y(b, 66, 36, 6, GOLD)
    iso.box(18, 16, 112, 96, 44, 82, OLIVE, top=CONCRETE)
    iso.windows_y(96, 24, 106, 54, 72, 5)
    iso.windows_x(112, 22, 92, 54, 72, 4)
    iso.box(38, 30, 92, 80, 82, 108, CONCRETE, top=(120, 124, 118))
    iso.windows_y(80, 42, 88, 88, 102, 3, color=(90, 170, 210))
    iso.windows_x(92, 34, 76, 88, 102, 3, color=(90, 170, 210))
    # Control tower with a radar on top.
    iso.cylinder(104, 26, 11, 82, 146, (186, 182, 168), bands=[(124, 128, RED), (136, 140, RED)])
    iso.box(96, 18, 112, 34, 146, 152, STEEL)
    iso.line([(104, 26, 152), (104, 26, 176)], (60, 62, 66), 1.6)
    iso.line([(96, 26, 164), (112, 26, 168)], (60, 62, 66), 1.6)
    iso.ellipse(104, 26, 176, 2, RED)
    iso.flag(50, 40, 108, 40, RED, 20, 12)
    # Sandbags along the front of the pad.
    for i in range(9):
        iso.box(2 + i * 14, b + 4, 14 + i * 14, b + 10, 3, 8, (176, 158, 110), line=True)
    return iso.done()


def tank_factory():
    a, b = 166, 96
    iso = Iso.for_footprint(a, b, 118, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 10)
    iso.box(0, 0, 146, b, 3, 52, STEEL)
    iso.gable_x(0, 0, 146, b, 52, 24, ROOF_GREEN)
    # Roof lights along the ridge side.
    for i in range(5):
        iso.face_y(b / 2 + 20, 10 + i * 28, 24 + i * 28, 60, 66, (150, 200, 220))
    # Two rolling doors with hazard frames.
    for x0 in (16, 78):
        iso.face_y(b + 0.1, x0 - 3, x0 + 49, 3, 45, HAZARD)
        iso.face_y(b + 0.2, x0, x0 + 46, 3, 41, (78, 82, 86))
        for z in range(6, 40, 5):
            iso.face_y(b + 0.3, x0, x0 + 46, z, z + 1.4, (58, 60, 64))
    # Office annex on the right side with windows.
    iso.box(146, 10, a, 70, 3, 34, SAND, top=CONCRETE)
    iso.windows_x(a, 16, 64, 14, 26, 3)
    iso.windows_y(70, 150, a - 3, 14, 26, 1)
    # Chimney with red and white bands.
    iso.cylinder(128, 18, 7, 60, 112, (220, 216, 208), bands=[(86, 92, RED), (100, 106, RED)])
    return iso.done()


def army_group():
    a, b = 116, 104
    iso = Iso.for_footprint(a, b, 140, margin=10)
    iso.shadow(0, 0, a, b, 80)
    pad(iso, a, b, 9)
    iso.box(0, 0, a, b, 3, 40, BRICK, top=CONCRETE)
    # Columns on the lower left face.
    for i in range(6):
        iso.face_y(b + 0.1, 8 + i * 18, 14 + i * 18, 3, 38, (212, 200, 176), shade((212, 200, 176), 0.5))
    iso.windows_x(a, 10, b - 10, 14, 30, 4)
    iso.box(14, 14, 102, 90, 40, 70, (170, 92, 66), top=(120, 110, 96))
    iso.windows_y(90, 20, 96, 48, 62, 4)
    iso.windows_x(102, 20, 84, 48, 62, 3)
    # A long banner on the front and the army group flags above.
    iso.face_y(b + 0.3, 50, 66, 10, 40, (40, 70, 150), shade((40, 70, 150), 0.5))
    iso.star_y(b + 0.2, 58, 30, 5, GOLD)
    iso.flag(24, 30, 70, 54, (40, 70, 150), 24, 14)
    iso.flag(70, 30, 70, 62, GOLD, 24, 14)
    iso.flag(96, 70, 70, 46, RED, 20, 12)
    return iso.done()


def science_center():
    a, b = 112, 104
    iso = Iso.for_footprint(a, b, 150, margin=10)
    iso.shadow(0, 0, a, b, 80)
    pad(iso, a, b, 9)
    iso.box(0, 0, a, b, 3, 38, (214, 216, 212), top=(170, 176, 180))
    iso.face_y(b + 0.1, 4, a - 4, 14, 26, shade(GLASS, 0.95))
    iso.face_x(a + 0.1, 4, b - 4, 14, 26, shade(GLASS, 0.75))
    for i in range(8):
        iso.face_y(b + 0.2, 4 + i * 13.5, 5.5 + i * 13.5, 14, 26, (220, 224, 228))
    iso.cylinder(50, 48, 34, 38, 46, (200, 204, 206))
    iso.dome(50, 48, 33, 46, (232, 236, 240))
    # Telescope slit in the dome.
    iso.line([(40, 60, 60), (52, 54, 76)], (50, 60, 80), 3)
    # Radar dish on a mast at the back right.
    iso.box(90, 8, 104, 22, 38, 70, STEEL)
    sx, sy = iso.p(97, 15, 86)
    k = iso.k
    iso.d.ellipse([sx - 22 * k, sy - 14 * k, sx + 18 * k, sy + 10 * k], fill=rgba((226, 230, 232)),
                  outline=rgba((90, 96, 104)), width=k)
    iso.d.ellipse([sx - 14 * k, sy - 8 * k, sx + 8 * k, sy + 4 * k], fill=rgba((196, 202, 208)))
    iso.line([(97, 15, 70), (97, 15, 86)], (80, 86, 92), 2)
    iso.line([(97, 15, 86), (90, 20, 98)], (80, 86, 92), 1.2)
    return iso.done()


def warehouse(roof):
    a, b = 96, 76
    iso = Iso.for_footprint(a, b, 82, margin=10)
    iso.shadow(0, 0, a, b, 50)
    pad(iso, a, b, 9)
    iso.box(0, 0, 76, b, 3, 36, (170, 160, 134))
    # Corrugated walls.
    for i in range(0, 76, 5):
        iso.face_y(b + 0.1, i, i + 1.2, 3, 36, (140, 132, 108))
    for i in range(0, b, 5):
        iso.face_x(76.1, i, i + 1.2, 3, 36, (118, 110, 90))
    iso.gable_x(0, 0, 76, b, 36, 18, roof)
    iso.face_y(b + 0.2, 22, 52, 3, 28, (70, 66, 58))
    iso.face_y(b + 0.3, 22, 52, 26, 28, HAZARD)
    # Crates and fuel drums on the pad.
    iso.box(80, 44, 94, 58, 3, 15, (170, 120, 64))
    iso.box(80, 60, 94, 74, 3, 15, (160, 112, 60))
    iso.box(81, 50, 93, 62, 15, 26, (182, 132, 72))
    iso.cylinder(86, 20, 5, 3, 17, (60, 96, 60))
    iso.cylinder(88, 32, 5, 3, 17, (150, 50, 40))
    return iso.done()


def gear_y(iso, y, cu, cz, r, color):
    pts = []
    for i in range(32):
        a = i * 2 * math.pi / 32
        rr = r if (i // 2) % 2 == 0 else r * 0.78
        pts.append((cu + rr * math.cos(a), y + 0.1, cz + rr * math.sin(a)))
    iso.poly(pts, color, shade(color, 0.5), 0.5)
    hole = [(cu + r * 0.32 * math.cos(i * math.pi / 8), y + 0.2, cz + r * 0.32 * math.sin(i * math.pi / 8))
            for i in range(16)]
    iso.poly(hole, shade(color, 0.5))


def gear_x(iso, x, cu, cz, r, color):
    pts = []
    for i in range(32):
        a = i * 2 * math.pi / 32
        rr = r if (i // 2) % 2 == 0 else r * 0.78
        pts.append((x + 0.1, cu + rr * math.cos(a), cz + rr * math.sin(a)))
    iso.poly(pts, color, shade(color, 0.5), 0.5)
    hole = [(x + 0.2, cu + r * 0.32 * math.cos(i * math.pi / 8), cz + r * 0.32 * math.sin(i * math.pi / 8))
            for i in range(16)]
    iso.poly(hole, shade(color, 0.5))


def device_workshop():
    a, b = 108, 94
    iso = Iso.for_footprint(a, b, 130, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 9)
    color = (196, 160, 86)
    iso.box(0, 0, a, b, 3, 40, color, top=CONCRETE)
    # Saw-tooth roof.
    for i in range(4):
        y0 = 6 + i * 21
        iso.poly([(6, y0, 40), (a - 6, y0, 40), (a - 6, y0, 54), (6, y0, 54)], (150, 200, 220), (60, 70, 80), 0.6)
        iso.poly([(6, y0, 54), (a - 6, y0, 54), (a - 6, y0 + 21, 40), (6, y0 + 21, 40)], (120, 110, 90),
                 (60, 56, 46), 0.6)
        iso.poly([(a - 6, y0, 40), (a - 6, y0 + 21, 40), (a - 6, y0, 54)], (96, 90, 76), (60, 56, 46), 0.6)
    gear_y(iso, b, 30, 22, 13, (90, 96, 104))
    iso.face_y(b + 0.1, 56, 92, 3, 30, (70, 74, 78))
    for z in range(6, 30, 5):
        iso.face_y(b + 0.2, 56, 92, z, z + 1.3, (52, 56, 60))
    iso.windows_x(a, 10, b - 10, 16, 30, 4)
    # A jib crane at the back right.
    iso.box(92, 6, 100, 14, 40, 118, (220, 170, 40))
    iso.box(20, 7, 100, 13, 112, 118, (220, 170, 40))
    iso.line([(96, 10, 118), (60, 10, 126), (24, 10, 118)], (90, 80, 40), 1)
    iso.line([(30, 10, 112), (30, 10, 80)], (60, 60, 60), 1)
    iso.box(25, 5, 35, 15, 72, 80, (100, 104, 110))
    return iso.done()


def military_academy():
    a, b = 124, 104
    iso = Iso.for_footprint(a, b, 128, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 9, color=(186, 180, 164))
    stone = (222, 212, 186)
    iso.box(0, 0, a, b, 3, 12, (190, 182, 160))
    iso.box(8, 8, a - 8, b - 8, 12, 54, stone, top=(200, 190, 166))
    iso.windows_x(a - 8, 16, b - 16, 24, 44, 4, color=(80, 100, 130))
    # Portico: columns and a pediment on the lower left face.
    iso.box(30, b - 8, 94, b + 4, 12, 14, (210, 200, 176))
    for i in range(5):
        x = 33 + i * 14
        iso.box(x, b - 2, x + 5, b + 3, 14, 50, (240, 234, 216))
    iso.face_y(b - 7.9, 30, 94, 14, 50, (120, 108, 90))
    iso.box(28, b - 8, 96, b + 5, 50, 56, stone)
    iso.poly([(28, b + 5, 56), (96, b + 5, 56), (62, b + 5, 72)], shade(stone, LEFT), shade(stone, 0.5), 0.8)
    iso.poly([(28, b + 5, 56), (62, b + 5, 72), (62, b - 8, 72), (28, b - 8, 56)], shade(ROOF_RED, 1.0),
             shade(ROOF_RED, 0.5), 0.6)
    iso.poly([(62, b + 5, 72), (96, b + 5, 56), (96, b - 8, 56), (62, b - 8, 72)], shade(ROOF_RED, 0.8),
             shade(ROOF_RED, 0.5), 0.6)
    iso.star_y(b + 5, 62, 61, 4, GOLD)
    iso.gable_x(8, 8, a - 8, b - 20, 54, 20, ROOF_RED)
    iso.flag(62, 40, 64, 56, (40, 80, 150), 22, 13)
    return iso.done()


def crystal_factory():
    a, b = 104, 96
    iso = Iso.for_footprint(a, b, 136, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 9)
    dark = (84, 92, 104)
    iso.box(0, 0, a, b, 3, 30, dark, top=(120, 128, 136))
    iso.windows_y(b, 8, a - 8, 10, 22, 5, color=(80, 220, 230))
    iso.windows_x(a, 8, b - 8, 10, 22, 4, color=(80, 220, 230))
    # The crystal tank: glass walls with crystals inside.
    iso.cylinder(50, 46, 30, 30, 38, (110, 118, 128))
    glass = (110, 210, 230)
    iso.cylinder(50, 46, 27, 38, 84, glass)
    for cx, cy, h, w in ((44, 50, 36, 8), (56, 42, 44, 9), (50, 58, 28, 7), (62, 54, 22, 6), (40, 38, 26, 6)):
        bx, by = iso.p(cx, cy, 40)
        k = iso.k
        tip = by - h * k
        iso.d.polygon([(bx - w * k, by), (bx - w * 0.6 * k, tip + 8 * k), (bx, tip), (bx + w * 0.6 * k, tip + 8 * k),
                       (bx + w * k, by)], fill=rgba((60, 240, 250)), outline=rgba((20, 120, 150)))
        iso.d.polygon([(bx - w * 0.2 * k, by), (bx - w * 0.3 * k, tip + 8 * k), (bx, tip)], fill=rgba((200, 255, 255)))
    iso.cylinder(50, 46, 30, 84, 90, (110, 118, 128))
    # Pipes to the side building.
    iso.box(84, 10, 100, 26, 30, 60, dark)
    iso.line([(80, 30, 70), (92, 18, 70), (92, 18, 60)], (160, 170, 180), 3)
    return iso.done()


def small_tank(iso, x, y, z, color, s=1.0):
    """A small tank model (used inside buildings and on the statue)."""
    iso.box(x - 10 * s, y - 16 * s, x - 6 * s, y + 16 * s, z, z + 6 * s, (50, 52, 50))
    iso.box(x + 6 * s, y - 16 * s, x + 10 * s, y + 16 * s, z, z + 6 * s, (50, 52, 50))
    iso.box(x - 8 * s, y - 15 * s, x + 8 * s, y + 15 * s, z + 3 * s, z + 11 * s, color)
    iso.box(x - 6 * s, y - 6 * s, x + 6 * s, y + 6 * s, z + 11 * s, z + 17 * s, shade(color, 1.06))
    iso.box(x - 1.2 * s, y + 4 * s, x + 1.2 * s, y + 26 * s, z + 13 * s, z + 15.4 * s, shade(color, 0.9))


def refit_workshop():
    a, b = 116, 98
    iso = Iso.for_footprint(a, b, 124, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 9)
    wall = (150, 156, 150)
    # Back and right walls, roof on pillars, open towards the lower left.
    iso.box(0, 0, a, 10, 3, 52, wall)
    iso.box(a - 12, 0, a, b, 3, 52, wall)
    iso.windows_x(a, 12, b - 10, 22, 40, 3)
    small_tank(iso, 44, 50, 6, (110, 124, 80), 1.5)
    for x in (2, 52):
        iso.box(x, b - 8, x + 8, b, 3, 52, (170, 176, 170))
    iso.box(0, 0, a, b, 52, 58, (120, 126, 124), top=(110, 118, 120))
    iso.face_y(b + 0.1, 0, a, 52, 58, HAZARD)
    for i in range(0, a, 10):
        iso.face_y(b + 0.2, i, i + 5, 52, 58, (40, 40, 40))
    # Gantry crane on the roof.
    crane = (226, 176, 40)
    iso.box(10, 20, 16, 26, 58, 92, crane)
    iso.box(10, 76, 16, 82, 58, 92, crane)
    iso.box(8, 18, 18, 84, 92, 98, crane)
    iso.line([(13, 50, 92), (13, 50, 76)], (50, 50, 50), 1)
    iso.box(8, 44, 18, 56, 70, 76, (90, 94, 100))
    return iso.done()


def parts_factory():
    a, b = 114, 96
    iso = Iso.for_footprint(a, b, 132, margin=10)
    iso.shadow(0, 0, a, b, 70)
    pad(iso, a, b, 9)
    color = (110, 132, 120)
    iso.box(0, 0, a, b, 3, 46, color, top=(130, 140, 136))
    iso.windows_y(b, 6, 60, 26, 38, 3)
    gear_x(iso, a, 36, 24, 15, (214, 180, 70))
    gear_x(iso, a, 62, 16, 9, (200, 168, 64))
    # Conveyor out of the lower left face with parts on it.
    iso.face_y(b + 0.1, 70, 100, 3, 24, (60, 64, 66))
    iso.box(70, b, 100, b + 12, 3, 10, (90, 94, 96))
    for i in range(3):
        iso.box(73 + i * 9, b + 3, 79 + i * 9, b + 9, 10, 15, (190, 192, 196))
    # Vents and chimneys.
    for i in range(3):
        iso.box(14 + i * 22, 20, 26 + i * 22, 34, 46, 54, (150, 156, 152))
    iso.cylinder(90, 22, 7, 46, 104, (196, 190, 180), bands=[(90, 96, (60, 60, 60))])
    iso.cylinder(74, 12, 5, 46, 88, (196, 190, 180), bands=[(76, 80, (60, 60, 60))])
    return iso.done()


def combat_center():
    a, b = 116, 112
    iso = Iso.for_footprint(a, b, 150, margin=12)
    iso.shadow(0, 0, a, b, 90)
    pad(iso, a, b, 10, color=(132, 128, 114))
    camo = (96, 104, 76)
    iso.box(0, 0, a, b, 3, 32, camo, top=(110, 112, 96))
    for (u0, u1, z0, z1, c) in ((6, 26, 8, 18, (70, 78, 54)), (40, 64, 16, 28, (124, 118, 84)),
                                (80, 106, 6, 16, (70, 78, 54))):
        iso.face_y(b + 0.1, u0, u1, z0, z1, c)
    iso.face_y(b + 0.2, 44, 72, 3, 22, (36, 40, 34))
    iso.box(20, 20, 96, 92, 32, 62, (120, 126, 104), top=(110, 114, 100))
    for i in range(5):
        iso.face_y(92.1, 26 + i * 14, 34 + i * 14, 44, 50, (30, 34, 30))
    iso.windows_x(96, 28, 84, 44, 52, 4, color=(40, 50, 50))
    # Watch tower with a searchlight beam.
    iso.box(78, 26, 96, 44, 62, 104, (110, 116, 96))
    iso.box(74, 22, 100, 48, 104, 110, (90, 96, 80))
    iso.box(80, 28, 94, 42, 110, 122, (90, 96, 80))
    sx, sy = iso.p(87, 35, 116)
    k = iso.k
    beam = Image.new("RGBA", iso.img.size, (0, 0, 0, 0))
    ImageDraw.Draw(beam).polygon([(sx, sy), (sx - 90 * k, sy - 34 * k), (sx - 76 * k, sy - 60 * k)],
                                 fill=(255, 250, 190, 90))
    iso.img.alpha_composite(beam.filter(ImageFilter.GaussianBlur(2 * k)))
    iso.d.ellipse([sx - 5 * k, sy - 5 * k, sx + 5 * k, sy + 5 * k], fill=(255, 250, 200, 255))
    # Sandbag wall along the front edges.
    for i in range(8):
        iso.box(i * 15, b + 3, i * 15 + 13, b + 9, 3, 9, (178, 160, 112))
    for i in range(7):
        iso.box(a + 3, i * 16, a + 9, i * 16 + 14, 3, 9, (178, 160, 112))
    iso.flag(30, 30, 62, 40, RED, 18, 11)
    return iso.done()


def tank_basement():
    a, b = 96, 74
    iso = Iso.for_footprint(a, b, 70, margin=10)
    iso.shadow(0, 0, a, b, 30)
    pad(iso, a, b, 8, color=(140, 138, 128))
    mound = (106, 118, 84)
    iso.box(0, 0, a, b - 24, 3, 30, mound, top=(96, 110, 74))
    # A ramp down into the bunker door, framed in hazard stripes.
    iso.poly([(24, b - 24, 3), (72, b - 24, 3), (72, b + 6, 3), (24, b + 6, 3)], (70, 72, 70))
    iso.face_y(b - 24 + 0.1, 22, 74, 3, 28, HAZARD)
    for i in range(6):
        iso.face_y(b - 24 + 0.2, 22 + i * 9, 26 + i * 9, 3, 28, (40, 40, 40))
    iso.face_y(b - 24 + 0.3, 28, 68, 3, 24, (24, 26, 28))
    small_tank(iso, 48, b - 30, 3, (80, 90, 70), 0.9)
    iso.face_y(b - 24 + 0.4, 28, 68, 18, 24, (30, 32, 34))
    # Vent pipes and a hatch on the mound.
    iso.cylinder(14, 14, 5, 30, 40, (150, 152, 150))
    iso.cylinder(84, 12, 5, 30, 40, (150, 152, 150))
    iso.box(78, 30, 90, 42, 30, 33, (90, 92, 90))
    return iso.done()


def arena_statue():
    a, b = 54, 54
    iso = Iso.for_footprint(a, b, 96, margin=8)
    iso.shadow(0, 0, a, b, 60)
    iso.box(-4, -4, a + 4, b + 4, 0, 6, (190, 186, 176))
    iso.box(4, 4, a - 4, b - 4, 6, 48, (226, 222, 212), top=(206, 202, 192))
    iso.face_y(b - 4 + 0.1, 12, 42, 20, 36, (170, 140, 60), (110, 90, 40))
    iso.star_y(b - 4 + 0.2, 27, 28, 5, (240, 210, 110))
    small_tank(iso, 27, 24, 48, (176, 124, 60), 1.3)
    return iso.done()


# ---------------------------------------------------------------------------
# Outskirts resource buildings.


def dirt_pad(iso, a, b, color=(150, 118, 80)):
    iso.box(-8, -8, a + 8, b + 8, 0, 3, color)
    for i in range(6):
        iso.ellipse(6 + i * 11, 10 + (i * 7) % 30, 3, 2 + i % 3, shade(color, 0.85))


def headframe(iso, x, y, z, h, color=(150, 70, 50)):
    iso.line([(x - 10, y, z), (x, y, z + h)], color, 2.2)
    iso.line([(x + 10, y, z), (x, y, z + h)], color, 2.2)
    iso.line([(x, y - 10, z), (x, y, z + h)], shade(color, 0.8), 2.2)
    for t in (0.33, 0.66):
        iso.line([(x - 10 * (1 - t), y, z + h * t), (x + 10 * (1 - t), y, z + h * t)], color, 1.2)
    sx, sy = iso.p(x, y, z + h)
    k = iso.k
    iso.d.ellipse([sx - 8 * k, sy - 8 * k, sx + 8 * k, sy + 8 * k], outline=rgba((60, 60, 64)), width=2 * k)
    iso.d.line([(sx - 8 * k, sy), (sx + 8 * k, sy)], fill=rgba((60, 60, 64)), width=k)
    iso.d.line([(sx, sy - 8 * k), (sx, sy + 8 * k)], fill=rgba((60, 60, 64)), width=k)


def ore_pile(iso, x, y, z, r, color):
    for i, (dx, dy, rr) in enumerate(((0, 0, 1.0), (-6, 5, 0.7), (6, 4, 0.6), (2, -5, 0.55))):
        cx, cy = x + dx * r / 10, y + dy * r / 10
        bx, by = iso.p(cx, cy, z)
        k = iso.k
        w, hgt = r * rr * 1.3 * k, r * rr * 1.0 * k
        iso.d.polygon([(bx - w, by), (bx - w * 0.3, by - hgt), (bx + w * 0.2, by - hgt * 1.05), (bx + w, by)],
                      fill=rgba(shade(color, 1.0 - i * 0.06)), outline=rgba(shade(color, 0.5)))
        iso.d.polygon([(bx - w * 0.3, by - hgt), (bx + w * 0.2, by - hgt * 1.05), (bx + w * 0.1, by)],
                      fill=rgba(shade(color, 0.75)))


def mine(ore, stand):
    a, b = 70, 60
    iso = Iso.for_footprint(a, b, 92, margin=8)
    if stand:
        dirt_pad(iso, a, b)
    iso.box(30, 4, 66, 34, 3, 26, (150, 140, 116))
    iso.gable_x(30, 4, 66, 34, 26, 10, (110, 74, 50))
    iso.face_y(34.1, 40, 54, 3, 18, (60, 56, 50))
    headframe(iso, 16, 18, 3, 70)
    ore_pile(iso, 30, 52, 3, 14, ore)
    # A mine cart on its rails.
    iso.line([(0, 44, 3.2), (22, 44, 3.2)], (80, 70, 60), 1)
    iso.line([(0, 50, 3.2), (22, 50, 3.2)], (80, 70, 60), 1)
    iso.box(4, 42, 16, 52, 3, 10, (90, 90, 96))
    ore_pile(iso, 10, 47, 10, 5, ore)
    return iso.done()


def oil_well(stand):
    a, b = 70, 60
    iso = Iso.for_footprint(a, b, 80, margin=8)
    if stand:
        dirt_pad(iso, a, b, (140, 122, 94))
    iso.cylinder(54, 16, 12, 3, 34, (70, 72, 76), cap=(90, 92, 96), bands=[(24, 27, HAZARD)])
    # The pump jack: base, A-frame, walking beam and horse head.
    iso.box(6, 30, 44, 40, 3, 8, (90, 94, 100))
    iso.line([(24, 30, 8), (24, 35, 40)], (60, 60, 64), 2.5)
    iso.line([(24, 40, 8), (24, 35, 40)], (60, 60, 64), 2.5)
    iso.line([(40, 35, 30), (6, 35, 48)], (196, 150, 40), 4)
    iso.box(2, 33, 10, 37, 36, 50, (196, 150, 40))
    iso.line([(4, 35, 36), (4, 35, 8)], (40, 40, 40), 1)
    iso.box(36, 31, 44, 39, 8, 22, (90, 94, 100))
    iso.line([(40, 35, 22), (40, 35, 30)], (60, 60, 60), 1.5)
    iso.line([(54, 28, 6), (30, 50, 6)], (60, 60, 64), 1.6)
    ore_pile(iso, 14, 54, 3, 5, (30, 30, 34))
    return iso.done()


def titanium_mine(stand):
    a, b = 70, 60
    iso = Iso.for_footprint(a, b, 92, margin=8)
    if stand:
        dirt_pad(iso, a, b, (144, 130, 112))
    iso.box(30, 2, 68, 30, 3, 30, (170, 180, 190), top=(140, 150, 160))
    iso.windows_y(30, 34, 64, 14, 24, 3, color=(90, 160, 200))
    iso.cylinder(60, 42, 7, 3, 40, (190, 196, 204))
    headframe(iso, 14, 18, 3, 66, (90, 110, 140))
    ore_pile(iso, 30, 50, 3, 13, (170, 190, 210))
    return iso.done()


# ---------------------------------------------------------------------------
# Units: four kinds (1 tank, 2 tank hunter, 3 self-propelled gun, 4 rocket
# launcher) in nine tiers; the tier tints the hull.

TIER_COLORS = {
    1: (112, 124, 72),   # olive
    2: (178, 156, 104),  # desert
    3: (80, 104, 64),    # forest
    4: (118, 126, 132),  # steel
    5: (86, 106, 128),   # blue grey
    6: (128, 96, 66),    # brown
    7: (70, 76, 96),     # navy
    8: (58, 60, 62),     # black
    9: (196, 200, 204),  # winter
}
TIER_STRIPE = {1: (220, 220, 210), 2: (180, 60, 40), 3: (230, 200, 70), 4: (200, 60, 50), 5: (240, 240, 240),
               6: (230, 190, 60), 7: (210, 60, 60), 8: (230, 70, 40), 9: (200, 50, 50)}
KIND_DIR = {1: "tank", 2: "hunter", 3: "destory", 4: "rocket"}


def unit_picture(kind, tier, width, height, s):
    iso = Iso(width, height, width * 0.5, height * 0.56, k=4)
    hull = TIER_COLORS[tier]
    stripe = TIER_STRIPE[tier]
    track = (46, 48, 46)
    # Ground shadow.
    m = Image.new("L", iso.img.size, 0)
    ImageDraw.Draw(m).polygon([iso.p(x * s, y * s) for x, y in ((-16, -22), (18, -22), (18, 24), (-16, 24))],
                              fill=110)
    m = m.filter(ImageFilter.GaussianBlur(2 * iso.k))
    iso.img.alpha_composite(Image.composite(Image.new("RGBA", iso.img.size, (0, 0, 0, 255)),
                                            Image.new("RGBA", iso.img.size, (0, 0, 0, 0)), m))

    def B(x0, y0, x1, y1, z0, z1, c):
        iso.box(x0 * s, y0 * s, x1 * s, y1 * s, z0 * s, z1 * s, c)

    B(-14, -19, -8, 19, 0, 7, track)
    B(8, -19, 14, 19, 0, 7, track)
    for i in range(5):
        iso.face_x(14 * s + 0.1, (-15 + i * 7.5) * s, (-12 + i * 7.5) * s, 1 * s, 5 * s, (80, 82, 80))
    B(-11, -18, 11, 18, 4, 12, hull)
    iso.face_x(11 * s + 0.1, -18 * s, 18 * s, 9 * s, 10.5 * s, stripe)
    if kind == 1:
        B(-8, -9, 8, 6, 12, 19, shade(hull, 1.05))
        B(-3, -5, 3, 1, 19, 21, shade(hull, 0.9))
        B(-1.3, 6, 1.3, 32, 14.5, 17, shade(hull, 0.8))
        B(-2, 28, 2, 32, 14, 17.5, shade(hull, 0.6))
    elif kind == 2:
        B(-10, -14, 10, 8, 12, 19, shade(hull, 1.04))
        iso.poly([((-10) * s, 8 * s, 19 * s), (10 * s, 8 * s, 19 * s), (10 * s, 15 * s, 12 * s),
                  ((-10) * s, 15 * s, 12 * s)], shade(hull, 0.95), shade(hull, 0.45), 0.6)
        B(-1.4, 10, 1.4, 40, 15, 17.8, shade(hull, 0.8))
        B(-2.2, 36, 2.2, 40, 14.6, 18.4, shade(hull, 0.6))
    elif kind == 3:
        B(-11, -18, 11, 4, 12, 27, shade(hull, 1.04))
        iso.face_y(4 * s + 0.1, -8 * s, 8 * s, 18 * s, 24 * s, shade(hull, 0.5))
        iso.poly([(-2.5 * s, 4 * s, 20 * s), (2.5 * s, 4 * s, 20 * s), (2.5 * s, 22 * s, 30 * s),
                  (-2.5 * s, 22 * s, 30 * s)], shade(hull, 0.8), shade(hull, 0.4), 0.6)
        iso.poly([(2.5 * s, 4 * s, 20 * s), (2.5 * s, 22 * s, 30 * s), (2.5 * s, 22 * s, 34 * s),
                  (2.5 * s, 4 * s, 24 * s)], shade(hull, 0.62), shade(hull, 0.4), 0.6)
        iso.poly([(-2.5 * s, 4 * s, 24 * s), (2.5 * s, 4 * s, 24 * s), (2.5 * s, 22 * s, 34 * s),
                  (-2.5 * s, 22 * s, 34 * s)], shade(hull, 0.95), shade(hull, 0.4), 0.6)
    else:
        # A rack of rockets tilted up towards the front.
        pod = shade(hull, 0.95)
        x0, x1, y0, y1 = -10, 10, -16, 8
        lo, hi = 14, 26

        def tilt(y):
            return lo + (hi - lo) * (y - y0) / (y1 - y0)

        base = [(x0, y0, lo), (x1, y0, lo), (x1, y1, tilt(y1)), (x0, y1, tilt(y1))]
        up = 8
        iso.poly([(x1 * s, y0 * s, lo * s), (x1 * s, y1 * s, hi * s), (x1 * s, y1 * s, (hi + up) * s),
                  (x1 * s, y0 * s, (lo + up) * s)], shade(pod, RIGHT), shade(pod, 0.4), 0.6)
        iso.poly([(x * s, y * s, (z + up) * s) for x, y, z in base], shade(pod, TOP), shade(pod, 0.4), 0.6)
        iso.poly([(x0 * s, y1 * s, hi * s), (x1 * s, y1 * s, hi * s), (x1 * s, y1 * s, (hi + up) * s),
                  (x0 * s, y1 * s, (hi + up) * s)], shade(pod, LEFT), shade(pod, 0.4), 0.6)
        for i in range(3):
            for j in range(2):
                cx, cz = (x0 + 3.5 + i * 6.5) * s, (hi + 2 + j * 4) * s
                sx, sy = iso.p(cx, y1 * s + 0.2, cz)
                r = 1.7 * s * iso.k
                iso.d.ellipse([sx - r, sy - r, sx + r, sy + r], fill=rgba((200, 60, 40)), outline=(40, 20, 20, 255))
        B(-4, -18, 4, -10, 12, 15, shade(hull, 0.8))
    # Tier mark: small chevrons on the hull's right side.
    for i in range(min(3, (tier + 2) // 3)):
        iso.face_x(11 * s + 0.2, (-14 + i * 5) * s, (-11 + i * 5) * s, 5.5 * s, 8.5 * s, (240, 220, 120))
    return iso.done(crop=False)


# ---------------------------------------------------------------------------
# Helpers for the flat (HUD) pictures, drawn K times larger and scaled down.

K = 4


class Flat:
    def __init__(self, w, h, k=K):
        self.w, self.h, self.k = w, h, k
        self.img = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))

    def P(self, *v):
        return [x * self.k for x in v]

    def pts(self, points):
        return [(x * self.k, y * self.k) for x, y in points]

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def shape(self, fn):
        m = self.mask()
        fn(ImageDraw.Draw(m))
        return m

    def put(self, fill, shape):
        if not isinstance(fill, Image.Image):
            fill = Image.new("RGBA", self.img.size, rgba(fill) if len(fill) == 3 else fill)
        self.img.alpha_composite(Image.composite(fill, Image.new("RGBA", self.img.size, (0, 0, 0, 0)), shape))

    def gradient(self, top, bottom, y0=0, y1=None, horizontal=False):
        y1 = self.h if y1 is None else y1
        W, H = self.img.size
        g = Image.new("RGBA", (W, H))
        d = ImageDraw.Draw(g)
        n = W if horizontal else H
        a, b = y0 * self.k, y1 * self.k
        for i in range(n):
            t = min(1.0, max(0.0, (i - a) / max(1, b - a)))
            c = rgba(mix(top, bottom, t), top[3] if len(top) > 3 else 255)
            if horizontal:
                d.line([(i, 0), (i, H)], fill=c)
            else:
                d.line([(0, i), (W, i)], fill=c)
        return g

    def radial(self, inner, outer, cx, cy, r):
        W, H = self.img.size
        g = Image.new("RGBA", (W, H), rgba(outer, outer[3] if len(outer) > 3 else 255))
        d = ImageDraw.Draw(g)
        steps = 40
        for i in range(steps, 0, -1):
            t = i / steps
            rr = r * t * self.k
            c = mix(inner, outer, t)
            a0 = inner[3] if len(inner) > 3 else 255
            a1 = outer[3] if len(outer) > 3 else 255
            d.ellipse([cx * self.k - rr, cy * self.k - rr, cx * self.k + rr, cy * self.k + rr],
                      fill=c + (int(a0 + (a1 - a0) * t),))
        return g

    def shadow(self, shape, dx=1.5, dy=2.5, blur=2.5, alpha=140):
        s = ImageChops.offset(shape, int(dx * self.k), int(dy * self.k)).filter(ImageFilter.GaussianBlur(blur * self.k))
        self.put((0, 0, 0), s.point(lambda v: v * alpha // 255))

    def edge(self, shape, width):
        shrunk = shape.filter(ImageFilter.MinFilter(max(3, int(width * self.k) * 2 + 1)))
        return ImageChops.subtract(shape, shrunk)

    def outline(self, shape, width, color):
        grown = shape.filter(ImageFilter.MaxFilter(max(3, int(width * self.k) * 2 + 1)))
        self.put(color, ImageChops.subtract(grown, shape))

    def text(self, xy, s, size, color, anchor="mm", stroke=0, stroke_color=(0, 0, 0)):
        d = ImageDraw.Draw(self.img)
        d.text((xy[0] * self.k, xy[1] * self.k), s, font=font(int(size * self.k)), fill=rgba(color), anchor=anchor,
               stroke_width=int(stroke * self.k), stroke_fill=rgba(stroke_color))

    def done(self):
        return self.img.resize((self.w, self.h), Image.Resampling.LANCZOS)


def rounded_panel(f, x0, y0, x1, y1, r, top, bottom, rim, rim_w=2.5, gloss=0.18, shadow=True):
    m = f.shape(lambda d: d.rounded_rectangle(f.P(x0, y0, x1, y1), radius=r * f.k, fill=255))
    if shadow:
        f.shadow(m, 1, 2, 2, 120)
    f.put(f.gradient(top, bottom, y0, y1), m)
    if gloss:
        g = f.shape(lambda d: d.rounded_rectangle(f.P(x0 + 2, y0 + 2, x1 - 2, y0 + (y1 - y0) * 0.45),
                                                   radius=max(1, r - 2) * f.k, fill=int(255 * gloss)))
        f.put((255, 255, 255), g)
    f.put(rim, f.edge(m, rim_w))
    f.put((255, 255, 255, 70), f.edge(m, 0.8))
    return m


def round_button(f, cx, cy, r, top, bottom, rim, rim_w=3):
    m = f.shape(lambda d: d.ellipse(f.P(cx - r, cy - r, cx + r, cy + r), fill=255))
    f.shadow(m, 1, 2.5, 2.5, 150)
    f.put(f.gradient(top, bottom, cy - r, cy + r), m)
    g = f.shape(lambda d: d.ellipse(f.P(cx - r * 0.75, cy - r * 0.92, cx + r * 0.75, cy - r * 0.05), fill=60))
    f.put((255, 255, 255), g)
    f.put(rim, f.edge(m, rim_w))
    f.put((255, 255, 255, 90), f.edge(m, 0.8))
    return m


def star_points(cx, cy, r, inner=0.42, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


# ---------------------------------------------------------------------------
# The base map. Layout coordinates: y up, origin at the lower left of
# "homeMap_mi". The main road carries the ambient trucks (which drive from
# (1298, 364) to (0, 1016) in the map's coordinates); a second road crosses
# the river on the second bridge; the river runs across the lower right with
# the airfield beyond it.

BASE_W, BASE_H = 1600, 1400


def road1(x):
    return 1016 - 0.502 * x


def road3(x):
    return 700 - 0.5 * x


def river(x):
    return 0.5 * x - 150


def wall_se(x):
    return 0.5 * x - 80


def wall_nw(x):
    return 0.5 * x + 960


BRIDGE1 = (1164, 432)  # the main road over the river
BRIDGE3 = (850, 275)   # the second road over the river
ROAD_HALF = 34         # half the road's height on the screen
RIVER_HALF = 48

# Base buildings: id -> (button, picture stem, ground point under the middle
# of the building on the base map). The map opens on its upper left: the first
# tank factory stands there, where the novice guide's first step frames it,
# and the parade yard stays clear of the city's left button column.
BASE_BUILDINGS = {
    1: ("Button_9", "command_center", (860, 720)),
    2: ("Button_16", "tank_factory_L", (330, 975)),
    3: ("Button_15", "tank_factory_R", (520, 300)),
    4: ("Button_11", "army_group", (800, 1180)),
    5: ("Button_12", "science_center", (560, 1150)),
    6: ("Button_1", "warehouse_1", (1300, 1230)),
    7: ("Button_3", "warehouse_2", (1480, 1120)),
    8: ("Button_5", "device_workshop", (1290, 680)),
    9: ("Button_6", "military_academy", (1080, 1120)),
    10: ("Button_7", "crystal_factory", (1510, 770)),
    11: ("Button_14", "refit_workshop", (715, 490)),
    12: ("Button_4", "parts_factory", (200, 300)),
    13: ("Button_10", "combat_center", (1340, 930)),
}
BASEMENT_AT = (240, 480)
STATUE_AT = (940, 1040)
PLAZAS = [(630, 1015, 120), (1065, 760, 120)]  # open squares where air drops land


def yard_slot(unit_id):
    """Where unit `unit_id` (1..28) stands: a row per kind, a column per tier."""
    tier, kind = (unit_id - 1) // 4, (unit_id - 1) % 4
    return (262 + 62 * tier - 50 * kind, 795 - 31 * tier - 25 * kind)


def img_y(y, h=BASE_H):
    return h - y


def band_polygon(fn, half, x0, x1, h=BASE_H, step=20):
    """The screen polygon of a band of height 2*half around the line y = fn(x)."""
    xs = list(range(int(x0), int(x1) + 1, step))
    if xs[-1] != x1:
        xs.append(x1)
    up = [(x, img_y(fn(x) + half, h)) for x in xs]
    down = [(x, img_y(fn(x) - half, h)) for x in reversed(xs)]
    return up + down


def blotches(img, rng, colors, count, rmin, rmax, blur, region=None):
    """Soft patches of colour: low-frequency texture that compresses well."""
    w, h = img.size
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(rmin, rmax)
        c = rng.choice(colors)
        d.ellipse([x - r, y - r * 0.55, x + r, y + r * 0.55], fill=rgba(c, rng.randint(60, 130)))
    layer = layer.filter(ImageFilter.GaussianBlur(blur))
    if region is not None:
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), region))
    img.alpha_composite(layer)


def region_mask(size, polygon):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).polygon(polygon, fill=255)
    return m


def draw_tree(d, x, y, r, rng, dark=(40, 70, 36), light=(86, 126, 58)):
    d.ellipse([x - r * 0.9 + r * 0.5, y - r * 0.25 + r * 0.15, x + r * 0.9 + r * 0.5, y + r * 0.35 + r * 0.15],
              fill=(20, 32, 16, 110))
    d.rectangle([x - r * 0.12, y - r * 0.5, x + r * 0.12, y], fill=(86, 60, 36, 255))
    for i, (dx, dy, rr) in enumerate(((0, -1.05, 0.8), (-0.35, -0.75, 0.6), (0.35, -0.72, 0.6), (0, -1.45, 0.55))):
        c = mix(dark, light, 0.2 + 0.25 * i + rng.uniform(-0.1, 0.1))
        d.ellipse([x + (dx - rr) * r, y + (dy - rr * 0.85) * r, x + (dx + rr) * r, y + (dy + rr * 0.85) * r],
                  fill=rgba(c))
    d.ellipse([x - r * 0.45, y - r * 1.9, x + r * 0.05, y - r * 1.45], fill=rgba(shade(light, 1.15)))


def draw_road(img, fn, x0, x1, half=ROAD_HALF, h=BASE_H, lines=True):
    d = ImageDraw.Draw(img)
    d.polygon(band_polygon(fn, half + 5, x0, x1, h), fill=(150, 146, 132, 255))
    d.polygon(band_polygon(fn, half, x0, x1, h), fill=(78, 80, 82, 255))
    d.polygon(band_polygon(fn, half - 3, x0, x1, h), fill=(88, 90, 92, 255))
    if lines:
        x = x0
        while x < x1:
            xe = min(x1, x + 26)
            d.line([(x, img_y(fn(x), h)), (xe, img_y(fn(xe), h))], fill=(232, 206, 110, 255), width=3)
            x += 52


def base_background():
    rng = random.Random(1601)
    size = (BASE_W, BASE_H)
    img = Image.new("RGBA", size, (92, 118, 62, 255))
    blotches(img, rng, [(76, 104, 52), (110, 134, 70), (98, 112, 58), (120, 128, 76)], 520, 30, 110, 26)
    d = ImageDraw.Draw(img)

    # Inside the walls the ground is packed earth with worn grass.
    inner = [(x, img_y(wall_nw(x))) for x in range(0, BASE_W + 1, 40)] + \
            [(BASE_W, img_y(wall_se(BASE_W))), ] + \
            [(x, img_y(wall_se(x))) for x in range(BASE_W, -1, -40)]
    inner = [(x, max(-5, min(BASE_H + 5, y))) for x, y in inner]
    inner_mask = region_mask(size, inner)
    earth = Image.new("RGBA", size, (156, 140, 100, 255))
    blotches(earth, rng, [(140, 126, 88), (170, 156, 114), (128, 130, 84), (148, 146, 98)], 700, 24, 90, 18)
    img.paste(earth, (0, 0), inner_mask.filter(ImageFilter.GaussianBlur(3)))
    d = ImageDraw.Draw(img)

    # The far bank beyond the river: the airfield's apron.
    apron = [(x, img_y(river(x) - RIVER_HALF - 20)) for x in range(300, BASE_W + 1, 20)] + \
            [(BASE_W, BASE_H + 5), (300, BASE_H + 5)]
    apron_mask = region_mask(size, apron)
    concrete = Image.new("RGBA", size, (150, 150, 144, 255))
    cd = ImageDraw.Draw(concrete)
    for x in range(-1400, BASE_W, 64):
        cd.line([(x, BASE_H), (x + 2800, BASE_H - 1400)], fill=(136, 136, 130, 255), width=2)
        cd.line([(x, BASE_H - 1400), (x + 2800, BASE_H)], fill=(136, 136, 130, 255), width=2)
    img.paste(concrete, (0, 0), apron_mask)
    d = ImageDraw.Draw(img)

    # River with sandy banks and ripples.
    d.polygon(band_polygon(river, RIVER_HALF + 16, 250, BASE_W + 20), fill=(176, 160, 116, 255))
    d.polygon(band_polygon(river, RIVER_HALF, 250, BASE_W + 20), fill=(52, 104, 142, 255))
    d.polygon(band_polygon(river, RIVER_HALF - 12, 250, BASE_W + 20), fill=(62, 124, 164, 255))
    d.polygon(band_polygon(lambda x: river(x) + 6, 10, 250, BASE_W + 20), fill=(74, 142, 182, 255))
    for i in range(90):
        x = rng.uniform(280, BASE_W)
        yy = river(x) + rng.uniform(-RIVER_HALF + 10, RIVER_HALF - 10)
        d.line([(x, img_y(yy)), (x + 18, img_y(yy + 9))], fill=(150, 200, 226, 255), width=2)

    # Roads: the main road and the second road.
    draw_road(img, road1, -10, BASE_W + 10)
    draw_road(img, road3, -10, 1420)
    d = ImageDraw.Draw(img)
    # Helipads on the apron.
    for hx, hy in ((1450, 470), (1230, 120)):
        sx, sy = hx, img_y(hy)
        d.ellipse([sx - 56, sy - 28, sx + 56, sy + 28], fill=(86, 88, 90, 255), outline=(236, 200, 60, 255), width=4)
        d.line([(sx - 16, sy - 10), (sx - 16, sy + 10)], fill=(240, 240, 236, 255), width=5)
        d.line([(sx + 16, sy - 10), (sx + 16, sy + 10)], fill=(240, 240, 236, 255), width=5)
        d.line([(sx - 16, sy), (sx + 16, sy)], fill=(240, 240, 236, 255), width=5)
    # Hangars and fuel tanks of the airfield.
    far = Iso(BASE_W, BASE_H, 0, 0, k=1)
    far.img, far.d = img, d

    def at(x, y):
        # World offsets of a map point for the flat-drawing Iso (origin 0, 0).
        sx, sy = x, img_y(y)
        return (sx / 2 + sy, sy - sx / 2)

    hx, hy = at(1420, 200)
    far.shadow(hx, hy, hx + 110, hy + 70, 50)
    far.box(hx, hy, hx + 110, hy + 70, 0, 34, (130, 138, 130))
    far.gable_x(hx, hy, hx + 110, hy + 70, 34, 22, (96, 110, 96))
    far.face_y(hy + 70.1, hx + 20, hx + 90, 0, 30, (60, 62, 64))
    tx, ty = at(1540, 360)
    far.cylinder(tx, ty, 18, 0, 40, (200, 196, 186), bands=[(30, 34, RED)])
    far.cylinder(tx + 44, ty + 10, 18, 0, 40, (200, 196, 186), bands=[(30, 34, RED)])
    d = ImageDraw.Draw(img)

    # Plazas where the air drops land, and the parade yard of the units.
    for cx, cy, r in PLAZAS:
        pts = [(cx - r, img_y(cy)), (cx, img_y(cy + r / 2)), (cx + r, img_y(cy)), (cx, img_y(cy - r / 2))]
        d.polygon(pts, fill=(176, 172, 160, 255), outline=(120, 118, 110, 255))
        d.polygon([(cx - r * 0.4, img_y(cy)), (cx, img_y(cy + r * 0.2)), (cx + r * 0.4, img_y(cy)),
                   (cx, img_y(cy - r * 0.2))], outline=(230, 196, 70, 255), width=3)
    corners = [yard_slot(1), yard_slot(25), yard_slot(28), yard_slot(4)]
    yc = [(corners[0][0] - 10, corners[0][1] + 48), (corners[1][0] + 62, corners[1][1] + 14),
          (corners[2][0] + 10, corners[2][1] - 48), (corners[3][0] - 62, corners[3][1] - 14)]
    d.polygon([(x, img_y(y)) for x, y in yc], fill=(164, 162, 150, 255), outline=(110, 108, 100, 255))
    for uid in range(1, 29):
        x, y = yard_slot(uid)
        sy = img_y(y)
        d.polygon([(x - 30, sy + 4), (x, sy - 11), (x + 30, sy + 4), (x, sy + 19)], outline=(236, 236, 228, 255))

    # Walls with towers: along the north-west edge (the gate lets the main
    # road out) and along the river bank (gates at the two bridges).
    wall_iso = Iso(BASE_W, BASE_H, 0, 0, k=1)
    wall_iso.img = img
    wall_iso.d = ImageDraw.Draw(img)

    def wall_segment(fn, xa, xb, gap_at):
        x = xa
        while x < xb:
            xe = min(xb, x + 40)
            mid = (x + xe) / 2
            if all(abs(mid - g) > 48 for g in gap_at):
                y0, y1 = img_y(fn(x)), img_y(fn(xe))
                h = 18
                d.polygon([(x, y0), (xe, y1), (xe, y1 - h), (x, y0 - h)], fill=(150, 146, 134, 255),
                          outline=(96, 92, 84, 255))
                d.polygon([(x, y0 - h), (xe, y1 - h), (xe + 6, y1 - h - 3), (x + 6, y0 - h - 3)],
                          fill=(186, 182, 170, 255), outline=(110, 106, 96, 255))
                for c in range(int(x) + 4, int(xe) - 4, 12):
                    cy = img_y(fn(c)) - h
                    d.rectangle([c, cy - 7, c + 5, cy], fill=(176, 172, 160, 255), outline=(110, 106, 96, 255))
            x = xe

    def tower(x, y):
        sx, sy = x, img_y(y)
        d.polygon([(sx - 16, sy), (sx, sy + 8), (sx + 16, sy), (sx + 16, sy - 44), (sx, sy - 36), (sx - 16, sy - 44)],
                  fill=(140, 136, 124, 255), outline=(90, 86, 78, 255))
        d.polygon([(sx, sy + 8), (sx + 16, sy), (sx + 16, sy - 44), (sx, sy - 36)], fill=(116, 112, 102, 255))
        d.polygon([(sx - 20, sy - 44), (sx, sy - 54), (sx + 20, sy - 44), (sx, sy - 34)], fill=(120, 70, 50, 255),
                  outline=(70, 40, 30, 255))
        d.polygon([(sx - 20, sy - 44), (sx, sy - 34), (sx + 20, sy - 44), (sx + 20, sy - 40), (sx, sy - 30),
                   (sx - 20, sy - 40)], fill=(90, 50, 36, 255))

    gate_nw = (1016 - 960) / 1.002
    wall_segment(wall_nw, 0, (BASE_H - 960) / 0.5, [gate_nw])
    gate1 = (1016 + 80) / 1.002
    gate3 = (700 + 80) / 1.0
    wall_segment(wall_se, 160, BASE_W, [gate1, gate3])
    for g, fn in ((gate_nw, wall_nw), (gate1, wall_se), (gate3, wall_se)):
        tower(g - 50, fn(g - 50))
        tower(g + 50, fn(g + 50))
    tower(560, wall_nw(560))
    tower(1400, wall_se(1400))
    tower(480, wall_se(480))

    # Trees: a wood beyond the north-west wall, clumps along the edges.
    trees = []
    for _ in range(130):
        x = rng.uniform(-20, 900)
        y = rng.uniform(wall_nw(x) + 30, BASE_H + 40)
        trees.append((x, y, rng.uniform(14, 24)))
    for _ in range(40):
        x = rng.uniform(0, 300)
        y = rng.uniform(-20, min(wall_se(x) + 200, 200))
        if y < road3(x) - 60:
            trees.append((x, y, rng.uniform(12, 20)))
    for _ in range(30):
        x = rng.uniform(1250, 1620)
        y = rng.uniform(1290, 1420)
        trees.append((x, y, rng.uniform(12, 20)))
    for x, y, r in sorted(trees, key=lambda t: -t[1]):
        if abs(y - road1(x)) < ROAD_HALF + 30:
            continue
        draw_tree(d, x, img_y(y), r, rng)
    return img.convert("RGB")


def bridge():
    """A road bridge over the river; its deck runs along the main road's direction."""
    length, width = 156, 76
    iso = Iso.for_footprint(length, width, 30, margin=6)
    iso.foot_z = 12  # the layout position is the middle of the deck
    for x in (24, 75, 126):
        iso.box(x - 5, 6, x + 5, width - 6, -14, 6, (130, 126, 116))
    iso.box(0, 0, length, width, 6, 12, (150, 146, 134))
    iso.slab(0, 6, length, width - 6, 12.05, (86, 88, 90), line=False)
    for x in range(6, length, 22):
        iso.slab(x, width / 2 - 1, x + 11, width / 2 + 1, 12.1, (232, 206, 110), line=False)
    for y in (0, width - 4):
        iso.box(0, y, length, y + 4, 12, 17, (196, 190, 176))
        for x in range(0, length + 1, 15):
            iso.box(x, y, x + 3, y + 4, 17, 22, (120, 70, 50))
        iso.box(0, y, length, y + 4, 21, 23, (160, 90, 60))
    return iso.done()


# ---------------------------------------------------------------------------
# The outskirts: 35 plots in five farm clusters among hills and woods. The
# plot buttons are named by the plot table (plot id -> button).

OUT_W, OUT_H = 1186, 1174
PLOT_BUTTONS = {1: "Button_3", 2: "Button_10", 3: "Button_5", 4: "Button_11", 5: "Button_6", 6: "Button_4",
                7: "Button_2", 8: "Button_13", 9: "Button_14", 10: "Button_17", 11: "Button_25", 12: "Button_21",
                13: "Button_8", 14: "Button_9", 15: "Button_16", 16: "Button_22", 17: "Button_30", 18: "Button_31",
                19: "Button_28", 20: "Button_27", 21: "Button_29", 22: "Button_20", 23: "Button_24", 24: "Button_32",
                25: "Button_26", 26: "Button_23", 27: "Button_15", 28: "Button_7", 29: "Button_12", 30: "Button_19",
                31: "Button_18", 32: "Button_33", 33: "Button_34", 34: "Button_36", 35: "Button_35"}
# Cluster centres, nearest the base first; seven plots each.
CLUSTERS = [(600, 860), (300, 700), (880, 640), (560, 420), (280, 250)]
CLUSTER_CELLS = [(0, 0), (1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1)]
PLOT_STEP = 74
BACK_TO_BASE_AT = (600, 1090)


def plot_positions():
    """Plot id -> centre on the outskirts map (layout coordinates, y up)."""
    out = {}
    pid = 1
    for cx, cy in CLUSTERS:
        for u, v in CLUSTER_CELLS:
            out[pid] = (cx + (u + v) * PLOT_STEP, cy + (v - u) * PLOT_STEP / 2)
            pid += 1
    return out


def outskirts_background():
    rng = random.Random(1186)
    size = (OUT_W, OUT_H)
    img = Image.new("RGBA", size, (100, 130, 66, 255))
    blotches(img, rng, [(84, 116, 56), (120, 146, 74), (108, 124, 60), (132, 140, 80)], 420, 30, 110, 24)
    d = ImageDraw.Draw(img)

    def iy(y):
        return OUT_H - y

    # Hills: soft mounds lit from the upper left.
    for hx, hy, r in ((140, 980, 150), (1060, 1000, 170), (1060, 330, 140), (820, 150, 120), (120, 520, 90),
                      (900, 960, 90)):
        sx, sy = hx, iy(hy)
        hill = Image.new("RGBA", size, (0, 0, 0, 0))
        hd = ImageDraw.Draw(hill)
        hd.ellipse([sx - r * 0.9, sy - r * 0.38, sx + r * 1.1, sy + r * 0.52], fill=(62, 86, 44, 150))
        hd.ellipse([sx - r, sy - r * 0.5, sx + r, sy + r * 0.42], fill=(112, 140, 70, 255))
        hd.ellipse([sx - r * 0.8, sy - r * 0.46, sx + r * 0.3, sy + r * 0.05], fill=(140, 166, 88, 255))
        hd.ellipse([sx - r * 0.55, sy - r * 0.4, sx - r * 0.05, sy - r * 0.12], fill=(160, 184, 104, 255))
        img.alpha_composite(hill.filter(ImageFilter.GaussianBlur(r * 0.18)))
        d = ImageDraw.Draw(img)

    # A pond.
    d.ellipse([840, iy(520) - 48, 1010, iy(520) + 44], fill=(170, 150, 104, 255))
    d.ellipse([850, iy(520) - 40, 1000, iy(520) + 36], fill=(60, 116, 156, 255))
    d.ellipse([870, iy(520) - 30, 960, iy(520) + 6], fill=(80, 140, 180, 255))

    # Dirt roads: from the way back to the base down through the clusters.
    route = [BACK_TO_BASE_AT, (600, 990)] + [c for c in CLUSTERS] + [(180, 120), (100, -20)]
    for (x0, y0), (x1, y1) in zip(route, route[1:]):
        d.line([(x0, iy(y0)), (x1, iy(y1))], fill=(156, 128, 86, 255), width=34)
    for (x0, y0), (x1, y1) in zip(route, route[1:]):
        d.line([(x0, iy(y0)), (x1, iy(y1))], fill=(176, 148, 102, 255), width=24)
    d.line([(BACK_TO_BASE_AT[0], iy(BACK_TO_BASE_AT[1])), (BACK_TO_BASE_AT[0], -10)], fill=(176, 148, 102, 255),
           width=24)
    for x, y in route:
        d.ellipse([x - 17, iy(y) - 9, x + 17, iy(y) + 9], fill=(176, 148, 102, 255))

    # Fields: ploughed earth under each cluster, with furrows.
    for cx, cy in CLUSTERS:
        w = PLOT_STEP * 2.7
        pts = [(cx - w, iy(cy)), (cx, iy(cy + w / 2)), (cx + w, iy(cy)), (cx, iy(cy - w / 2))]
        d.polygon(pts, fill=(138, 106, 70, 255), outline=(104, 80, 52, 255))
        for i in range(-10, 11):
            t = i / 11
            a = (cx - w / 2 + t * w / 2 - w / 2, iy(cy + w / 4 + t * w / 4 - w / 4))
            b = (cx + w / 2 + t * w / 2 - w / 2, iy(cy - w / 4 + t * w / 4 - w / 4))
            d.line([a, b], fill=(122, 92, 60, 255), width=2)
        # A fence around the field.
        fence = [(cx - w - 12, iy(cy)), (cx, iy(cy + w / 2 + 6)), (cx + w + 12, iy(cy)), (cx, iy(cy - w / 2 - 6))]
        for (ax, ay), (bx, by) in zip(fence, fence[1:] + fence[:1]):
            d.line([(ax, ay), (bx, by)], fill=(120, 90, 56, 255), width=2)
            for t in range(0, 11):
                px, py = ax + (bx - ax) * t / 10, ay + (by - ay) * t / 10
                d.line([(px, py), (px, py - 8)], fill=(110, 80, 50, 255), width=2)

    # Woods along the edges and on the hills.
    trees = []
    plots = plot_positions()
    for _ in range(220):
        x, y = rng.uniform(-20, OUT_W + 20), rng.uniform(-20, OUT_H + 20)
        if any(abs(x - cx) / (PLOT_STEP * 3.2) + abs(y - cy) / (PLOT_STEP * 1.7) < 1 for cx, cy in CLUSTERS):
            continue
        if any(math.hypot(x - px, y - py) < 60 for px, py in route):
            continue
        if abs(x - BACK_TO_BASE_AT[0]) < 50 and y > 980:
            continue
        if 820 < x < 1030 and 460 < y < 580:
            continue
        trees.append((x, y, rng.uniform(13, 22)))
    for x, y, r in sorted(trees, key=lambda t: -t[1]):
        draw_tree(d, x, iy(y), r, rng)
    del plots
    return img.convert("RGB")


def plot_picture(kind):
    """An empty plot: a cleared patch with a marker (kind "build" or "ore")."""
    iso = Iso.for_footprint(76, 76, 48, margin=6)
    iso.box(0, 0, 76, 76, 0, 3, (168, 136, 92))
    iso.slab(8, 8, 68, 68, 3.05, (150, 118, 78), line=False)
    for i in range(4):
        iso.box(2 + i * 18, -2, 8 + i * 18, 2, 3, 8, (200, 170, 110))
        iso.box(-2, 2 + i * 18, 2, 8 + i * 18, 3, 8, (200, 170, 110))
    if kind == "ore":
        ore_pile(iso, 34, 40, 3, 12, (120, 110, 104))
        ore_pile(iso, 50, 30, 3, 7, (170, 96, 60))
    else:
        # A survey stake with a flag and a stack of beams.
        iso.box(20, 44, 50, 54, 3, 7, (176, 130, 76))
        iso.box(22, 46, 52, 56, 7, 11, (190, 144, 86))
        iso.line([(50, 30, 3), (50, 30, 40)], (90, 70, 50), 1.6)
        iso.poly([(50, 30, 40), (50, 42, 36), (50, 30, 31)], (220, 60, 40), (110, 30, 20), 0.5)
    # A plus sign floating above: the plot can be built on.
    sx, sy = iso.p(38, 38, 34)
    k = iso.k
    iso.d.ellipse([sx - 11 * k, sy - 11 * k, sx + 11 * k, sy + 11 * k], fill=(60, 160, 60, 230),
                  outline=(230, 255, 220, 255), width=2 * k)
    iso.d.line([(sx - 6 * k, sy), (sx + 6 * k, sy)], fill=(255, 255, 255, 255), width=3 * k)
    iso.d.line([(sx, sy - 6 * k), (sx, sy + 6 * k)], fill=(255, 255, 255, 255), width=3 * k)
    return iso.done()


def back_to_base():
    """The outskirts' way back to the base: a gatehouse with a green arrow."""
    iso = Iso.for_footprint(70, 40, 80, margin=6)
    iso.box(0, 0, 14, 40, 0, 46, (150, 146, 134))
    iso.box(56, 0, 70, 40, 0, 46, (150, 146, 134))
    iso.box(0, 0, 70, 40, 46, 56, (170, 166, 152))
    iso.face_y(40.1, 14, 56, 0, 46, (60, 62, 60))
    iso.face_y(40.2, 0, 70, 46, 56, (60, 96, 60))
    iso.star_y(40.3, 35, 51, 4, GOLD)
    iso.flag(7, 20, 56, 22, RED, 14, 8)
    img = iso.done()
    f = Flat(img.width, img.height + 30)
    f.img.alpha_composite(img.resize((img.width * f.k, img.height * f.k)), (0, 30 * f.k))
    arrow = [(img.width / 2 - 12, 26), (img.width / 2 - 12, 12), (img.width / 2 - 22, 12), (img.width / 2, 0),
             (img.width / 2 + 22, 12), (img.width / 2 + 12, 12), (img.width / 2 + 12, 26)]
    m = f.shape(lambda dd: dd.polygon(f.pts(arrow), fill=255))
    f.outline(m, 1.5, (20, 60, 20))
    f.put((90, 210, 80), m)
    return f.done()


# ---------------------------------------------------------------------------
# Glyphs: small pictures drawn in a 100 x 100 box, for icons and buttons.


class Glyph(Flat):
    """A Flat whose drawing coordinates run 0..100 across the picture."""

    def __init__(self, size, k=K):
        super().__init__(size, size, k)
        self.u = size / 100.0

    def P(self, *v):
        return [x * self.u * self.k for x in v]

    def pts(self, points):
        return [(x * self.u * self.k, y * self.u * self.k) for x, y in points]

    def poly(self, points, fill, line=(20, 16, 12), lw=2.2, shadow=False):
        m = self.shape(lambda d: d.polygon(self.pts(points), fill=255))
        if shadow:
            self.shadow(m, 1, 1.5, 1.5, 120)
        if line:
            self.outline(m, lw * self.u, line)
        self.put(fill if not isinstance(fill, Image.Image) else fill, m)
        return m

    def ell(self, box, fill, line=(20, 16, 12), lw=2.2, shadow=False):
        m = self.shape(lambda d: d.ellipse(self.P(*box), fill=255))
        if shadow:
            self.shadow(m, 1, 1.5, 1.5, 120)
        if line:
            self.outline(m, lw * self.u, line)
        self.put(fill, m)
        return m

    def rect(self, box, fill, r=0, line=(20, 16, 12), lw=2.2, shadow=False):
        m = self.shape(lambda d: d.rounded_rectangle(self.P(*box), radius=r * self.u * self.k, fill=255))
        if shadow:
            self.shadow(m, 1, 1.5, 1.5, 120)
        if line:
            self.outline(m, lw * self.u, line)
        self.put(fill, m)
        return m

    def ln(self, points, color, w):
        ImageDraw.Draw(self.img).line(self.pts(points), fill=rgba(color), width=max(1, int(w * self.u * self.k)),
                                      joint="curve")

    def grad(self, top, bottom, y0=0, y1=100):
        return self.gradient(top, bottom, y0 * self.u, y1 * self.u)

    def txt(self, xy, s, size, color, stroke=0, stroke_color=(0, 0, 0)):
        self.text((xy[0] * self.u, xy[1] * self.u), s, size * self.u, color, stroke=stroke * self.u,
                  stroke_color=stroke_color)


def g_coin(g):
    g.ell((8, 8, 92, 92), g.grad((255, 226, 110), (214, 140, 20), 8, 92), shadow=True)
    g.ell((20, 20, 80, 80), g.grad((236, 170, 40), (255, 220, 100), 20, 80), line=(170, 110, 20), lw=2)
    g.poly(star_points(50, 51, 22), (255, 244, 190), line=(170, 110, 20), lw=1.5)


def g_crystal(g):
    outer = [(50, 6), (80, 30), (72, 84), (50, 96), (28, 84), (20, 30)]
    g.poly(outer, (70, 210, 240), shadow=True)
    g.poly([(50, 6), (80, 30), (50, 40)], (170, 246, 255), line=None)
    g.poly([(50, 6), (20, 30), (50, 40)], (120, 230, 250), line=None)
    g.poly([(20, 30), (50, 40), (28, 84)], (60, 180, 220), line=None)
    g.poly([(80, 30), (50, 40), (72, 84)], (30, 140, 190), line=None)
    g.poly([(50, 40), (28, 84), (50, 96), (72, 84)], (40, 160, 206), line=None)
    g.ln([(34, 26), (44, 14)], (255, 255, 255), 3)


def g_iron(g):
    g.poly([(10, 70), (22, 40), (46, 30), (58, 52), (44, 84), (18, 86)], (150, 86, 60), shadow=True)
    g.poly([(42, 62), (56, 26), (80, 18), (92, 50), (80, 84), (52, 88)], (176, 104, 72), shadow=True)
    g.poly([(56, 26), (80, 18), (76, 42), (60, 46)], (206, 140, 104), line=None)
    g.poly([(22, 40), (46, 30), (40, 52)], (190, 120, 90), line=None)
    for x, y in ((70, 56), (30, 66), (62, 74)):
        g.ell((x - 4, y - 3, x + 4, y + 3), (230, 220, 210), line=None)


def g_oil(g):
    pts = [(50, 6)]
    for i in range(0, 21):
        a = math.pi * i / 20
        pts.append((50 + 30 * math.cos(a), 62 + 30 * math.sin(a)))
    pts = pts[:1] + [(80, 62)] + pts[1:] + [(20, 62)]
    drop = [(50, 6)] + [(50 + 30 * math.cos(math.pi * i / 20), 62 + 30 * math.sin(math.pi * i / 20))
                        for i in range(0, 21)]
    g.poly(drop, g.grad((80, 80, 96), (14, 14, 20), 6, 92), shadow=True)
    g.ell((32, 52, 46, 74), (150, 150, 176), line=None)


def g_lead(g):
    for i, (x, y) in enumerate(((14, 60), (46, 60), (30, 36))):
        top = [(x + 6, y), (x + 36, y), (x + 42, y + 10), (x, y + 10)]
        g.poly([(x, y + 10), (x + 42, y + 10), (x + 42, y + 28), (x, y + 28)], (92, 98, 112), shadow=i < 2)
        g.poly(top, (142, 148, 164), lw=1.8)
        g.ln([(x + 8, y + 3), (x + 30, y + 3)], (200, 206, 220), 2)


def g_titanium(g):
    hexa = [(50, 8), (86, 28), (86, 70), (50, 92), (14, 70), (14, 28)]
    g.poly(hexa, g.grad((236, 244, 255), (120, 150, 190), 8, 92), shadow=True)
    inner = [(50, 26), (70, 38), (70, 62), (50, 74), (30, 62), (30, 38)]
    g.poly(inner, g.grad((140, 170, 210), (220, 232, 250), 26, 74), line=(80, 100, 130), lw=1.5)
    g.txt((50, 51), "Ti", 26, (40, 60, 96))


def g_energy(g):
    bolt = [(58, 4), (20, 56), (46, 56), (36, 96), (82, 40), (54, 40), (66, 4)]
    g.poly(bolt, g.grad((255, 244, 120), (250, 150, 20), 4, 96), shadow=True)


def g_power(g):
    g.poly(star_points(50, 52, 46, inner=0.62, n=8, rot=-90), g.grad((255, 150, 60), (200, 40, 30), 6, 98),
           shadow=True)
    for a, b in (((24, 78), (74, 22)), ((76, 78), (26, 22))):
        g.ln([a, b], (40, 30, 30), 10)
        g.ln([a, b], (236, 236, 240), 6)
    g.ln([(30, 64), (44, 78)], (120, 70, 30), 6)
    g.ln([(70, 64), (56, 78)], (120, 70, 30), 6)


def g_exp(g):
    g.poly(star_points(50, 54, 44), g.grad((150, 220, 255), (50, 110, 220), 10, 98), shadow=True)
    g.txt((50, 58), "XP", 26, (255, 255, 255), stroke=2, stroke_color=(30, 60, 120))


def g_gift(g):
    g.rect((14, 44, 86, 92), g.grad((230, 70, 60), (150, 30, 30), 44, 92), r=4, shadow=True)
    g.rect((8, 30, 92, 48), g.grad((250, 100, 80), (190, 50, 40), 30, 48), r=4)
    g.rect((43, 30, 57, 92), (255, 214, 80), line=(120, 80, 20), lw=1.5)
    g.ell((24, 8, 50, 32), (255, 214, 80), lw=2)
    g.ell((50, 8, 76, 32), (255, 214, 80), lw=2)
    g.ell((32, 14, 44, 26), (200, 150, 40), line=None)
    g.ell((56, 14, 68, 26), (200, 150, 40), line=None)


def shield_pts(x0, y0, x1, y1):
    """A heater shield: a flat, slightly peaked top, straight sides, curves to a point."""
    w, h = x1 - x0, y1 - y0
    xm = x0 + w / 2

    def bez(a, c, b, t):
        return tuple((1 - t) ** 2 * a[i] + 2 * (1 - t) * t * c[i] + t * t * b[i] for i in range(2))

    right = [bez((x1, y0 + h * 0.42), (x1, y0 + h * 0.85), (xm, y1), i / 10) for i in range(11)]
    left = [bez((xm, y1), (x0, y0 + h * 0.85), (x0, y0 + h * 0.42), i / 10) for i in range(1, 11)]
    return [(x0, y0 + h * 0.1), (xm, y0), (x1, y0 + h * 0.1)] + right + left


def g_shield(g, top=(110, 170, 255), bottom=(30, 70, 170)):
    g.poly(shield_pts(14, 6, 86, 96), g.grad(top, bottom, 6, 96), shadow=True)
    g.poly(shield_pts(24, 16, 76, 86), g.grad(shade(bottom, 1.1), shade(top, 1.0), 16, 86), line=None)


def g_buff(g):
    g_shield(g, (120, 220, 140), (30, 120, 60))
    g.poly([(50, 22), (72, 48), (58, 48), (58, 74), (42, 74), (42, 48), (28, 48)], (255, 240, 150), lw=1.8)


def g_wheel(g):
    g.ell((8, 8, 92, 92), (120, 60, 30), shadow=True)
    cols = [(236, 70, 60), (255, 210, 70), (70, 160, 230), (90, 200, 90)]
    for i in range(8):
        a0, a1 = i * 45, (i + 1) * 45
        m = g.shape(lambda d: d.pieslice(g.P(14, 14, 86, 86), a0, a1, fill=255))
        g.put(cols[i % 4], m)
    g.ell((40, 40, 60, 60), (255, 230, 140), lw=2)
    g.poly([(44, 2), (56, 2), (50, 18)], (240, 240, 240), lw=1.8)


def g_calendar(g, label):
    g.rect((10, 16, 90, 92), (245, 240, 230), r=8, shadow=True)
    g.rect((10, 16, 90, 38), g.grad((230, 70, 60), (170, 30, 30), 16, 38), r=8)
    g.rect((10, 30, 90, 38), (190, 40, 36), line=None)
    for x in (28, 72):
        g.rect((x - 4, 6, x + 4, 26), (120, 124, 130), r=3, lw=1.5)
    g.txt((50, 66), label, 40 if len(label) == 1 else 34, (190, 40, 36), stroke=1, stroke_color=(255, 255, 255))


def g_flag_star(g):
    g.ln([(22, 8), (22, 94)], (90, 70, 50), 7)
    g.poly([(24, 10), (86, 18), (70, 38), (88, 58), (24, 54)], g.grad((255, 120, 60), (210, 40, 30), 10, 58))
    g.poly(star_points(48, 33, 13), (255, 230, 110), lw=1.2)


def g_clock_chest(g):
    g.rect((10, 50, 90, 92), g.grad((190, 120, 60), (120, 70, 30), 50, 92), r=6, shadow=True)
    g.rect((10, 44, 90, 60), (214, 150, 70), r=6)
    g.rect((44, 54, 56, 70), (255, 220, 90), r=2, lw=1.5)
    g.ell((26, 4, 74, 52), (250, 250, 240), lw=2.5)
    g.ln([(50, 28), (50, 12)], (40, 40, 40), 4)
    g.ln([(50, 28), (62, 34)], (40, 40, 40), 4)


def g_gem_first(g):
    g.poly([(22, 34), (38, 14), (62, 14), (78, 34), (50, 86)], g.grad((255, 130, 200), (170, 30, 120), 14, 86),
           shadow=True)
    g.poly([(22, 34), (78, 34), (50, 86)], (220, 70, 160), line=None)
    g.poly([(38, 14), (62, 14), (50, 34)], (255, 190, 230), line=None)
    g.ell((56, 52, 96, 92), (255, 210, 60), lw=2)
    g.txt((76, 73), "1", 30, (150, 60, 10))


def g_megaphone(g):
    g.poly([(16, 40), (42, 40), (80, 16), (80, 84), (42, 60), (16, 60)], g.grad((110, 170, 250), (40, 80, 170), 16, 84),
           shadow=True)
    g.rect((22, 60, 36, 82), (60, 70, 90), r=3, lw=1.5)
    for r in (10, 18):
        g.ln([(86, 50 - r), (92, 50), (86, 50 + r)], (255, 240, 160), 3)


def g_gear(g, color=(190, 196, 204)):
    pts = []
    for i in range(48):
        a = i * 2 * math.pi / 48
        rr = 44 if (i // 3) % 2 == 0 else 34
        pts.append((50 + rr * math.cos(a), 50 + rr * math.sin(a)))
    g.poly(pts, g.grad(shade(color, 1.15), shade(color, 0.7), 6, 94), shadow=True)
    g.ell((34, 34, 66, 66), (70, 76, 84), lw=2)


def g_flask(g):
    g.poly([(38, 8), (62, 8), (62, 38), (88, 84), (82, 94), (18, 94), (12, 84), (38, 38)], (220, 240, 250),
           shadow=True)
    g.poly([(30, 58), (70, 58), (86, 86), (80, 92), (20, 92), (14, 86)], g.grad((120, 240, 140), (40, 170, 80), 58, 92),
           line=None)
    g.rect((34, 4, 66, 12), (150, 160, 170), r=2, lw=1.5)
    for x, y, r in ((42, 76, 5), (58, 70, 3), (52, 82, 3)):
        g.ell((x - r, y - r, x + r, y + r), (220, 255, 220), line=None)


def g_hammer(g):
    g.ln([(30, 84), (70, 30)], (40, 30, 20), 14)
    g.ln([(30, 84), (70, 30)], (170, 120, 60), 9)
    g.poly([(48, 22), (72, 6), (92, 32), (68, 46)], g.grad((210, 214, 220), (110, 116, 126), 6, 46), shadow=True)
    g.ln([(70, 84), (30, 34)], (40, 40, 46), 12)
    g.ln([(70, 84), (30, 34)], (150, 156, 166), 7)
    g.ell((14, 18, 40, 44), (150, 156, 166), lw=2)
    g.ell((22, 20, 34, 32), (60, 60, 60), line=None)


def g_tank(g, color=(120, 140, 80)):
    g.rect((8, 64, 92, 88), (50, 52, 50), r=12, shadow=True)
    for x in range(18, 90, 14):
        g.ell((x - 6, 69, x + 6, 83), (110, 112, 110), lw=1.2)
    g.poly([(12, 66), (20, 50), (84, 50), (90, 66)], g.grad(shade(color, 1.2), shade(color, 0.8), 50, 66))
    g.poly([(30, 50), (36, 32), (66, 32), (72, 50)], g.grad(shade(color, 1.25), shade(color, 0.85), 32, 50))
    g.rect((64, 36, 98, 43), shade(color, 0.9), r=2, lw=1.6)


def g_tank_gear(g):
    g_gear(g, (200, 170, 90))
    sub = Glyph(int(g.w * 0.62), g.k)
    g_tank(sub)
    g.img.alpha_composite(sub.img, (int(g.img.width * 0.2), int(g.img.height * 0.28)))


def g_helmet_plus(g):
    g.poly([(10, 70)] + [(50 - 40 * math.cos(math.pi * i / 20), 62 - 44 * math.sin(math.pi * i / 20))
                         for i in range(21)] + [(90, 70)], g.grad((255, 220, 80), (220, 150, 20), 18, 70), shadow=True)
    g.rect((4, 64, 96, 76), (230, 170, 40), r=4)
    g.ln([(50, 20), (50, 62)], (255, 240, 180), 6)
    g.ell((56, 50, 96, 90), (80, 190, 80), lw=2)
    g.ln([(64, 70), (88, 70)], (255, 255, 255), 6)
    g.ln([(76, 58), (76, 82)], (255, 255, 255), 6)


def g_arrow(g, up):
    pts = [(50, 14), (88, 58), (64, 58), (64, 88), (36, 88), (36, 58), (12, 58)]
    if not up:
        pts = [(x, 100 - y) for x, y in pts]
    g.poly(pts, g.grad((255, 236, 130), (220, 150, 30), 14, 88), shadow=True)


def g_occupy(g):
    g_shield(g, (120, 220, 140), (40, 130, 70))
    g.ln([(40, 26), (40, 76)], (80, 60, 40), 5)
    g.poly([(42, 26), (72, 34), (42, 48)], (255, 240, 150), lw=1.5)


def g_warn(g):
    g.poly([(50, 6), (96, 90), (4, 90)], g.grad((255, 110, 80), (200, 30, 20), 6, 90), shadow=True)
    g.poly([(50, 22), (82, 82), (18, 82)], (255, 220, 70), line=None)
    g.rect((45, 36, 55, 64), (40, 20, 10), r=3, line=None)
    g.ell((44, 68, 56, 80), (40, 20, 10), line=None)


def g_fire(g):
    outer = [(50, 4), (70, 30), (82, 22), (90, 56), (80, 84), (50, 96), (20, 84), (10, 56), (22, 34), (30, 46)]
    g.poly(outer, g.grad((255, 200, 60), (220, 50, 20), 4, 96), shadow=True)
    g.poly([(50, 40), (64, 62), (62, 84), (50, 90), (38, 84), (36, 64)], (255, 240, 160), line=None)


def g_sword(g):
    g.ell((6, 6, 94, 94), g.grad((236, 90, 70), (150, 30, 30), 6, 94), shadow=True)
    g.ln([(26, 74), (72, 28)], (40, 40, 44), 12)
    g.ln([(26, 74), (72, 28)], (230, 232, 240), 7)
    g.ln([(22, 62), (38, 78)], (120, 80, 30), 8)
    g.ln([(18, 82), (26, 74)], (120, 80, 30), 9)


def g_resource_up(g):
    g.ell((6, 6, 94, 94), g.grad((120, 210, 110), (40, 130, 50), 6, 94), shadow=True)
    g.rect((22, 44, 64, 80), (200, 150, 80), r=3, lw=1.8)
    g.ln([(22, 62), (64, 62)], (140, 96, 46), 3)
    g.poly([(72, 20), (88, 42), (78, 42), (78, 72), (66, 72), (66, 42), (56, 42)], (255, 240, 150), lw=1.6)


def g_clipboard(g, done=False):
    g.rect((16, 12, 84, 94), (190, 140, 80), r=6, shadow=True)
    g.rect((24, 22, 76, 88), (250, 248, 240), r=3, lw=1.5)
    g.rect((36, 6, 64, 20), (150, 156, 166), r=4, lw=1.5)
    for y in (38, 54, 70):
        g.ln([(32, y), (40, y)], (80, 170, 80) if not done else (200, 60, 40), 4)
        g.ln([(46, y), (68, y)], (120, 120, 130), 4)
    if done:
        g.ell((54, 50, 96, 92), (255, 200, 40), lw=2)
        g.txt((75, 71), "!", 32, (180, 40, 20))


def g_campaign(g):
    g.poly([(8, 20), (36, 10), (64, 20), (92, 10), (92, 80), (64, 90), (36, 80), (8, 90)], (230, 210, 160),
           shadow=True)
    g.poly([(36, 10), (64, 20), (64, 90), (36, 80)], (210, 190, 140), line=None)
    g.ln([(16, 70), (30, 56), (46, 62), (62, 44), (80, 36)], (190, 50, 40), 4)
    g.poly([(74, 22), (92, 30), (74, 38)], (200, 40, 30), lw=1.5)
    g.ln([(74, 22), (74, 48)], (80, 60, 40), 3)


def g_mail(g):
    g.rect((8, 22, 92, 82), (250, 244, 226), r=6, shadow=True)
    g.poly([(8, 26), (50, 58), (92, 26)], (230, 220, 196), lw=2)
    g.ell((40, 48, 60, 68), (210, 50, 40), lw=1.5)


def g_friends(g):
    for x, c in ((34, (110, 170, 230)), (64, (110, 210, 140))):
        g.ell((x - 14, 14, x + 14, 42), (250, 214, 180), lw=2)
        g.poly([(x - 26, 90)] + [(x - 26 * math.cos(math.pi * i / 12), 70 - 22 * math.sin(math.pi * i / 12))
                                 for i in range(13)] + [(x + 26, 90)], c, lw=2)


def g_ticket(g):
    pts = [(6, 26), (94, 26), (94, 42), (88, 50), (94, 58), (94, 74), (6, 74), (6, 58), (12, 50), (6, 42)]
    g.poly(pts, g.grad((255, 220, 110), (230, 150, 40), 26, 74), shadow=True)
    for y in range(30, 72, 8):
        g.ln([(66, y), (66, y + 4)], (160, 100, 30), 2)
    g.poly(star_points(36, 50, 14), (210, 60, 40), lw=1.2)


def g_bag(g):
    g.rect((20, 26, 80, 94), g.grad((150, 160, 90), (90, 100, 50), 26, 94), r=14, shadow=True)
    g.rect((30, 54, 70, 84), (120, 130, 70), r=6, lw=1.8)
    g.ln([(36, 28), (36, 12), (64, 12), (64, 28)], (80, 60, 40), 6)
    g.rect((44, 50, 56, 60), (230, 190, 70), r=2, lw=1.2)


def g_store(g):
    g.rect((14, 42, 86, 92), (236, 228, 210), r=3, shadow=True)
    g.rect((38, 60, 62, 92), (150, 100, 60), r=2, lw=1.5)
    for i in range(5):
        x0 = 8 + i * 16.8
        g.poly([(x0, 20), (x0 + 16.8, 20), (x0 + 16.8, 42), (x0 + 8.4, 48), (x0, 42)],
               (220, 60, 50) if i % 2 == 0 else (250, 244, 236), lw=1.5)


def g_trophy(g):
    g.poly([(26, 10), (74, 10), (70, 44), (58, 56), (42, 56), (30, 44)], g.grad((255, 230, 110), (220, 150, 20), 10, 56),
           shadow=True)
    for x0, x1 in ((26, 10), (74, 90)):
        g.ln([(x0, 18), (x1, 18), (x1, 30), (x0 + (8 if x0 < 50 else -8), 42)], (200, 140, 30), 5)
    g.rect((44, 56, 56, 74), (220, 160, 30), lw=1.5)
    g.rect((28, 74, 72, 92), (120, 80, 50), r=3, lw=1.5)
    g.poly(star_points(50, 32, 10), (255, 250, 210), line=None)


def g_help(g):
    g.ell((8, 8, 92, 92), g.grad((110, 190, 255), (40, 100, 200), 8, 92), shadow=True)
    g.txt((50, 53), "?", 62, (255, 255, 255), stroke=2, stroke_color=(30, 60, 120))


def g_base(g):
    g.poly([(8, 92), (8, 40), (22, 40), (22, 30), (36, 30), (36, 40), (64, 40), (64, 30), (78, 30), (78, 40), (92, 40),
            (92, 92)], g.grad((200, 196, 180), (130, 126, 110), 30, 92), shadow=True)
    g.rect((40, 62, 60, 92), (70, 56, 40), r=8, lw=1.8)
    g.ln([(50, 30), (50, 4)], (80, 60, 40), 3)
    g.poly([(51, 4), (76, 10), (51, 18)], (210, 50, 40), lw=1.2)
    for x in (18, 74):
        g.rect((x, 52, x + 8, 62), (60, 70, 90), lw=1.2)


def g_resource(g):
    g.poly([(4, 92), (30, 50), (52, 72), (70, 44), (96, 92)], g.grad((150, 120, 80), (100, 76, 50), 44, 92),
           shadow=True)
    g.ln([(26, 82), (74, 20)], (60, 40, 20), 9)
    g.ln([(26, 82), (74, 20)], (170, 120, 60), 5)
    g.poly([(52, 14), (86, 10), (96, 30), (82, 26), (62, 26)], g.grad((220, 226, 232), (120, 126, 136), 10, 30),
           lw=1.8)
    for x, y in ((30, 80), (66, 82)):
        g.ell((x - 8, y - 6, x + 8, y + 6), (230, 190, 70), lw=1.2)


def g_world(g):
    g.ell((6, 6, 94, 94), g.grad((90, 170, 240), (30, 80, 170), 6, 94), shadow=True)
    for pts in ([(22, 30), (44, 20), (50, 34), (40, 48), (28, 56), (18, 44)],
                [(54, 54), (72, 48), (84, 62), (74, 82), (60, 76)], [(60, 18), (76, 24), (70, 32)]):
        g.poly(pts, (110, 190, 90), line=(40, 90, 40), lw=1.2)
    g.ell((6, 6, 94, 94), None, line=None) if False else None
    for r in (0.55, 1.0):
        ImageDraw.Draw(g.img).arc(g.P(50 - 44 * r, 6, 50 + 44 * r, 94), 0, 360, fill=(230, 240, 255, 90),
                                  width=max(1, int(1.5 * g.u * g.k)))
    ImageDraw.Draw(g.img).line(g.pts([(6, 50), (94, 50)]), fill=(230, 240, 255, 90), width=max(1, int(1.5 * g.u * g.k)))


def g_settings(g):
    g_gear(g, (170, 178, 190))


GLYPHS = {
    "coin": g_coin, "crystal": g_crystal, "iron": g_iron, "oil": g_oil, "lead": g_lead, "titanium": g_titanium,
    "energy": g_energy, "power": g_power, "exp": g_exp, "gift": g_gift, "buff": g_buff, "wheel": g_wheel,
    "7days": lambda g: g_calendar(g, "7"), "30days": lambda g: g_calendar(g, "30"), "activity": g_flag_star,
    "time_reward": g_clock_chest, "first_recharge": g_gem_first, "guild_notice": g_megaphone,
    "prop": g_gear, "research": g_flask, "build_buy": g_hammer, "production": g_tank_gear, "build": g_helmet_plus,
    "up": lambda g: g_arrow(g, True), "down": lambda g: g_arrow(g, False), "occupy": g_occupy, "warn": g_warn,
    "fire": g_fire, "protect": lambda g: g_shield(g), "attack": g_sword, "resource_up": g_resource_up,
    "task": g_clipboard, "taskdone": lambda g: g_clipboard(g, True), "campaign": g_campaign, "mail": g_mail,
    "friends": g_friends, "troops": g_tank, "exchange": g_ticket, "bag": g_bag, "store": g_store, "ranks": g_trophy,
    "help": g_help, "settings": g_settings, "base": g_base, "resource": g_resource, "world": g_world,
}


def glyph(name, size):
    g = Glyph(size)
    GLYPHS[name](g)
    return g.done()


def glyph_layer(name, size, k=K):
    """The glyph at the drawing scale, to lay onto a larger picture before it is scaled down."""
    g = Glyph(size, k)
    GLYPHS[name](g)
    return g.img


# ---------------------------------------------------------------------------
# Head-up display pieces.

PANEL_TOP = (58, 68, 84)
PANEL_BOTTOM = (26, 32, 44)
BRASS = (214, 178, 92)


def top_panel():
    f = Flat(640, 132)
    m = f.shape(lambda d: d.rectangle(f.P(0, 0, 640, 124), fill=255))
    f.put(f.gradient((64, 74, 90), (30, 36, 48), 0, 124), m)
    # Brushed lines and rivets.
    f.put(BRASS, f.shape(lambda dd: dd.rectangle(f.P(0, 121, 640, 125), fill=255)))
    f.put((120, 94, 40), f.shape(lambda dd: dd.rectangle(f.P(0, 125, 640, 127), fill=255)))
    f.put((0, 0, 0, 90), f.shape(lambda dd: dd.rectangle(f.P(0, 127, 640, 132), fill=255)))
    for x in (120, 636):
        for y in (8, 114):
            f.put((190, 196, 204), f.shape(lambda dd: dd.ellipse(f.P(x - 2.5, y - 2.5, x + 2.5, y + 2.5), fill=255)))
    return f.done()


def strip(w, h, top=(20, 24, 32), bottom=(36, 42, 54), rim=(120, 104, 64), r=None):
    f = Flat(w, h)
    rounded_panel(f, 1, 1, w - 1, h - 1, r if r is not None else h / 2 - 1, top, bottom, rim, rim_w=1.5, gloss=0,
                  shadow=False)
    return f.done()


def bar(w, h, top, bottom):
    f = Flat(w, h)
    m = f.shape(lambda d: d.rounded_rectangle(f.P(0, 0, w, h), radius=h / 2 * f.k, fill=255))
    f.put(f.gradient(top, bottom, 0, h), m)
    f.put((255, 255, 255, 80), f.shape(lambda d: d.rounded_rectangle(f.P(1, 1, w - 1, h * 0.45), radius=h / 4 * f.k,
                                                                      fill=255)))
    return f.done()


def portrait_frame(size=108, pressed=False):
    f = Flat(size, size)
    top, bottom = ((232, 200, 110), (150, 110, 40)) if not pressed else ((190, 160, 90), (110, 80, 30))
    m = f.shape(lambda d: d.rounded_rectangle(f.P(2, 2, size - 2, size - 2), radius=16 * f.k, fill=255))
    f.shadow(m, 1, 2, 2, 160)
    f.put(f.gradient(top, bottom, 2, size - 2), m)
    inner = f.shape(lambda d: d.rounded_rectangle(f.P(9, 9, size - 9, size - 9), radius=10 * f.k, fill=255))
    f.put((20, 24, 32), inner)
    f.put((255, 255, 255, 110), f.edge(m, 0.8))
    return f.done()


def side_button(name, size=84, pressed=False, ring=(214, 178, 92)):
    """A round side button of the middle layer: a steel disc with a brass ring and the glyph."""
    f = Flat(size, size)
    top, bottom = ((78, 92, 112), (30, 38, 52)) if not pressed else ((50, 60, 76), (20, 26, 36))
    round_button(f, size / 2, size / 2, size / 2 - 4, top, bottom, ring, rim_w=3)
    gs = int(size * 0.68)
    f.img.alpha_composite(glyph_layer(name, gs, f.k), (int((size - gs) / 2 * f.k), int((size - gs) / 2 * f.k)))
    return f.done()


def menu_button(name, pressed=False, w=88, h=92, glow=False):
    """A bottom menu button: a plate with the glyph above a dark caption band."""
    f = Flat(w, h)
    top, bottom = ((84, 98, 118), (36, 44, 58)) if not pressed else ((56, 66, 82), (24, 30, 40))
    rim = (255, 210, 90) if glow else BRASS
    m = rounded_panel(f, 3, 3, w - 3, h - 3, 12, top, bottom, rim, rim_w=2.5 if not glow else 3.5, gloss=0.14)
    band = f.shape(lambda d: d.rounded_rectangle(f.P(6, h - 28, w - 6, h - 6), radius=6 * f.k, fill=255))
    f.put((10, 12, 18, 200), ImageChops.multiply(band, m))
    gs = 58
    f.img.alpha_composite(glyph_layer(name, gs, f.k), (int((w - gs) / 2 * f.k), int(6 * f.k)))
    return f.done()


def page_button(name, pressed=False, size=118):
    f = Flat(size, size)
    top, bottom = ((230, 196, 100), (150, 104, 30)) if not pressed else ((190, 156, 80), (110, 76, 20))
    outer = round_button(f, size / 2, size / 2, size / 2 - 3, top, bottom, (255, 236, 160), rim_w=2)
    inner_top, inner_bottom = ((70, 86, 108), (26, 34, 48)) if not pressed else ((50, 62, 80), (18, 24, 34))
    m = f.shape(lambda d: d.ellipse(f.P(12, 12, size - 12, size - 12), fill=255))
    f.put(f.gradient(inner_top, inner_bottom, 12, size - 12), m)
    f.put((255, 255, 255, 60), f.edge(m, 1))
    del outer
    gs = 70
    f.img.alpha_composite(glyph_layer(name, gs, f.k), (int((size - gs) / 2 * f.k), int(14 * f.k)))
    band = f.shape(lambda d: d.rounded_rectangle(f.P(22, size - 36, size - 22, size - 14), radius=8 * f.k, fill=255))
    f.put((10, 12, 18, 190), band)
    return f.done()


def bottom_panel():
    f = Flat(640, 124)
    m = f.shape(lambda d: d.rectangle(f.P(0, 6, 640, 124), fill=255))
    f.put(f.gradient((54, 64, 80), (24, 30, 40), 6, 124), m)
    f.put((0, 0, 0, 90), f.shape(lambda d: d.rectangle(f.P(0, 0, 640, 6), fill=255)))
    f.put(BRASS, f.shape(lambda d: d.rectangle(f.P(0, 5, 640, 9), fill=255)))
    f.put((120, 94, 40), f.shape(lambda d: d.rectangle(f.P(0, 9, 640, 11), fill=255)))
    return f.done()


def vip_medal(n):
    """VIP medal n (1..11) for VIP level n - 1: bronze, silver, gold, then violet."""
    lv = n - 1
    if lv <= 2:
        top, bottom, ribbon = (236, 170, 120), (150, 90, 50), (60, 110, 190)
    elif lv <= 5:
        top, bottom, ribbon = (240, 244, 250), (140, 150, 166), (190, 50, 50)
    elif lv <= 8:
        top, bottom, ribbon = (255, 232, 120), (210, 140, 20), (190, 40, 40)
    else:
        top, bottom, ribbon = (240, 170, 255), (130, 50, 190), (230, 170, 40)
    g = Glyph(60)
    g.poly([(30, 40), (40, 40), (34, 96), (22, 84), (14, 94)], ribbon, lw=1.6)
    g.poly([(60, 40), (70, 40), (86, 94), (78, 84), (66, 96)], shade(ribbon, 0.8), lw=1.6)
    g.poly(star_points(50, 44, 40, inner=0.8, n=12), g.grad(top, bottom, 4, 84), shadow=True)
    g.ell((18, 12, 82, 76), g.grad(shade(bottom, 1.05), shade(top, 1.0), 12, 76), line=shade(bottom, 0.6), lw=1.5)
    g.txt((50, 46), "V%d" % lv, 30 if lv < 10 else 26, (255, 255, 255), stroke=2.5, stroke_color=shade(bottom, 0.45))
    return g.done()


AVATARS = [
    # background, uniform, skin, headgear, hair
    ((70, 110, 80), (84, 100, 60), (240, 200, 160), "cap", (60, 40, 30)),
    ((110, 90, 70), (90, 80, 60), (230, 186, 146), "tanker", (40, 30, 20)),
    ((120, 70, 70), (70, 80, 60), (214, 170, 130), "beret", (30, 24, 20)),
    ((80, 90, 130), (80, 96, 70), (250, 214, 184), "female", (120, 70, 40)),
    ((90, 100, 110), (100, 106, 84), (200, 150, 110), "helmet", (30, 24, 20)),
    ((100, 80, 110), (60, 70, 60), (236, 196, 160), "general", (220, 220, 220)),
]


def person(g, bgc, uniform, skin, hat, hair, bg=True):
    if bg:
        g.rect((0, 0, 100, 100), g.grad(shade(bgc, 1.3), shade(bgc, 0.7), 0, 100), r=10, line=None)
        g.ell((10, 6, 90, 86), (255, 255, 255, 30), line=None)
    # Shoulders and collar.
    g.poly([(6, 100), (10, 84), (30, 72), (70, 72), (90, 84), (94, 100)], g.grad(shade(uniform, 1.2), uniform, 72, 100),
           lw=1.5)
    g.poly([(38, 72), (50, 90), (62, 72)], (230, 226, 210), lw=1.2)
    g.poly([(44, 76), (50, 96), (56, 76)], (150, 40, 40) if hat != "female" else (60, 60, 80), line=None)
    for x in (22, 78):
        g.rect((x - 8, 78, x + 8, 84), (220, 180, 70), r=2, lw=1)
    g.rect((43, 60, 57, 76), shade(skin, 0.9), line=None)
    if hat == "female":
        g.ell((24, 20, 76, 74), hair, lw=1.5)
    g.ell((30, 24, 70, 70), g.grad(shade(skin, 1.08), shade(skin, 0.92), 24, 70), lw=1.5)
    for x in (41, 59):
        g.ell((x - 3, 44, x + 3, 50), (40, 30, 30), line=None)
    g.ln([(44, 60), (56, 60)], shade(skin, 0.6), 2)
    if hat == "general":
        g.rect((38, 55, 62, 58), hair, r=1, line=None)
    if hat in ("cap", "general", "female"):
        col = (70, 90, 60) if hat != "general" else (60, 70, 60)
        g.poly([(24, 32), (30, 16), (70, 16), (76, 32)], col, lw=1.5)
        g.rect((26, 30, 74, 36), (30, 30, 30), r=2, lw=1)
        g.poly([(30, 34), (70, 34), (64, 42), (36, 42)], (30, 30, 34), lw=1)
        g.poly(star_points(50, 24, 5), GOLD if hat != "female" else (220, 60, 50), line=None)
        if hat == "general":
            g.ln([(30, 31), (70, 31)], GOLD, 2)
    elif hat == "tanker":
        g.poly([(26, 40)] + [(50 - 26 * math.cos(math.pi * i / 12), 40 - 24 * math.sin(math.pi * i / 12))
                             for i in range(13)] + [(76, 40)], (100, 70, 40), lw=1.5)
        g.ell((30, 28, 48, 40), (120, 170, 200), lw=1.5)
        g.ell((52, 28, 70, 40), (120, 170, 200), lw=1.5)
        g.ln([(24, 40), (24, 58)], (90, 60, 36), 5)
        g.ln([(76, 40), (76, 58)], (90, 60, 36), 5)
    elif hat == "beret":
        g.ell((24, 14, 74, 36), (170, 40, 40), lw=1.5)
        g.ell((56, 20, 66, 28), GOLD, line=None)
    elif hat == "helmet":
        g.poly([(22, 42)] + [(50 - 28 * math.cos(math.pi * i / 12), 42 - 28 * math.sin(math.pi * i / 12))
                             for i in range(13)] + [(78, 42)], g.grad((130, 140, 110), (80, 90, 66), 14, 42), lw=1.5)
        g.rect((20, 40, 80, 45), (70, 78, 58), r=2, lw=1)
        g.ln([(28, 44), (36, 62)], (50, 40, 30), 2)
        g.ln([(72, 44), (64, 62)], (50, 40, 30), 2)


def avatar(i):
    g = Glyph(96)
    bgc, uniform, skin, hat, hair = AVATARS[i]
    person(g, bgc, uniform, skin, hat, hair)
    return g.done()


def assistant():
    """The assistant figure of the middle layer: a staff officer with a question bubble."""
    f = Flat(132, 176)
    g = Glyph(132)
    bgc, uniform, skin, hat, hair = AVATARS[3]
    person(g, bgc, uniform, skin, hat, hair, bg=False)
    body = f.shape(lambda d: d.rounded_rectangle(f.P(6, 150, 126, 176), radius=6 * f.k, fill=255))
    f.img.alpha_composite(g.img, (0, int(40 * f.k)))
    f.put((84, 100, 62), ImageChops.multiply(body, f.shape(lambda d: d.rectangle(f.P(6, 170, 126, 176), fill=255))))
    bubble = f.shape(lambda d: d.rounded_rectangle(f.P(70, 2, 128, 44), radius=12 * f.k, fill=255))
    tail = f.shape(lambda d: d.polygon(f.pts([(82, 40), (94, 40), (80, 56)]), fill=255))
    both = ImageChops.lighter(bubble, tail)
    f.outline(both, 1.5, (40, 40, 40))
    f.put((255, 252, 236), both)
    f.text((99, 23), "?", 30, (200, 60, 40))
    return f.done()


def rank_icon(r):
    """Military rank r (1..20): chevrons, bars, silver stars, gold stars, gold stars in a wreath."""
    tier, count = (r - 1) // 4, (r - 1) % 4 + 1
    g = Glyph(56)
    plate = {0: (70, 90, 60), 1: (60, 76, 100), 2: (70, 60, 90), 3: (110, 40, 40), 4: (140, 30, 30)}[tier]
    g.rect((8, 8, 92, 92), g.grad(shade(plate, 1.35), shade(plate, 0.8), 8, 92), r=18, line=(20, 20, 20), lw=2,
           shadow=True)
    g.rect((14, 14, 86, 86), None if False else (0, 0, 0, 0), r=14, line=(255, 220, 120), lw=1.5)
    if tier == 0:
        for i in range(count):
            y = 30 + i * 14 - (count - 1) * 4
            g.poly([(20, y + 8), (50, y - 8), (80, y + 8), (80, y + 18), (50, y + 2), (20, y + 18)],
                   g.grad((255, 226, 130), (200, 140, 40), y - 8, y + 18), lw=1.5)
    elif tier == 1:
        for i in range(count):
            y = 50 - count * 8 + i * 16
            g.rect((22, y, 78, y + 11), g.grad((250, 250, 255), (150, 160, 176), y, y + 11), r=2, lw=1.5)
    else:
        col = ((250, 250, 255), (150, 160, 176)) if tier == 2 else ((255, 236, 130), (210, 140, 20))
        if tier == 4:
            for side in (-1, 1):
                for j in range(5):
                    a = math.radians(200 + j * 28) if side < 0 else math.radians(340 - j * 28)
                    cx, cy = 50 + 34 * math.cos(a), 56 - 30 * math.sin(a)
                    g.ell((cx - 6, cy - 4, cx + 6, cy + 4), (210, 180, 70), line=(90, 70, 20), lw=1)
        positions = {1: [(50, 50)], 2: [(34, 50), (66, 50)], 3: [(50, 34), (32, 62), (68, 62)],
                     4: [(34, 34), (66, 34), (34, 66), (66, 66)]}[count]
        rs = {1: 26, 2: 18, 3: 16, 4: 15}[count]
        for cx, cy in positions:
            g.poly(star_points(cx, cy, rs), g.grad(col[0], col[1], cy - rs, cy + rs), lw=1.5)
    return g.done()


def notice_panel():
    f = Flat(420, 92)
    rounded_panel(f, 4, 4, 416, 88, 16, (46, 56, 72), (22, 28, 38), BRASS, rim_w=2.5, gloss=0.12)
    return f.done()


def notice_outline():
    f = Flat(428, 100)
    m = f.shape(lambda d: d.rounded_rectangle(f.P(4, 4, 424, 96), radius=18 * f.k, fill=255))
    ring = f.edge(m, 4)
    f.put((255, 220, 90), ring.filter(ImageFilter.GaussianBlur(2 * f.k)))
    f.put((255, 240, 170), f.edge(m, 1.5))
    return f.done()


def prompt_panel():
    f = Flat(440, 150)
    rounded_panel(f, 4, 4, 436, 146, 18, (52, 64, 82), (26, 32, 44), BRASS, rim_w=3, gloss=0.14)
    return f.done()


def text_button(w=140, h=44, top=(92, 200, 96), bottom=(30, 120, 44), rim=(200, 255, 190)):
    f = Flat(w, h)
    rounded_panel(f, 2, 2, w - 2, h - 2, h / 2 - 2, top, bottom, rim, rim_w=2, gloss=0.22)
    return f.done()


def name_plate(w=120, h=30):
    f = Flat(w, h)
    rounded_panel(f, 1, 1, w - 1, h - 1, 8, (20, 24, 32), (10, 12, 18), BRASS, rim_w=1.5, gloss=0, shadow=False)
    return f.done()


def building_icon(picture):
    """A building's upgrade icon: the building on a rounded frame."""
    f = Flat(96, 96)
    rounded_panel(f, 3, 3, 93, 93, 14, (70, 86, 108), (30, 38, 52), BRASS, rim_w=3, gloss=0.12)
    pic = picture.copy()
    pic.thumbnail((80, 80), Image.Resampling.LANCZOS)
    big = pic.resize((pic.width * f.k, pic.height * f.k), Image.Resampling.BICUBIC)
    f.img.alpha_composite(big, (int((96 - pic.width) / 2 * f.k), int((96 - pic.height) / 2 * f.k)))
    return f.done()


def checked(name, size, mark):
    """A glyph with a round mark at its lower right: a green tick or an orange question mark."""
    f = Flat(size, size)
    f.img.alpha_composite(glyph_layer(name, size, f.k))
    cx, cy, r = size * 0.74, size * 0.72, size * 0.22
    m = f.shape(lambda d: d.ellipse(f.P(cx - r, cy - r, cx + r, cy + r), fill=255))
    f.outline(m, 1.2, (20, 20, 20))
    f.put((70, 180, 70) if mark == "tick" else (240, 150, 30), m)
    if mark == "tick":
        ImageDraw.Draw(f.img).line(f.pts([(cx - r * 0.5, cy), (cx - r * 0.1, cy + r * 0.45), (cx + r * 0.55, cy - r * 0.45)]),
                                   fill=(255, 255, 255, 255), width=int(r * 0.3 * f.k), joint="curve")
    else:
        f.text((cx, cy + 1), "?", r * 1.5, (255, 255, 255))
    return f.done()


# ---------------------------------------------------------------------------
# Layouts


def N(type_, name, **kw):
    n = {"type": type_, "name": name}
    for key, value in kw.items():
        n[key] = value
    return n


def image(name, path, pos, anchor=(0.5, 0.5), **kw):
    return N("ImageView", name, image=path, anchor=list(anchor), position=list(pos), **kw)


def text(name, s, pos, size, anchor=(0.5, 0.5), color=(255, 255, 255), **kw):
    return N("Text", name, text=s, fontSize=size, anchor=list(anchor), position=list(pos),
             textColor=list(color) + [255], **kw)


def button(name, normal, pos, pressed=None, anchor=(0.5, 0.5), **kw):
    n = N("Button", name, normal=normal, anchor=list(anchor), position=list(pos), title="", **kw)
    if pressed:
        n["pressed"] = pressed
    else:
        n["pressedAction"] = True
        n["zoomScale"] = 0.08
    return n


def write_layout(rel, comment, root):
    path = os.path.join(RES, "csd", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    doc = {"format": "tank-layout", "version": 1, "comment": comment, "root": root}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    WRITTEN.append("res/csd/" + rel)


def r2(v):
    return [round(v[0], 2), round(v[1], 2)]


UI_TOP = "res/pic/mainmap/ui_top/"
UI_MID = "res/pic/mainmap/ui_middle/"
UI_LEFT = "res/pic/mainmap_left/"
UI_BOTTOM = "res/pic/mainmap/ui_botton/"
# The five resources of the top bar in the order shown: key, icon, bar.
RESOURCES = [("crystal", "icon_crystal", "LoadingBar_1"), ("ferrum", "icon_ferrum", "LoadingBar_3"),
             ("oil", "icon_oil", "LoadingBar_2"), ("lead", "icon_lead", "LoadingBar_4"),
             ("titanium", "icon_titanium", "LoadingBar_5")]


def top_layout():
    kids = [
        image("Image_topbg", UI_TOP + "panel_top.png", (0, 1136), (0, 1)),
        button("Button_2", UI_TOP + "frame_portrait.png", (62, 1074), UI_TOP + "frame_portraitPress.png"),
        image("photo", "pic/startup/login/icon/icon_avatar_1.png", (62, 1074), scale=0.92, children=[
            image("Image_2", "res/pic/player/level/icon_military_rank_1.png", (84, 14), scale=0.62)]),
        image("Image_levelbg", UI_TOP + "plate_level.png", (62, 1021)),
        text("Text_Level", "Lv.1", (62, 1021), 16, color=(255, 236, 170)),
        text("Text_Name", "", (126, 1111), 22, (0, 0.5), color=(255, 236, 170)),
        button("Button_3", UI_TOP + "btn_vip.png", (148, 1064), children=[
            image("Image_4", "res/pic/vip/icon/icon_vip_medal_1.png", (26, 26), scale=0.78)]),
        button("Button_4", UI_TOP + "panel_power.png", (262, 1064), children=[
            image("Image_power", UI_TOP + "icon_power.png", (20, 17)),
            text("Text_comat", "0", (40, 17), 20, (0, 0.5), color=(255, 200, 110))]),
        image("Image_exp", UI_TOP + "icon_exp.png", (354, 1064)),
        image("Image_expbg", UI_TOP + "bar_long_bg.png", (422, 1064)),
        N("LoadingBar", "LoadingBar_11", image=UI_TOP + "bar_exp.png", percent=0, anchor=[0.5, 0.5],
          position=[422, 1064]),
        image("Image_energy", UI_TOP + "icon_energy.png", (492, 1064)),
        image("Image_energybg", UI_TOP + "bar_long_bg.png", (560, 1064)),
        N("LoadingBar", "LoadingBar_12", image=UI_TOP + "bar_energy.png", percent=0, anchor=[0.5, 0.5],
          position=[560, 1064]),
        image("Image_goldbg", UI_TOP + "panel_gold.png", (530, 1110)),
        image("Image_gold", UI_TOP + "icon_gold.png", (466, 1110)),
        text("Text_gold", "0", (486, 1110), 20, (0, 0.5), color=(255, 226, 120)),
        button("Button_5", UI_TOP + "btn_recharge.png", (606, 1110)),
        button("Button_1", UI_TOP + "panel_res.png", (378, 1030), UI_TOP + "panel_resPress.png"),
    ]
    for i, (key, icon, bar_name) in enumerate(RESOURCES):
        cx = 120 + 51.6 + 103.2 * i
        kids += [
            image("Image_" + key, UI_TOP + icon + ".png", (round(cx - 34, 1), 1034)),
            text("Text_" + key, "0", (round(cx - 16, 1), 1036), 17, (0, 0.5)),
            image("Image_bar_" + key, UI_TOP + "bar_res_bg.png", (round(cx + 10, 1), 1017)),
            N("LoadingBar", bar_name, image=UI_TOP + "bar_res.png", percent=0, anchor=[0.5, 0.5],
              position=[round(cx + 10, 1), 1017]),
        ]
    root = N("Node", "PlayerTopUi", size=[640, 1136], children=kids)
    write_layout("PlayerTopUi.json",
                 "The main city's top bar: portrait with rank, name, level, VIP medal, combat power, experience and "
                 "energy, gold with the recharge button, and the five resources with their bars (the strip is the "
                 "warehouse button).", root)


def caption(s, at=(42, 6)):
    return [image("Image_caption", UI_LEFT + "btn/plate_caption.png", at),
            text("Text_caption", s, at, 15, color=(255, 236, 180))]


def middle_layout():
    kids = []
    left = [("Button_L3", "btn/btn_7days.png", "签到"), ("Button_L5", "btn/btn_activity.png", "活动"),
            ("Button_L2", "btn/btn_lottery.png", "抽奖"), ("Button_L1", "btn/btn_buff.png", "增益"),
            ("Buttonjiangli_10", "btn/btn_reward.png", "奖励")]
    for i, (name, pic, cap) in enumerate(left):
        kids.append(button(name, UI_LEFT + pic, (50, 926 - 90 * i), children=caption(cap)))
    for i, (name, pic) in enumerate((("btn_time_reward", "btn_time_reward.png"),
                                     ("btn_first_recharge", "btn_first_recharge.png"),
                                     ("Button_06", "btn_guild_notice.png"))):
        kids.append(button(name, UI_TOP + pic, (148 + 80 * i, 962)))
    kids.append(N("ListView", "ListView_1", direction="horizontal", itemsMargin=6, size=[260, 44],
                  anchor=[0, 0], position=[104, 872]))
    kids.append(image("buff_mode", "pic/mainmap_left/icon/icon_protect.png", (-200, -200), touchEnabled=True))
    kids.append(button("Button_R1", "pic/mainmap_right/btn/btn_up.png", (590, 960),
                       "pic/mainmap_right/btn/btn_upPress.png"))
    slots = ["btn_prop", "btn_research", "btn_build_buy", "btn_production", "btn_build", "btn_build"]
    for i, pic in enumerate(slots):
        kids.append(button("Button_R%d" % (i + 2), UI_MID + pic + ".png", (590, 878 - 82 * i),
                           visible=(i < 5)))
    for i, (name, pic) in enumerate((("Button_07", "btn_occupy"), ("Button_08", "btn_warn"),
                                     ("Button_09", "btn_fire"))):
        kids.append(button(name, UI_MID + pic + ".png", (590, 380 - 82 * i), visible=False))
    kids.append(N("Layout", "panel_women", size=[132, 176], anchor=[0, 0], position=[4, 124],
                  backgroundImage=UI_LEFT + "assistant/assistant.png", touchEnabled=True))
    kids.append(N("Layout", "panel_prompt", size=[440, 150], anchor=[0.5, 0.5], position=[320, 700], visible=False,
                  backgroundImage=UI_MID + "panel_prompt.png", children=[
                      text("text_info", "郊外还有空地，可以建造资源建筑", (220, 104), 22, color=(255, 236, 180)),
                      image("Image_btn01", UI_MID + "btn_grey.png", (115, 42)),
                      text("text_01", "忽略", (115, 42), 22),
                      image("Image_btn02", UI_MID + "btn_green.png", (325, 42)),
                      text("text_02", "前往", (325, 42), 22)]))
    root = N("Node", "PlayerMiddleUi", size=[640, 1136], children=kids)
    write_layout("PlayerMiddleUi.json",
                 "The main city's middle layer: the side buttons on the left (sign-in, activities, lottery, buffs, "
                 "reward centre), the icon row under the top bar, the buff strip and its item template, the shortcut "
                 "column on the right (toggle Button_R1, slots Button_R2..R7), the battle quick buttons Button_07..09 "
                 "below it, the assistant and the free-plot prompt.", root)


BOTTOM_ITEMS = [("Button_2", "btn_campaign", "战役"), ("Button_4", "btn_troops", "部队"),
                ("Button_task", "btn_task", "任务"), ("Button_6", "btn_bag", "背包"), ("Button_5", "btn_store", "商店"),
                ("Button_7", "btn_mail", "邮件"), ("Button_11", "btn_friend", "好友"), ("Button_8", "btn_rank", "排行"),
                ("Button_9", "btn_exchange", "兑换"), ("Button_10", "btn_help", "帮助"),
                ("Button_12", "btn_setting", "设置")]


def bottom_layout():
    items = []
    for name, pic, cap in BOTTOM_ITEMS:
        items.append(N("Button", name, normal=UI_BOTTOM + pic + ".png", pressed=UI_BOTTOM + pic + "Press.png",
                       title="", children=[text("Text_caption", cap, (44, 17), 17, color=(255, 236, 180))]))
    kids = [
        image("Image_bottombg", UI_BOTTOM + "panel_bottom.png", (0, 0), (0, 0)),
        button("Button_1", UI_BOTTOM + "btn_main.png", (64, 62), UI_BOTTOM + "btn_mainPress.png", children=[
            text("Text_1", "基地", (59, 25), 18, color=(255, 236, 180))]),
        N("ListView", "ListView_1", direction="horizontal", itemsMargin=4, size=[508, 94], anchor=[0, 0],
          position=[128, 14], children=items),
    ]
    root = N("Node", "PlayerBottomUi", size=[640, 1136], children=kids)
    write_layout("PlayerBottomUi.json",
                 "The main city's bottom menu: the page switch Button_1 (its word in Text_1) and the menu list; "
                 "settings (Button_12) is the last item.", root)


def base_layout(anchors, tank_pics):
    kids = [image("Image_map", "res/pic/mainmap/map_bg/base_map.png", (0, 0), (0, 0))]
    ba = anchors["bridge"]
    kids.append(image("Bridge1", "res/pic/mainmap/map_bg/bridge.png", BRIDGE1, ba))
    kids.append(image("Bridge3", "res/pic/mainmap/map_bg/bridge.png", BRIDGE3, ba))
    kids.append(N("Node", "Node_2", position=[0, 0]))
    items = []
    buildings = load_table("Building.json")
    for bid, (name, stem, at) in BASE_BUILDINGS.items():
        items.append((at[1], button(name, buildings[str(bid)]["pic"], at, anchor=anchors[stem])))
    items.append((BASEMENT_AT[1], button("icon_basement", buildings["18"]["pic"], BASEMENT_AT,
                                         anchor=anchors["tank_basement"])))
    items.append((STATUE_AT[1], button("Button_arena_top", "res/pic/mainmap/map_building/arena_statue.png", STATUE_AT,
                                       anchor=anchors["arena_statue"], children=[
                                           image("panel_name_bg", "res/pic/mainmap/map_building/plate_name.png",
                                                 (anchors["arena_statue_w"] / 2, -6)),
                                           text("text_name", "", (anchors["arena_statue_w"] / 2, -6), 16,
                                                color=(255, 226, 120))])))
    for uid in range(1, 29):
        at = yard_slot(uid)
        items.append((at[1], button("Button_Tank_%d" % uid, tank_pics[uid], at)))
    for _, node in sorted(items, key=lambda t: -t[0]):
        kids.append(node)
    kids.append(N("Layout", "airborne_click_area", size=[96, 96], anchor=[0.5, 0.5], position=[-500, -500],
                  touchEnabled=True))
    root = N("Layer", "LayerBaseBG", children=[
        N("Layout", "Image_bg", size=[640, 1136], anchor=[0, 0], position=[0, 0], backgroundColor=[58, 74, 52],
          backgroundColorOpacity=255),
        N("ScrollView", "ScrollView_1", direction="both", innerSize=[BASE_W, BASE_H], size=[640, 892],
          anchor=[0, 0], position=[0, 118], bounce=True, inertia=True, children=[
              N("Node", "homeMap_mi", size=[BASE_W, BASE_H], anchor=[0, 0], position=[0, 0], children=kids)])])
    write_layout("LayerBaseBG.json",
                 "The base page of the main city: the scroll view between the top bar and the bottom menu holding "
                 "the base map homeMap_mi (1600 x 1400): the ground with roads, walls and the river, the two bridges, "
                 "the truck layer Node_2, the 13 building buttons, the tank basement, the arena statue and the 28 "
                 "unit buttons in the parade yard, drawn far to near; each building's position is the ground under "
                 "its middle.", root)


def outside_layout(plot_anchor, back_anchor):
    plots = plot_positions()
    kids = [button("Button_1", "res/pic/outskirts/btn_back_base.png", BACK_TO_BASE_AT, anchor=back_anchor)]
    for pid, at in sorted(plots.items(), key=lambda t: -t[1][1]):
        kids.append(button(PLOT_BUTTONS[pid], "res/pic/resources/resource_map/icon_build_ready.png", r2(at),
                           anchor=plot_anchor))
    root = N("Layer", "LayerOutsideBG", children=[
        N("Layout", "Image_bg", size=[640, 1136], anchor=[0, 0], position=[0, 0], backgroundColor=[70, 92, 50],
          backgroundColorOpacity=255),
        N("ScrollView", "ScrollView_1", direction="both", innerSize=[OUT_W, OUT_H], size=[640, 1010], anchor=[0, 0],
          position=[0, 0], bounce=True, inertia=True, children=[
              image("Image_1", "res/pic/outskirts/map_bg/outskirts_map.png", (0, 0), (0, 0), children=kids)])])
    write_layout("LayerOutsideBG.json",
                 "The outskirts page: the scroll view (640 x 1010) holding the outskirts map Image_1 (1186 x 1174) "
                 "with the way back to the base (Button_1) and the 35 plot buttons Button_2..Button_36 in five "
                 "fields; each plot's position is its middle.", root)


def notice_layout():
    root = N("Node", "layer_popout_mission_complete", size=[640, 1136], children=[
        N("Layout", "panel_bg", size=[420, 92], anchor=[0.5, 0.5], position=[320, 880], touchEnabled=True, children=[
            N("Layout", "panel_detail", size=[420, 92], anchor=[0, 0], position=[0, 0],
              backgroundImage="res/pic/mission/notice/panel_notice.png", children=[
                  image("panel_outline", "res/pic/mission/notice/panel_outline.png", (210, 46)),
                  image("icon_task_complete", "res/pic/mission/notice/icon_task_complete.png", (52, 46)),
                  image("icon_task_problem", "res/pic/mission/notice/icon_task_problem.png", (52, 46),
                        visible=False),
                  text("text_title", "主线任务", (96, 66), 17, (0, 0.5), color=(255, 210, 120)),
                  text("text_mission", "", (96, 36), 22, (0, 0.5))])])])
    write_layout("mission/layer_popout_mission_complete.json",
                 "The city's task notice: panel_bg (the tap area) holding panel_detail with the glow panel_outline, "
                 "the two state icons and the task's name text_mission.", root)


def load_table(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f)


def main():
    anchors = {}

    def keep(img, rel, colors=None, key=None):
        if key:
            anchors[key] = list(img.info.get("anchor", (0.5, 0.5)))
            anchors[key + "_w"] = img.width
        save(img, rel, colors)
        return img

    buildings = load_table("Building.json")
    drawn = {
        1: command_center(), 2: tank_factory(), 4: army_group(), 5: science_center(), 6: warehouse(ROOF_RED),
        7: warehouse(ROOF_BLUE), 8: device_workshop(), 9: military_academy(), 10: crystal_factory(),
        11: refit_workshop(), 12: parts_factory(), 13: combat_center(), 18: tank_basement(),
    }
    right = ImageOps.mirror(drawn[2])
    ax, ay = drawn[2].info["anchor"]
    right.info["anchor"] = (round(1 - ax, 4), ay)
    drawn[3] = right
    stems = {bid: stem for bid, (_, stem, _) in BASE_BUILDINGS.items()}
    stems[18] = "tank_basement"
    for bid, img in drawn.items():
        keep(img, buildings[str(bid)]["pic"], 255, key=stems[bid])
    ores = {14: (150, 80, 56), 16: (96, 98, 110)}
    for bid in (14, 15, 16, 17):
        row = buildings[str(bid)]
        for stand, path in ((False, row["pic"]), (True, row["stand"])):
            if bid == 15:
                img = oil_well(stand)
            elif bid == 17:
                img = titanium_mine(stand)
            else:
                img = mine(ores[bid], stand)
            keep(img, path, 255)
            if stand:
                drawn[bid] = img
    icons = {}
    for bid in range(1, 19):
        icons.setdefault(buildings[str(bid)]["icon"], drawn[bid])
    for path, img in icons.items():
        save(building_icon(img), path)
    keep(arena_statue(), "res/pic/mainmap/map_building/arena_statue.png", 255, key="arena_statue")
    save(name_plate(120, 26), "res/pic/mainmap/map_building/plate_name.png")
    keep(bridge(), "res/pic/mainmap/map_bg/bridge.png", 255, key="bridge")
    save(base_background(), "res/pic/mainmap/map_bg/base_map.png", 64)
    save(outskirts_background(), "res/pic/outskirts/map_bg/outskirts_map.png", 64)
    keep(plot_picture("build"), "res/pic/resources/resource_map/icon_build_ready.png", key="plot")
    keep(plot_picture("ore"), "res/pic/resources/resource_map/icon_ore_ready.png")
    keep(back_to_base(), "res/pic/outskirts/btn_back_base.png", key="back")

    tanks = load_table("Tank.json")
    tank_pics = {}
    for tid, row in tanks.items():
        uid = int(tid)
        kind, tier = (uid - 1) % 4 + 1, (uid - 1) // 4 + 1
        save(unit_picture(kind, tier, 72, 58, 1.0), row["pic"])
        save(unit_picture(kind, tier, 120, 100, 1.8), row["icon"])
        tank_pics[uid] = row["pic"]

    # Top bar.
    save(top_panel(), UI_TOP + "panel_top.png")
    save(portrait_frame(), UI_TOP + "frame_portrait.png")
    save(portrait_frame(pressed=True), UI_TOP + "frame_portraitPress.png")
    save(name_plate(72, 24), UI_TOP + "plate_level.png")
    save(strip(52, 52, r=14), UI_TOP + "btn_vip.png")
    save(strip(156, 34), UI_TOP + "panel_power.png")
    save(strip(170, 34), UI_TOP + "panel_gold.png")
    save(strip(516, 40, r=10), UI_TOP + "panel_res.png")
    save(strip(516, 40, top=(40, 46, 60), bottom=(56, 64, 80), r=10), UI_TOP + "panel_resPress.png")
    save(strip(100, 12), UI_TOP + "bar_long_bg.png")
    save(bar(96, 8, (140, 200, 255), (50, 110, 220)), UI_TOP + "bar_exp.png")
    save(bar(96, 8, (255, 230, 110), (230, 150, 30)), UI_TOP + "bar_energy.png")
    save(strip(72, 8), UI_TOP + "bar_res_bg.png")
    save(bar(70, 6, (140, 236, 120), (50, 160, 60)), UI_TOP + "bar_res.png")
    for name, g in (("icon_gold", "coin"), ("icon_crystal", "crystal"), ("icon_ferrum", "iron"), ("icon_oil", "oil"),
                    ("icon_lead", "lead"), ("icon_titanium", "titanium"), ("icon_energy", "energy"),
                    ("icon_power", "power"), ("icon_exp", "exp")):
        save(glyph(g, 30), UI_TOP + name + ".png")
    f = Flat(36, 36)
    round_button(f, 18, 18, 16, (120, 220, 110), (40, 140, 50), (220, 255, 200), rim_w=1.5)
    ImageDraw.Draw(f.img).line(f.P(10, 18, 26, 18), fill=(255, 255, 255, 255), width=4 * f.k)
    ImageDraw.Draw(f.img).line(f.P(18, 10, 18, 26), fill=(255, 255, 255, 255), width=4 * f.k)
    save(f.done(), UI_TOP + "btn_recharge.png")
    for n in range(1, 12):
        save(vip_medal(n), "res/pic/vip/icon/icon_vip_medal_%d.png" % n)
    for i in range(6):
        save(avatar(i), "pic/startup/login/icon/icon_avatar_%d.png" % (i + 1))
    ranks = load_table("Military_rank.json")
    for rid, row in ranks.items():
        save(rank_icon(int(rid)), row["icon"])

    # Middle layer.
    for pic, g in (("btn_7days", "7days"), ("btn_30dayIcon", "30days"), ("btn_activity", "activity"),
                   ("btn_lottery", "wheel"), ("btn_buff", "buff"), ("btn_reward", "gift")):
        save(side_button(g), UI_LEFT + "btn/" + pic + ".png")
    save(name_plate(60, 20), UI_LEFT + "btn/plate_caption.png")
    for pic, g in (("btn_time_reward", "time_reward"), ("btn_first_recharge", "first_recharge"),
                   ("btn_guild_notice", "guild_notice")):
        save(side_button(g, 72), UI_TOP + pic + ".png")
    for pic, g in (("btn_up", "up"), ("btn_down", "down")):
        save(side_button(g, 72), "pic/mainmap_right/btn/" + pic + ".png")
        save(side_button(g, 72, pressed=True), "pic/mainmap_right/btn/" + pic + "Press.png")
    for pic, g in (("btn_prop", "prop"), ("btn_research", "research"), ("btn_build_buy", "build_buy"),
                   ("btn_production", "production"), ("btn_build", "build")):
        save(side_button(g, 76), UI_MID + pic + ".png")
    for pic, g, ring in (("btn_occupy", "occupy", (120, 220, 120)), ("btn_warn", "warn", (255, 110, 80)),
                         ("btn_fire", "fire", (255, 170, 60))):
        save(side_button(g, 76, ring=ring), UI_MID + pic + ".png")
    for pic, g in (("icon_protect", "protect"), ("icon_attack", "attack"), ("icon_resource", "resource_up")):
        save(glyph(g, 40), "pic/mainmap_left/icon/" + pic + ".png")
    save(assistant(), UI_LEFT + "assistant/assistant.png")
    save(prompt_panel(), UI_MID + "panel_prompt.png")
    save(text_button(150, 46), UI_MID + "btn_green.png")
    save(text_button(150, 46, (150, 156, 166), (80, 86, 96), (220, 224, 230)), UI_MID + "btn_grey.png")

    # Bottom menu.
    save(bottom_panel(), UI_BOTTOM + "panel_bottom.png")
    for pic, g in (("btn_main", "base"), ("btn_resource", "resource"), ("btn_world", "world")):
        save(page_button(g), UI_BOTTOM + pic + ".png")
        save(page_button(g, True), UI_BOTTOM + pic + "Press.png")
    glyph_of = {"btn_campaign": "campaign", "btn_troops": "troops", "btn_task": "task", "btn_bag": "bag",
                "btn_store": "store", "btn_mail": "mail", "btn_friend": "friends", "btn_rank": "ranks",
                "btn_exchange": "exchange", "btn_help": "help", "btn_setting": "settings"}
    for pic, g in glyph_of.items():
        save(menu_button(g), UI_BOTTOM + pic + ".png")
        save(menu_button(g, pressed=True), UI_BOTTOM + pic + "Press.png")
    save(menu_button("taskdone", glow=True), UI_BOTTOM + "btn_taskdone.png")
    save(menu_button("taskdone", pressed=True, glow=True), UI_BOTTOM + "btn_taskdonePress.png")

    # Task notice.
    save(notice_panel(), "res/pic/mission/notice/panel_notice.png")
    save(notice_outline(), "res/pic/mission/notice/panel_outline.png")
    save(checked("task", 64, "tick"), "res/pic/mission/notice/icon_task_complete.png")
    save(checked("task", 64, "question"), "res/pic/mission/notice/icon_task_problem.png")

    top_layout()
    middle_layout()
    bottom_layout()
    base_layout(anchors, tank_pics)
    outside_layout(anchors["plot"], anchors["back"])
    notice_layout()
    if "-v" in sys.argv:
        for rel in WRITTEN:
            print(rel)
    print("%d files written under %s" % (len(WRITTEN), BUNDLE))


if __name__ == "__main__":
    main()
