#!/usr/bin/python3
"""Draws the battle units and their wrecks and writes their armature files
(docs/armature-format.md) under bundle/res/art/tank/.

  /usr/bin/python3 scripts/make_battle_unit_art.py

What it makes, from the rows of bundle/src/app/data/Tank.json:

  art/tank/<family>/<family>_<n>/   one unit of the family at level n (the
                                    folder and armature of `anim_base`)
  art/tank/<family>/dead/           the family's wreck (`deathwreckage`),
                                    armatures "up_<name>" and "down_<name>"

The families are tank (kind 1), hunter (2, anti-tank gun), destory (3,
self-propelled gun) and rocket (4, rocket launcher).

The units are small 3D models of boxes drawn in the game's 2:1 slope view,
as the factory icons are (their colours come from
scripts/make_city_pictures.py, which draws the icons): the top side's unit
faces down-left towards the enemy, the bottom side's faces up-right, so the
second is the same model turned half round. One armature holds both: the
"up_" animations show the "up_" pictures and hide the "down_" ones, the
"down_" animations the other way round.

Bones of a unit armature:

  up_shadow, down_shadow            the unit's shadow on the ground
  up_tracks_a/_b, down_tracks_a/_b  the tracks; the idle animations swap
                                    the two tread frames
  body                              the hull's suspension: engine shake
    up_hull, down_hull
    turret                          turret, casemate or launcher mount
      up_turret, gun, down_turret   (order by side: the gun is in front of
        up_barrel, down_barrel       the turret facing down, behind it up)
  up_/down_ num, gun, body, smoke_over, smoke_down
                                    markers without a picture: the number
                                    badge, the muzzle tip, the hull's
                                    centre, dust over and under the tracks

Each marker's position is in the armature's space (the markers are top-level
bones); the armature's origin is the middle of the unit's box. The rocket
launcher's six tubes are 8 px apart across the rack, the launch offsets of
the battle, so each rocket leaves its own tube.

Every picture is drawn four times larger and scaled down; nothing is random,
so every run writes the same files. Files of these folders that a run does
not write are removed. Needs Pillow (Debian's python3-pil).
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.normpath(os.path.join(HERE, "..", "bundle"))
ART = os.path.join(BUNDLE, "res", "art")
DATA = os.path.join(BUNDLE, "src", "app", "data")

sys.path.insert(0, HERE)
import make_city_animations as anim  # noqa: E402  (armature file pieces)
import make_city_pictures as city  # noqa: E402  (the factory icons' colours)

bone, key, track, clean = anim.bone, anim.key, anim.track, anim.clean

K = 4  # drawing scale
FPS = 30
WRITTEN = []
VIEW = (1.0, 1.0, 1.0)  # towards the eye: faces whose normal points this way are seen
# Face brightness by the world normal's x, y and z parts (the icons' light).
LIGHT = (city.RIGHT, city.LEFT, city.TOP)

TRACK = (46, 48, 46)
WHEEL = (84, 86, 82)
MARK = (240, 220, 120)
LAMP = (236, 228, 168)
ROCKET = (200, 60, 40)
DARK = (34, 36, 36)

KIND_FAMILY = {1: "tank", 2: "hunter", 3: "destory", 4: "rocket"}
# Width of the unit's box at level 1 and at level 9, in design pixels.
KIND_WIDTH = {1: (132, 168), 2: (122, 156), 3: (124, 158), 4: (128, 164)}
TRACK_COLORS, PART_COLORS = 64, 128  # palette sizes of the pictures
ROCKET_STEP = 8.0  # px across the rack between two tubes (the battle's launch offsets)


def shade(c, f):
    return city.shade(c, f)


def mix(a, b, t):
    return city.mix(a, b, t)


# ---------------------------------------------------------------------------
# Vectors


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, f):
    return (a[0] * f, a[1] * f, a[2] * f)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(v):
    n = math.sqrt(dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def newell(pts):
    nx = ny = nz = 0.0
    for i, p in enumerate(pts):
        q = pts[(i + 1) % len(pts)]
        nx += (p[1] - q[1]) * (p[2] + q[2])
        ny += (p[2] - q[2]) * (p[0] + q[0])
        nz += (p[0] - q[0]) * (p[1] + q[1])
    return (nx, ny, nz)


def centroid(pts):
    n = len(pts)
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


def rot_z(p, deg, c=(0, 0, 0)):
    a = math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(a) - y * math.sin(a), c[1] + x * math.sin(a) + y * math.cos(a), p[2])


def rot_x(p, deg, c=(0, 0, 0)):
    """Turns about the x axis through c: positive lifts +y upwards."""
    a = math.radians(deg)
    y, z = p[1] - c[1], p[2] - c[2]
    return (p[0], c[1] + y * math.cos(a) - z * math.sin(a), c[2] + y * math.sin(a) + z * math.cos(a))


def rot_y(p, deg, c=(0, 0, 0)):
    a = math.radians(deg)
    x, z = p[0] - c[0], p[2] - c[2]
    return (c[0] + x * math.cos(a) + z * math.sin(a), p[1], c[2] - x * math.sin(a) + z * math.cos(a))


# ---------------------------------------------------------------------------
# Model pieces. Model space: x to the vehicle's right, y forward, z up; the
# top side's unit is the model as it is (forward is down-left on the
# screen), the bottom side's is the model turned half round.

FACES = [(0, 2, 6, 4), (1, 3, 7, 5), (0, 1, 5, 4), (2, 3, 7, 6), (0, 1, 3, 2), (4, 5, 7, 6)]


class Solid:
    """A convex body of eight corners (index = ix + 2 iy + 4 iz), with flat
    pictures (decals) on its faces."""

    def __init__(self, corners, color, edge=True):
        self.corners = list(corners)
        self.color = color
        self.edge = edge
        self.decals = []  # (points, colour, edge colour or None)

    def decal(self, pts, color, edge=None):
        self.decals.append((list(pts), color, edge))
        return self

    def mapped(self, fn):
        s = Solid([fn(p) for p in self.corners], self.color, self.edge)
        s.decals = [([fn(p) for p in pts], c, e) for pts, c, e in self.decals]
        return s

    def recolored(self, fn):
        s = Solid(self.corners, fn(self.color), self.edge)
        s.decals = [(pts, fn(c), fn(e) if e else None) for pts, c, e in self.decals]
        return s

    def points(self):
        return self.corners

    def draw(self, d, proj):
        mid = centroid(self.corners)
        edge = shade(self.color, 0.42)
        for f in FACES:
            pts = [self.corners[i] for i in f]
            # Collapsed corners (wedges) leave repeated points.
            uniq = []
            for p in pts:
                if not uniq or max(abs(p[i] - uniq[-1][i]) for i in range(3)) > 1e-9:
                    uniq.append(p)
            if len(uniq) > 1 and max(abs(uniq[0][i] - uniq[-1][i]) for i in range(3)) <= 1e-9:
                uniq.pop()
            if len(uniq) < 3:
                continue
            n = newell(uniq)
            if dot(n, sub(centroid(uniq), mid)) < 0:
                n = mul(n, -1)
            n = unit(n)
            if dot(n, VIEW) <= 1e-3:
                continue
            xy = [proj(p) for p in uniq]
            d.polygon(xy, fill=lit(self.color, n))
            if self.edge:
                d.line(xy + [xy[0]], fill=edge + (255,), width=max(1, int(0.8 * K)), joint="curve")
            for pts, c, e in self.decals:
                if not on_face(pts, uniq, n):
                    continue
                dxy = [proj(p) for p in pts]
                d.polygon(dxy, fill=lit(c, n))
                if e:
                    d.line(dxy + [dxy[0]], fill=tuple(e[:3]) + (255,), width=max(1, int(0.5 * K)), joint="curve")


def on_face(pts, face, n):
    """Whether a decal lies on the face's plane (its points a hair above it)."""
    c = centroid(face)
    for p in pts:
        if abs(dot(sub(p, c), n)) > 0.35:
            return False
    # Within the face's extent along the plane (a coarse box test is enough here).
    lo = [min(q[i] for q in face) - 0.4 for i in range(3)]
    hi = [max(q[i] for q in face) + 0.4 for i in range(3)]
    return all(lo[i] <= p[i] <= hi[i] for p in pts for i in range(3))


def lit(color, n):
    f = n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2]
    f = max(0.42, min(1.25, f))
    return shade(color, f)[:3] + (255,)


class Line:
    """A thin line (antenna, machine-gun barrel) of a width in output px."""

    def __init__(self, a, b, color, width=1.0):
        self.a, self.b, self.color, self.width = a, b, color, width

    def mapped(self, fn):
        return Line(fn(self.a), fn(self.b), self.color, self.width)

    def recolored(self, fn):
        return Line(self.a, self.b, fn(self.color), self.width)

    def points(self):
        return [self.a, self.b]

    def draw(self, d, proj):
        d.line([proj(self.a), proj(self.b)], fill=tuple(self.color[:3]) + (255,), width=max(1, int(self.width * K)))


def box(x0, x1, y0, y1, z0, z1, color, edge=True):
    return Solid([(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)], color, edge)


def frame_solid(origin, u, v, w, u0, u1, v0, v1, w0, w1, color, taper=1.0):
    """A box in a frame of axes u (across), v (along), w (up); `taper`
    shrinks the far end (v1) around the axis, for warheads."""
    corners = []
    for iz in (0, 1):
        for iy in (0, 1):
            for ix in (0, 1):
                uu = (u0, u1)[ix]
                ww = (w0, w1)[iz]
                vv = (v0, v1)[iy]
                if iy == 1 and taper != 1.0:
                    um, wm = (u0 + u1) / 2, (w0 + w1) / 2
                    uu = um + (uu - um) * taper
                    ww = wm + (ww - wm) * taper
                corners.append(add(origin, add(mul(u, uu), add(mul(v, vv), mul(w, ww)))))
    return Solid(corners, color)


def face_x(x, y0, y1, z0, z1):
    return [(x, y0, z0), (x, y1, z0), (x, y1, z1), (x, y0, z1)]


def face_y(y, x0, x1, z0, z1):
    return [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)]


def face_z(z, x0, x1, y0, y1):
    return [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)]


def disc(c, a, b, r, n=14):
    """A round decal of radius r around c, in the plane of the axes a and b."""
    return [add(c, add(mul(a, r * math.cos(2 * math.pi * i / n)), mul(b, r * math.sin(2 * math.pi * i / n))))
            for i in range(n)]


def yaw(model_point, half_turn):
    return (-model_point[0], -model_point[1], model_point[2]) if half_turn else tuple(model_point)


# ---------------------------------------------------------------------------
# The models


class Model:
    """One unit's pieces by part, and the points the armature needs, in model
    space."""

    def __init__(self):
        self.parts = {"tracks_a": [], "tracks_b": [], "hull": [], "turret": [], "barrel": []}
        self.shadow = []    # ground polygon under the unit
        self.ring = None    # turret pivot
        self.trunnion = None  # gun pivot
        self.muzzle = None
        self.recoil = (0, -1, 0)  # the gun's way back
        self.body = None
        self.length = 38
        self.track_x = 14
        self.rockets = None  # rack frame of a rocket launcher: (origin, u, v, w, columns, rows)


def hull_and_tracks(m, n, hull, stripe, kind):
    L = 38 + (2 if n >= 5 else 0) + (2 if n >= 8 else 0)
    m.length = L
    tx = 14.0
    ti = 8.0
    m.track_x = tx
    half = L / 2
    m.shadow = [(-tx - 1.5, -half - 1.5, 0), (tx + 1.5, -half - 1.5, 0), (tx + 1.5, half + 1.5, 0),
                (-tx - 1.5, half + 1.5, 0)]

    for phase, key in ((0.0, "tracks_a"), (1.25, "tracks_b")):
        for side in (-1, 1):
            x0, x1 = (ti, tx) if side > 0 else (-tx, -ti)
            xo = x1 if side > 0 else x0
            out = 0.06 * side
            corners = []
            for z in (0.0, 7.0):
                yy = half - 2.5 if z == 0 else half
                for y in (-yy, yy):
                    for x in (x0, x1):
                        corners.append((x, y, z))
            t = Solid(corners, TRACK)
            # Tread plates on the top run and the bottom run; the two frames
            # are half a plate apart.
            step = 2.5
            y = -half + 0.4 + phase
            while y + 1.2 < half:
                t.decal(face_z(7.04, x0 + 0.4, x1 - 0.4, y, y + 1.2), shade(TRACK, 1.5))
                if abs(y) + 1.2 < half - 2.6:
                    t.decal(face_x(xo + out, y, y + 1.2, 0.3, 1.3), shade(TRACK, 1.6))
                    t.decal(face_x(xo + out, y, y + 1.2, 5.6, 6.6), shade(TRACK, 1.6))
                y += step
            wheels = 6 if n >= 8 else 5
            span = L - 9
            for i in range(wheels):
                wy = -span / 2 + span * i / (wheels - 1)
                c = (xo + out * 1.5, wy, 3.2)
                t.decal(disc(c, (0, 1, 0), (0, 0, 1), 2.15), WHEEL, shade(WHEEL, 0.5))
                t.decal(disc((xo + out * 2.5, wy, 3.2), (0, 1, 0), (0, 0, 1), 0.8), shade(WHEEL, 1.5))
            for ey in (-(half - 1.6), half - 1.6):
                t.decal(disc((xo + out * 1.5, ey, 5.0), (0, 1, 0), (0, 0, 1), 1.5), shade(WHEEL, 0.85),
                        shade(WHEEL, 0.5))
            m.parts[key].append(t)

    # Hull with a sloped glacis and rear plate.
    hw = 11.0
    z0, z1 = 4.0, 12.0
    yb_f, yt_f = half - 1, half - 4.5
    yb_r, yt_r = -(half - 1), -(half - 2.2)
    corners = []
    for z, yr, yf in ((z0, yb_r, yb_f), (z1, yt_r, yt_f)):
        for y in (yr, yf):
            for x in (-hw, hw):
                corners.append((x, y, z))
    h = Solid(corners, hull)
    for side in (-1, 1):
        x = side * (hw + 0.06)
        h.decal(face_x(x, yb_r + 1.2, yb_f - 1.5, 9.3, 10.7), stripe)
        for i in range(min(3, (n + 2) // 3)):
            y0 = -(half - 5) + i * 4.2
            h.decal(face_x(x, y0, y0 + 2.6, 6.6, 8.6), MARK)
    if n >= 2:  # engine deck grille
        for i in range(4 if n < 6 else 6):
            y = yt_r + 1.2 + i * 1.3
            h.decal(face_z(z1 + 0.05, -6.5, 6.5, y, y + 0.55), shade(hull, 0.6))
    m.parts["hull"].append(h)
    if kind != 4:
        # The driver's hatch on the glacis' top.
        m.parts["hull"][-1].decal(face_z(z1 + 0.05, -7.5, -3.5, yt_f - 3.8, yt_f - 0.8), shade(hull, 0.8),
                                  shade(hull, 0.45))
    # Front lamps on the fenders.
    if n >= 2:
        for side in (-1, 1):
            xa, xb = (9.6, 12.2) if side > 0 else (-12.2, -9.6)
            m.parts["hull"].append(box(xa, xb, half - 2.2, half - 0.6, 7.0, 8.4, LAMP))
    if n >= 3:  # exhausts at the back
        for side in (-1, 1):
            xa, xb = (3.5, 6.5) if side > 0 else (-6.5, -3.5)
            m.parts["hull"].append(box(xa, xb, yb_r - 1.4, yb_r + 0.2, 6.2, 8.4, DARK))
    if n >= 4:  # stowage bins on the rear fenders
        for side in (-1, 1):
            xa, xb = (9.0, 13.8) if side > 0 else (-13.8, -9.0)
            m.parts["hull"].append(box(xa, xb, -(half - 2.5), -(half - 8.5), 7.0, 9.6, shade(hull, 0.9)))
    if n >= 5:  # side skirts over the upper run, the ends left open
        for side in (-1, 1):
            xa, xb = (14.2, 14.9) if side > 0 else (-14.9, -14.2)
            sk = box(xa, xb, -(half - 5), half - 6, 4.0, 7.4, shade(hull, 0.96))
            xo = xb if side > 0 else xa
            for i in range(4):
                y = -(half - 5) + (L - 11) * (i + 0.5) / 4
                sk.decal(face_x(xo + 0.06 * side, y - 0.25, y + 0.25, 4.2, 7.2), shade(hull, 0.7))
            m.parts["hull"].append(sk)
    m.body = (0.0, 0.0, 10.0)
    return half


def tank_model(n, hull, stripe):
    m = Model()
    hull_and_tracks(m, n, hull, stripe, 1)
    tw = 7.4 + 0.18 * n
    if n <= 3:
        yr, yf, zt = -9.0, 6.0, 19.0
        t = box(-tw, tw, yr, yf, 12, zt, shade(hull, 1.05))
    elif n <= 6:
        yr, yf, zt = -10.0, 6.5, 19.0
        t = Solid([(-tw - 0.5, yr, 12), (tw + 0.5, yr, 12), (-tw - 0.5, yf, 12), (tw + 0.5, yf, 12),
                   (-tw + 1.4, yr + 0.8, zt), (tw - 1.4, yr + 0.8, zt), (-tw + 1.4, yf - 2.2, zt),
                   (tw - 1.4, yf - 2.2, zt)], shade(hull, 1.05))
    else:
        yr, yf, zt = -12.5, 7.0, 18.6
        t = Solid([(-tw - 1.5, yr, 12), (tw + 1.5, yr, 12), (-tw - 1.5, yf, 12), (tw + 1.5, yf, 12),
                   (-tw, yr + 0.6, zt), (tw, yr + 0.6, zt), (-tw + 0.5, yf - 3.0, zt), (tw - 0.5, yf - 3.0, zt)],
                  shade(hull, 1.05))
    for side in (-1, 1):  # the stripe goes round the turret too
        if n <= 3:
            t.decal(face_x(side * (tw + 0.06), yr + 1, yf - 1, 16.2, 17.2), stripe)
    m.parts["turret"].append(t)
    tur = m.parts["turret"]
    # Commander's cupola and the loader's hatch.
    if n == 1:
        tur.append(box(-3, 3, -5, 1, zt, zt + 2, shade(hull, 0.9)))
    else:
        cx = -tw + 3.6
        cup = box(cx - 2.2, cx + 2.2, yr + 2.2, yr + 6.4, zt, zt + 2.2, shade(hull, 0.92))
        cup.decal(face_z(zt + 2.25, cx - 1.4, cx + 1.4, yr + 3.0, yr + 5.6), shade(hull, 0.7), shade(hull, 0.4))
        tur.append(cup)
        t.decal(face_z(zt + 0.05, 1.0, 4.6, yr + 2.5, yr + 6.0), shade(hull, 0.82), shade(hull, 0.45))
    # Mantlet.
    tur.append(box(-3.2, 3.2, yf - 0.6, yf + 1.8, 13.6, 18.0, shade(hull, 0.9)))
    if n >= 5:  # machine gun over the hatch
        tur.append(box(1.6, 3.8, yr + 3.5, yr + 6.5, zt, zt + 1.4, DARK))
        tur.append(Line((2.7, yr + 6.4, zt + 0.8), (2.7, yr + 11.5, zt + 0.8), DARK, 0.9))
    if n >= 6:  # antenna at the back
        tur.append(Line((tw - 1.8, yr + 1.5, zt), (tw - 1.8, yr + 0.3, zt + 16), DARK, 0.8))
    if n >= 7:  # reactive armour along the turret front
        for i in range(5):
            x = -tw + 0.6 + i * (2 * tw - 1.2) / 5
            if -4 < x + 1.1 and x < 4:
                continue  # the mantlet's place
            tur.append(box(x, x + 2.2, yf - 1.2, yf + 0.9, 13.0, 16.2, shade(hull, 0.85)))
    if n >= 8:  # smoke dischargers on the turret sides
        for side in (-1, 1):
            xa, xb = (tw + 0.2, tw + 2.0) if side > 0 else (-tw - 2.0, -tw - 0.2)
            tur.append(box(xa, xb, yf - 5.0, yf - 2.6, 15.6, 17.4, shade(hull, 0.75)))
    if n >= 9:  # second antenna and a sight box
        tur.append(Line((-tw + 1.8, yr + 1.5, zt), (-tw + 1.8, yr + 0.5, zt + 13), DARK, 0.8))
        tur.append(box(-tw + 5.6, -tw + 8.4, yf - 6.5, yf - 3.8, zt, zt + 2.0, shade(hull, 0.8)))
    m.ring = (0.0, (yr + yf) / 2, 15.5)
    # Gun.
    zc = 15.8
    bh = 1.2 + 0.04 * n
    yb = yf + 1.0
    lb = 31 + 0.3 * n + (2 if n >= 4 else 0) + (3 if n >= 7 else 0)
    b = m.parts["barrel"]
    b.append(box(-bh, bh, yb, lb, zc - bh, zc + bh, shade(hull, 0.8)))
    if n >= 5:  # fume extractor
        yfx = yb + (lb - yb) * 0.5
        b.append(box(-bh - 0.5, bh + 0.5, yfx - 2.0, yfx + 2.0, zc - bh - 0.45, zc + bh + 0.45, shade(hull, 0.72)))
    if n >= 3:  # muzzle brake
        b.append(box(-bh - 0.8, bh + 0.8, lb - 3.6, lb, zc - bh - 0.5, zc + bh + 0.5, shade(hull, 0.6)))
    else:
        b.append(box(-bh - 0.6, bh + 0.6, lb - 2.8, lb, zc - bh - 0.4, zc + bh + 0.4, shade(hull, 0.6)))
    m.trunnion = (0.0, yf, zc)
    m.muzzle = (0.0, lb, zc)
    return m


def hunter_model(n, hull, stripe):
    m = Model()
    hull_and_tracks(m, n, hull, stripe, 2)
    top = 19.5 + (1.0 if n >= 7 else 0)
    inset = 1.0 if n <= 3 else 2.0
    yr, yf, yft = -14.0, 15.0, 8.0
    c = Solid([(-10.5, yr, 12), (10.5, yr, 12), (-10.5, yf, 12), (10.5, yf, 12),
               (-10.5 + inset, yr + 1, top), (10.5 - inset, yr + 1, top), (-10.5 + inset, yft, top),
               (10.5 - inset, yft, top)], shade(hull, 1.04))
    tur = m.parts["turret"]
    tur.append(c)
    c.decal(face_z(top + 0.05, -6.5, -2.5, yr + 3, yr + 7), shade(hull, 0.8), shade(hull, 0.45))
    if n >= 3:  # periscopes
        for x in (-5.5, -2.0):
            tur.append(box(x, x + 1.8, yft - 2.6, yft - 1.2, top, top + 1.0, DARK))
    if n >= 5:
        tur.append(box(2.0, 4.2, yr + 3.5, yr + 6.5, top, top + 1.4, DARK))
        tur.append(Line((3.1, yr + 6.4, top + 0.8), (3.1, yr + 11.0, top + 0.8), DARK, 0.9))
    if n >= 6:
        tur.append(Line((8.0 - inset, yr + 1.6, top), (8.0 - inset, yr + 0.4, top + 15), DARK, 0.8))
    if n >= 7:  # side armour plates
        for side in (-1, 1):
            xa, xb = (10.5, 11.4) if side > 0 else (-11.4, -10.5)
            p = box(xa, xb, yr + 2, yft - 1, 13, 18, shade(hull, 0.95))
            p.decal(face_x((xb if side > 0 else xa) + 0.06 * side, yr + 3, yft - 2, 15.2, 16.0), stripe)
            tur.append(p)
    if n >= 8:  # spare track links on the front plate
        for i in range(3):
            x = -8.5 + i * 2.4
            tur.append(Solid([(x, 13.6, 13.3), (x + 2.0, 13.6, 13.3), (x, 14.6, 13.3), (x + 2.0, 14.6, 13.3),
                              (x, 11.6, 15.4), (x + 2.0, 11.6, 15.4), (x, 12.6, 15.4), (x + 2.0, 12.6, 15.4)],
                             TRACK))
    zc = 16.4
    bh = 1.3 + 0.04 * n
    # The ball mount on the sloped front plate.
    tur.append(box(-2.6, 2.6, 9.2, 11.6, zc - 1.9, zc + 1.9, shade(hull, 0.9)))
    lb = 38 + 0.4 * n + (2 if n >= 7 else 0)
    b = m.parts["barrel"]
    b.append(box(-bh, bh, 11.0, lb, zc - bh, zc + bh, shade(hull, 0.8)))
    b.append(box(-bh - 0.9, bh + 0.9, lb - 3.8, lb, zc - bh - 0.5, zc + bh + 0.5, shade(hull, 0.6)))
    if n >= 5:
        b.append(box(-bh - 0.7, bh + 0.7, lb - 6.6, lb - 5.0, zc - bh - 0.4, zc + bh + 0.4, shade(hull, 0.6)))
    m.ring = (0.0, 0.0, 15.5)
    m.trunnion = (0.0, 10.6, zc)
    m.muzzle = (0.0, lb, zc)
    return m


def destory_model(n, hull, stripe):
    m = Model()
    hull_and_tracks(m, n, hull, stripe, 3)
    yr, yf = -18.0, 4.0
    top = 27.0 + (1.0 if n >= 7 else 0)
    w = 11.0
    tur = m.parts["turret"]
    if n <= 3:
        c = box(-w, w, yr, yf, 12, top, shade(hull, 1.04))
    else:
        c = Solid([(-w, yr, 12), (w, yr, 12), (-w, yf, 12), (w, yf, 12), (-w + 1, yr + 1, top),
                   (w - 1, yr + 1, top), (-w + 1, yf - 2.5, top), (w - 1, yf - 2.5, top)], shade(hull, 1.04))
    for side in (-1, 1):
        c.decal(face_x(side * (w + 0.06), yr + 1, yf - 1, 14.0, 15.2), stripe)
    c.decal(face_z(top + 0.05, -7.0, -2.0, yr + 3, yr + 8), shade(hull, 0.8), shade(hull, 0.45))
    # The gun port.
    port = Solid([(-5.5, yf, 17.5), (5.5, yf, 17.5), (-5.5, yf + 0.3, 17.5), (5.5, yf + 0.3, 17.5),
                  (-5.5, yf - (1.2 if n > 3 else 0), 25.0), (5.5, yf - (1.2 if n > 3 else 0), 25.0),
                  (-5.5, yf - (1.2 if n > 3 else 0) + 0.3, 25.0), (5.5, yf - (1.2 if n > 3 else 0) + 0.3, 25.0)],
                 DARK)
    tur.append(c)
    tur.append(port)
    if n >= 3:  # roof hatch on the right
        tur.append(box(3.0, 7.0, yr + 3, yr + 7, top, top + 1.2, shade(hull, 0.9)))
    if n >= 5:
        tur.append(box(-8.5, -6.3, yf - 6.5, yf - 4.0, top, top + 1.4, DARK))
        tur.append(Line((-7.4, yf - 4.1, top + 0.8), (-7.4, yf + 0.6, top + 0.8), DARK, 0.9))
    if n >= 6:
        tur.append(Line((w - 2.5, yr + 1.5, top), (w - 2.5, yr + 0.5, top + 14), DARK, 0.8))
    if n >= 7:  # side armour
        for side in (-1, 1):
            xa, xb = (w, w + 0.9) if side > 0 else (-w - 0.9, -w)
            tur.append(box(xa, xb, yr + 2, yf - 2, 16, 24, shade(hull, 0.95)))
    if n >= 8:  # roof vents
        for i in range(3):
            tur.append(box(-2.0 + i * 2.6, 0.0 + i * 2.6, yr + 2.5, yr + 5.0, top, top + 0.9, shade(hull, 0.7)))
    # The gun, raised towards the front.
    ang = math.radians(37)
    v = (0.0, math.cos(ang), math.sin(ang))
    wv = (0.0, -math.sin(ang), math.cos(ang))
    root = (0.0, yf - 1.0, 21.0)
    bh = 1.8 + 0.04 * n
    lb = 23 + 0.5 * n + (3 if n >= 7 else 0)
    b = m.parts["barrel"]
    b.append(frame_solid(root, (1, 0, 0), v, wv, -bh, bh, 0, lb, -bh, bh, shade(hull, 0.82)))
    if n >= 3:
        b.append(frame_solid(root, (1, 0, 0), v, wv, -bh - 0.8, bh + 0.8, lb - 3.6, lb, -bh - 0.6, bh + 0.6,
                             shade(hull, 0.6)))
    if n >= 6:  # recuperator over the barrel root
        b.append(frame_solid(root, (1, 0, 0), v, wv, -1.2, 1.2, 1.0, 8.0, bh, bh + 1.4, shade(hull, 0.7)))
    m.ring = (0.0, (yr + yf) / 2, 19.5)
    m.trunnion = root
    m.muzzle = add(root, mul(v, lb))
    m.recoil = mul(v, -1)
    return m


def rocket_model(n, hull, stripe, s_guess):
    m = Model()
    half = hull_and_tracks(m, n, hull, stripe, 4)
    tur = m.parts["turret"]
    # The elevation mount at the back (as the icon has it) and the turntable.
    tur.append(box(-4, 4, -(half - 1.5), -(half - 9.5), 12, 15, shade(hull, 0.8)))
    tur.append(box(-6.5, 6.5, -9, 3, 12, 14.2, shade(hull, 0.9)))
    if n >= 4:  # lifting arms
        for side in (-1, 1):
            xa, xb = (5.0, 6.4) if side > 0 else (-6.4, -5.0)
            tur.append(box(xa, xb, -6.5, -1.5, 14.2, 17.5, shade(hull, 0.7)))
    sp = ROCKET_STEP / s_guess  # model units between two tubes
    r = 0.42 * sp
    rows = 2
    pw = 1.5 * sp + 1.2
    tp = rows * sp + 1.0
    ang = math.radians(26.6 + (2 if n >= 7 else 0))
    v = (0.0, math.cos(ang), math.sin(ang))
    wv = (0.0, -math.sin(ang), math.cos(ang))
    lp = 25.0 + 0.3 * n + (2 if n >= 8 else 0)
    origin = (0.0, -16.0, 14.6)
    pod_color = shade(hull, 0.95)
    pod = frame_solid(origin, (1, 0, 0), v, wv, -pw, pw, 0, lp, 0, tp, pod_color)
    cols = (-sp, 0.0, sp)
    ws = [tp / 2 - sp / 2, tp / 2 + sp / 2]
    for wq in ws:
        for uq in cols:
            front = add(origin, add(mul((1, 0, 0), uq), add(mul(v, lp + 0.06), mul(wv, wq))))
            back = add(origin, add(mul((1, 0, 0), uq), add(mul(v, -0.06), mul(wv, wq))))
            pod.decal(disc(front, (1, 0, 0), wv, r), (40, 30, 28))
            pod.decal(disc(back, (1, 0, 0), wv, r), (40, 34, 30), (120, 110, 96))
            pod.decal(disc(back, (1, 0, 0), wv, r * 0.45), (232, 150, 60))
    for uq in cols:  # the tubes' ridges on the rack's top
        a = add(origin, add(mul((1, 0, 0), uq - 0.35), mul(wv, tp + 0.06)))
        pod.decal([a, add(a, mul(v, lp)), add(add(a, mul(v, lp)), (0.7, 0, 0)), add(a, (0.7, 0, 0))],
                  shade(pod_color, 0.7))
    pod.decal([add(origin, add(mul((1, 0, 0), sgn * (pw + 0.06)), add(mul(v, vv), mul(wv, ww))))
               for sgn, vv, ww in ((1, 1.5, tp * 0.35), (1, lp - 1.5, tp * 0.35), (1, lp - 1.5, tp * 0.62),
                                   (1, 1.5, tp * 0.62))], stripe)
    pod.decal([add(origin, add(mul((1, 0, 0), -(pw + 0.06)), add(mul(v, vv), mul(wv, ww))))
               for vv, ww in ((1.5, tp * 0.35), (lp - 1.5, tp * 0.35), (lp - 1.5, tp * 0.62), (1.5, tp * 0.62))],
              stripe)
    g = m.parts["barrel"]
    g.append(pod)
    # The six warheads stand out of the rack's front.
    tip = 2.4 + 0.1 * n
    for wq in ws:
        for uq in cols:
            g.append(frame_solid(origin, (1, 0, 0), v, wv, uq - r * 0.85, uq + r * 0.85, lp, lp + tip,
                                 wq - r * 0.85, wq + r * 0.85, ROCKET, taper=0.35))
    if n >= 5:  # armoured covers along the rack's sides
        for sgn in (-1, 1):
            ua, ub = (pw, pw + 0.8) if sgn > 0 else (-pw - 0.8, -pw)
            g.append(frame_solid(origin, (1, 0, 0), v, wv, ua, ub, 2.0, lp - 2.0, 0.5, tp - 0.5, shade(hull, 0.8)))
    m.ring = (0.0, -4.0, 13.3)
    m.trunnion = origin
    m.muzzle = add(origin, add(mul(v, lp), mul(wv, tp / 2)))
    m.recoil = mul(v, -1)
    m.rockets = (origin, v, wv, cols, ws, lp)
    return m


def build_model(kind, n, s_guess=2.0, palette=None):
    hull = palette or city.TIER_COLORS[n]
    stripe = city.TIER_STRIPE[n]
    if kind == 1:
        return tank_model(n, hull, stripe)
    if kind == 2:
        return hunter_model(n, hull, stripe)
    if kind == 3:
        return destory_model(n, hull, stripe)
    return rocket_model(n, hull, stripe, s_guess)


# ---------------------------------------------------------------------------
# Drawing: painter's order and pictures


def bounds(item):
    pts = item.points()
    return ([min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)])


def screen(p, s):
    return ((p[0] - p[1]) * s, ((p[0] + p[1]) / 2 - p[2]) * s)


def painter(items, s):
    """Back to front: a piece separated from another along an axis is behind
    it on the lower side; otherwise the one nearer the eye comes later."""
    n = len(items)
    info = []
    for it in items:
        lo, hi = bounds(it)
        sp = [screen(p, s) for p in it.points()]
        info.append((lo, hi, min(q[0] for q in sp), max(q[0] for q in sp), min(q[1] for q in sp),
                     max(q[1] for q in sp), dot(centroid(it.points()), VIEW)))
    after = [set() for _ in range(n)]  # after[j]: pieces drawn before j
    eps = 1e-6
    for i in range(n):
        for j in range(i + 1, n):
            a, b = info[i], info[j]
            if a[3] <= b[2] or b[3] <= a[2] or a[5] <= b[4] or b[5] <= a[4]:
                continue  # apart on the screen
            ab = any(a[1][k] <= b[0][k] + eps for k in range(3))
            ba = any(b[1][k] <= a[0][k] + eps for k in range(3))
            if ab and not ba:
                after[j].add(i)
            elif ba and not ab:
                after[i].add(j)
            elif a[6] <= b[6]:
                after[j].add(i)
            else:
                after[i].add(j)
    done, order = set(), []
    while len(order) < n:
        ready = [i for i in range(n) if i not in done and after[i] <= done]
        if not ready:  # a cycle: the nearest-behind first
            ready = [i for i in range(n) if i not in done]
        i = min(ready, key=lambda q: (info[q][6], q))
        done.add(i)
        order.append(items[i])
    return order


class Picture:
    def __init__(self, img, x0, y0):
        self.img = img
        self.x0, self.y0 = x0, y0  # screen position of the picture's top left corner
        self.name = None

    @property
    def size(self):
        return self.img.size

    def centre(self):
        """Screen position of the picture's middle (the bone's pivot)."""
        return (self.x0 + self.img.size[0] / 2, self.y0 + self.img.size[1] / 2)


def geometry_bounds(layers, s, extra=()):
    xs, ys = [], []
    for p in [p for layer in layers for it in layer for p in it.points()] + list(extra):
        x, y = screen(p, s)
        xs.append(x)
        ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


def render(layers, s, shadow=None, pad=3):
    """Draws layers of pieces (each layer in painter's order, the layers in
    turn) into one picture; `shadow` is a ground polygon drawn blurred
    beneath."""
    x0, y0, x1, y1 = geometry_bounds(layers, s, shadow or ())
    if shadow:  # room for the blur
        x0, y0, x1, y1 = x0 - 4, y0 - 4, x1 + 9, y1 + 8
    X0, Y0 = math.floor(x0) - pad, math.floor(y0) - pad
    W, H = math.ceil(x1) + pad - X0, math.ceil(y1) + pad - Y0
    img = Image.new("RGBA", (W * K, H * K), (0, 0, 0, 0))

    def proj(p):
        x, y = screen(p, s)
        return ((x - X0) * K, (y - Y0) * K)

    if shadow:
        m = Image.new("L", img.size, 0)
        ImageDraw.Draw(m).polygon([(x + 2.5 * K, y + 2.0 * K) for x, y in (proj(p) for p in shadow)], fill=120)
        m = m.filter(ImageFilter.GaussianBlur(2.2 * K))
        img = Image.composite(Image.new("RGBA", img.size, (0, 0, 0, 255)), img, m)
    d = ImageDraw.Draw(img)
    for layer in layers:
        for it in painter(layer, s):
            it.draw(d, proj)
    return Picture(img.resize((W, H), Image.Resampling.LANCZOS), X0, Y0)


# ---------------------------------------------------------------------------
# Files


def save(pic, folder, name, colors=None):
    """Writes a picture; `colors` puts it on a palette (not for soft shadows,
    whose faint edge would band)."""
    path = os.path.join(ART, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = pic.img
    if colors:
        img = img.quantize(colors=colors, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    img.save(path, "PNG", optimize=True)
    WRITTEN.append(os.path.join(folder, name))
    pic.name = name
    return pic


EXPANDED = ("armatures", "bones", "animations", "tracks")


def dumps(x, depth=0):
    """JSON with one bone, track or animation header a line."""
    pad = " " * depth
    if isinstance(x, dict) and any(k in EXPANDED for k in x):
        items = [f'{pad} {json.dumps(k)}: ' + (dumps_list(v, depth + 1) if k in EXPANDED else inline(v))
                 for k, v in x.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return inline(x)


def dumps_list(v, depth):
    pad = " " * depth
    if not v:
        return "[]"
    return "[\n" + ",\n".join(pad + " " + dumps(e, depth + 1) for e in v) + "\n" + pad + "]"


def inline(x):
    return json.dumps(x, ensure_ascii=False, separators=(", ", ": "))


def write_armatures(folder, armatures):
    data = {"format": "tank-armature", "version": 1, "comment": "Drawn by scripts/make_battle_unit_art.py.",
            "armatures": clean(armatures)}
    path = os.path.join(ART, folder, "skeleton.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")
    WRITTEN.append(os.path.join(folder, "skeleton.json"))


def remove_stale(folders):
    written = set(os.path.normpath(w) for w in WRITTEN)
    for folder in folders:
        full = os.path.join(ART, folder)
        if not os.path.isdir(full):
            continue
        for name in sorted(os.listdir(full)):
            rel = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(os.path.join(full, name)) and rel not in written:
                os.remove(os.path.join(full, name))
                print(f"removed stale {rel}")


# ---------------------------------------------------------------------------
# Units


class View:
    """One side's drawing of a model: its pictures and points in design
    coordinates (y up) around the unit's middle."""

    def __init__(self, model, s, half_turn):
        self.model, self.s, self.half = model, s, half_turn
        m = model
        w = lambda items: [it.mapped(lambda p: yaw(p, half_turn)) for it in items]  # noqa: E731
        self.items = {k: w(v) for k, v in m.parts.items()}
        shadow = [yaw(p, half_turn) for p in m.shadow]
        x0, y0, x1, y1 = geometry_bounds([self.items[k] for k in ("tracks_a", "hull", "turret", "barrel")], s)
        self.cx, self.cy = round((x0 + x1) / 2), round((y0 + y1) / 2)
        self.w, self.h = x1 - x0, y1 - y0
        self.top = y0
        self.shadow = shadow

    def design(self, model_point):
        x, y = screen(yaw(model_point, self.half), self.s)
        return (x - self.cx, -(y - self.cy))

    def direction(self, model_dir):
        x, y = screen(yaw(model_dir, self.half), 1.0)
        n = math.hypot(x, y)
        return (x / n, -y / n)

    def at(self, pic):
        c = pic.centre()
        return (c[0] - self.cx, -(c[1] - self.cy))


def rest_pose(view, pics, prefix):
    """Positions at rest of the groups and pictures of one side."""
    ring = view.design(view.model.ring)
    trunnion = view.design(view.model.trunnion)
    return {
        "turret": ring,
        prefix + "shadow": view.at(pics["shadow"]),
        "gun": (trunnion[0] - ring[0], trunnion[1] - ring[1]),
        prefix + "tracks_a": view.at(pics["tracks_a"]),
        prefix + "tracks_b": view.at(pics["tracks_b"]),
        prefix + "hull": view.at(pics["hull"]),
        prefix + "turret": tuple(a - b for a, b in zip(view.at(pics["turret"]), ring)),
        prefix + "barrel": tuple(a - b for a, b in zip(view.at(pics["barrel"]), trunnion)),
    }


def unit_scale(kind, n):
    lo, hi = KIND_WIDTH[kind]
    target = lo + (hi - lo) * (n - 1) / 8
    s = 2.0
    for _ in range(4):  # the rocket rack's width depends on the scale
        m = build_model(kind, n, s)
        x0, _, x1, _ = geometry_bounds([m.parts[k] for k in ("tracks_a", "hull", "turret", "barrel")], 1.0)
        s = target / (x1 - x0)
    return s


def make_unit(folder, name, kind, n):
    s = unit_scale(kind, n)
    model = build_model(kind, n, s)
    views = {"up_": View(model, s, False), "down_": View(model, s, True)}
    W = math.ceil(max(v.w for v in views.values()) / 2) * 2
    H = math.ceil(max(v.h for v in views.values()) / 2) * 2

    pics = {}
    # The tracks look the same either way round: one pair of pictures.
    up = views["up_"]
    ta = save(render([up.items["tracks_a"]], s), folder, "tracks_a.png", TRACK_COLORS)
    tb = save(render([up.items["tracks_b"]], s), folder, "tracks_b.png", TRACK_COLORS)
    sh = save(render([], s, shadow=up.shadow), folder, "shadow.png")
    for prefix, view in views.items():
        p = {}
        # Where the shared tracks pictures sit for this side.
        ga = geometry_bounds([view.items["tracks_a"]], s)
        gu = geometry_bounds([up.items["tracks_a"]], s)
        shift = ((ga[0] + ga[2]) / 2 - (gu[0] + gu[2]) / 2, (ga[1] + ga[3]) / 2 - (gu[1] + gu[3]) / 2)
        for key_, pic in (("tracks_a", ta), ("tracks_b", tb), ("shadow", sh)):
            moved = Picture(pic.img, pic.x0 + shift[0], pic.y0 + shift[1])
            moved.name = pic.name
            p[key_] = moved
        for part in ("hull", "turret", "barrel"):
            p[part] = save(render([view.items[part]], s), folder, f"{prefix}{part}.png", PART_COLORS)
        pics[prefix] = p

    rest = {prefix: rest_pose(views[prefix], pics[prefix], prefix) for prefix in views}
    up_rest = rest["up_"]
    bones = []
    for prefix in ("up_", "down_"):
        pic = pics[prefix]["shadow"]
        bones.append(bone(prefix + "shadow", position=rest[prefix][prefix + "shadow"], image=pic.name,
                          size=list(pic.size), visible=prefix == "up_"))
    for prefix in ("up_", "down_"):
        for key_ in ("tracks_a", "tracks_b"):
            pic = pics[prefix][key_]
            bones.append(bone(prefix + key_, position=rest[prefix][prefix + key_], image=pic.name,
                              size=list(pic.size), visible=(prefix == "up_" and key_ == "tracks_a")))
    bones.append(bone("body", z=1))
    for prefix in ("up_", "down_"):
        pic = pics[prefix]["hull"]
        bones.append(bone(prefix + "hull", "body", position=rest[prefix][prefix + "hull"], image=pic.name,
                          size=list(pic.size), visible=prefix == "up_"))
    bones.append(bone("turret", "body", position=up_rest["turret"], z=1))
    # Facing down-left the gun is in front of the turret, facing up-right
    # behind it; a rocket rack lies over its mount either way.
    down_turret_z = 0 if kind == 4 else 2
    pic = pics["up_"]["turret"]
    bones.append(bone("up_turret", "turret", position=rest["up_"]["up_turret"], image=pic.name,
                      size=list(pic.size), z=0))
    bones.append(bone("gun", "turret", position=up_rest["gun"], z=1))
    pic = pics["down_"]["turret"]
    bones.append(bone("down_turret", "turret", position=rest["down_"]["down_turret"], image=pic.name,
                      size=list(pic.size), z=down_turret_z, visible=False))
    for prefix in ("up_", "down_"):
        pic = pics[prefix]["barrel"]
        bones.append(bone(prefix + "barrel", "gun", position=rest[prefix][prefix + "barrel"], image=pic.name,
                          size=list(pic.size), visible=prefix == "up_"))

    markers = {}
    half = model.length / 2
    for prefix, view in views.items():
        near = model.track_x - 3 if prefix == "up_" else -(model.track_x - 3)
        markers[prefix + "num"] = (0.0, H / 2 + 6)
        markers[prefix + "gun"] = view.design(model.muzzle)
        markers[prefix + "body"] = view.design(model.body)
        markers[prefix + "smoke_over"] = view.design((near, -half - 1, 2.0))
        markers[prefix + "smoke_down"] = view.design((0.0, -half - 5, 0.0))
    for name_ in ("num", "gun", "body", "smoke_over", "smoke_down"):
        for prefix in ("up_", "down_"):
            bones.append(bone(prefix + name_, position=[round(c, 1) for c in markers[prefix + name_]], z=5))

    animations = []
    for prefix in ("up_", "down_"):
        other = "down_" if prefix == "up_" else "up_"
        view = views[prefix]
        r = rest[prefix]

        def shown(extra=()):
            out = []
            for part in ("hull", "turret", "barrel"):
                out.append(track(prefix + part, "visible", [key(0, True)]))
                out.append(track(other + part, "visible", [key(0, False)]))
            out.append(track(prefix + "shadow", "visible", [key(0, True)]))
            out.append(track(other + "shadow", "visible", [key(0, False)]))
            out.append(track(other + "tracks_a", "visible", [key(0, False)]))
            out.append(track(other + "tracks_b", "visible", [key(0, False)]))
            out.append(track("turret", "position", [key(0, list(r["turret"]))]))
            return out + list(extra)

        # Idle: the treads run (two frames swapped ten times a second), the
        # hull shakes on its springs, the turret sways a little.
        frames = 24
        tread_a = [key(f, (f // 3) % 2 == 0) for f in range(0, frames, 3)]
        tread_b = [key(f, (f // 3) % 2 == 1) for f in range(0, frames, 3)]
        shake = [key(0, [0, 0]), key(4, [0.3, 0.7]), key(8, [0, 0]), key(12, [-0.2, 0.6]), key(16, [0, 0]),
                 key(20, [0.2, 0.8]), key(24, [0, 0])]
        sway = [key(0, 0), key(12, -1.2 if prefix == "up_" else 1.2), key(24, 0)]
        idle = shown([
            track(prefix + "tracks_a", "visible", tread_a),
            track(prefix + "tracks_b", "visible", tread_b),
            track("body", "position", shake),
            track("turret", "rotation", sway),
            track("gun", "position", [key(0, list(r["gun"]))]),
        ])
        animations.append({"name": prefix + "idle", "frames": frames, "frameRate": FPS, "loop": True,
                           "tracks": idle})

        # Attack: the gun runs back and returns, the hull rocks back.
        frames = 12
        back = view.direction(model.recoil)
        g = r["gun"]
        run = 4.5 * s / 2 if kind != 4 else 2.5 * s / 2
        gun_keys = [key(0, list(g)), key(1, [g[0] + back[0] * run, g[1] + back[1] * run]),
                    key(3, [g[0] + back[0] * run * 0.8, g[1] + back[1] * run * 0.8]), key(12, list(g))]
        rock = 1.6 if kind != 4 else 1.0
        body_keys = [key(0, [0, 0]), key(2, [back[0] * rock, back[1] * rock + 0.6]), key(7, [0, 0]),
                     key(9, [-back[0] * 0.3, -back[1] * 0.3]), key(12, [0, 0])]
        jolt = [key(0, 0), key(2, 1.0 if prefix == "up_" else -1.0), key(6, -0.4 if prefix == "up_" else 0.4),
                key(12, 0)]
        attack = shown([
            track(prefix + "tracks_a", "visible", [key(0, True)]),
            track(prefix + "tracks_b", "visible", [key(0, False)]),
            track("body", "position", body_keys),
            track("turret", "rotation", jolt),
            track("gun", "position", gun_keys),
        ])
        animations.append({"name": prefix + "attack", "frames": frames, "frameRate": FPS, "loop": False,
                           "tracks": attack, "events": [{"frame": 1, "name": "fire"}, {"frame": 12, "name": "end"}]})

    write_armatures(folder, [{"name": name, "box": [-W // 2, -H // 2, W, H], "bones": bones,
                              "animations": animations}])
    return {"box": [W, H], "scale": s}


# ---------------------------------------------------------------------------
# Wrecks


def burnt(c):
    g = (c[0] * 0.3 + c[1] * 0.45 + c[2] * 0.25)
    return mix((g * 0.45 + 22, g * 0.4 + 20, g * 0.36 + 18), (58, 44, 34), 0.35)


def wreck_model(kind):
    n = 5
    s = unit_scale(kind, n)
    m = build_model(kind, n, s)
    m.intact = build_model(kind, n, s)
    parts = {k: [it.recolored(lambda c: burnt(c) if c != ROCKET else (110, 46, 34)) for it in v]
             for k, v in m.parts.items()}
    ring = m.ring
    # The turret knocked round and askew, the gun drooping.
    turn, tilt = {1: (26, -4), 2: (9, -3), 3: (8, -3), 4: (14, 0)}[kind]

    def knock(p):
        return rot_x(rot_z(p, turn, ring), tilt, ring)

    parts["turret"] = [it.mapped(knock) for it in parts["turret"]]
    droop = -7 if kind in (1, 2) else (-12 if kind == 3 else -9)
    trunnion = m.trunnion
    parts["barrel"] = [it.mapped(lambda p: knock(rot_x(p, droop, trunnion))) for it in parts["barrel"]]
    if kind == 4:  # the rack slid off to one side
        parts["barrel"] = [it.mapped(lambda p: rot_y(p, 12, (0, 0, 14))) for it in parts["barrel"]]
    # Soot on the hull's top and rust streaks on its sides.
    hull = parts["hull"][0]
    z1 = max(p[2] for p in hull.corners)
    for i, (x, y, r) in enumerate(((-4.0, -6.0, 5.0), (5.0, 6.0, 4.0), (-6.0, 9.0, 3.2), (3.0, -12.0, 3.6))):
        blob = [(x + r * math.cos(a) * (1 + 0.25 * math.sin(3 * a + i)), y + r * math.sin(a) * 0.9, z1 + 0.06)
                for a in [2 * math.pi * k / 14 for k in range(14)]]
        hull.decal(blob, (26, 24, 22))
    for side in (-1, 1):
        for j, y in enumerate((-8.0, 2.0, 10.0)):
            hull.decal(face_x(side * 11.06, y, y + 1.1 + 0.3 * j, 5.0, 11.0), (96, 58, 36))
    # A shot hole in the turret's roof.
    tur = parts["turret"][0]
    roof = [tur.corners[i] for i in (4, 5, 7, 6)]
    a, b = unit(sub(roof[1], roof[0])), unit(sub(roof[3], roof[0]))
    up = unit(newell(roof))
    up = up if up[2] > 0 else mul(up, -1)
    tur.decal(disc(add(centroid(roof), mul(up, 0.06)), a, b, 1.6), (14, 12, 12))
    return m, parts, s


def smoke_picture(r=18):
    """A soft grey puff of a few overlapping balls."""
    W = H = int(r * 2.6)
    img = Image.new("RGBA", (W * K, H * K), (0, 0, 0, 0))
    m = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(m)
    balls = [(0.0, 0.1, 0.62), (-0.42, 0.22, 0.46), (0.44, 0.2, 0.44), (-0.18, -0.32, 0.46), (0.26, -0.3, 0.4)]
    for bx, by, br in balls:
        cx, cy, rr = (W / 2 + bx * r) * K, (H / 2 + by * r) * K, br * r * K
        d.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], fill=210)
    m = m.filter(ImageFilter.GaussianBlur(r * 0.22 * K))
    body = Image.new("RGBA", img.size, (72, 68, 64, 255))
    light = Image.new("L", img.size, 0)
    ImageDraw.Draw(light).ellipse([(W / 2 - r * 0.9) * K, (H / 2 - r * 1.0) * K, (W / 2 + r * 0.5) * K,
                                   (H / 2 + r * 0.2) * K], fill=90)
    light = light.filter(ImageFilter.GaussianBlur(r * 0.3 * K))
    body = Image.composite(Image.new("RGBA", img.size, (132, 128, 122, 255)), body, light)
    body.putalpha(m)
    return Picture(body.resize((W, H), Image.Resampling.LANCZOS), 0, 0)


def glow_picture(w=34, h=22):
    img = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    m = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(m)
    for i in range(12, 0, -1):
        t = i / 12
        d.ellipse([(w / 2 - w * 0.42 * t) * K, (h / 2 - h * 0.42 * t) * K, (w / 2 + w * 0.42 * t) * K,
                   (h / 2 + h * 0.42 * t) * K], fill=int(255 * (1 - t) ** 0.7))
    m = m.filter(ImageFilter.GaussianBlur(1.5 * K))
    col = Image.new("RGBA", img.size, (255, 140, 40, 255))
    core = m.point(lambda v: max(0, v * 2 - 255))
    col = Image.composite(Image.new("RGBA", img.size, (255, 226, 130, 255)), col, core)
    col.putalpha(m)
    return Picture(col.resize((w, h), Image.Resampling.LANCZOS), 0, 0)


def make_wreck(folder, name, kind):
    m, parts, s = wreck_model(kind)
    smoke = save(smoke_picture(), folder, "smoke.png")
    glow = save(glow_picture(), folder, "glow.png")
    out = []
    for prefix, half_turn in (("up_", False), ("down_", True)):
        w = {k: [it.mapped(lambda p: yaw(p, half_turn)) for it in v] for k, v in parts.items()}
        shadow = [yaw(p, half_turn) for p in m.shadow]
        order = ["turret", "barrel"] if not half_turn or kind == 4 else ["barrel", "turret"]
        layers = [w["tracks_a"], w["hull"]] + [w[k] for k in order]
        # Placed and boxed as the unit it was: the battle scales a wreck to
        # its unit's box width, so the hulls come out the same size.
        views = [View(m.intact, s, False), View(m.intact, s, True)]
        cx, cy = views[1 if half_turn else 0].cx, views[1 if half_turn else 0].cy
        W = math.ceil(max(v.w for v in views) / 2) * 2
        H = math.ceil(max(v.h for v in views) / 2) * 2
        pic = save(render(layers, s, shadow=shadow), folder, f"{prefix}wreck.png")
        c = pic.centre()
        at = (c[0] - cx, -(c[1] - cy))
        top = screen(yaw(m.body, half_turn), s)
        hot = (top[0] - cx, -(top[1] - cy) + 4)
        bones = [
            bone("wreck", position=at, image=pic.name, size=list(pic.size)),
            bone("glow", position=hot, image=glow.name, size=list(glow.size), opacity=0),
        ]
        puffs = [(-6, 0, 0), (5, 4, 6), (-1, 8, 12)]
        tracks = [
            track("glow", "opacity", [key(0, 0), key(3, 230), key(9, 150), key(15, 210), key(24, 110),
                                      key(36, 0)]),
            track("glow", "scale", [key(0, 0.6), key(4, 1.15), key(20, 0.95), key(36, 0.7)]),
        ]
        for i, (dx, dy, start) in enumerate(puffs):
            bname = f"smoke{i + 1}"
            p0 = [hot[0] + dx, hot[1] + dy]
            bones.append(bone(bname, position=p0, image=smoke.name, size=list(smoke.size), opacity=0))
            end = min(36, start + 24)
            tracks += [
                track(bname, "opacity", [key(0, 0), key(start, 0), key(start + 4, 235), key(end - 8, 150),
                                         key(end, 0)]),
                track(bname, "position", [key(0, p0), key(start, p0),
                                          key(end, [p0[0] + 4 + 3 * i, p0[1] + 34 + 4 * i])]),
                track(bname, "scale", [key(0, 0.5), key(start, 0.5), key(end, 1.8 + 0.2 * i)]),
            ]
        out.append({"name": prefix + name, "box": [-W // 2, -H // 2, W, H], "bones": bones,
                    "animations": [{"name": "one_play", "frames": 36, "frameRate": FPS, "loop": False,
                                    "tracks": tracks, "events": [{"frame": 36, "name": "end"}]}]})
    write_armatures(folder, out)
    return out[0]["box"][2:]


# ---------------------------------------------------------------------------


def descriptor_fields(descriptor):
    base = descriptor.split("#")[0]
    f = base.split(";")
    return f[0], f[1], f[2] if len(f) > 2 else ""


def main():
    with open(os.path.join(DATA, "Tank.json"), encoding="utf-8") as f:
        rows = json.load(f)
    units, wrecks = {}, {}
    for key_ in sorted(rows, key=int):
        row = rows[key_]
        folder, armature, _ = descriptor_fields(row["anim_base"])
        level = int(folder.rsplit("_", 1)[1])
        units[folder] = (armature, int(row["type"]), level)
        wfolder, warmature, _ = descriptor_fields(row["deathwreckage"])
        wrecks[wfolder] = (warmature, int(row["type"]))
    folders = []
    for folder, (armature, kind, level) in units.items():
        rel = folder[len("art/"):]
        info = make_unit(rel, armature, kind, level)
        folders.append(rel)
        print(f"{rel}: {armature} box {info['box'][0]} x {info['box'][1]}")
    for folder, (armature, kind) in wrecks.items():
        rel = folder[len("art/"):]
        size = make_wreck(rel, armature, kind)
        folders.append(rel)
        print(f"{rel}: up_{armature}, down_{armature} box {size[0]} x {size[1]}")
    remove_stale(folders)
    print(f"{len(WRITTEN)} files written under {os.path.normpath(os.path.join(ART, 'tank'))}")


if __name__ == "__main__":
    main()
