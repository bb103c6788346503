#!/usr/bin/python3
"""Draws the world map's pictures.

  /usr/bin/python3 scripts/make_world_pictures.py [-v] [--sheet FILE]

Pictures (under bundle/res/pic/):

  world/panel/map_world_map.jpg   the ground, 960 x 360, tiling seamlessly in
                                  both directions, with a faint diamond in
                                  every 160 x 120 cell
  world/building/                 player bases (plain and three tiers) and the
                                  five resource points
  world/army/                     the six rebel camps
  world/icon/                     level frames, marks, shield, name plate and
                                  the world task icons
  world/btn/                      the six terrain swatches and the off-map tile
  common/panel/outline_arrange_orange.png   the relocation highlight (only
                                  written when missing)

It also writes two tiny encoder-made JPEGs under tests/fixtures/images/ that
the engine's header parser is tested with.

The map pictures are 150 x 110, drawn in the city's isometric look (the Iso
helpers of make_city_pictures.py) to stand inside a 160 x 120 cell. Nothing
depends on the clock and every random choice is seeded, so every run writes
the same bytes. Needs Pillow (Debian's python3-pil).
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_city_pictures as city  # noqa: E402  (drawing helpers and palette)
from make_city_pictures import (GOLD, HAZARD, Flat, Glyph, Iso, font, mix, rgba, round_button,  # noqa: E402
                                shade, star_points)

ROOT = os.path.normpath(os.path.join(HERE, ".."))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "images")
save = city.save
WRITTEN = city.WRITTEN

TILE_W, TILE_H = 150, 110
CELL_W, CELL_H = 160, 120
MAP_W, MAP_H = 960, 360

BLUE = (52, 104, 196)
REBEL = (150, 30, 28)
CONCRETE = (168, 164, 150)
OLIVE = (104, 116, 72)


# ---------------------------------------------------------------------------
# Map tiles: an Iso canvas of the tile's size, a footprint of FOOT x FOOT
# world units centred across and standing on the bottom of the picture.

FOOT = 62


def tile():
    ox = TILE_W / 2
    oy = TILE_H - 4 - FOOT
    return Iso(TILE_W, TILE_H, ox, oy, k=3)


def ground(iso, color, seed, r=None, rim=None, stones=8):
    """A soft irregular patch of ground under the footprint."""
    rng = random.Random(seed)
    c = FOOT / 2
    r = r or FOOT * 0.56
    pts = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        rr = r * rng.uniform(0.9, 1.04)
        pts.append(iso.p(c + rr * math.cos(a), c + rr * math.sin(a), 0))
    m = Image.new("L", iso.img.size, 0)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    m = m.filter(ImageFilter.GaussianBlur(2 * iso.k))
    shadow = ImageChops.offset(m, 2 * iso.k, 3 * iso.k).point(lambda v: v * 70 // 255)
    iso.img.alpha_composite(Image.composite(Image.new("RGBA", iso.img.size, (20, 26, 14, 255)),
                                            Image.new("RGBA", iso.img.size, (0, 0, 0, 0)), shadow))
    iso.img.alpha_composite(Image.composite(Image.new("RGBA", iso.img.size, rgba(rim or shade(color, 0.8))),
                                            Image.new("RGBA", iso.img.size, (0, 0, 0, 0)), m))
    inner = m.filter(ImageFilter.MinFilter(3 * iso.k + 1 if (3 * iso.k) % 2 == 0 else 3 * iso.k))
    iso.img.alpha_composite(Image.composite(Image.new("RGBA", iso.img.size, rgba(color)),
                                            Image.new("RGBA", iso.img.size, (0, 0, 0, 0)), inner))
    iso.d = ImageDraw.Draw(iso.img)
    for _ in range(stones):
        x, y = rng.uniform(6, FOOT - 6), rng.uniform(6, FOOT - 6)
        iso.ellipse(x, y, 0.2, rng.uniform(0.8, 1.8), shade(color, rng.choice((0.78, 0.86, 1.12))))


def concrete_pad(iso, x0, y0, x1, y1, color=CONCRETE):
    iso.box(x0, y0, x1, y1, 0, 2, color)
    for i in range(int(x0) + 8, int(x1), 10):
        iso.line([(i, y0, 2.1), (i, y1, 2.1)], shade(color, 0.86), 0.5)


def tent(iso, x0, y0, x1, y1, h, color, door=(40, 34, 26)):
    """A ridge tent on the ground, ridge along x; its door faces the lower right."""
    ym = (y0 + y1) / 2
    iso.gable_x(x0, y0, x1, y1, 0, h, color, overhang=0)
    iso.poly([(x1 + 0.1, ym - (y1 - y0) * 0.2, 0), (x1 + 0.1, ym + (y1 - y0) * 0.2, 0),
              (x1 + 0.1, ym, h * 0.62)], door)


def sandbags(iso, x0, y0, x1, y1, color=(178, 160, 112), n=None, hgt=5):
    """A row of sandbags from (x0, y0) to (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    n = n or max(1, int(length / 6))
    for i in range(n):
        t0, t1 = i / n, (i + 0.9) / n
        ax, ay = x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0
        bx, by = x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1
        lx, ly = min(ax, bx) - 1.5, min(ay, by) - 1.5
        iso.box(lx, ly, max(ax, bx) + 1.5, max(ay, by) + 1.5, 0, hgt, shade(color, 0.94 + 0.08 * (i % 2)))


def jeep(iso, x, y, color=OLIVE):
    """A jeep pointing along y (towards the lower left)."""
    for wy in (y + 2, y + 12):
        iso.box(x - 5, wy - 2, x - 3, wy + 2, 0, 3.5, (34, 34, 32))
        iso.box(x + 3, wy - 2, x + 5, wy + 2, 0, 3.5, (34, 34, 32))
    iso.box(x - 4, y, x + 4, y + 14, 2, 6, color)
    iso.box(x - 4, y + 1, x + 4, y + 6, 6, 8, shade(color, 0.9))
    iso.line([(x - 4, y + 7, 6), (x - 4, y + 7, 10), (x + 4, y + 7, 10), (x + 4, y + 7, 6)], (40, 44, 40), 0.8)


def tank(iso, x, y, color=OLIVE, s=0.55):
    city.small_tank(iso, x, y, 0, color, s)


def artillery(iso, x, y, color=(96, 100, 78)):
    """A towed gun aimed up towards the lower left."""
    for wx in (x - 5, x + 4):
        iso.box(wx, y - 2, wx + 1.5, y + 2, 0, 5, (34, 34, 32))
    iso.box(x - 4, y - 3, x + 4, y + 3, 2, 5, color)
    iso.line([(x, y - 3, 3), (x - 2, y - 12, 0.5)], shade(color, 0.7), 1.2)
    iso.line([(x, y - 3, 3), (x + 2, y - 12, 0.5)], shade(color, 0.7), 1.2)
    iso.box(x - 3.5, y + 2, x + 3.5, y + 3, 3, 9, shade(color, 1.1))
    iso.line([(x, y + 2, 6), (x, y + 20, 13)], (40, 42, 36), 2.2)
    iso.line([(x, y + 2, 6), (x, y + 20, 13)], shade(color, 0.9), 1.2)


def banner(iso, x, y, color=REBEL, pole=24, w=10, h=6):
    iso.flag(x, y, 0, pole, color, w, h)


def rebel_banner(iso, x, y, pole=24):
    """The rebels' banner: dark red with a black band."""
    banner(iso, x, y, REBEL, pole, 11, 7)
    top = pole
    iso.poly([(x, y + 3.5, top - 2.5), (x, y + 7, top - 2.2), (x, y + 7, top - 4.4), (x, y + 3.5, top - 4.6)],
             (24, 14, 14))


def watchtower(iso, x, y, h=26, color=(120, 92, 60), roof=(90, 64, 40), s=4):
    """A wooden tower on four legs with a roofed platform."""
    for dx in (-s, s):
        for dy in (-s, s):
            iso.line([(x + dx * 1.3, y + dy * 1.3, 0), (x + dx, y + dy, h)], shade(color, 0.7), 1.2)
    iso.line([(x - s * 1.15, y + s * 1.15, h * 0.45), (x + s * 1.15, y + s * 1.15, h * 0.45)], shade(color, 0.6), 0.7)
    iso.box(x - s - 1, y - s - 1, x + s + 1, y + s + 1, h, h + 4, color)
    for dx in (-s, s):
        for dy in (-s, s):
            iso.line([(x + dx, y + dy, h + 4), (x + dx, y + dy, h + 8)], shade(color, 0.6), 0.8)
    top = h + 12
    e = s + 2.5
    iso.poly([(x - e, y - e, h + 8), (x + e, y - e, h + 8), (x, y, top)], shade(roof, 1.05))
    iso.poly([(x + e, y - e, h + 8), (x + e, y + e, h + 8), (x, y, top)], shade(roof, 0.7), shade(roof, 0.4), 0.5)
    iso.poly([(x - e, y + e, h + 8), (x + e, y + e, h + 8), (x, y, top)], shade(roof, 0.9), shade(roof, 0.4), 0.5)


def stone_tower(iso, x, y, h=30, color=(150, 148, 138), s=5, flag=None):
    """A square concrete tower with battlements."""
    iso.box(x - s, y - s, x + s, y + s, 0, h, color)
    iso.box(x - s - 1.5, y - s - 1.5, x + s + 1.5, y + s + 1.5, h, h + 3, shade(color, 1.05))
    for i in range(3):
        t = -s - 1.5 + i * (2 * s + 3 - 2.2) / 2
        iso.box(x + t, y + s - 0.5, x + t + 2.2, y + s + 1.5, h + 3, h + 6, shade(color, 1.05), line=False)
        iso.box(x + s - 0.5, y + t, x + s + 1.5, y + t + 2.2, h + 3, h + 6, shade(color, 1.05), line=False)
    iso.face_y(y + s + 0.1, x - 1.5, x + 1.5, h * 0.55, h * 0.75, (40, 44, 50))
    iso.face_x(x + s + 0.1, y - 1.5, y + 1.5, h * 0.55, h * 0.75, (40, 44, 50))
    if flag:
        iso.flag(x, y, h + 3, 14, flag, 9, 6)


def wall_ring(iso, x0, y0, x1, y1, h, color, front, gate=None, t=3):
    """The back two walls (front False) or the front two (front True) of a square compound."""
    if not front:
        iso.box(x0, y0, x1, y0 + t, 0, h, color)
        iso.box(x0, y0, x0 + t, y1, 0, h, color)
        return
    if gate:
        g0, g1 = gate
        iso.box(x0, y1 - t, g0, y1, 0, h, color)
        iso.box(g1, y1 - t, x1, y1, 0, h, color)
        iso.box(g0 - 1, y1 - t - 0.5, g0 + 1, y1 + 0.5, 0, h + 3, shade(color, 1.04))
        iso.box(g1 - 1, y1 - t - 0.5, g1 + 1, y1 + 0.5, 0, h + 3, shade(color, 1.04))
    else:
        iso.box(x0, y1 - t, x1, y1, 0, h, color)
    iso.box(x1 - t, y0, x1, y1, 0, h, color)


def barracks(iso, x0, y0, x1, y1, h, color=(140, 136, 110), roof=(84, 98, 70)):
    iso.box(x0, y0, x1, y1, 0, h, color)
    iso.gable_x(x0, y0, x1, y1, h, 5, roof, overhang=1)
    iso.windows_y(y1, x0 + 2, x1 - 2, h * 0.35, h * 0.75, max(1, int((x1 - x0) / 7)), gap=0.5)


def command_house(iso, x0, y0, x1, y1, h, color=(176, 172, 158), flag=BLUE):
    iso.box(x0, y0, x1, y1, 0, h, color, top=(130, 134, 128))
    iso.box(x0 + 2, y0 + 2, x1 - 2, y1 - 2, h, h + 1.2, (116, 120, 116), line=False)
    iso.windows_y(y1, x0 + 2, x1 - 2, h * 0.4, h * 0.78, max(1, int((x1 - x0) / 6)))
    iso.windows_x(x1, y0 + 2, y1 - 2, h * 0.4, h * 0.78, max(1, int((y1 - y0) / 6)))
    iso.face_y(y1 + 0.1, (x0 + x1) / 2 - 2, (x0 + x1) / 2 + 2, 0, h * 0.32, (50, 50, 52))
    iso.line([(x0 + 4, y0 + 4, h), (x0 + 4, y0 + 4, h + 14)], (70, 70, 74), 0.8)
    iso.flag(x1 - 4, y0 + 4, h, 16, flag, 10, 6)


def bunker(iso, x, y, r=7, color=(150, 150, 136)):
    iso.cylinder(x, y, r, 0, 3, shade(color, 0.9))
    iso.dome(x, y, r, 3, color)
    sx, sy = iso.p(x + r * 0.6, y + r * 0.6, 5)
    k = iso.k
    iso.d.rectangle([sx - 3 * k, sy - 1 * k, sx + 3 * k, sy + 0.6 * k], fill=rgba((28, 28, 28)))


def radar(iso, x, y, z, color=(210, 214, 218)):
    iso.cylinder(x, y, 2.2, z, z + 10, (120, 124, 128))
    sx, sy = iso.p(x, y, z + 15)
    k = iso.k
    pts = []
    for i in range(32):
        t = 2 * math.pi * i / 32
        ex, ey = 11 * math.cos(t), 5 * math.sin(t)
        a = math.radians(-28)
        pts.append((sx + (ex * math.cos(a) - ey * math.sin(a)) * k, sy + (ex * math.sin(a) + ey * math.cos(a)) * k))
    iso.d.polygon(pts, fill=rgba(color), outline=rgba(shade(color, 0.45)))
    inner = [(sx + (px - sx) * 0.62 + 1.2 * k, sy + (py - sy) * 0.62 + 0.8 * k) for px, py in pts]
    iso.d.polygon(inner, fill=rgba(shade(color, 0.78)))
    iso.d.line([(sx + 1.2 * k, sy + 0.8 * k), (sx - 4 * k, sy - 6 * k)], fill=rgba((70, 70, 74)), width=k)
    iso.d.ellipse([sx - 5.4 * k, sy - 7.4 * k, sx - 2.6 * k, sy - 4.6 * k], fill=rgba((220, 60, 50)))


def crystal(iso, x, y, h, r, color, lean=0.0):
    """A six-sided crystal prism with a pointed top, leaning across by `lean`."""
    k = iso.k
    sx, sy = iso.p(x, y, 0)
    dx = lean * h * k
    hk, rk = h * k, r * k
    L, M, R = (sx - rk, sy), (sx, sy + rk * 0.5), (sx + rk, sy)
    Lt, Mt, Rt = (sx - rk + dx, sy - hk), (sx + dx, sy - hk + rk * 0.5), (sx + rk + dx, sy - hk)
    T = (sx + dx * 1.25, sy - hk - rk * 1.7)
    edge = rgba(shade(color, 0.4))
    iso.d.polygon([L, M, Mt, Lt], fill=rgba(shade(color, 1.05)), outline=edge)
    iso.d.polygon([M, R, Rt, Mt], fill=rgba(shade(color, 0.72)), outline=edge)
    iso.d.polygon([Lt, Mt, T], fill=rgba(mix(color, (255, 255, 255), 0.55)), outline=edge)
    iso.d.polygon([Mt, Rt, T], fill=rgba(shade(color, 0.92)), outline=edge)
    iso.d.line([(sx - rk * 0.55, sy - hk * 0.15), (sx - rk * 0.55 + dx * 0.8, sy - hk * 0.8)],
               fill=(255, 255, 255, 170), width=k)


def glow(iso, x, y, z, r, color, alpha=110):
    sx, sy = iso.p(x, y, z)
    k = iso.k
    g = Image.new("RGBA", iso.img.size, (0, 0, 0, 0))
    ImageDraw.Draw(g).ellipse([sx - r * k, sy - r * 0.6 * k, sx + r * k, sy + r * 0.6 * k], fill=rgba(color, alpha))
    iso.img.alpha_composite(g.filter(ImageFilter.GaussianBlur(r * 0.5 * k)))
    iso.d = ImageDraw.Draw(iso.img)


def rock_heap(iso, x, y, r, color, seed, n=14):
    """A heap of lumpy boulders, higher in the middle."""
    rng = random.Random(seed)
    k = iso.k
    rocks = []
    for _ in range(n):
        a, d = rng.uniform(0, 2 * math.pi), r * 0.8 * math.sqrt(rng.random())
        size = rng.uniform(0.42, 0.6) * r * (1.1 - 0.45 * d / r)
        rocks.append((x + d * math.cos(a), y + d * math.sin(a), (1 - d / r) * r * 0.55, size))
    for bx, by, bz, size in sorted(rocks, key=lambda t: (t[2], t[0] + t[1])):
        sx, sy = iso.p(bx, by, bz)
        pts = []
        for i in range(7):
            t = 2 * math.pi * i / 7 + rng.uniform(-0.2, 0.2)
            rr = size * rng.uniform(0.8, 1.1) * k
            pts.append((sx + rr * math.cos(t), sy - size * 0.5 * k + rr * 0.75 * math.sin(t)))
        c = shade(color, rng.uniform(0.88, 1.08))
        iso.d.polygon(pts, fill=rgba(shade(c, 0.8)), outline=rgba(shade(c, 0.45)))
        top = [(sx + (px - sx) * 0.7 - size * 0.15 * k, sy - size * 0.5 * k + (py - sy + size * 0.5 * k) * 0.6
                - size * 0.25 * k) for px, py in pts]
        iso.d.polygon(top, fill=rgba(shade(c, 1.12)))


def rails(iso, x0, x1, y, z=0.2):
    iso.line([(x0, y - 2.5, z), (x1, y - 2.5, z)], (80, 70, 60), 0.8)
    iso.line([(x0, y + 2.5, z), (x1, y + 2.5, z)], (80, 70, 60), 0.8)
    for i in range(int(x0), int(x1), 4):
        iso.line([(i, y - 3.5, z), (i, y + 3.5, z)], (110, 86, 60), 0.8)


def mine_cart(iso, x, y, ore):
    for wx in (x - 4, x + 3):
        iso.box(wx, y - 3.5, wx + 1.5, y + 3.5, 0, 2.5, (34, 34, 32))
    iso.box(x - 6, y - 4, x + 6, y + 4, 1.5, 7, (96, 98, 104))
    city.ore_pile(iso, x, y, 7, 5, ore)


def barrel(iso, x, y, color):
    iso.cylinder(x, y, 2.6, 0, 7, color, bands=[(2, 2.8, shade(color, 0.6)), (4.6, 5.4, shade(color, 0.6))])


def derrick(iso, x, y, h=46, color=(70, 72, 78)):
    """An oil derrick: a tapering lattice tower with a crown block."""
    b, t = 7, 1.8
    legs = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    iso.box(x - b - 2, y - b - 2, x + b + 2, y + b + 2, 0, 2, (110, 104, 96))
    for i, (sx_, sy_) in enumerate(legs):
        leg = [(x + sx_ * b, y + sy_ * b, 2), (x + sx_ * t, y + sy_ * t, h)]
        iso.line(leg, shade(color, 1.0 if i < 2 else 0.8), 1.4)
    for lv in range(1, 6):
        z0, z1 = 2 + (h - 2) * (lv - 1) / 6, 2 + (h - 2) * lv / 6
        w0, w1 = b + (t - b) * (lv - 1) / 6, b + (t - b) * lv / 6
        iso.line([(x - w0, y + w0, z0), (x + w1, y + w1, z1)], shade(color, 1.2), 0.6)
        iso.line([(x + w0, y + w0, z0), (x + w1, y - w1, z1)], shade(color, 1.2), 0.6)
        iso.line([(x - w1, y + w1, z1), (x + w1, y + w1, z1), (x + w1, y - w1, z1)], shade(color, 1.1), 0.6)
    iso.box(x - 2.5, y - 2.5, x + 2.5, y + 2.5, h, h + 3, (196, 150, 40))
    iso.line([(x, y, h), (x, y, 6)], (40, 40, 40), 0.5)


def pump_jack(iso, x, y):
    iso.box(x - 8, y - 2, x + 8, y + 2, 0, 2, (90, 94, 100))
    iso.line([(x, y - 2, 2), (x, y, 12)], (60, 60, 64), 1.4)
    iso.line([(x, y + 2, 2), (x, y, 12)], (60, 60, 64), 1.4)
    iso.line([(x + 9, y, 9), (x - 9, y, 15)], (196, 150, 40), 2.2)
    iso.box(x - 11, y - 1.5, x - 8, y + 1.5, 10, 17, (196, 150, 40))
    iso.line([(x - 9.5, y, 10), (x - 9.5, y, 2)], (40, 40, 40), 0.6)


def ingot_stack(iso, x, y, rows, color=(128, 134, 146)):
    """Metal ingots stacked crosswise, each layer one fewer."""
    z = 0
    for lv in range(rows):
        n = rows - lv
        for i in range(n):
            if lv % 2 == 0:
                iso.box(x + i * 5 + lv * 2.5, y, x + i * 5 + 4 + lv * 2.5, y + 11, z, z + 3, color,
                        top=shade(color, 1.12))
            else:
                iso.box(x + lv * 2.5, y + i * 3.2, x + (n - 1) * 5 + 4 + lv * 2.5, y + i * 3.2 + 2.6, z, z + 3,
                        shade(color, 0.96), top=shade(color, 1.1))
        z += 3


def drill_rig(iso, x, y, h=40, color=HAZARD):
    """A rotary drill: a yellow mast on a tracked base with its bit in the ground."""
    iso.box(x - 9, y - 6, x - 5, y + 10, 0, 4, (44, 44, 42))
    iso.box(x + 5, y - 6, x + 9, y + 10, 0, 4, (44, 44, 42))
    iso.box(x - 7, y - 5, x + 7, y + 9, 3, 9, shade(color, 0.95))
    iso.box(x - 6, y - 4, x + 2, y + 4, 9, 17, (80, 84, 88))
    iso.windows_y(y + 4, x - 5, x + 1, 11, 15, 1)
    iso.box(x + 3, y - 2, x + 6, y + 1, 3, h, color)
    for i in range(4, int(h), 6):
        iso.line([(x + 6.1, y - 2, i), (x + 6.1, y + 1, i + 3)], (40, 40, 40), 0.5)
    iso.box(x + 1, y - 3, x + 8, y + 2, h, h + 3, shade(color, 0.9))
    iso.line([(x + 4.5, y + 3, 3), (x + 4.5, y + 3, -3)], (160, 166, 170), 1.6)
    iso.line([(x + 4.5, y + 3, h - 4), (x + 4.5, y + 3, 4)], (150, 154, 160), 0.9)


# ---------------------------------------------------------------------------
# Player bases.


def base_plain():
    iso = tile()
    ground(iso, (150, 126, 90), 10)
    bunker(iso, 26, 24, 9)
    sandbags(iso, 14, 42, 40, 42)
    sandbags(iso, 42, 16, 42, 40)
    iso.flag(20, 18, 8, 18, BLUE, 10, 6)
    return iso.done(crop=False)


def base_tier1():
    """An outpost: two tents, a bunker behind sandbags, a flag."""
    iso = tile()
    ground(iso, (152, 128, 88), 11)
    tent(iso, 8, 8, 26, 20, 11, (112, 120, 80))
    bunker(iso, 44, 16, 8, (146, 144, 128))
    tent(iso, 10, 30, 28, 42, 11, (104, 112, 74))
    iso.box(34, 32, 44, 40, 0, 5, (120, 98, 66))  # supply crates
    iso.box(36, 34, 42, 39, 5, 9, (134, 110, 72))
    sandbags(iso, 6, 54, 54, 54)
    sandbags(iso, 56, 8, 56, 52)
    iso.flag(30, 24, 0, 28, BLUE, 12, 7)
    return iso.done(crop=False)


def base_tier2():
    """A walled compound with a command building and a tank."""
    iso = tile()
    ground(iso, (142, 130, 104), 12)
    concrete_pad(iso, 4, 4, 58, 58)
    wall = (176, 170, 152)
    wall_ring(iso, 4, 4, 58, 58, 8, wall, front=False)
    command_house(iso, 10, 10, 34, 30, 18)
    barracks(iso, 40, 9, 54, 24, 9)
    tank(iso, 22, 44, (92, 108, 70), 0.5)
    iso.box(42, 34, 50, 42, 2, 6, (120, 98, 66))
    iso.cylinder(48, 48, 3.5, 2, 10, (140, 146, 150), bands=[(6, 7, HAZARD)])
    wall_ring(iso, 4, 4, 58, 58, 8, wall, front=True, gate=(24, 38))
    return iso.done(crop=False)


def base_tier3():
    """A fortress: towers at the corners, several buildings, a radar and tanks."""
    iso = tile()
    ground(iso, (132, 126, 110), 13, r=FOOT * 0.62)
    concrete_pad(iso, 0, 0, 62, 62, (160, 158, 148))
    wall = (168, 164, 150)
    wall_ring(iso, 0, 0, 62, 62, 10, wall, front=False, t=3.5)
    stone_tower(iso, 2, 2, 26, wall)
    command_house(iso, 8, 10, 30, 28, 22)
    barracks(iso, 34, 7, 54, 18, 10)
    radar(iso, 44, 26, 2)
    barracks(iso, 8, 34, 22, 50, 9, roof=(74, 90, 110))
    tank(iso, 32, 40, (84, 100, 66), 0.5)
    tank(iso, 44, 42, (84, 100, 66), 0.5)
    wall_ring(iso, 0, 0, 62, 62, 10, wall, front=True, gate=(26, 40), t=3.5)
    stone_tower(iso, 60, 2, 26, wall)
    stone_tower(iso, 2, 60, 26, wall)
    stone_tower(iso, 60, 60, 30, wall, flag=BLUE)
    return iso.done(crop=False)


# ---------------------------------------------------------------------------
# Resource points.


def res_crystal():
    iso = tile()
    ground(iso, (128, 132, 140), 21, stones=10)
    glow(iso, 31, 31, 10, 26, (120, 210, 255), 90)
    blue = (70, 170, 235)
    for x, y, h, r, lean in ((18, 20, 20, 4, -0.15), (30, 16, 34, 6, 0.05), (42, 24, 22, 4.5, 0.2),
                             (20, 36, 16, 4, -0.25), (34, 32, 40, 7, 0.0), (46, 40, 18, 4, 0.25),
                             (28, 46, 14, 3.5, -0.1), (40, 50, 10, 3, 0.15)):
        crystal(iso, x, y, h, r, mix(blue, (150, 230, 255), (x * 7 + y) % 5 / 8), lean)
    return iso.done(crop=False)


def res_copper():
    """Iron ore: a rust-brown heap, a mine cart on rails, a small headframe."""
    iso = tile()
    ore = (156, 80, 48)
    ground(iso, (138, 108, 80), 22)
    city.headframe(iso, 12, 12, 0, 40, (120, 64, 44))
    iso.box(24, 4, 44, 16, 0, 12, (140, 128, 108))
    iso.gable_x(24, 4, 44, 16, 12, 5, (110, 74, 50), overhang=1)
    iso.face_y(16.1, 30, 38, 0, 8, (40, 34, 30))
    rock_heap(iso, 32, 32, 15, ore, 221, 18)
    rails(iso, 2, 58, 50)
    mine_cart(iso, 20, 50, ore)
    rock_heap(iso, 48, 24, 7, shade(ore, 0.9), 222, 6)
    return iso.done(crop=False)


def res_oil():
    iso = tile()
    ground(iso, (120, 108, 86), 23)
    iso.ellipse(44, 48, 0.3, 6, (30, 28, 30))  # a dark oil pool
    derrick(iso, 20, 20, 48)
    iso.cylinder(46, 16, 8, 0, 16, (168, 172, 176), cap=(190, 194, 198), bands=[(10, 12, (190, 60, 40))])
    pump_jack(iso, 24, 44)
    for x, y, c in ((44, 32, (190, 60, 40)), (50, 34, (60, 90, 150)), (47, 38, (190, 60, 40)),
                    (54, 40, (60, 90, 150))):
        barrel(iso, x, y, c)
    return iso.done(crop=False)


def res_iron():
    """Lead: grey ingot stacks by a mine entrance."""
    iso = tile()
    ground(iso, (126, 124, 120), 24)
    iso.box(8, 6, 30, 18, 0, 16, (112, 108, 100), top=(96, 110, 80))
    iso.face_y(18.1, 13, 25, 0, 11, (26, 26, 28))
    iso.box(12, 17, 14, 19, 0, 12, (110, 84, 56))
    iso.box(24, 17, 26, 19, 0, 12, (110, 84, 56))
    iso.box(12, 17, 26, 19, 11, 13, (110, 84, 56))
    ingot_stack(iso, 34, 12, 4)
    ingot_stack(iso, 18, 34, 3, (112, 118, 132))
    ingot_stack(iso, 40, 36, 3)
    rails(iso, 4, 30, 24)
    return iso.done(crop=False)


def res_ore():
    """Titanium: silver-white ore with a drill rig."""
    iso = tile()
    ground(iso, (146, 146, 142), 25)
    white = (184, 194, 210)
    drill_rig(iso, 16, 20, 40)
    rock_heap(iso, 40, 28, 15, white, 251, 16)
    rock_heap(iso, 26, 44, 8, shade(white, 0.94), 252, 8)
    for x, y, z in ((36, 24, 8), (44, 30, 6), (28, 42, 4)):
        sx, sy = iso.p(x, y, z)
        k = iso.k  # a four-pointed glint
        iso.d.polygon([(sx, sy - 4 * k), (sx + k, sy), (sx, sy + 4 * k), (sx - k, sy)], fill=(255, 255, 255, 230))
        iso.d.polygon([(sx - 4 * k, sy), (sx, sy + k), (sx + 4 * k, sy), (sx, sy - k)], fill=(255, 255, 255, 230))
    iso.box(44, 44, 52, 52, 0, 5, (120, 98, 66))
    return iso.done(crop=False)


# ---------------------------------------------------------------------------
# Rebel camps, 1 (a couple of tents and a jeep) to 6 (a fortified camp).


def camp(n):
    """Rebel camp n: 1 two tents and a jeep, 2 and 3 more tents, sandbags, a
    watchtower and a tank, 4 to 6 behind a palisade (6 a concrete wall) with
    guns, more tanks and towers."""
    iso = tile()
    ground(iso, (140, 118, 86), 30 + n, r=FOOT * (0.5 + 0.02 * n))
    tank_c, tent_c = (74, 76, 70), (88, 82, 62)
    if n <= 3:
        tent(iso, 10, 8, 26, 20, 10, tent_c)
        if n >= 2:
            tent(iso, 32, 6, 48, 18, 10, shade(tent_c, 0.92))
        tent(iso, 8, 28, 24, 40, 9, shade(tent_c, 1.06))
        rebel_banner(iso, 28, 24, 24 + n)
        iso.ellipse(46, 28, 0.3, 2.5, (60, 40, 34))  # a fire pit
        if n == 3:
            watchtower(iso, 52, 22, 20, (110, 84, 56), (70, 40, 34))
            tank(iso, 38, 34, tank_c, 0.45)
        else:
            jeep(iso, 38, 34, (92, 86, 70))
        if n >= 2:
            sandbags(iso, 8, 54, 50, 54)
        if n == 3:
            sandbags(iso, 57, 10, 57, 46)
        return iso.done(crop=False)
    wall = (92, 70, 50) if n < 6 else (120, 116, 104)
    hgt = 5 if n < 6 else 7
    wall_ring(iso, 2, 2, 60, 60, hgt, wall, front=False, t=2.5)
    if n >= 5:
        watchtower(iso, 9, 9, 24)
    tent(iso, 18, 6, 34, 16, 10, tent_c)
    tent(iso, 38, 6, 54, 18, 10, shade(tent_c, 0.92))
    if n == 6:
        tent(iso, 8, 20, 26, 36, 14, (130, 44, 36))  # the warlord's tent
    else:
        tent(iso, 8, 22, 22, 34, 9, shade(tent_c, 1.06))
    rebel_banner(iso, 30, 22, 26 + n)
    tank(iso, 32, 32, tank_c, 0.45)
    artillery(iso, 48, 28)
    if n >= 5:
        tank(iso, 18, 42, tank_c, 0.45)
    if n == 6:
        artillery(iso, 44, 42)
    wall_ring(iso, 2, 2, 60, 60, hgt, wall, front=True, gate=(24, 36), t=2.5)
    if n == 6:
        watchtower(iso, 58, 58, 26, (110, 84, 56), (70, 40, 34))
        rebel_banner(iso, 58, 4, 30)
        rebel_banner(iso, 4, 58, 30)
    return iso.done(crop=False)


# ---------------------------------------------------------------------------
# Badges, marks and plates (flat pictures).


def hexagon(cx, cy, r):
    return [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-90, 270, 60)]


def level_frame(top, bottom, rim):
    g = Glyph(40)
    g.poly(hexagon(50, 52, 46), g.grad(top, bottom, 6, 98), line=(24, 20, 16), lw=3, shadow=True)
    g.poly(hexagon(50, 52, 40), g.grad(shade(rim, 1.2), rim, 10, 92), line=None)
    g.poly(hexagon(50, 52, 32), g.grad(shade(bottom, 0.55), shade(bottom, 0.8), 20, 84), line=(20, 16, 12), lw=1.5)
    return g.done()


def own_flag():
    f = Flat(32, 40)
    k = f.k
    d = ImageDraw.Draw(f.img)
    d.ellipse([4 * k, 34 * k, 16 * k, 39 * k], fill=(0, 0, 0, 90))
    d.rectangle([8 * k, 3 * k, 10 * k, 37 * k], fill=(40, 40, 44, 255))
    d.rectangle([8.5 * k, 3 * k, 9.2 * k, 37 * k], fill=(150, 150, 156, 255))
    d.ellipse([7 * k, 1 * k, 11 * k, 5 * k], fill=rgba(GOLD))
    pts = [(10, 5), (20, 3), (30, 6), (27, 12), (30, 19), (20, 17), (10, 20)]
    m = f.shape(lambda dd: dd.polygon(f.pts(pts), fill=255))
    f.outline(m, 1.2, (16, 30, 70))
    f.put(f.gradient((90, 150, 240), (36, 80, 180), 3, 20), m)
    f.put((255, 255, 255), f.shape(lambda dd: dd.polygon(f.pts(star_points(19, 11.5, 4)), fill=255)))
    return f.done()


def protection_shell():
    """A translucent blue dome covering a base: faint fill, bright rim and a gleam."""
    f = Flat(TILE_W, TILE_H)
    k = f.k
    box = (6, 6, TILE_W - 6, TILE_H - 4)
    fill = f.radial((150, 210, 255, 60), (60, 140, 240, 110), TILE_W * 0.42, TILE_H * 0.36, TILE_W * 0.62)
    m = f.shape(lambda d: d.ellipse(f.P(*box), fill=255))
    f.put(fill, m)
    f.put((200, 236, 255, 200), f.edge(m, 2.5))
    f.put((255, 255, 255, 120), f.edge(m, 1))
    gleam = Image.new("L", f.img.size, 0)
    ImageDraw.Draw(gleam).arc(f.P(20, 14, TILE_W - 30, TILE_H - 20), 200, 250, fill=170, width=int(4 * k))
    f.put((255, 255, 255), gleam.filter(ImageFilter.GaussianBlur(1.5 * k)))
    ground_ring = Image.new("L", f.img.size, 0)
    ImageDraw.Draw(ground_ring).ellipse(f.P(10, TILE_H - 40, TILE_W - 10, TILE_H - 6), outline=90, width=int(1.5 * k))
    f.put((180, 230, 255), ground_ring)
    return f.done()


def group_mark():
    g = Glyph(32)
    city.g_shield(g, (120, 220, 120), (30, 120, 50))
    g.poly(star_points(50, 50, 22), (255, 236, 140), line=(90, 70, 20), lw=1.8)
    return g.done()


def name_plate():
    f = Flat(120, 26)
    m = f.shape(lambda d: d.rounded_rectangle(f.P(1, 1, 119, 25), radius=9 * f.k, fill=255))
    f.put((14, 18, 24, 170), m)
    f.put((170, 180, 196, 140), f.edge(m, 1))
    return f.done()


def buff_icon(glyph, top, bottom, rim):
    f = Flat(64, 64)
    round_button(f, 32, 31, 28, top, bottom, rim, rim_w=3)
    layer = city.glyph_layer(glyph, 40)
    f.img.alpha_composite(layer, (12 * f.k, 11 * f.k))
    return f.done()


# ---------------------------------------------------------------------------
# Terrain swatches (100 x 75) and the off-map tile.


def swatch_base():
    f = Flat(100, 75)
    m = f.shape(lambda d: d.rounded_rectangle(f.P(2, 2, 98, 73), radius=8 * f.k, fill=255))
    return f, m


def finish_swatch(f, m, scene):
    body = Image.new("RGBA", f.img.size, (0, 0, 0, 0))
    body.alpha_composite(scene)
    f.shadow(m, 1, 2, 2, 120)
    f.put(body, m)
    shine = f.shape(lambda d: d.rounded_rectangle(f.P(5, 4, 95, 26), radius=6 * f.k, fill=36))
    f.put((255, 255, 255), shine)
    f.put((36, 30, 22), f.edge(m, 2.5))
    f.put((230, 214, 170, 120), f.edge(m, 0.8))
    return f.done()


def terrain(kind):
    rng = random.Random(40 + kind)
    f, m = swatch_base()
    k = f.k
    W, H = f.img.size
    bases = {1: (134, 122, 100), 2: (64, 98, 52), 3: (112, 150, 72), 4: (118, 116, 110), 5: (214, 184, 120),
             6: (72, 92, 64)}
    img = Image.new("RGBA", (W, H), rgba(bases[kind]))
    city.blotches(img, rng, [shade(bases[kind], 0.85), shade(bases[kind], 1.12)], 40, 8 * k, 18 * k, 4 * k)
    d = ImageDraw.Draw(img)
    if kind == 1:  # rocky hills
        for _ in range(3):
            x, y, r = rng.uniform(10, 90) * k, rng.uniform(30, 70) * k, rng.uniform(18, 28) * k
            d.ellipse([x - r, y - r * 0.5, x + r, y + r * 0.5], fill=rgba(shade(bases[1], 0.92)))
            d.ellipse([x - r * 0.8, y - r * 0.48, x + r * 0.2, y], fill=rgba(shade(bases[1], 1.14)))
        for _ in range(14):
            x, y, r = rng.uniform(6, 94) * k, rng.uniform(10, 70) * k, rng.uniform(2, 5) * k
            rock = [(x - r, y + r * 0.4), (x - r * 0.3, y - r * 0.8), (x + r * 0.6, y - r * 0.5), (x + r, y + r * 0.4)]
            d.polygon(rock, fill=rgba((150, 144, 134)), outline=rgba((80, 76, 70)))
    elif kind == 2:  # forest
        trees = sorted([(rng.uniform(4, 96) * k, rng.uniform(14, 78) * k, rng.uniform(7, 10) * k) for _ in range(22)],
                       key=lambda t: t[1])
        for x, y, r in trees:
            city.draw_tree(d, x, y, r, rng, dark=(30, 60, 30), light=(76, 120, 54))
    elif kind == 3:  # plain grassland
        for _ in range(70):
            x, y = rng.uniform(2, 98) * k, rng.uniform(2, 73) * k
            d.line([(x, y), (x + rng.uniform(-1, 1) * k, y - rng.uniform(2, 4) * k)], fill=rgba((146, 184, 90)),
                   width=k)
        for _ in range(8):
            x, y = rng.uniform(6, 94) * k, rng.uniform(8, 70) * k
            d.ellipse([x - k, y - k, x + k, y + k], fill=rgba(rng.choice(((240, 230, 110), (250, 250, 240)))))
    elif kind == 4:  # mountains
        for x, hgt, w in ((30, 52, 34), (70, 60, 36), (50, 40, 28)):
            base = 74 * k
            peak = (x * k, base - hgt * k)
            d.polygon([(peak[0] - w * k, base), peak, (peak[0] + w * k, base)], fill=rgba((104, 100, 96)),
                      outline=rgba((60, 58, 56)))
            d.polygon([(peak[0], base), peak, (peak[0] + w * k, base)], fill=rgba((86, 82, 80)))
            d.polygon([(peak[0] - w * 0.3 * k, peak[1] + hgt * 0.3 * k), peak,
                       (peak[0] + w * 0.3 * k, peak[1] + hgt * 0.3 * k), (peak[0], peak[1] + hgt * 0.22 * k)],
                      fill=rgba((240, 242, 246)))
    elif kind == 5:  # desert dunes
        for i in range(5):
            y = (16 + i * 14) * k
            pts = [(x * k, y + math.sin(x / 14 + i) * 4 * k) for x in range(0, 104, 4)]
            d.line(pts, fill=rgba((236, 210, 150)), width=2 * k)
            d.line([(px, py + 2 * k) for px, py in pts], fill=rgba((180, 148, 92)), width=k)
        d.ellipse([70 * k, 50 * k, 76 * k, 54 * k], fill=rgba((90, 120, 60)))
    else:  # swamp
        for _ in range(6):
            x, y, r = rng.uniform(10, 90) * k, rng.uniform(12, 66) * k, rng.uniform(8, 16) * k
            d.ellipse([x - r, y - r * 0.45, x + r, y + r * 0.45], fill=rgba((52, 82, 84)), outline=rgba((40, 60, 50)))
            d.ellipse([x - r * 0.6, y - r * 0.3, x - r * 0.1, y - r * 0.05], fill=rgba((90, 130, 130)))
        for _ in range(26):
            x, y = rng.uniform(2, 98) * k, rng.uniform(8, 73) * k
            for dx in (-1, 0, 1):
                d.line([(x, y), (x + dx * 2 * k, y - 6 * k)], fill=rgba((120, 130, 60)), width=k)
    return finish_swatch(f, m, img)


def off_map():
    f, m = swatch_base()
    k = f.k
    W, H = f.img.size
    img = Image.new("RGBA", (W, H), (34, 36, 40, 255))
    d = ImageDraw.Draw(img)
    for i in range(-75, 100, 10):
        d.line([(i * k, 75 * k), ((i + 75) * k, 0)], fill=(44, 46, 52, 255), width=3 * k)
    for w, c in ((12, (60, 10, 10)), (8, (220, 50, 40))):
        d.line([(32 * k, 18 * k), (68 * k, 57 * k)], fill=rgba(c), width=w * k)
        d.line([(68 * k, 18 * k), (32 * k, 57 * k)], fill=rgba(c), width=w * k)
    return finish_swatch(f, m, img)


def orange_outline():
    """A glowing orange rhombus that fills a 160 x 120 cell."""
    f = Flat(CELL_W, CELL_H)
    k = f.k
    pts = [(80, 6), (154, 60), (80, 114), (6, 60)]
    line = Image.new("L", f.img.size, 0)
    ImageDraw.Draw(line).line(f.pts(pts + pts[:1]), fill=255, width=int(5 * k), joint="curve")
    f.put((255, 140, 20), line.filter(ImageFilter.GaussianBlur(4 * k)))
    f.put((255, 170, 40), line)
    core = Image.new("L", f.img.size, 0)
    ImageDraw.Draw(core).line(f.pts(pts + pts[:1]), fill=255, width=int(1.6 * k), joint="curve")
    f.put((255, 236, 170), core)
    inner = f.shape(lambda d: d.polygon(f.pts(pts), fill=40))
    f.put((255, 160, 40), inner)
    return f.done()


# ---------------------------------------------------------------------------
# The ground picture, 960 x 360, seamless: every shape is drawn in all nine
# copies of a 3 x 3 tiling and the middle copy is kept, so what leaves one
# edge comes back at the other.


def map_background():
    rng = random.Random(960360)
    W, H = MAP_W, MAP_H
    big = Image.new("RGBA", (W * 3, H * 3), (98, 120, 70, 255))

    def tiled(draw_one):
        layer = Image.new("RGBA", big.size, (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        for i in range(3):
            for j in range(3):
                draw_one(d, i * W, j * H)
        return layer

    def soft(shapes, blur):
        layer = tiled(lambda d, ox, oy: [fn(d, ox, oy) for fn in shapes])
        big.alpha_composite(layer.filter(ImageFilter.GaussianBlur(blur)))

    def ell(x, y, rx, ry, c, a):
        return lambda d, ox, oy: d.ellipse([ox + x - rx, oy + y - ry, ox + x + rx, oy + y + ry], fill=rgba(c, a))

    greens = [(84, 108, 60), (112, 134, 76), (100, 116, 62), (120, 128, 78), (90, 116, 70)]
    soft([ell(rng.uniform(0, W), rng.uniform(0, H), r, r * 0.6, rng.choice(greens), rng.randint(60, 130))
          for r in [rng.uniform(30, 110) for _ in range(160)]], 24)
    # Bare earth: dirt patches and a worn track across.
    dirts = [(140, 118, 82), (126, 104, 72), (150, 132, 96)]
    patches = []
    for _ in range(11):
        x, y, r = rng.uniform(0, W), rng.uniform(0, H), rng.uniform(26, 60)
        c = rng.choice(dirts)
        for _ in range(5):
            patches.append(ell(x + rng.uniform(-r, r), y + rng.uniform(-r, r) * 0.5, r * rng.uniform(0.4, 0.8),
                               r * rng.uniform(0.25, 0.45), c, rng.randint(120, 190)))
    soft(patches, 8)

    def track(d, ox, oy):
        pts = [(ox + x, oy + 200 + 70 * math.sin(2 * math.pi * x / W) + 22 * math.sin(6 * math.pi * x / W))
               for x in range(-20, W + 21, 8)]
        d.line(pts, fill=(146, 124, 88, 120), width=14, joint="curve")

    big.alpha_composite(tiled(track).filter(ImageFilter.GaussianBlur(4)))
    # Small dark bushes and stones for texture.
    marks = []
    for _ in range(180):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        if rng.random() < 0.7:
            marks.append(ell(x, y, rng.uniform(2, 5), rng.uniform(1.5, 3), (58, 80, 44), 200))
        else:
            marks.append(ell(x, y, rng.uniform(1.5, 3), rng.uniform(1, 2), (160, 150, 126), 200))
    soft(marks, 0.8)
    # Faint diamonds: one inscribed in every 160 x 120 cell, lines u +- v = n + 1/2
    # in cell units, which tile the 6 x 3 cells of the picture exactly.
    grid = Image.new("RGBA", big.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(grid)
    bw, bh = big.size
    for n in range(-40, 60):
        c = (n + 0.5)
        # x/160 + y/120 = c  and  x/160 - y/120 = c
        gd.line([(c * CELL_W, 0), (c * CELL_W - bh * CELL_W / CELL_H, bh)], fill=(236, 240, 200, 36), width=2)
        gd.line([(c * CELL_W, 0), (c * CELL_W + bh * CELL_W / CELL_H, bh)], fill=(236, 240, 200, 36), width=2)
    del bw
    big.alpha_composite(grid)
    return big.crop((W, H, 2 * W, 2 * H)).convert("RGB")


def save_jpeg(img, rel):
    path = city.out_path(rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "JPEG", quality=86, optimize=False, progressive=False, subsampling=2)
    WRITTEN.append(rel)


def test_fixtures():
    """Two tiny encoder-made JPEGs for the engine's header parser."""
    os.makedirs(FIXTURES, exist_ok=True)
    img = Image.new("RGB", (5, 3), (90, 120, 70))
    ImageDraw.Draw(img).point([(1, 1), (3, 2)], fill=(200, 40, 40))
    img.save(os.path.join(FIXTURES, "tiny_5x3.jpg"), "JPEG", quality=80, optimize=False, progressive=False)
    img.save(os.path.join(FIXTURES, "tiny_5x3_progressive.jpg"), "JPEG", quality=80, optimize=False,
             progressive=True)


# ---------------------------------------------------------------------------


def contact_sheet(path):
    """Every picture on one sheet, plus a stretch of map with tiles on their cells."""
    items = [(rel, Image.open(city.out_path(rel)).convert("RGBA")) for rel in WRITTEN if rel.endswith(".png")]
    bg = Image.open(city.out_path("res/pic/world/panel/map_world_map.jpg")).convert("RGBA")
    preview = Image.new("RGBA", (MAP_W * 2, MAP_H * 2))
    for i in range(2):
        for j in range(2):
            preview.paste(bg, (i * MAP_W, j * MAP_H))
    place = [("building/icon_player_1", 1, 1), ("building/icon_crystal", 2, 1), ("army/icon_army_3", 3, 1),
             ("building/icon_player_3", 5, 1), ("building/icon_oil", 7, 1), ("army/icon_army_6", 8, 2),
             ("building/icon_player_2", 2, 3), ("building/icon_copper", 4, 3), ("army/icon_army_1", 6, 3),
             ("building/icon_iron", 7, 4), ("building/icon_ore", 1, 4), ("army/icon_army_5", 3, 4),
             ("building/icon_player", 9, 4), ("army/icon_army_4", 10, 1)]
    for name, c, r in sorted(place, key=lambda t: t[2]):
        pic = Image.open(city.out_path("res/pic/world/%s.png" % name)).convert("RGBA")
        x, y = c * CELL_W + (CELL_W - pic.width) // 2, r * CELL_H + (CELL_H - pic.height) - 4
        preview.alpha_composite(pic, (x, y))
        if name.endswith("player_3"):
            preview.alpha_composite(Image.open(city.out_path("res/pic/world/icon/icon_shell.png")), (x, y))
    cols, cell = 8, 170
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (max(preview.width, cols * cell), preview.height + rows * (cell + 18) + 10),
                      (60, 64, 60, 255))
    sheet.alpha_composite(preview, (0, 0))
    d = ImageDraw.Draw(sheet)
    small = font(11)
    for i, (rel, img) in enumerate(items):
        x, y = (i % cols) * cell + 5, preview.height + 10 + (i // cols) * (cell + 18)
        check = Image.new("RGBA", (cell - 10, cell - 10), (98, 120, 70, 255))
        sheet.alpha_composite(check, (x, y))
        im = img.copy()
        im.thumbnail((cell - 10, cell - 10))
        sheet.alpha_composite(im, (x + (cell - 10 - im.width) // 2, y + (cell - 10 - im.height) // 2))
        d.text((x, y + cell - 8), rel.split("/")[-1], font=small, fill=(240, 240, 230, 255))
    sheet.convert("RGB").save(path)


def main():
    W = "res/pic/world/"
    save(base_plain(), W + "building/icon_player.png", 255)
    for tier, fn in ((1, base_tier1), (2, base_tier2), (3, base_tier3)):
        save(fn(), W + "building/icon_player_%d.png" % tier, 255)
    for name, fn in (("crystal", res_crystal), ("copper", res_copper), ("oil", res_oil), ("iron", res_iron),
                     ("ore", res_ore)):
        save(fn(), W + "building/icon_%s.png" % name, 255)
    for n in range(1, 7):
        save(camp(n), W + "army/icon_army_%d.png" % n, 255)

    save(level_frame((250, 110, 90), (170, 30, 30), (120, 24, 24)), W + "icon/icon_level_red.png")
    save(level_frame((140, 230, 120), (40, 130, 50), (30, 96, 40)), W + "icon/icon_level_green.png")
    save(level_frame((210, 140, 250), (110, 50, 170), (80, 36, 130)), W + "icon/icon_level_purple.png")
    save(own_flag(), W + "icon/icon_flag.png")
    save(protection_shell(), W + "icon/icon_shell.png")
    save(group_mark(), W + "icon/icon_basement.png")
    save(name_plate(), W + "icon/panel_name.png")
    buffs = (("crystal", "crystal", (90, 150, 200), (30, 70, 120)), ("copper", "iron", (170, 110, 80), (100, 50, 30)),
             ("oil", "oil", (120, 120, 130), (40, 40, 50)), ("iron", "lead", (130, 140, 156), (60, 66, 80)),
             ("ore", "titanium", (170, 190, 214), (80, 100, 130)), ("exp", "exp", (240, 200, 90), (170, 110, 30)))
    for name, g, top, bottom in buffs:
        save(buff_icon(g, top, bottom, (214, 178, 92)), W + "icon/icon_buff_%s.png" % name)

    for kind in range(1, 7):
        save(terrain(kind), W + "btn/btn_world_ground_%d.png" % kind, 255)
    save(off_map(), W + "btn/btn_cancel.png", 255)

    outline = "res/pic/common/panel/outline_arrange_orange.png"
    if not os.path.exists(city.out_path(outline)):
        save(orange_outline(), outline)

    save_jpeg(map_background(), W + "panel/map_world_map.jpg")
    test_fixtures()

    if "--sheet" in sys.argv:
        contact_sheet(sys.argv[sys.argv.index("--sheet") + 1])
    if "-v" in sys.argv:
        for rel in WRITTEN:
            print(rel)
    print("%d files written under %s" % (len(WRITTEN), city.BUNDLE))


if __name__ == "__main__":
    main()
