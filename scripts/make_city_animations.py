#!/usr/bin/python3
"""Draws the pictures of the game's armatures and writes their armature files
(docs/armature-format.md) under bundle/res/art/.

  /usr/bin/python3 scripts/make_city_animations.py

What it makes, by folder under bundle/res/art/:

  UI/map/...       the base map's life: birds, helicopters, jeeps, jets,
                   trucks, the bridges' lights, the air drop's parachute and
                   box, and the buildings' own animations (flags, tower,
                   radar, crystal, searchlight, mine drill, oil pump) and
                   their working lights (the `art` and `c_art` columns of
                   the building table)
  UI/effect/...    interface effects: pointing arrow, loading, rotating
                   glow, build hammer, collect circle, target marks, red
                   arrow, base fire (activity_circle and flashlight are
                   scripts/make_effect_pictures.py's)
  UI/battle/...    the battle result's stars, circle and light
  hit/             the hit flash (tank/ is scripts/make_battle_unit_art.py's)

Conventions the city relies on:

- A building's animation is put in the middle of the building's button, so
  its armature origin is the middle of the building's picture and its box is
  the picture (centring the box on the button, as the bridges' lights are
  put, gives the same place). The pictures of scripts/make_city_pictures.py
  are drawn again here (not saved) to learn where the flags, windows and
  lamps of each building lie; run this script again after that one changes
  a building.
- The vehicles, birds and jets stand still in their files (wheels, wings,
  exhaust move): the city moves them along the roads and across the sky.
  Their origin is the middle of the vehicle on the ground.
- The first helicopter (hel1) is shown at scale 4.52 at the base map's
  origin, so its own animation is its flight across the 1600 x 1400 map:
  its positions are map points divided by 4.52, and its pictures are drawn
  at map size and scaled down by the same factor.

Every picture is drawn four times larger and scaled down; nothing is random,
so every run writes the same files. Needs Pillow (Debian's python3-pil).
"""
import json
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.normpath(os.path.join(HERE, "..", "bundle"))
ART = os.path.join(BUNDLE, "res", "art")

sys.path.insert(0, HERE)
import make_city_pictures as city  # noqa: E402  (the buildings' geometry)

K = 4  # drawing scale
FPS = 30
WRITTEN = []


# ---------------------------------------------------------------------------
# Colours and small helpers


def shade(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c[:3])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def rgba(c, a=255):
    return tuple(c[:3]) + (int(a),)


def num(v):
    """A number for the files: whole numbers stay whole, others get two decimals."""
    if isinstance(v, bool):
        return v
    r = round(float(v), 2)
    return int(r) if r == int(r) else r


def clean(v):
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [clean(x) for x in v]
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return num(v)
    return v


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


OLIVE = (104, 116, 72)
OLIVE_DARK = (76, 88, 56)
STEEL = (126, 136, 146)
SAND = (196, 176, 132)
CANVAS = (168, 150, 104)
GOLD = (236, 190, 60)
RED = (196, 48, 40)
AMBER = (255, 176, 40)
WARM = (255, 226, 140)
TOP, LEFT, RIGHT = 1.08, 0.86, 0.64


# ---------------------------------------------------------------------------
# Drawing canvases. A canvas is drawn K times larger in picture pixels (y
# down); `ref` is the picture point of the armature's origin. `finish` crops
# what was drawn and gives the bone keys that put it back in place.


class Canvas:
    def __init__(self, w, h, ref):
        self.w, self.h = int(w), int(h)
        self.ref = ref
        self.img = Image.new("RGBA", (self.w * K, self.h * K), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    # Picture pixels (y down) to canvas pixels.
    def k(self, x, y):
        return (x * K, y * K)

    def at(self, x, y):
        """A point given from the armature origin (y up) in picture pixels."""
        return (self.ref[0] + x, self.ref[1] - y)

    def polygon(self, pts, fill, outline=None, width=1.0):
        xy = [self.k(*p) for p in pts]
        self.d.polygon(xy, fill=fill)
        if outline:
            self.d.line(xy + [xy[0]], fill=outline, width=max(1, int(width * K)), joint="curve")

    def line(self, pts, color, width=1.0):
        self.d.line([self.k(*p) for p in pts], fill=color, width=max(1, int(width * K)), joint="curve")

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1.0):
        self.d.ellipse([(cx - rx) * K, (cy - ry) * K, (cx + rx) * K, (cy + ry) * K], fill=fill, outline=outline,
                       width=max(1, int(width * K)) if outline else 0)

    def blur(self, r):
        self.img = self.img.filter(ImageFilter.GaussianBlur(r * K))
        self.d = ImageDraw.Draw(self.img)

    def paste(self, other):
        self.img.alpha_composite(other.img)
        self.d = ImageDraw.Draw(self.img)

    def layer(self):
        """An empty canvas of the same size and origin (to blur parts apart)."""
        return Canvas(self.w, self.h, self.ref)

    def picture(self):
        return self.img.resize((self.w, self.h), Image.Resampling.LANCZOS)

    def finish(self, folder, name, pivot=None, crop=True):
        """Saves the picture as `name` in the folder; the bone keys that show it
        where it was drawn. With a pivot (picture pixels), the bone's pivot is
        there, so a rotation turns the picture about it."""
        img = self.picture()
        x0, y0, x1, y1 = 0, 0, img.width, img.height
        if crop:
            box = img.getchannel("A").getbbox()
            if not box:
                raise SystemExit(f"{folder}/{name}: nothing drawn")
            x0, y0, x1, y1 = max(0, box[0] - 1), max(0, box[1] - 1), min(img.width, box[2] + 1), min(img.height,
                                                                                                        box[3] + 1)
        if pivot is not None:
            px, py = pivot
            x0, y0 = min(x0, int(math.floor(px))), min(y0, int(math.floor(py)))
            x1, y1 = max(x1, int(math.ceil(px))), max(y1, int(math.ceil(py)))
        img = img.crop((x0, y0, x1, y1))
        save(img, folder, name)
        w, h = x1 - x0, y1 - y0
        if pivot is None:
            return {"position": [x0 - self.ref[0], self.ref[1] - y1], "anchor": [0, 0], "image": name,
                    "size": [w, h]}
        px, py = pivot
        return {"position": [px - self.ref[0], self.ref[1] - py], "anchor": [(px - x0) / w, (y1 - py) / h],
                "image": name, "size": [w, h]}


class IsoCanvas(Canvas):
    """A canvas drawn in the map's isometric projection: world x runs to the
    lower right, y to the lower left, z up; `project` gives picture pixels."""

    def __init__(self, w, h, ref, project):
        super().__init__(w, h, ref)
        self.project = project

    def layer(self):
        return IsoCanvas(self.w, self.h, self.ref, self.project)

    def p(self, x, y, z=0.0):
        return self.project(x, y, z)

    def poly3(self, pts, fill, outline=None, width=0.8):
        self.polygon([self.p(*q) for q in pts], fill, outline, width)

    def line3(self, pts, color, width=1.0):
        self.line([self.p(*q) for q in pts], color, width)

    def box(self, x0, y0, x1, y1, z0, z1, color, top=None, line=True, alpha=255):
        edge = rgba(shade(color, 0.42), alpha) if line else None
        self.poly3([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], rgba(shade(color, RIGHT), alpha), edge)
        self.poly3([(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], rgba(shade(color, LEFT), alpha), edge)
        self.poly3([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], rgba(shade(top or color, TOP), alpha),
                   edge)

    def ground_ellipse(self, cx, cy, z, r, fill=None, outline=None, width=1.0):
        sx, sy = self.p(cx, cy, z)
        rx, ry = r * math.sqrt(2), r * math.sqrt(2) / 2
        self.ellipse(sx, sy, rx, ry, fill, outline, width)

    def face_y(self, y, u0, u1, z0, z1, fill, outline=None):
        self.poly3([(u0, y, z0), (u1, y, z0), (u1, y, z1), (u0, y, z1)], fill, outline, 0.6)

    def face_x(self, x, u0, u1, z0, z1, fill, outline=None):
        self.poly3([(x, u0, z0), (x, u1, z0), (x, u1, z1), (x, u0, z1)], fill, outline, 0.6)


class Building:
    """Where the world points of a building of scripts/make_city_pictures.py
    lie in its picture: the picture is drawn again to learn its size and the
    anchor that puts the layout position under the middle of its footprint."""

    def __init__(self, picture, a, b, foot_z=0.0):
        self.w, self.h = picture.size
        self.ax, self.ay = picture.info.get("anchor", (0.5, 0.5))
        self.fx, self.fy, self.fz = a / 2, b / 2, foot_z

    def pixel(self, x, y, z=0.0):
        """Picture pixels (y down)."""
        X = self.ax * self.w + (x - y) - (self.fx - self.fy)
        down = (x + y) / 2 - z - ((self.fx + self.fy) / 2 - self.fz)
        return (X, (1 - self.ay) * self.h + down)

    def up(self, px, py):
        """A picture pixel from the armature's origin, the picture's middle (y up)."""
        return [px - self.w / 2, self.h / 2 - py]

    def at(self, x, y, z=0.0):
        """A world point from the armature's origin."""
        return self.up(*self.pixel(x, y, z))

    def box(self):
        return [-self.w / 2, -self.h / 2, self.w, self.h]

    def canvas(self):
        # The city puts a building's animation in the middle of its button,
        # which is the middle of the picture.
        return IsoCanvas(self.w, self.h, (self.w / 2, self.h / 2), self.pixel)


def vehicle_canvas(w, h, cx, cy):
    """A canvas for a small isometric model whose ground middle is (cx, cy)."""
    return IsoCanvas(w, h, (cx, cy), lambda x, y, z=0.0: (cx + (x - y), cy + (x + y) / 2 - z))


# ---------------------------------------------------------------------------
# Files


def save(img, folder, name):
    path = os.path.join(ART, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
    WRITTEN.append(os.path.join(folder, name))


def write_armatures(folder, armatures):
    data = {"format": "tank-armature", "version": 1,
            "comment": "Drawn by scripts/make_city_animations.py.", "armatures": clean(armatures)}
    path = os.path.join(ART, folder, "skeleton.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
    WRITTEN.append(os.path.join(folder, "skeleton.json"))


# ---------------------------------------------------------------------------
# Armature pieces


def bone(name, parent=None, **keys):
    b = {"name": name}
    if parent:
        b["parent"] = parent
    for k, v in keys.items():
        if v is not None:
            b[k] = v
    return b


def placed(name, keys, parent=None, **more):
    """A bone showing a finished picture (`keys` from Canvas.finish)."""
    b = bone(name, parent, **{k: keys[k] for k in ("position", "anchor", "image", "size")})
    b.update({k: v for k, v in more.items() if v is not None})
    return b


def key(frame, value, tween=True):
    k = {"frame": int(frame), "value": value}
    if not tween:
        k["tween"] = False
    return k


def track(bone_name, prop, keys):
    return {"bone": bone_name, "property": prop, "frames": keys}


def keys_of(pairs, tween=True):
    return [key(f, v, tween) for f, v in pairs]


def sampled(bone_name, prop, fn, frames, step):
    """A track that follows fn(frame) at every `step` frames and at the last."""
    fs = list(range(0, frames, step)) + [frames]
    return track(bone_name, prop, [key(f, fn(f)) for f in fs])


def wave(frames, lo, hi, phase=0.0, cycles=1):
    """A sine between lo and hi over the loop (a function of the frame)."""
    return lambda f: lo + (hi - lo) * (0.5 - 0.5 * math.cos(2 * math.pi * (cycles * f / frames + phase)))


def flipbook(names, hold, frames, start=0):
    """Visible tracks that show the bones one after another, `hold` frames each."""
    n = len(names)
    out = []
    for i, name in enumerate(names):
        ks = []
        last = None
        for f in range(0, frames + 1, hold):
            shown = ((f // hold + start) % n) == i
            if shown != last:
                ks.append(key(f, shown, False))
                last = shown
        out.append(track(name, "visible", ks))
    return out


def animation(name, frames, tracks, loop=True, events=None, fps=FPS):
    a = {"name": name, "frames": int(frames), "frameRate": fps, "loop": loop, "tracks": tracks}
    if events:
        a["events"] = [{"frame": int(f), "name": n} for f, n in events]
    return a


def armature(name, box, bones, animations):
    return {"name": name, "box": box, "bones": bones, "animations": animations}



# ---------------------------------------------------------------------------
# Shared pictures


def soft_dot(r, color, core=None, alpha=255, falloff=2.0):
    """A round glow of radius r: full at the middle, fading out; an optional
    bright core."""
    size = int(math.ceil(r * 2)) + 2
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / r
            if d >= 1:
                continue
            a = (1 - d) ** falloff
            col = color
            if core is not None:
                col = mix(color, core, max(0.0, 1 - d * 2.2))
            px[x, y] = rgba(col, alpha * a)
    return img


def save_picture(img, folder, name):
    save(img, folder, name)
    return {"image": name, "size": list(img.size)}


def puff_picture(r, color=(200, 196, 186), alpha=210):
    """A soft smoke puff: a few overlapping blobs, blurred."""
    size = int(r * 2.6)
    c = Canvas(size, size, (size / 2, size / 2))
    shape = Image.new("L", c.img.size, 0)
    d = ImageDraw.Draw(shape)
    for dx, dy, rr in ((0, 0, 1.0), (-0.45, 0.2, 0.7), (0.45, 0.25, 0.65), (0.1, -0.4, 0.6)):
        cx, cy = c.at(dx * r, dy * r)
        d.ellipse([(cx - r * rr * 0.8) * K, (cy - r * rr * 0.72) * K, (cx + r * rr * 0.8) * K,
                   (cy + r * rr * 0.72) * K], fill=255)
    shape = shape.filter(ImageFilter.GaussianBlur(r * 0.22 * K)).point(lambda v: v * alpha // 255)
    # Lit from above: the top of the puff is a little lighter.
    ramp = Image.linear_gradient("L").resize(shape.size)
    img = Image.composite(Image.new("RGBA", shape.size, rgba(shade(color, 0.85))),
                          Image.new("RGBA", shape.size, rgba(shade(color, 1.08))), ramp)
    img.putalpha(shape)
    return img.resize((size, size), Image.Resampling.LANCZOS)


def star_points(cx, cy, r_out, r_in, n=5, turn=0.0):
    pts = []
    for i in range(n * 2):
        a = math.pi / 2 + turn + i * math.pi / n
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def shadow_of(img, alpha=110, blur=1.5, grow=0):
    """A dark soft silhouette of a picture (for things in the air)."""
    pad = int(blur * 3 + grow + 2)
    a = img.getchannel("A")
    big = Image.new("L", (img.width + 2 * pad, img.height + 2 * pad), 0)
    big.paste(a, (pad, pad))
    if grow:
        big = big.filter(ImageFilter.MaxFilter(grow * 2 + 1))
    big = big.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: v * alpha // 255)
    out = Image.new("RGBA", big.size, (12, 16, 10, 255))
    out.putalpha(big)
    return out


def ground_shadow(w, h, alpha=120):
    """A soft oval shadow on the ground."""
    c = Canvas(w + 8, h + 8, ((w + 8) / 2, (h + 8) / 2))
    c.ellipse((w + 8) / 2, (h + 8) / 2, w / 2, h / 2, fill=(10, 14, 8, alpha))
    c.blur(min(w, h) * 0.12 + 0.5)
    return c.picture()


# ---------------------------------------------------------------------------
# Vehicles on the roads: small isometric models. A model is a list of boxes
# in world units with its front towards +x; it is turned by quarter turns so
# that its front points along the road it drives.


def turn_point(x, y, q):
    for _ in range(q % 4):
        x, y = -y, x
    return x, y


def turn_box(b, q):
    x0, y0, x1, y1, z0, z1 = b[:6]
    a = turn_point(x0, y0, q)
    c = turn_point(x1, y1, q)
    return (min(a[0], c[0]), min(a[1], c[1]), max(a[0], c[0]), max(a[1], c[1]), z0, z1) + tuple(b[6:])


def draw_order(cv, boxes):
    """Boxes in painting order. The viewer looks from +x +y and above, so a
    box goes before another that it overlaps on the picture when it lies
    wholly behind it along x or y, or below it."""
    def screen_box(b):
        pts = [cv.p(x, y, z) for x in (b[0], b[2]) for y in (b[1], b[3]) for z in (b[4], b[5])]
        return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))

    rects = [screen_box(b) for b in boxes]

    def behind(i, j):
        a, b = boxes[i], boxes[j]
        ra, rb = rects[i], rects[j]
        if ra[2] <= rb[0] or rb[2] <= ra[0] or ra[3] <= rb[1] or rb[3] <= ra[1]:
            return False
        return a[2] <= b[0] or a[3] <= b[1] or a[5] <= b[4]

    left = list(range(len(boxes)))
    out = []
    while left:
        free = [i for i in left if not any(behind(j, i) for j in left if j != i)]
        # A cycle (boxes that cross) falls back to the nearest-last rule.
        pick = min(free or left, key=lambda i: (boxes[i][0] + boxes[i][1] + boxes[i][4], i))
        out.append(boxes[pick])
        left.remove(pick)
    return out


def draw_boxes(cv, boxes):
    for b in draw_order(cv, boxes):
        x0, y0, x1, y1, z0, z1, color = b[:7]
        top = b[7] if len(b) > 7 else None
        cv.box(x0, y0, x1, y1, z0, z1, color, top=top)


def wheel_points(cv, x, y, z, r, n=20):
    return [cv.p(x + r * math.cos(2 * math.pi * i / n), y, z + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def wheel_points_x(cv, x, y, z, r, n=20):
    return [cv.p(x, y + r * math.cos(2 * math.pi * i / n), z + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def draw_wheel(cv, x, y, z, r, phase, along_x):
    """A wheel on a side face with three lug marks turned by `phase`."""
    pts = wheel_points(cv, x, y, z, r) if along_x else wheel_points_x(cv, x, y, z, r)
    cv.polygon(pts, fill=(34, 34, 32, 255), outline=(18, 18, 18, 255), width=0.6)
    hub = wheel_points(cv, x, y, z, r * 0.42) if along_x else wheel_points_x(cv, x, y, z, r * 0.42)
    cv.polygon(hub, fill=(92, 94, 84, 255))
    # Two lug marks on the tyre show the turn.
    for i in range(2):
        a = phase + i * math.pi
        if along_x:
            q = cv.p(x + r * 0.7 * math.cos(a), y, z + r * 0.7 * math.sin(a))
        else:
            q = cv.p(x, y + r * 0.7 * math.cos(a), z + r * 0.7 * math.sin(a))
        cv.ellipse(q[0], q[1], 0.7, 0.7, fill=(120, 122, 108, 255))


def truck_model(kind):
    """Boxes (front towards +x) and wheels (x, y, radius) of a road vehicle."""
    if kind == "jeep":
        body = OLIVE
        boxes = [
            (-12, -7, 13, 7, 3, 9, body, None),
            (4, -7, 13, 7, 9, 10, shade(body, 0.92), None),           # bonnet
            (3.5, -6.5, 4.5, 6.5, 10, 16, (60, 64, 56), None),        # windscreen frame
            (4.6, -5.5, 4.7, 5.5, 11, 15, (120, 170, 200), None),     # glass
            (-7, -5, -1, -1, 9, 13, (70, 62, 46), None),              # seats
            (-7, 1, -1, 5, 9, 13, (70, 62, 46), None),
            (-12.6, -3.5, -12, 3.5, 5, 12, (36, 36, 34), None),       # spare wheel
            (-9, -7, -8, -6, 9, 17, (58, 60, 52), None),              # roll bar
            (-9, 6, -8, 7, 9, 17, (58, 60, 52), None),
            (-9, -7, -8, 7, 16, 17, (58, 60, 52), None),
            (13, -5, 13.4, -3, 6, 8, (250, 236, 170), None),          # headlights
            (13, 3, 13.4, 5, 6, 8, (250, 236, 170), None),
        ]
        wheels = [(-7, 3.6), (8, 3.6)]
        return boxes, wheels, 7.5, (-12, -4, 5)
    cargo = CANVAS if kind == "cargo" else (78, 96, 70)
    boxes = [
        (-21, -8, 22, 8, 3, 6, (52, 54, 50), None),                   # chassis
        (10, -8, 22, 8, 6, 19, OLIVE, None),                          # cab
        (22, -6.5, 22.3, 6.5, 12, 17, (120, 170, 200), None),         # windscreen
        (13, 8, 20, 8.3, 12, 17, (110, 160, 190), None),              # side windows
        (13, -8.3, 20, -8, 12, 17, (110, 160, 190), None),
        (22, -6, 22.4, -3.5, 7, 9.5, (250, 236, 170), None),          # headlights
        (22, 3.5, 22.4, 6, 7, 9.5, (250, 236, 170), None),
        (22, -2.5, 22.4, 2.5, 7, 10, (60, 64, 56), None),             # grille
        (-21, -9, 8, 9, 6, 21, cargo, shade(cargo, 1.04)),            # cargo
    ]
    if kind == "cargo":
        for x in (-15, -8, -1, 6):  # ribs of the canvas cover
            boxes.append((x, 9, x + 1, 9.3, 7, 21, shade(cargo, 0.78), None))
            boxes.append((x, -9.3, x + 1, -9, 7, 21, shade(cargo, 0.78), None))
        boxes.append((-21.3, -7, -21, 7, 8, 19, shade(cargo, 0.7), None))  # tail flap
    else:
        for x in (-12, -3):  # container doors and a star stencil are flat paint
            boxes.append((x, 9, x + 0.6, 9.3, 7, 20, shade(cargo, 0.7), None))
        boxes.append((-21.3, -8, -21, 8, 7, 20, shade(cargo, 0.8), None))
    wheels = [(-15, 4.2), (-7, 4.2), (15, 4.2)]
    return boxes, wheels, 9.5, (-21, -6, 5)


def make_road_vehicle(folder, name, kind, q):
    """One vehicle standing still with its wheels turning, bobbing and puffing
    exhaust; q quarter turns: 0 front to the lower right, 1 lower left,
    2 upper left, 3 upper right."""
    boxes, wheels, half_w, exhaust = truck_model(kind)
    turned = [turn_box(b, q) for b in boxes]
    w, h = 76, 64
    cx, cy = w / 2, h * 0.62
    along_x = q % 2 == 0  # the visible side faces +y when the model runs along x
    frames = 24

    # Wheels on the far side are drawn with the body; the near ones turn.
    near, far = [], []
    for (wx, r) in wheels:
        for side in (-1, 1):
            x, y = turn_point(wx, side * (half_w - 1), q)
            (near if (y if along_x else x) > 0 else far).append((x, y, r))
    sh = vehicle_canvas(w, h, cx, cy)
    pts = [sh.p(*turn_point(x, y, q), 0) for x, y in ((-25, -12), (26, -12), (26, 12), (-25, 12))]
    sh.polygon(pts, fill=(10, 14, 8, 110))
    sh.blur(1.6)
    bones = [placed("shadow", sh.finish(folder, "shadow.png"))]

    body = vehicle_canvas(w, h, cx, cy)
    for (x, y, r) in far:
        draw_wheel(body, x, y, r, r, 0, along_x)
    draw_boxes(body, turned)
    bones.append(placed("body", body.finish(folder, "body.png")))

    wheel_names = []
    for i in range(3):
        wc = vehicle_canvas(w, h, cx, cy)
        for (x, y, r) in near:
            # Turning forwards: lugs go round against the screen's sense when
            # the front is to the right.
            sense = -1 if q in (0, 3) else 1
            draw_wheel(wc, x, y, r, r, sense * i * math.pi / 3, along_x)
        nm = f"wheels{i}"
        bones.append(placed(nm, wc.finish(folder, f"wheels{i}.png"), visible=i == 0))
        wheel_names.append(nm)

    # Exhaust: puffs leave the tail pipe and drift back and up.
    ex, ey = turn_point(exhaust[0], exhaust[1], q)
    ez = exhaust[2]
    tail = vehicle_canvas(w, h, cx, cy)
    sx, sy = tail.p(ex, ey, ez)
    back = tail.p(*turn_point(-10, 0, q), 0)
    bx, by = back[0] - cx, -(back[1] - cy)
    puff = save_picture(puff_picture(5, (190, 188, 180)), folder, "puff.png")
    start = (sx - cx, cy - sy)
    tracks = []
    for i in range(2):
        nm = f"puff{i}"
        bones.append(bone(nm, position=list(start), image=puff["image"], size=puff["size"], opacity=0, scale=0.3))
        off = i * frames // 2

        def at(f, off=off):
            return ((f - off) % frames) / frames

        tracks.append(sampled(nm, "position", lambda f, at=at: [start[0] + bx * 1.2 * at(f), start[1] + by * 1.2 * at(f)
                                                                + 10 * at(f)], frames, 3))
        tracks.append(sampled(nm, "scale", lambda f, at=at: 0.3 + 1.1 * at(f), frames, 3))
        tracks.append(sampled(nm, "opacity", lambda f, at=at: 170 * (1 - at(f)) if at(f) > 0.05 else 170 * at(f) / 0.05,
                              frames, 3))
    body_pos = bones[1]["position"]
    tracks.append(track("body", "position", keys_of([(0, body_pos), (6, [body_pos[0], body_pos[1] + 0.8]),
                                                     (12, body_pos), (18, [body_pos[0], body_pos[1] + 0.6]),
                                                     (24, body_pos)])))
    tracks += flipbook(wheel_names, 2, frames)
    box = [-30, -16, 60, 44]
    write_armatures(folder, [armature(name, box, bones, [animation(name, frames, tracks)])])


def make_road_vehicles():
    make_road_vehicle("UI/map/truck/truck1", "truck1", "box", 1)
    make_road_vehicle("UI/map/truck/truck2", "truck2", "box", 3)
    # The city drives truck 3 up the main road to the upper left and truck 4
    # down it to the lower right.
    make_road_vehicle("UI/map/truck/truck3", "truck3", "cargo", 2)
    make_road_vehicle("UI/map/truck/truck4", "truck4", "cargo", 0)
    make_road_vehicle("UI/map/jeep/jeep1", "jeep1", "jeep", 0)
    make_road_vehicle("UI/map/jeep/jeep2", "jeep2", "jeep", 2)


# ---------------------------------------------------------------------------
# Things in the sky, drawn from above with their nose towards +x and turned
# to their heading by a bone. The city moves the bird and the jet by
# (1200, 580): up and to the right.

SKY_HEADING = math.degrees(math.atan2(580, 1200))  # degrees above +x


def bird_pictures(folder):
    """Body and the upper wing of a gull seen from above (the lower wing is
    the same picture mirrored by its bone)."""
    body = Canvas(20, 10, (9, 5))
    pts = [body.at(x, y) for x, y in ((9, 0), (6, 1.8), (0, 2.4), (-6, 1.4), (-9, 2.6), (-9, -2.6), (-6, -1.4),
                                       (0, -2.4), (6, -1.8))]
    body.polygon(pts, fill=(246, 246, 240, 255), outline=(120, 124, 128, 255), width=0.5)
    hx, hy = body.at(8, 0)
    body.ellipse(hx, hy, 1.2, 1.0, fill=(236, 176, 60, 255))
    body_keys = body.finish(folder, "bird_body.png", pivot=body.at(0, 0))
    wing = Canvas(22, 20, (6, 18))
    pts = [wing.at(x, y) for x, y in ((3, 0), (4.5, 6), (2.5, 12), (-2, 16.5), (-5, 15), (-1.5, 9), (-3, 0))]
    wing.polygon(pts, fill=(224, 226, 228, 255), outline=(110, 114, 120, 255), width=0.5)
    tip = [wing.at(x, y) for x, y in ((2.5, 12), (-2, 16.5), (-5, 15), (-2.4, 11))]
    wing.polygon(tip, fill=(54, 56, 60, 255))
    wing_keys = wing.finish(folder, "bird_wing.png", pivot=wing.at(0, 0))
    return body_keys, wing_keys


def make_flock(folder, name, birds, heading):
    """A few birds flapping in formation, with their shadows far below."""
    body, wing = bird_pictures(folder)
    frames = 60
    bones, tracks = [], []
    rot = -heading  # bones turn clockwise
    shadow = save_picture(shadow_of(Image.open(os.path.join(ART, folder, "bird_body.png")), 70, 1.2, grow=3), folder,
                          "bird_shadow.png")
    c, s = math.cos(math.radians(heading)), math.sin(math.radians(heading))
    for i, (fx, fy, phase) in enumerate(birds):
        # Formation offsets are given along and across the heading.
        x, y = fx * c - fy * s, fx * s + fy * c
        nm = f"bird{i}"
        bones.append(bone(f"shadow{i}", position=[x - 40, y - 150], image=shadow["image"], size=shadow["size"],
                          rotation=rot, opacity=90))
        bones.append(bone(nm, position=[x, y], rotation=rot))
        bones.append(placed(f"{nm}_wing_l", wing, parent=nm, position=[0, 1]))
        bones.append(placed(f"{nm}_wing_r", wing, parent=nm, position=[0, -1], scale=[1, -1]))
        bones.append(placed(f"{nm}_body", body, parent=nm, position=[0, 0]))

        def span(f, phase=phase):
            # Four beats, then a glide with the wings spread.
            t = (f / frames + phase) % 1.0
            if t < 0.66:
                return 0.35 + 0.65 * (0.5 + 0.5 * math.cos(2 * math.pi * t * 4 / 0.66))
            return 1.0

        tracks.append(sampled(f"{nm}_wing_l", "scale", lambda f, span=span: [1, span(f)], frames, 2))
        tracks.append(sampled(f"{nm}_wing_r", "scale", lambda f, span=span: [1, -span(f)], frames, 2))
        tracks.append(sampled(nm, "position", lambda f, x=x, y=y, phase=phase: [
            x, y + 1.5 * math.sin(2 * math.pi * (f / frames + phase))], frames, 5))
    write_armatures(folder, [armature(name, [-40, -40, 80, 80], bones, [animation(name, frames, tracks)])])


def jet_pictures(folder):
    c = Canvas(76, 56, (38, 28))
    grey, dark = (150, 158, 164), (96, 104, 112)
    # Wings, tail planes, then the fuselage over them.
    wing = [(10, 3), (-13, 24), (-19, 24), (-18, 3)]
    for sgn in (1, -1):
        c.polygon([c.at(x, sgn * y) for x, y in wing], fill=rgba(grey), outline=rgba(dark), width=0.6)
        c.polygon([c.at(x, sgn * y) for x, y in ((-22, 2), (-31, 12), (-35, 12), (-32, 2))], fill=rgba(grey),
                  outline=rgba(dark), width=0.6)
        c.line([c.at(-4, sgn * 8), c.at(-13, sgn * 22)], rgba((120, 128, 134)), 0.6)
    fus = [(34, 0), (26, 3), (12, 4.2), (-30, 4), (-35, 3.2), (-35, -3.2), (-30, -4), (12, -4.2), (26, -3)]
    c.polygon([c.at(x, y) for x, y in fus], fill=rgba((170, 176, 182)), outline=rgba(dark), width=0.6)
    c.polygon([c.at(x, y) for x, y in ((24, 0), (16, 2.4), (8, 2.2), (8, -2.2), (16, -2.4))],
              fill=rgba((60, 90, 120)), outline=rgba((30, 40, 50)), width=0.4)
    c.line([c.at(20, 0.8), c.at(12, 1.2)], rgba((170, 210, 235)), 0.8)
    for sgn in (1, -1):
        sx, sy = c.at(-11, sgn * 14)
        c.polygon(star_points(sx, sy, 2.8, 1.1), fill=rgba((236, 236, 226)))
    body = c.finish(folder, "jet.png", pivot=c.at(0, 0))
    flame = Canvas(30, 14, (26, 7))
    lay = flame.layer()
    lay.polygon([lay.at(x, y) for x, y in ((0, 3.4), (-22, 0), (0, -3.4))], fill=(255, 150, 40, 220))
    lay.blur(1.0)
    flame.paste(lay)
    flame.polygon([flame.at(x, y) for x, y in ((0, 2), (-10, 0), (0, -2))], fill=(255, 244, 200, 255))
    flame_keys = flame.finish(folder, "jet_flame.png", pivot=flame.at(0, 0))
    return body, flame_keys


def make_jet(folder, name, heading):
    body, flame = jet_pictures(folder)
    frames = 12
    rot = -heading
    shadow = save_picture(shadow_of(Image.open(os.path.join(ART, folder, "jet.png")), 60, 2.0), folder,
                          "jet_shadow.png")
    red = save_picture(soft_dot(3, (255, 60, 40), (255, 220, 200)), folder, "light_red.png")
    green = save_picture(soft_dot(3, (60, 255, 90), (220, 255, 220)), folder, "light_green.png")
    bones = [
        bone("shadow", position=[-70, -200], image=shadow["image"], size=shadow["size"], rotation=rot, opacity=80),
        bone("jet_body", rotation=rot),
        placed("flame", flame, parent="jet_body", position=[-35, 0]),
        placed("airframe", body, parent="jet_body", position=[0, 0]),
        bone("light_l", "jet_body", position=[-13, 25], **red),
        bone("light_r", "jet_body", position=[-13, -25], **green),
    ]
    tracks = [
        track("flame", "scale", keys_of([(0, [1, 1]), (2, [0.8, 0.9]), (4, [1.15, 1]), (6, [0.9, 1.05]),
                                         (8, [1.1, 0.95]), (10, [0.85, 1]), (12, [1, 1])])),
        track("flame", "opacity", keys_of([(0, 255), (3, 200), (6, 255), (9, 215), (12, 255)])),
        track("light_l", "visible", keys_of([(0, True), (3, False)], False)),
        track("light_r", "visible", keys_of([(0, False), (6, True), (9, False)], False)),
    ]
    write_armatures(folder, [armature(name, [-40, -30, 80, 60], bones, [animation(name, frames, tracks)])])


# ---------------------------------------------------------------------------
# Helicopters. hel1 is the city's: shown at scale 4.52 at the base map's
# origin, it flies its own path across the map, lands on the helipad by the
# river for a while and flies off; hel2 hovers where it is put.

HEL_SCALE = 4.52
MAP_W, MAP_H = 1600, 1400
HELIPAD = (1450, 470)  # on the apron beyond the river (map points, y up)


def helicopter_pictures(folder):
    c = Canvas(120, 64, (62, 32))
    olive, dark = (92, 106, 66), (50, 58, 38)
    # Skids, stub wings with rocket pods, tail boom and fin, then the cabin.
    for sgn in (1, -1):
        c.line([c.at(18, sgn * 13), c.at(-14, sgn * 13)], rgba((44, 46, 42)), 1.6)
        c.line([c.at(10, sgn * 13), c.at(8, sgn * 8)], rgba((44, 46, 42)), 1.2)
        c.line([c.at(-8, sgn * 13), c.at(-8, sgn * 8)], rgba((44, 46, 42)), 1.2)
        c.polygon([c.at(x, sgn * y) for x, y in ((2, 6), (0, 20), (-6, 20), (-7, 6))], fill=rgba(shade(olive, 0.9)),
                  outline=rgba(dark), width=0.6)
        px, py = c.at(-3, sgn * 18)
        c.ellipse(px, py, 5, 2.2, fill=rgba((70, 74, 66)), outline=rgba((36, 38, 34)), width=0.5)
    c.polygon([c.at(x, y) for x, y in ((-14, 3.5), (-52, 2), (-56, 2.6), (-56, -2.6), (-52, -2), (-14, -3.5))],
              fill=rgba(olive), outline=rgba(dark), width=0.6)
    c.polygon([c.at(x, y) for x, y in ((-48, 2), (-52, 9), (-56, 9), (-55, 2))], fill=rgba(shade(olive, 0.85)),
              outline=rgba(dark), width=0.5)
    cabin = [(30, 0), (26, 6), (14, 9.5), (-6, 9.5), (-16, 6), (-18, 0), (-16, -6), (-6, -9.5), (14, -9.5),
             (26, -6)]
    c.polygon([c.at(x, y) for x, y in cabin], fill=rgba(olive), outline=rgba(dark), width=0.7)
    c.polygon([c.at(x, y) for x, y in ((-4, 6.5), (8, 7.5), (8, -7.5), (-4, -6.5), (-8, 0))],
              fill=rgba(shade(olive, 1.12)))
    c.polygon([c.at(x, y) for x, y in ((29, 0), (25, 5), (16, 7), (14, 0), (16, -7), (25, -5))],
              fill=rgba((64, 96, 124)), outline=rgba((30, 40, 50)), width=0.5)
    c.line([c.at(25, 2.5), c.at(18, 4.5)], rgba((180, 214, 236)), 0.9)
    sx, sy = c.at(-30, 0)
    c.polygon(star_points(sx, sy, 3.2, 1.3), fill=rgba((230, 230, 220)))
    body = c.finish(folder, "body.png", pivot=c.at(0, 0))

    r = 56
    rc = Canvas(2 * r + 4, 2 * r + 4, (r + 2, r + 2))
    cx, cy = rc.at(0, 0)
    disc = rc.layer()
    disc.ellipse(cx, cy, r, r, fill=(40, 44, 40, 38))
    rc.paste(disc)
    for i in range(4):
        a = i * math.pi / 2 + 0.2
        ca, sa = math.cos(a), math.sin(a)
        w = 2.6
        pts = [(cx + ca * 4 - sa * w, cy - (sa * 4 + ca * w)),
               (cx + ca * r - sa * w * 0.8, cy - (sa * r + ca * w * 0.8)),
               (cx + ca * r + sa * w * 0.8, cy - (sa * r - ca * w * 0.8)),
               (cx + ca * 4 + sa * w, cy - (sa * 4 - ca * w))]
        rc.polygon(pts, fill=(36, 38, 36, 235))
        # A faint trail behind each blade shows the turn.
        for j in range(1, 4):
            b = a - j * 0.09
            cb, sb = math.cos(b), math.sin(b)
            rc.line([(cx + cb * 8, cy - sb * 8), (cx + cb * (r - 2), cy - sb * (r - 2))], (36, 38, 36, 60 - j * 14),
                    2.0)
    rc.ellipse(cx, cy, 4, 4, fill=(60, 62, 58, 255), outline=(30, 30, 28, 255), width=0.6)
    rotor = rc.finish(folder, "rotor.png", pivot=(cx, cy))

    tc = Canvas(20, 20, (10, 10))
    tx, ty = tc.at(0, 0)
    tc.ellipse(tx, ty, 8, 8, fill=(40, 44, 40, 50))
    tc.line([(tx - 8, ty), (tx + 8, ty)], (36, 38, 36, 230), 1.4)
    tail = tc.finish(folder, "tail_rotor.png", pivot=(tx, ty))
    shadow = save_picture(shadow_of(Image.open(os.path.join(ART, folder, "body.png")), 120, 2.5, grow=1), folder,
                          "shadow.png")
    return body, rotor, tail, shadow


def catmull(points, t):
    """A point of the Catmull-Rom curve through `points` (t from 0 to len - 1)."""
    n = len(points)
    i = min(int(t), n - 2)
    u = t - i
    p0, p1, p2, p3 = points[max(0, i - 1)], points[i], points[i + 1], points[min(n - 1, i + 2)]
    return tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * u + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * u * u +
                        (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * u ** 3) for k in range(2))


def hel1_flight():
    """Ground point, height and heading of the flight, by frame, in map pixels."""
    cruise = 150
    seg_in = [(-200, 1010), (260, 930), (760, 760), (1150, 590), HELIPAD]
    seg_out = [HELIPAD, (1480, 600), (1560, 860), (1700, 1180), (1860, 1480)]
    t_in, t_land, t_ground, t_lift, t_out = 18.0, 4.0, 8.0, 3.0, 12.0
    total = t_in + t_land + t_ground + t_lift + t_out

    def at(sec):
        if sec < t_in:
            # Slowing towards the pad: the curve parameter eases out.
            u = 1 - (1 - sec / t_in) ** 1.6
            g = catmull(seg_in, u * (len(seg_in) - 1))
            return g, cruise
        sec -= t_in
        if sec < t_land:
            return HELIPAD, cruise * (1 - smooth(sec / t_land))
        sec -= t_land
        if sec < t_ground:
            return HELIPAD, 0.0
        sec -= t_ground
        if sec < t_lift:
            return HELIPAD, cruise * smooth(sec / t_lift)
        sec -= t_lift
        u = min(1.0, sec / t_out) ** 1.5  # speeding up
        return catmull(seg_out, u * (len(seg_out) - 1)), cruise

    return at, total


def make_helicopters():
    folder = "UI/map/helicopter/hel1"
    body, rotor, tail, shadow = helicopter_pictures(folder)
    at, total = hel1_flight()
    frames = int(round(total * FPS))
    s = 1 / HEL_SCALE
    step = 6

    # The heading follows the ground track; it holds while the helicopter hovers.
    headings = {}
    last = 0.0
    for f in range(0, frames + step, step):
        f = min(f, frames)
        (x0, y0), _ = at(max(0, f - 3) / FPS)
        (x1, y1), _ = at(min(frames, f + 3) / FPS)
        if math.hypot(x1 - x0, y1 - y0) > 1.0:
            last = math.degrees(math.atan2(y1 - y0, x1 - x0))
        headings[f] = last
    # Unwrap so a turn never spins the long way round.
    prev = None
    for f in sorted(headings):
        if prev is not None:
            while headings[f] - prev > 180:
                headings[f] -= 360
            while headings[f] - prev < -180:
                headings[f] += 360
        prev = headings[f]

    def ground(f):
        (x, y), hgt = at(f / FPS)
        return x, y, hgt

    def body_pos(f):
        x, y, hgt = ground(f)
        bob = 1.5 * math.sin(f / FPS * 2 * math.pi * 0.8) if hgt > 1 else 0
        return [x * s, (y + hgt + bob) * s]

    def shadow_pos(f):
        x, y, hgt = ground(f)
        return [(x + 0.3 * hgt) * s, (y - 0.05 * hgt) * s]

    # Rotor speed: full in the air, idling on the pad.
    angle, spin = 0.0, {}
    for f in range(0, frames + 1):
        if f % step == 0 or f == frames:
            spin[f] = angle
        _, _, hgt = ground(f)
        angle += (1.6 if hgt > 0.5 else 0.9) * 360 / FPS

    bones = [
        bone("shadow", position=shadow_pos(0), image=shadow["image"], size=shadow["size"], scale=s, opacity=100,
             rotation=-headings[0]),
        bone("hel", position=body_pos(0), scale=s, rotation=-headings[0]),
        placed("fuselage", body, parent="hel", position=[0, 0]),
        placed("tail_rotor", tail, parent="hel", position=[-54, 6]),
        placed("rotor", rotor, parent="hel", position=[2, 0]),
    ]
    tracks = [
        sampled("hel", "position", body_pos, frames, step),
        sampled("shadow", "position", shadow_pos, frames, step),
        track("hel", "rotation", [key(f, -h) for f, h in sorted(headings.items())]),
        track("shadow", "rotation", [key(f, -h) for f, h in sorted(headings.items())]),
        track("rotor", "rotation", [key(f, a) for f, a in sorted(spin.items())]),
        track("tail_rotor", "rotation", keys_of([(0, 0), (frames, 150 * frames)])),
        sampled("shadow", "opacity", lambda f: 120 - 50 * ground(f)[2] / 150, frames, step),
    ]
    # The box is the flight's: the map, and where it comes from and goes to.
    pts = [body_pos(f) for f in range(0, frames + 1, step)]
    x0, y0 = math.floor(min(p[0] for p in pts)) - 14, math.floor(min(p[1] for p in pts)) - 14
    x1, y1 = math.ceil(max(p[0] for p in pts)) + 14, math.ceil(max(p[1] for p in pts)) + 14
    write_armatures(folder, [armature("hel1", [x0, y0, x1 - x0, y1 - y0], bones, [
        animation("hel1", frames, tracks, loop=False, events=[(frames, "end")])])])

    folder = "UI/map/helicopter/hel2"
    body, rotor, tail, shadow = helicopter_pictures(folder)
    frames = 60
    hover = 110
    heading = 200
    bones = [
        bone("shadow", position=[0.3 * hover, -0.05 * hover - hover], image=shadow["image"], size=shadow["size"],
             rotation=-heading, opacity=70),
        bone("hel", position=[0, 0], rotation=-heading),
        placed("fuselage", body, parent="hel", position=[0, 0]),
        placed("tail_rotor", tail, parent="hel", position=[-54, 6]),
        placed("rotor", rotor, parent="hel", position=[2, 0]),
    ]
    tracks = [
        track("rotor", "rotation", keys_of([(0, 0), (frames, 1080)])),
        sampled("hel", "position", lambda f: [0, 3 * math.sin(2 * math.pi * f / frames)], frames, 5),
        sampled("hel", "rotation", lambda f: -heading + 3 * math.sin(2 * math.pi * f / frames), frames, 5),
        track("tail_rotor", "scale", [key(f, [1, 1 if (f // 2) % 2 == 0 else 0.3]) for f in range(0, frames + 1, 2)]),
    ]
    write_armatures(folder, [armature("hel2", [-64, -64, 128, 128], bones, [animation("hel2", frames, tracks)])])


# ---------------------------------------------------------------------------
# Buildings. Each animation lies over the building's picture, which stays
# shown beneath it: flags wave over the painted flags, lamps light painted
# windows, wheels turn over painted wheels.

_BUILDINGS = {}


def building(key):
    """The geometry of a building picture of scripts/make_city_pictures.py."""
    if key not in _BUILDINGS:
        made = {
            "command": (city.command_center, 132, 112, 0),
            "factory": (city.tank_factory, 166, 96, 0),
            "army": (city.army_group, 116, 104, 0),
            "science": (city.science_center, 112, 104, 0),
            "academy": (city.military_academy, 124, 104, 0),
            "crystal": (city.crystal_factory, 104, 96, 0),
            "combat": (city.combat_center, 116, 112, 0),
            "device": (city.device_workshop, 108, 94, 0),
            "refit": (city.refit_workshop, 116, 98, 0),
            "parts": (city.parts_factory, 114, 96, 0),
            "mine": (lambda: city.mine((150, 80, 56), True), 70, 60, 0),
            "oil": (lambda: city.oil_well(True), 70, 60, 0),
            "bridge": (city.bridge, 156, 76, 12),
        }[key]
        fn, a, b, fz = made
        _BUILDINGS[key] = Building(fn(), a, b, fz)
    return _BUILDINGS[key]


def flag_frames(bld, folder, prefix, x, y, z, pole, color, w, h, frames=4):
    """Pictures of a cloth waving on the pole top (x, y, z + pole), running
    along +y like the painted flags, a little larger so that they cover them."""
    names, bones = [], []
    top = z + pole
    for i in range(frames):
        cv = bld.canvas()
        phase = 2 * math.pi * i / frames
        steps = 16
        for j in range(steps):
            u0, u1 = w * j / steps, w * (j + 1) / steps
            wv = [1.7 * (u / w) * math.sin(phase - u * 0.45) for u in (u0, u1)]
            slope = math.cos(phase - (u0 + u1) / 2 * 0.45)
            col = shade(color, 0.92 + 0.18 * slope)
            cv.poly3([(x, y + u0, top + 1.2 + wv[0]), (x, y + u1, top + 1.2 + wv[1]),
                      (x, y + u1, top - h - 1.2 + wv[1]), (x, y + u0, top - h - 1.2 + wv[0])], rgba(col))
        cv.line3([(x, y, top - h - 1.5), (x, y, top + 1.6)], (60, 60, 64, 255), 1.4)
        nm = f"{prefix}{i}"
        bones.append(placed(nm, cv.finish(folder, f"{nm}.png"), visible=i == 0))
        names.append(nm)
    return bones, names


def make_flag_armature(folder, name, flags, animations):
    """One armature of one or more waving flags; `animations` (name, frames a picture)."""
    bld, specs = flags
    bones, groups = [], []
    for n, spec in enumerate(specs):
        b, names = flag_frames(bld, folder, f"cloth{n}_", *spec)
        bones += b
        groups.append(names)
    anims = []
    for anim_name, hold in animations:
        tracks = []
        for n, names in enumerate(groups):
            tracks += flipbook(names, hold, hold * len(names) * 2, start=n)
        anims.append(animation(anim_name, hold * 8, tracks))
    write_armatures(folder, [armature(name, bld.box(), bones, anims)])


def make_command_centre():
    bld = building("command")
    make_flag_armature("UI/map/ani_commond/flag", "flag", (bld, [(50, 40, 108, 40, RED, 20, 12)]),
                       [("loop_play", 4), ("flag", 3)])

    # The control tower: a radar turning on the mast and a red beacon on top.
    folder = "UI/map/ani_commond/tower"
    bones, names = [], []
    n = 16
    cx, cy, z = 104, 26, 158
    for i in range(n):
        cv = bld.canvas()
        a = 2 * math.pi * i / n
        d = (math.cos(a), math.sin(a))
        side = (-d[1], d[0])
        half = 8
        p1 = (cx + side[0] * half - d[0] * 2, cy + side[1] * half - d[1] * 2)
        p2 = (cx - side[0] * half - d[0] * 2, cy - side[1] * half - d[1] * 2)
        # Facing the viewer (+x +y) shows the bright front of the reflector.
        facing = (d[0] + d[1]) / math.sqrt(2)
        col = shade((214, 218, 222), 0.7 + 0.35 * max(0.0, facing))
        cv.line3([(cx, cy, z + 1), (cx + d[0] * 5, cy + d[1] * 5, z + 1.5)], (70, 72, 76, 255), 1.0)
        cv.poly3([(p1[0], p1[1], z - 2.5), (p2[0], p2[1], z - 2.5), (p2[0], p2[1], z + 3.5), (p1[0], p1[1], z + 3.5)],
                 rgba(col), rgba((80, 86, 92)), 0.5)
        nm = f"radar{i}"
        bones.append(placed(nm, cv.finish(folder, f"radar{i}.png"), visible=i == 0))
        names.append(nm)
    glow = save_picture(soft_dot(7, (255, 40, 30), (255, 230, 210)), folder, "beacon.png")
    bx, by = bld.pixel(104, 26, 176.5)
    bones.append(bone("beacon", position=bld.up(bx, by), **glow))
    tracks = flipbook(names, 3, 48)
    tracks.append(track("beacon", "opacity", keys_of([(0, 255), (8, 255), (16, 30), (24, 30), (32, 255), (40, 255),
                                                      (48, 255)])))
    tracks.append(track("beacon", "scale", keys_of([(0, 1.0), (8, 1.15), (16, 0.7), (32, 1.0), (48, 1.0)])))
    write_armatures(folder, [armature("tower", bld.box(), bones, [animation("tower", 48, tracks)])])


def make_flags():
    make_flag_armature("UI/map/ani_armygroup/flag", "flag",
                       (building("army"), [(24, 30, 70, 54, (40, 70, 150), 24, 14), (70, 30, 70, 62, GOLD, 24, 14),
                                           (96, 70, 70, 46, RED, 20, 12)]), [("loop_play", 4)])
    make_flag_armature("UI/map/ani_academy/flag", "flag",
                       (building("academy"), [(62, 40, 64, 56, (40, 80, 150), 22, 13)]), [("loop_play", 4)])


def arc_picture(r, color, width=2.2, spread=70):
    """A thin arc opening towards +x (a radio wave)."""
    size = int(r * 2 + 6)
    c = Canvas(size, size, (size / 2, size / 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    lay.d.arc([(cx - r) * K, (cy - r) * K, (cx + r) * K, (cy + r) * K], -spread / 2, spread / 2,
              fill=rgba(color, 230), width=int(width * K))
    lay.blur(0.6)
    c.paste(lay)
    return c


def make_science_radar():
    bld = building("science")
    folder = "UI/map/ani_science/radar"
    # Waves leave the dish's feed towards the upper left.
    fx, fy = bld.pixel(90, 20, 98)
    dx, dy = bld.pixel(97, 15, 86)
    ang = math.degrees(math.atan2(-(fy - dy), fx - dx)) + 10
    frames = 45
    bones, tracks = [], []
    for i in range(3):
        c = arc_picture(20, (190, 245, 255), width=3.0)
        keys = c.finish(folder, "wave.png", pivot=c.at(-20, 0))
        nm = f"wave{i}"
        bones.append(placed(nm, keys, position=bld.up(fx, fy), rotation=-ang, opacity=0, scale=0.2))

        def t(f, i=i):
            return ((f - i * 15) % frames) / frames

        tracks.append(sampled(nm, "scale", lambda f, t=t: 0.3 + 1.5 * t(f), frames, 3))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 230 * (1 - t(f)) * min(1.0, t(f) * 8), frames, 3))
    light = save_picture(soft_dot(5, (255, 60, 40), (255, 230, 200)), folder, "light.png")
    bones.append(bone("feed_light", position=bld.up(fx, fy), **light))
    tracks.append(track("feed_light", "visible", keys_of([(0, True), (6, False), (22, True), (28, False)], False)))
    write_armatures(folder, [armature("radar", bld.box(), bones, [animation("loop_play", frames, tracks)])])


def sparkle_picture(r, color=(255, 255, 255)):
    c = Canvas(int(r * 2 + 4), int(r * 2 + 4), (r + 2, r + 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    lay.ellipse(cx, cy, r * 0.45, r * 0.45, fill=rgba(color, 140))
    lay.blur(r * 0.2)
    c.paste(lay)
    c.polygon(star_points(cx, cy, r, r * 0.18, 4), fill=rgba(color, 255))
    return c.picture()


def cylinder_mask(bld, cx, cy, r, z0, z1, color, alpha):
    cv = bld.canvas()
    sx, sy0 = bld.pixel(cx, cy, z0)
    _, sy1 = bld.pixel(cx, cy, z1)
    rx, ry = r * math.sqrt(2), r * math.sqrt(2) / 2
    cv.d.rectangle([(sx - rx) * K, sy1 * K, (sx + rx) * K, sy0 * K], fill=rgba(color, alpha))
    cv.ellipse(sx, sy0, rx, ry, fill=rgba(color, alpha))
    cv.ellipse(sx, sy1, rx, ry, fill=rgba(color, alpha))
    return cv


def make_crystal():
    bld = building("crystal")
    folder = "UI/map/ani_crystal/crystal"
    frames = 60
    glow = cylinder_mask(bld, 50, 46, 25, 40, 76, (150, 255, 255), 150)
    glow.blur(2.5)
    bones = [placed("glow", glow.finish(folder, "glow.png"), opacity=60)]
    tracks = [sampled("glow", "opacity", wave(frames, 40, 170), frames, 5)]
    spark = save_picture(sparkle_picture(4), folder, "sparkle.png")
    for i, (x, y, z0) in enumerate(((44, 50, 44), (56, 42, 50), (50, 58, 42), (62, 54, 46))):
        nm = f"sparkle{i}"
        p0 = bld.pixel(x, y, z0)
        p1 = bld.pixel(x, y, z0 + 30)
        start, end = bld.up(*p0), bld.up(*p1)
        bones.append(bone(nm, position=start, opacity=0, **spark))

        def t(f, i=i):
            return ((f - i * 15) % frames) / frames

        tracks.append(sampled(nm, "position", lambda f, t=t, s=start, e=end: [s[0] + (e[0] - s[0]) * t(f),
                                                                              s[1] + (e[1] - s[1]) * t(f)], frames, 5))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 255 * math.sin(math.pi * t(f)), frames, 5))
        tracks.append(sampled(nm, "rotation", lambda f, t=t: 180 * t(f), frames, 5))
    write_armatures(folder, [armature("crystal", bld.box(), bones, [animation("loop_play", frames, tracks)])])


def beam_picture(length, half, color=(255, 250, 200), alpha=120):
    """A light cone from the pivot towards +x, fading with distance."""
    c = Canvas(length + 8, int(half * 2 + 8), (2, half + 4))
    img = Image.new("L", (c.w * K, c.h * K), 0)
    d = ImageDraw.Draw(img)
    steps = 24
    for i in range(steps, 0, -1):
        t = i / steps
        x = length * t
        w = 1.2 + half * t
        p = [c.k(*c.at(0, -0.8)), c.k(*c.at(0, 0.8)), c.k(*c.at(x, w)), c.k(*c.at(x, -w))]
        d.polygon(p, fill=int(alpha * (1 - t * 0.85)))
    img = img.filter(ImageFilter.GaussianBlur(2 * K))
    layer = Image.new("RGBA", img.size, rgba(color))
    layer.putalpha(img)
    c.img = layer
    c.d = ImageDraw.Draw(c.img)
    return c


def make_searchlight():
    bld = building("combat")
    folder = "UI/map/ani_combat/searchlight"
    frames = 120
    lx, ly = bld.pixel(87, 35, 116)
    beam = beam_picture(100, 16)
    keys = beam.finish(folder, "beam.png", pivot=beam.at(0, 0))
    # The painted beam points up and to the left; the lit one sweeps from it
    # towards the sky and back.
    rest = -150.5
    bones = [placed("beam", keys, position=bld.up(lx, ly), rotation=rest)]
    lamp = save_picture(soft_dot(8, (255, 250, 200), (255, 255, 255)), folder, "lamp.png")
    bones.append(bone("lamp", position=bld.up(lx, ly), **lamp))
    cloth, names = flag_frames(bld, folder, "cloth", 30, 30, 62, 40, RED, 18, 11)
    bones += cloth
    tracks = [
        sampled("beam", "rotation", lambda f: rest + 42 * (0.5 - 0.5 * math.cos(2 * math.pi * f / frames)), frames, 5),
        sampled("lamp", "opacity", wave(frames, 200, 255, cycles=4), frames, 5),
    ]
    tracks += flipbook(names, 4, frames)
    write_armatures(folder, [armature("searchlight", bld.box(), bones, [animation("loop_play", frames, tracks)])])


def make_mines():
    bld = building("mine")
    folder = "UI/map/ani_mine/drill"
    frames = 24
    wx, wy = bld.pixel(16, 18, 73)
    c = Canvas(24, 24, (12, 12))
    cx, cy = c.at(0, 0)
    c.ellipse(cx, cy, 8.6, 8.6, outline=(58, 58, 62, 255), width=2.2)
    for i in range(6):
        a = i * math.pi / 3
        c.line([(cx, cy), (cx + 8 * math.cos(a), cy + 8 * math.sin(a))], (70, 70, 74, 255), 1.1)
    c.ellipse(cx, cy, 2, 2, fill=(150, 80, 56, 255))
    bones = [placed("wheel", c.finish(folder, "wheel.png", pivot=(cx, cy)), position=bld.up(wx, wy))]
    tracks = [track("wheel", "rotation", keys_of([(0, 0), (frames, 120)]))]
    puff = save_picture(puff_picture(8, (186, 160, 124), 220), folder, "dust.png")
    base = bld.at(30, 52, 12)
    for i in range(2):
        nm = f"dust{i}"
        bones.append(bone(nm, position=base, opacity=0, **puff))

        def t(f, i=i):
            return ((f - i * 12) % frames) / frames

        tracks.append(sampled(nm, "position", lambda f, t=t, i=i: [base[0] - 8 * t(f) + 4 * i, base[1] + 12 * t(f)],
                              frames, 3))
        tracks.append(sampled(nm, "scale", lambda f, t=t: 0.4 + 0.8 * t(f), frames, 3))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 150 * math.sin(math.pi * t(f)), frames, 3))
    write_armatures(folder, [armature("drill", bld.box(), bones, [animation("loop_play", frames, tracks)])])

    # The oil well's pump jack rocks its walking beam about the A-frame top.
    bld = building("oil")
    folder = "UI/map/ani_mine/pump"
    frames = 60
    cv = bld.canvas()
    cv.line3([(41, 35, 29.6), (5, 35, 48.6)], (204, 158, 44, 255), 4.6)
    cv.line3([(41, 35, 29.6), (5, 35, 48.6)], (150, 112, 30, 255), 1.0)
    cv.box(1.5, 32.5, 10.5, 37.5, 35.5, 50.5, (204, 158, 44))
    pivot = bld.pixel(24, 35, 40)
    bones = [placed("beam", cv.finish(folder, "beam.png", pivot=pivot))]
    rod = bld.canvas()
    rod.line3([(4, 35, 36), (4, 35, 14)], (40, 40, 40, 255), 1.2)
    bones.insert(0, placed("rod", rod.finish(folder, "rod.png")))
    rod_pos = bones[0]["position"]
    # The horse head lies (-20, 17) px from the pivot on the picture, so a
    # clockwise degree lifts it 0.35 px and moves it 0.3 px to the right.
    swing = 7

    def angle(f):
        return swing * math.sin(2 * math.pi * f / frames)

    tracks = [
        sampled("beam", "rotation", angle, frames, 3),
        sampled("rod", "position", lambda f: [rod_pos[0] + 0.3 * angle(f), rod_pos[1] + 0.35 * angle(f)], frames, 3),
    ]
    write_armatures(folder, [armature("pump", bld.box(), bones, [animation("loop_play", frames, tracks)])])


# ---------------------------------------------------------------------------
# Working lights (`c_art`): shown while a building is at work. Lit windows
# breathe, beacons turn, chimneys smoke, sparks fly.


def window_quads(face, c, u0, u1, z0, z1, n, gap=0.35):
    """The windows that scripts/make_city_pictures.py paints on a face."""
    step = (u1 - u0) / n
    out = []
    for i in range(n):
        a = u0 + step * i + step * gap / 2
        b = a + step * (1 - gap)
        if face == "y":
            out.append([(a, c + 0.15, z0), (b, c + 0.15, z0), (b, c + 0.15, z1), (a, c + 0.15, z1)])
        else:
            out.append([(c + 0.15, a, z0), (c + 0.15, b, z0), (c + 0.15, b, z1), (c + 0.15, a, z1)])
    return out


def lit_picture(bld, folder, name, quads, color, parent=None):
    cv = bld.canvas()
    halo = cv.layer()
    for q in quads:
        halo.poly3(q, rgba(color, 170))
    halo.blur(2.2)
    cv.paste(halo)
    for q in quads:
        cv.poly3(q, rgba(color, 240))
        # A brighter middle, as if a lamp hangs behind the glass.
        mid = [tuple(sum(p[k] for p in q) / 4 for k in range(3))]
        shrunk = [tuple(mid[0][k] + (p[k] - mid[0][k]) * 0.45 for k in range(3)) for p in q]
        cv.poly3(shrunk, rgba(mix(color, (255, 255, 255), 0.6), 255))
    return placed(name[:-4], cv.finish(folder, name), parent=parent)


def window_lights(bld, folder, quads, color, frames, groups=3, parent=None, lo=90, prefix="windows"):
    """The windows in a few groups that brighten and dim out of step."""
    bones, tracks = [], []
    for g in range(groups):
        qs = quads[g::groups]
        if not qs:
            continue
        b = lit_picture(bld, folder, f"{prefix}{g}.png", qs, color, parent)
        bones.append(b)
        tracks.append(sampled(b["name"], "opacity", wave(frames, lo, 255, phase=g / groups), frames, 6))
    return bones, tracks


def smoke(bld, folder, origin, frames, count=3, rise=34, drift=14, size=7, parent=None, color=(196, 194, 188),
          prefix="smoke"):
    """Puffs that leave `origin` (a world point), rise, grow and fade."""
    pic = save_picture(puff_picture(size, color, 200), folder, f"{prefix}.png")
    sx, sy = bld.pixel(*origin)
    x0, y0 = bld.up(sx, sy)
    bones, tracks = [], []
    for i in range(count):
        nm = f"{prefix}{i}"
        bones.append(bone(nm, parent, position=[x0, y0], opacity=0, scale=0.3, **pic))

        def t(f, i=i):
            return ((f - i * frames / count) % frames) / frames

        tracks.append(sampled(nm, "position", lambda f, t=t: [x0 + drift * t(f) + 2 * math.sin(6 * t(f)),
                                                              y0 + rise * t(f)], frames, 4))
        tracks.append(sampled(nm, "scale", lambda f, t=t: 0.35 + 1.1 * t(f), frames, 4))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 200 * min(1.0, t(f) * 6) * (1 - t(f)), frames, 4))
    return bones, tracks


def beacon(bld, folder, name, point, frames, color=AMBER, phase=0.0, parent=None, turns=2):
    """A turning warning lamp: its light sweeps round, seen as a flash that
    widens and narrows."""
    pic = save_picture(soft_dot(11, color, (255, 250, 220), falloff=1.3), folder, "beacon.png")
    sx, sy = bld.pixel(*point)
    b = bone(name, parent, position=bld.up(sx, sy), **pic)

    def sweep(f):
        return 0.5 + 0.5 * math.cos(2 * math.pi * (turns * f / frames + phase))

    return b, [sampled(name, "scale", lambda f: [0.3 + 1.1 * sweep(f), 0.6 + 0.5 * sweep(f)], frames, 2),
               sampled(name, "opacity", lambda f: 90 + 165 * sweep(f), frames, 2)]


def sparks(bld, folder, point, frames, prefix="spark", parent=None, color=(190, 230, 255), bursts=(0, 9, 30)):
    """Welding flashes: a glow that flares at the given frames with sparks
    thrown out and falling."""
    flash = save_picture(soft_dot(16, color, (255, 255, 255), falloff=1.4), folder, f"{prefix}_flash.png")
    dot = save_picture(soft_dot(3, (255, 220, 140), (255, 255, 230), falloff=1.0), folder, f"{prefix}_dot.png")
    sx, sy = bld.pixel(*point)
    x0, y0 = bld.up(sx, sy)
    bones = [bone(f"{prefix}_flash", parent, position=[x0, y0], opacity=0, **flash)]
    keys = [(0, 0)]
    for b in bursts:
        keys += [(b, 0), (b + 1, 255), (b + 3, 120), (b + 4, 230), (b + 7, 0)]
    keys = sorted({f: v for f, v in keys if f <= frames}.items()) + [(frames, 0)]
    tracks = [track(f"{prefix}_flash", "opacity", keys_of(keys))]
    for i, (vx, vy) in enumerate(((9, 10), (-7, 12), (12, 4), (-11, 6))):
        nm = f"{prefix}{i}"
        bones.append(bone(nm, parent, position=[x0, y0], opacity=0, **dot))
        start = bursts[i % len(bursts)] + 1
        pts = [(0, [x0, y0])]
        op = [(0, 0), (start, 0), (start + 1, 255)]
        for s in range(1, 9):
            tt = s / 8
            pts.append((start + s, [x0 + vx * tt * 1.6, y0 + vy * tt * 1.6 - 22 * tt * tt]))
        op += [(start + 7, 200), (start + 9, 0)]
        pts = [(f, v) for f, v in pts if f <= frames]
        tracks.append(track(nm, "position", [key(0, [x0, y0])] + [key(f, v) for f, v in pts[1:]]))
        op = sorted({f: v for f, v in op if f <= frames}.items())
        tracks.append(track(nm, "opacity", keys_of(op)))
    return bones, tracks


def make_working_lights():
    # Tank factories: the left one is drawn; the right one is its mirror, so
    # the right animation mirrors the same lamps about the picture's middle,
    # the armature's origin.
    bld = building("factory")
    folder = "UI/map/lighting/tankfactory_light"
    frames = 60
    bones = [bone("lights")]
    tracks = []
    b = 96
    roof = []
    for i in range(5):
        roof += [[(10 + i * 28, b / 2 + 20.15, 60), (24 + i * 28, b / 2 + 20.15, 60), (24 + i * 28, b / 2 + 20.15, 66),
                  (10 + i * 28, b / 2 + 20.15, 66)]]
    wb, wt = window_lights(bld, folder, roof, WARM, frames, groups=2, parent="lights")
    bones += wb
    tracks += wt
    annex = window_quads("x", 166, 16, 64, 14, 26, 3) + window_quads("y", 70, 150, 163, 14, 26, 1)
    ab, at_ = window_lights(bld, folder, annex, WARM, frames, groups=1, parent="lights", lo=180, prefix="office")
    bones += ab
    tracks += at_
    for n, x0 in enumerate((16, 78)):
        bb, bt = beacon(bld, folder, f"beacon{n}", (x0 + 23, b + 1, 48), frames, phase=n * 0.5, parent="lights")
        bones.append(bb)
        tracks += bt
    sb, st = smoke(bld, folder, (128, 18, 113), frames, parent="lights")
    bones += sb
    tracks += st
    left = tracks + [track("lights", "scale", [key(0, [1, 1])])]
    right = tracks + [track("lights", "scale", [key(0, [-1, 1])])]
    write_armatures(folder, [armature("tankfactory_light", bld.box(), bones, [
        animation("tankfactory_light_L", frames, left), animation("tankfactory_light_R", frames, right)])])

    def simple(key_, name, parts, frames=60):
        bld = building(key_)
        folder = f"UI/map/lighting/{name}"
        bones, tracks = [], []
        for part in parts:
            b, t = part(bld, folder, frames)
            bones += b
            tracks += t
        write_armatures(folder, [armature(name, bld.box(), bones, [animation(name, frames, tracks)])])

    def windows(quads, color=WARM, groups=3, lo=90):
        return lambda bld, folder, frames: window_lights(bld, folder, quads, color, frames, groups, lo=lo)

    def beacons(points, color=AMBER):
        def part(bld, folder, frames):
            bones, tracks = [], []
            for n, p in enumerate(points):
                b, t = beacon(bld, folder, f"beacon{n}", p, frames, color, phase=n * 0.5)
                bones.append(b)
                tracks += t
            return bones, tracks
        return part

    def chimney(*points, **kw):
        def part(bld, folder, frames):
            bones, tracks = [], []
            for n, p in enumerate(points):
                b, t = smoke(bld, folder, p, frames, prefix=f"smoke{n}_" if n else "smoke", **kw)
                bones += b
                tracks += t
            return bones, tracks
        return part

    def welding(point, **kw):
        return lambda bld, folder, frames: sparks(bld, folder, point, frames, **kw)

    simple("army", "armygroup_light", [
        windows(window_quads("x", 116, 10, 94, 14, 30, 4) + window_quads("y", 90, 20, 96, 48, 62, 4) +
                window_quads("x", 102, 20, 84, 48, 62, 3))])
    simple("science", "science_light", [
        windows([[(4, 104.15, 14), (108, 104.15, 14), (108, 104.15, 26), (4, 104.15, 26)],
                 [(112.15, 4, 14), (112.15, 100, 14), (112.15, 100, 26), (112.15, 4, 26)]], (150, 230, 255), 2, 120),
        scan_light])
    simple("device", "device_light", [
        windows(window_quads("x", 108, 10, 84, 16, 30, 4), groups=2),
        welding((74, 95, 12))])
    simple("crystal", "crystal_light", [
        windows(window_quads("y", 96, 8, 96, 10, 22, 5) + window_quads("x", 104, 8, 88, 10, 22, 4), (120, 250, 255),
                lo=120),
        lambda bld, folder, frames: ([placed("tank_glow", cylinder_glow(bld, folder), opacity=120)],
                                     [sampled("tank_glow", "opacity", wave(frames, 60, 200, cycles=2), frames, 5)])])
    simple("refit", "refit_light", [
        windows(window_quads("x", 116, 12, 88, 22, 40, 3), groups=2),
        welding((44, 66, 26)),
        beacons([(6, 98, 61), (56, 98, 61)])])
    simple("parts", "parts_light", [
        windows(window_quads("y", 96, 6, 60, 26, 38, 3), groups=3),
        turning_gears,
        chimney((90, 22, 105), (74, 12, 89), size=6)], frames=45)
    simple("combat", "combat_light", [
        windows(window_quads("x", 96, 28, 84, 44, 52, 4) +
                [[(u, 92.15, 44), (u + 8, 92.15, 44), (u + 8, 92.15, 50), (u, 92.15, 50)]
                 for u in (26 + i * 14 for i in range(5))], (255, 120, 70), 2, 60),
        beacons([(87, 35, 124)], (255, 50, 40))])


def cylinder_glow(bld, folder):
    glow = cylinder_mask(bld, 50, 46, 26, 39, 76, (170, 255, 255), 120)
    glow.blur(4)
    return glow.finish(folder, "tank_glow.png")


def scan_light(bld, folder, frames):
    """A bright spot running along the glass band of the science centre."""
    pic = save_picture(soft_dot(9, (200, 245, 255), (255, 255, 255), 230), folder, "scan.png")
    pts = [bld.pixel(6, 104.2, 20), bld.pixel(110, 104.2, 20), bld.pixel(112.2, 100, 20), bld.pixel(112.2, 4, 20)]
    path = [bld.up(x, y) for x, y in pts]
    seg = frames // 2
    ks = [key(0, path[0]), key(seg, path[1], False), key(seg + 1, path[2]), key(frames - 4, path[3]),
          key(frames, path[3])]
    return ([bone("scan", position=path[0], **pic)],
            [track("scan", "position", ks),
             track("scan", "opacity", keys_of([(0, 0), (4, 230), (seg, 230), (seg + 1, 200), (frames - 6, 200),
                                               (frames, 0)]))])


def gear_points(x, cu, cz, r, phase, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = phase + i * 2 * math.pi / (teeth * 4)
        rr = r if (i // 2) % 2 == 0 else r * 0.78
        pts.append((x + 0.2, cu + rr * math.cos(a), cz + rr * math.sin(a)))
    return pts


def turning_gears(bld, folder, frames):
    """The two painted gears on the parts factory's side, turned: fifteen
    pictures over three tooth pitches of the big gear; the small one meshes
    the other way round."""
    a = 114
    n = 15
    bones, names = [], []
    big, small = (36, 24, 15, (214, 180, 70)), (62, 16, 9, (200, 168, 64))
    for i in range(n):
        cv = bld.canvas()
        turn = 3 * (2 * math.pi / 8) * i / n
        for (cu, cz, r, col), ph in ((big, turn), (small, -turn * 15 / 9 + math.pi / 8)):
            cv.poly3(gear_points(a, cu, cz, r, ph), rgba(col), rgba(shade(col, 0.5)), 0.5)
            hole = [(a + 0.3, cu + r * 0.32 * math.cos(k * math.pi / 8), cz + r * 0.32 * math.sin(k * math.pi / 8))
                    for k in range(16)]
            cv.poly3(hole, rgba(shade(col, 0.5)))
        nm = f"gear{i}"
        bones.append(placed(nm, cv.finish(folder, f"gear{i}.png"), visible=i == 0))
        names.append(nm)
    return bones, flipbook(names, 3, frames)


# ---------------------------------------------------------------------------
# The bridges' lights: lamps on both railings that flash one after another
# along the deck, the far railing red, the near one white.


def make_airport_lights():
    bld = building("bridge")
    folder = "UI/map/lighting/airport"
    frames = 42
    red = save_picture(soft_dot(8, (255, 70, 50), (255, 236, 220), falloff=1.2), folder, "lamp_red.png")
    white = save_picture(soft_dot(8, (255, 236, 170), (255, 255, 255), falloff=1.2), folder, "lamp_white.png")
    bones, tracks = [], []
    xs = [6 + i * 24 for i in range(7)]
    for side, (y, pic) in enumerate(((2, red), (74, white))):
        for i, x in enumerate(xs):
            sx, sy = bld.pixel(x, y, 23.5)
            nm = f"lamp{side}_{i}"
            bones.append(bone(nm, position=bld.up(sx, sy), opacity=110, scale=0.8, **pic))
            start = i * 4
            ks = [(0, 110), (start, 110), (start + 1, 255), (start + 5, 170), (start + 9, 110), (frames, 110)]
            ks = sorted({f: v for f, v in ks if f <= frames}.items())
            tracks.append(track(nm, "opacity", keys_of(ks)))
            grow = [(0, 0.8), (start, 0.8), (start + 1, 1.25), (start + 6, 0.8), (frames, 0.8)]
            tracks.append(track(nm, "scale", keys_of(sorted({f: v for f, v in grow if f <= frames}.items()))))
    write_armatures(folder, [armature("airport", bld.box(), bones, [animation("airport", frames, tracks)])])


# ---------------------------------------------------------------------------
# The air drop. The parachute is put 40 to the left of and 108 above the spot
# where its box lands; the box stands on the spot, its middle on the origin.


def crate_canvas():
    cv = vehicle_canvas(64, 64, 32, 44)
    wood, band = (178, 128, 66), (96, 100, 84)
    cv.box(-14, -14, 14, 14, 0, 24, wood, top=(196, 148, 80))
    # Metal rims round the visible faces and straps over the lid.
    for face, c in (("y", 14.1), ("x", 14.1)):
        draw = cv.face_y if face == "y" else cv.face_x
        col = rgba(shade(band, LEFT if face == "y" else RIGHT))
        draw(c, -14, 14, 0, 2.2, col)
        draw(c, -14, 14, 21.8, 24, col)
        draw(c, -14, -11.8, 0, 24, col)
        draw(c, 11.8, 14, 0, 24, col)
    for q in ([(-14, -1.2, 24.1), (14, -1.2, 24.1), (14, 1.2, 24.1), (-14, 1.2, 24.1)],
              [(-1.2, -14, 24.1), (1.2, -14, 24.1), (1.2, 14, 24.1), (-1.2, 14, 24.1)]):
        cv.poly3(q, rgba(shade(band, TOP)))
    # A white star stencilled on the front faces.
    sx, sy = cv.p(0, 14.2, 12)
    cv.polygon(star_points(sx, sy, 5.5, 2.2), fill=(240, 238, 226, 255))
    sx, sy = cv.p(14.2, 0, 12)
    cv.polygon(star_points(sx, sy, 5.5, 2.2), fill=(220, 218, 206, 255))
    return cv


def crate_picture(folder):
    """The crate, placed so that its middle is the armature's origin."""
    cv = crate_canvas()
    # The middle of the crate is 12 up from its ground middle.
    cv.ref = cv.p(0, 0, 12)
    return cv.finish(folder, "crate.png", pivot=cv.ref)


def canopy_picture(folder):
    c = Canvas(96, 70, (48, 66))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    # Lines from the canopy's rim down to the crate's top.
    for x in (-38, -20, 0, 20, 38):
        lay.line([c.at(x, 40), c.at(0, 0)], (80, 80, 76, 255), 0.6)
    c.paste(lay)
    top = [c.at(-42, 42), c.at(-30, 58), c.at(0, 64), c.at(30, 58), c.at(42, 42), c.at(28, 46), c.at(14, 43),
           c.at(0, 46), c.at(-14, 43), c.at(-28, 46)]
    c.polygon(top, fill=(232, 232, 222, 255), outline=(120, 120, 112, 255), width=0.7)
    for i, (x0, x1) in enumerate(((-42, -28), (-14, 0), (14, 28))):
        seg = [c.at(x0, 42 + (4 if i == 0 else 1)), c.at(x0 + 4, 56), c.at(x1, 62), c.at(x1, 44)]
        c.polygon(seg, fill=(200, 70, 56, 255))
    return c.finish(folder, "canopy.png", pivot=(cx, cy))


def make_parachute():
    folder = "UI/map/parachute"
    crate = crate_picture(folder)
    canopy = canopy_picture(folder)
    shadow = save_picture(ground_shadow(40, 18, 130), folder, "shadow.png")
    land = [40, -108]      # the spot, from the parachute's origin
    hang = 12              # the crate's middle is this far below the canopy's lines
    top = [-10, 260]
    fall, fold = 96, 24
    frames = fall + fold
    ground_y = land[1] - 14

    def drop(f):
        t = min(1.0, f / fall)
        e = 1 - (1 - t) ** 1.4
        sway = 6 * math.sin(2 * math.pi * f / 48) * (1 - t)
        return [top[0] + (land[0] - top[0]) * e + sway, top[1] + (land[1] - top[1]) * e]

    bones = [
        bone("shadow", position=[land[0], ground_y], opacity=0, scale=0.3, **shadow),
        bone("drop", position=drop(0)),
        placed("crate", crate, parent="drop", position=[0, 0]),
        placed("canopy", canopy, parent="drop", position=[0, hang]),
    ]
    tracks = [
        sampled("drop", "position", drop, fall, 4),
        sampled("canopy", "rotation", lambda f: 8 * math.sin(2 * math.pi * f / 48 + 1.2) * (1 - f / frames), fall, 4),
        # On the ground the canopy sinks beside the crate and fades.
        track("canopy", "position", keys_of([(0, [0, hang]), (fall, [0, hang]), (frames, [26, -6])])),
        track("canopy", "scale", keys_of([(0, [1, 1]), (fall, [1, 1]), (fall + 10, [1.1, 0.5]), (frames, [1.2, 0.2])])),
        track("canopy", "opacity", keys_of([(0, 255), (fall + 6, 255), (frames, 0)])),
        sampled("shadow", "scale", lambda f: 0.3 + 0.7 * min(1.0, f / fall) ** 2, frames, 8),
        sampled("shadow", "opacity", lambda f: 200 * min(1.0, f / fall) ** 1.5, frames, 8),
        track("crate", "scale", keys_of([(0, [1, 1]), (fall, [1, 1]), (fall + 3, [1.08, 0.9]), (fall + 7, [1, 1]),
                                         (frames, [1, 1])])),
    ]
    fly = armature("fly", [-60, -130, 130, 430], bones, [
        animation("unnamed", frames, tracks, loop=False, events=[(frames, "end")])])

    # The box waiting on the ground: a gold glow under it and a glint.
    glow = Canvas(100, 60, (50, 30))
    gx, gy = glow.at(0, 0)
    glow.ellipse(gx, gy, 40, 18, fill=(255, 220, 110, 170))
    glow.blur(5)
    glint = save_picture(sparkle_picture(7), folder, "glint.png")
    bones = [
        placed("glow", glow.finish(folder, "glow.png", pivot=(gx, gy)), position=[0, -14]),
        bone("shadow", position=[0, -14], **shadow),
        placed("crate", crate, position=[0, 0]),
        bone("glint", position=[-8, 16], opacity=0, **glint),
    ]
    frames = 60
    tracks = [
        sampled("glow", "opacity", wave(frames, 80, 230), frames, 5),
        sampled("glow", "scale", wave(frames, 0.9, 1.1), frames, 5),
        track("glint", "opacity", keys_of([(0, 0), (36, 0), (42, 255), (50, 0), (frames, 0)])),
        track("glint", "rotation", keys_of([(0, 0), (36, 0), (50, 90), (frames, 90)])),
        track("glint", "scale", keys_of([(0, 0.4), (36, 0.4), (42, 1.1), (50, 0.4), (frames, 0.4)])),
    ]
    box = armature("box", [-34, -34, 68, 68], bones, [animation("unnamed", frames, tracks)])
    write_armatures(folder, [fly, box])


# ---------------------------------------------------------------------------
# Interface effects


def arrow_picture(color, dark, w=44, h=66):
    """An arrow pointing down, its tip at the bottom middle."""
    c = Canvas(w + 4, h + 4, ((w + 4) / 2, h + 2))
    pts = [c.at(x, y) for x, y in ((0, 0), (w / 2, h * 0.45), (w * 0.2, h * 0.45), (w * 0.2, h), (-w * 0.2, h),
                                    (-w * 0.2, h * 0.45), (-w / 2, h * 0.45))]
    c.polygon(pts, fill=rgba(color), outline=rgba(dark), width=2.0)
    hi = [c.at(x, y) for x, y in ((-w * 0.08, h * 0.1), (-w * 0.36, h * 0.4), (-w * 0.12, h * 0.4), (-w * 0.12, h - 4),
                                   (-w * 0.04, h - 4))]
    c.polygon(hi, fill=rgba(mix(color, (255, 255, 255), 0.55), 200))
    return c


def ring_picture(r, color, width, alpha=255, blur=0.6, squash=1.0):
    size_w, size_h = int(r * 2 + 8), int(r * 2 * squash + 8)
    c = Canvas(size_w, size_h, (size_w / 2, size_h / 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    lay.ellipse(cx, cy, r, r * squash, outline=rgba(color, alpha), width=width)
    if blur:
        lay.blur(blur)
    c.paste(lay)
    return c


def glow_picture(r, color, alpha=200):
    return soft_dot(r, color, None, alpha, falloff=1.6)


def rays_picture(r, n, width_deg, color, alpha):
    """A sunburst of n soft rays."""
    size = int(r * 2 + 4)
    c = Canvas(size, size, (size / 2, size / 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    for i in range(n):
        a = 2 * math.pi * i / n
        h = math.radians(width_deg) / 2
        pts = [(cx, cy), (cx + r * math.cos(a - h), cy - r * math.sin(a - h)),
               (cx + r * math.cos(a + h), cy - r * math.sin(a + h))]
        lay.polygon(pts, fill=rgba(color, alpha))
    lay.blur(r * 0.03)
    # Fade towards the rim.
    fade = Image.radial_gradient("L").resize(lay.img.size).point(lambda v: max(0, 255 - v * 2))
    lay.img.putalpha(ImageChops.multiply(lay.img.getchannel("A"), fade))
    c.paste(lay)
    return c


def make_arrow():
    folder = "UI/effect/arrows"
    a = arrow_picture((255, 214, 64), (150, 96, 16))
    arrow = a.finish(folder, "arrow.png", pivot=a.at(0, 0))
    ring = ring_picture(22, (255, 230, 120), 2.5, squash=0.45)
    ring_keys = ring.finish(folder, "ring.png", pivot=ring.at(0, 0))
    frames = 24
    bones = [
        placed("ring", ring_keys, position=[0, 0], opacity=0),
        bone("arrow_body", position=[0, 30]),
        placed("arrow", arrow, parent="arrow_body", position=[0, 0]),
    ]
    tracks = [
        sampled("arrow_body", "position", lambda f: [0, 8 + 22 * abs(math.cos(math.pi * f / frames))], frames, 2),
        track("arrow", "scale", keys_of([(0, [1, 1]), (10, [1, 1]), (12, [1.08, 0.9]), (14, [1, 1]),
                                         (frames, [1, 1])])),
        track("ring", "scale", keys_of([(0, 0.4), (12, 0.4), (frames, 1.3)])),
        track("ring", "opacity", keys_of([(0, 0), (12, 0), (13, 230), (frames, 0)])),
    ]
    write_armatures(folder, [armature("arrow", [-32, -14, 64, 112], bones, [animation("arrow", frames, tracks)])])


def make_red_arrow():
    folder = "UI/effect/red_arrow"
    a = arrow_picture((236, 56, 44), (120, 20, 16), 40, 58)
    arrow = a.finish(folder, "arrow.png", pivot=a.at(0, 0))
    glow = save_picture(glow_picture(30, (255, 90, 70), 170), folder, "glow.png")
    bones = [
        bone("glow", position=[0, 4], opacity=0, scale=[1, 0.45], **glow),
        bone("arrow_body", position=[0, 14]),
        placed("arrow", arrow, parent="arrow_body", position=[0, 0]),
    ]
    idle = [sampled("arrow_body", "position", lambda f: [0, 6 + 16 * abs(math.sin(math.pi * f / 30))], 30, 2),
            track("glow", "opacity", keys_of([(0, 0)])), track("arrow", "opacity", keys_of([(0, 255)]))]
    play = [track("arrow_body", "position", keys_of([(0, [0, 150]), (10, [0, 6]), (14, [0, 22]), (18, [0, 6]),
                                                    (21, [0, 11]), (24, [0, 6])])),
            track("arrow", "opacity", keys_of([(0, 0), (5, 255), (24, 255)])),
            track("arrow", "scale", keys_of([(0, [1, 1]), (10, [1, 1]), (11, [1.12, 0.84]), (14, [1, 1]),
                                             (24, [1, 1])])),
            track("glow", "opacity", keys_of([(0, 0), (10, 0), (12, 220), (24, 0)]))]
    done = [track("arrow_body", "position", keys_of([(0, [0, 6])])),
            track("arrow", "opacity", keys_of([(0, 255)])),
            sampled("glow", "opacity", wave(40, 60, 200), 40, 4)]
    write_armatures(folder, [armature("red_arrow", [-30, -12, 60, 100], bones, [
        animation("red_arrow_idle", 30, idle), animation("red_arrow_play", 24, play, loop=False, events=[(24, "end")]),
        animation("red_arrow_done", 40, done)])])


def make_loading():
    folder = "UI/effect/loading"
    dot = save_picture(soft_dot(7, (255, 255, 255), None, 255, falloff=0.6), folder, "dot.png")
    bones = [bone("wheel")]
    n = 8
    # The brightest dot leads the clockwise turn; the others trail behind it.
    for i in range(n):
        a = math.pi / 2 + 2 * math.pi * i / n
        bones.append(bone(f"dot{i}", "wheel", position=[28 * math.cos(a), 28 * math.sin(a)],
                          opacity=int(255 - i * 30), scale=1 - i * 0.07, **dot))
    frames = 32
    # Eight steps a turn, as loading wheels do.
    ks = [key(f, 360 * f / frames, False) for f in range(0, frames, frames // n)] + [key(frames, 360)]
    write_armatures(folder, [armature("loading", [-40, -40, 80, 80], bones, [
        animation("loading", frames, [track("wheel", "rotation", ks)])])])


def make_rotating():
    folder = "UI/effect/rotating"
    glow = save_picture(glow_picture(74, (255, 214, 80), 190), folder, "glow.png")
    rays = rays_picture(80, 12, 9, (255, 240, 170), 210).finish(folder, "rays.png", crop=False)
    rays2 = rays_picture(70, 8, 4, (255, 255, 230), 160).finish(folder, "rays2.png", crop=False)
    frames = 90
    bones = [bone("glow", opacity=120, **glow),
             placed("rays", rays, position=[0, 0], anchor=[0.5, 0.5]),
             placed("rays2", rays2, position=[0, 0], anchor=[0.5, 0.5])]
    tracks = [
        track("rays", "rotation", keys_of([(0, 0), (frames, 30)])),
        track("rays2", "rotation", keys_of([(0, 0), (frames, -45)])),
        sampled("glow", "opacity", wave(frames, 90, 180), frames, 6),
        sampled("glow", "scale", wave(frames, 0.9, 1.04), frames, 6),
        sampled("rays2", "opacity", wave(frames, 120, 255, 0.5), frames, 6),
    ]
    write_armatures(folder, [armature("rotating", [-80, -80, 160, 160], bones,
                                      [animation("rotating", frames, tracks)])])


def hammer_picture(folder):
    """A builder's hammer standing up: the grip (its pivot) at the bottom."""
    c = Canvas(44, 84, (22, 78))
    wood, steel = (176, 120, 64), (170, 178, 186)
    c.polygon([c.at(x, y) for x, y in ((-3, -3), (3, -3), (2.6, 62), (-2.6, 62))], fill=rgba(wood),
              outline=rgba(shade(wood, 0.5)), width=0.8)
    c.line([c.at(-1, 0), c.at(-1, 58)], rgba(shade(wood, 1.25)), 1.0)
    c.polygon([c.at(x, y) for x, y in ((-3.4, -3), (3.4, -3), (3.4, 10), (-3.4, 10))], fill=rgba((60, 54, 50)))
    head = [c.at(x, y) for x, y in ((-18, 58), (14, 58), (18, 62), (18, 72), (14, 76), (-18, 76))]
    c.polygon(head, fill=rgba(steel), outline=rgba((70, 76, 84)), width=1.0)
    c.polygon([c.at(x, y) for x, y in ((-16, 71), (14, 71), (16, 73), (-16, 74))], fill=rgba((228, 232, 236)))
    c.polygon([c.at(x, y) for x, y in ((-18, 58), (-21, 60), (-21, 74), (-18, 76))], fill=rgba(shade(steel, 0.8)),
              outline=rgba((70, 76, 84)), width=0.8)
    return c.finish(folder, "hammer.png", pivot=c.at(0, 0))


def burst_picture(r, color=(255, 236, 150), n=8):
    size = int(r * 2 + 4)
    c = Canvas(size, size, (size / 2, size / 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    lay.ellipse(cx, cy, r * 0.45, r * 0.45, fill=rgba(color, 200))
    lay.blur(r * 0.15)
    c.paste(lay)
    c.polygon(star_points(cx, cy, r, r * 0.3, n), fill=rgba(color, 255))
    c.polygon(star_points(cx, cy, r * 0.55, r * 0.2, n, math.pi / n), fill=(255, 255, 255, 255))
    return c


def make_build_hammer():
    """The hammer over a plot that can be built: it winds up, strikes the
    ground beside the building's middle and throws sparks and dust."""
    folder = "UI/effect/build_hammer"
    hammer = hammer_picture(folder)
    pivot = [46, 64]
    length = 67  # grip to the middle of the head
    raised, struck = 32, -96
    frames = 30
    hit = 20
    # Where the striking face (the head's side at x = -20 in the picture)
    # is at the strike: the bone turns the picture clockwise by `struck`.
    t = math.radians(struck)
    fx, fy = -20, length
    face = [pivot[0] + fx * math.cos(t) + fy * math.sin(t), pivot[1] - fx * math.sin(t) + fy * math.cos(t)]
    burst = burst_picture(16).finish(folder, "sparks.png", pivot=(18, 18))
    dust = save_picture(puff_picture(9, (220, 206, 170), 220), folder, "dust.png")
    bones = [
        bone("dust", position=[face[0] - 4, face[1] - 4], opacity=0, **dust),
        bone("hammer", position=pivot, rotation=raised),
        placed("head", hammer, parent="hammer", position=[0, 0]),
        placed("sparks", burst, position=face, opacity=0),
    ]
    tracks = [
        track("hammer", "rotation", keys_of([(0, struck), (3, struck + 10), (6, struck), (16, raised), (18, raised + 4),
                                             (hit, struck), (frames, struck)])),
        track("hammer", "position", keys_of([(0, pivot), (16, [pivot[0] + 4, pivot[1] + 6]), (hit, pivot),
                                             (frames, pivot)])),
        track("sparks", "opacity", keys_of([(0, 0), (hit, 0), (hit + 1, 255), (hit + 6, 0), (frames, 0)])),
        track("sparks", "scale", keys_of([(0, 0.4), (hit, 0.4), (hit + 2, 1.2), (hit + 6, 0.6), (frames, 0.6)])),
        track("sparks", "rotation", keys_of([(0, 0), (hit, 0), (hit + 6, 40), (frames, 40)])),
        track("dust", "opacity", keys_of([(0, 0), (hit, 0), (hit + 2, 210), (frames, 0)])),
        track("dust", "scale", keys_of([(0, 0.4), (hit, 0.4), (frames, 1.5)])),
        track("dust", "position", keys_of([(0, [face[0] - 4, face[1] - 4]), (hit, [face[0] - 4, face[1] - 4]),
                                           (frames, [face[0] - 12, face[1] + 6])])),
    ]
    write_armatures(folder, [armature("build_hammer", [-45, 10, 155, 140], bones, [
        animation("build_hammer", frames, tracks, events=[(hit, "hit")])])])


def make_circle_effect():
    folder = "UI/effect/CircleEffect"
    ring = ring_picture(56, (255, 236, 140), 3.5)
    keys = ring.finish(folder, "ring.png", pivot=ring.at(0, 0))
    frames = 40
    bones, tracks = [], []
    for i in range(2):
        nm = f"ring{i}"
        bones.append(placed(nm, keys, position=[0, 0], opacity=0))

        def t(f, i=i):
            return ((f - i * frames / 2) % frames) / frames

        tracks.append(sampled(nm, "scale", lambda f, t=t: 0.55 + 0.6 * t(f), frames, 2))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 255 * (1 - t(f)) ** 1.3, frames, 2))
    write_armatures(folder, [armature("CircleEffect", [-60, -60, 120, 120], bones, [
        animation("CircleEffect", frames, tracks)])])


def reticle_picture(r, color):
    size = int(r * 2 + 8)
    c = Canvas(size, size, (size / 2, size / 2))
    cx, cy = c.at(0, 0)
    c.ellipse(cx, cy, r, r, outline=rgba(color), width=3)
    for i in range(4):
        a = i * math.pi / 2
        c.line([(cx + (r - 9) * math.cos(a), cy + (r - 9) * math.sin(a)), (cx + (r + 3) * math.cos(a),
                                                                            cy + (r + 3) * math.sin(a))],
               rgba(color), 3)
    for i in range(4):
        c.d.arc([(cx - r * 0.7) * K, (cy - r * 0.7) * K, (cx + r * 0.7) * K, (cy + r * 0.7) * K], i * 90 + 15,
                i * 90 + 75, fill=rgba(color, 200), width=2 * K)
    return c


def make_targets():
    folder = "UI/effect/target"
    rc = reticle_picture(34, (255, 64, 48))
    reticle = rc.finish(folder, "reticle.png", pivot=rc.at(0, 0))
    dot = save_picture(soft_dot(8, (255, 80, 60), (255, 230, 220)), folder, "dot.png")
    frames = 60
    bones = [placed("reticle", reticle, position=[0, 0]), bone("dot", **dot)]
    tracks = [
        track("reticle", "rotation", keys_of([(0, 0), (frames, 90)])),
        sampled("reticle", "scale", wave(frames, 1.0, 0.88, cycles=2), frames, 3),
        sampled("dot", "opacity", wave(frames, 255, 110, cycles=2), frames, 3),
    ]
    write_armatures(folder, [armature("target", [-44, -44, 88, 88], bones, [animation("target", frames, tracks)])])

    folder = "UI/effect/target_inside"
    ring = ring_picture(34, (255, 210, 90), 3, squash=0.5)
    ring_keys = ring.finish(folder, "ring.png", pivot=ring.at(0, 0))
    disc = Canvas(70, 40, (35, 20))
    dx, dy = disc.at(0, 0)
    disc.ellipse(dx, dy, 26, 13, fill=(255, 220, 110, 150))
    disc.blur(3)
    disc_keys = disc.finish(folder, "disc.png", pivot=(dx, dy))
    frames = 45
    bones = [placed("disc", disc_keys, position=[0, 0]), placed("ring0", ring_keys, position=[0, 0]),
             placed("ring1", ring_keys, position=[0, 0])]
    tracks = [sampled("disc", "opacity", wave(frames, 120, 255), frames, 3)]
    for i in range(2):
        def t(f, i=i):
            return ((f - i * frames / 2) % frames) / frames
        tracks.append(sampled(f"ring{i}", "scale", lambda f, t=t: 0.5 + 0.8 * t(f), frames, 3))
        tracks.append(sampled(f"ring{i}", "opacity", lambda f, t=t: 255 * (1 - t(f)), frames, 3))
    write_armatures(folder, [armature("target_inside", [-48, -26, 96, 52], bones, [
        animation("target_inside", frames, tracks)])])


def flame_picture(w, h, outer=(255, 120, 30), inner=(255, 230, 120)):
    """A flame rising from its base (the bottom middle)."""
    c = Canvas(w + 6, h + 6, ((w + 6) / 2, h + 3))
    for col, s, a in ((outer, 1.0, 220), (mix(outer, inner, 0.5), 0.7, 240), (inner, 0.42, 255)):
        pts = []
        for i in range(24):
            t = i / 23
            yy = h * s * t
            half = w / 2 * s * math.sin(math.pi * min(1.0, t * 1.15 + 0.05)) ** 0.8 * (1 - t) ** 0.35
            pts.append(c.at(half, yy))
        pts += [c.at(-x, y) for x, y in [(p[0] - c.ref[0], c.ref[1] - p[1]) for p in reversed(pts)]]
        lay = c.layer()
        lay.polygon(pts, fill=rgba(col, a))
        lay.blur(0.8)
        c.paste(lay)
    return c


def make_base_fire():
    folder = "UI/effect/base_fire"
    fc = flame_picture(30, 54)
    flame = fc.finish(folder, "flame.png", pivot=fc.at(0, 0))
    frames = 30
    bones, tracks = [], []
    smoke_pic = save_picture(puff_picture(10, (70, 66, 62), 200), folder, "smoke.png")
    for i in range(3):
        nm = f"smoke{i}"
        bones.append(bone(nm, position=[0, 30], opacity=0, **smoke_pic))

        def t(f, i=i):
            return ((f - i * 10) % frames) / frames

        tracks.append(sampled(nm, "position", lambda f, t=t, i=i: [(i - 1) * 6 + 10 * t(f), 34 + 50 * t(f)], frames, 3))
        tracks.append(sampled(nm, "scale", lambda f, t=t: 0.5 + 1.0 * t(f), frames, 3))
        tracks.append(sampled(nm, "opacity", lambda f, t=t: 170 * math.sin(math.pi * t(f)), frames, 3))
    for i, (x, s, ph) in enumerate(((-12, 0.75, 0.3), (12, 0.8, 0.65), (0, 1.0, 0.0))):
        nm = f"flame{i}"
        bones.append(placed(nm, flame, position=[x, 0], scale=s))
        tracks.append(sampled(nm, "scale", lambda f, s=s, ph=ph: [
            s * (1 + 0.08 * math.sin(2 * math.pi * (2 * f / frames + ph))),
            s * (1 + 0.18 * math.sin(2 * math.pi * (3 * f / frames + ph))
                 + 0.06 * math.sin(2 * math.pi * 7 * f / frames))],
            frames, 2))
        tracks.append(sampled(nm, "rotation", lambda f, ph=ph: 5 * math.sin(2 * math.pi * (2 * f / frames + ph)),
                              frames, 2))
    write_armatures(folder, [armature("base_fire", [-30, -6, 60, 110], bones,
                                      [animation("loop_play", frames, tracks)])])


# ---------------------------------------------------------------------------
# The battle result's effects


def star_picture(r, color=(255, 206, 60), dark=(170, 110, 20)):
    size = int(r * 2 + 8)
    c = Canvas(size, size, (size / 2, size / 2 + r * 0.06))
    cx, cy = c.at(0, 0)
    c.polygon(star_points(cx, cy, r, r * 0.45), fill=rgba(color), outline=rgba(dark), width=2.4)
    # The upper left half of each point is lit.
    pts = star_points(cx, cy, r, r * 0.45)
    for i in range(0, 10, 2):
        c.polygon([(cx, cy), pts[i], pts[(i + 1) % 10]], fill=rgba(mix(color, (255, 255, 255), 0.35), 220))
    c.polygon(star_points(cx, cy, r * 0.3, r * 0.14), fill=rgba((255, 250, 220), 200))
    return c


def make_battle_effects():
    for n, turn in ((1, -24), (2, 0), (3, 24), (4, 0)):
        name = f"star0{n}"
        folder = f"UI/battle/{name}"
        sc = star_picture(40 if n < 4 else 48)
        star = sc.finish(folder, "star.png", pivot=sc.at(0, 0))
        flash = burst_picture(56, (255, 246, 200), 12).finish(folder, "flash.png", pivot=(58, 58))
        frames = 20
        bones = [placed("flash", flash, position=[0, 0], opacity=0), placed("star", star, position=[0, 0], opacity=0)]
        tracks = [
            track("star", "scale", keys_of([(0, 2.6), (10, 0.9), (13, 1.06), (16, 1.0), (frames, 1.0)])),
            track("star", "opacity", keys_of([(0, 0), (6, 255), (frames, 255)])),
            track("star", "rotation", keys_of([(0, turn), (10, 0), (frames, 0)])),
            track("flash", "opacity", keys_of([(0, 0), (9, 0), (11, 255), (frames, 0)])),
            track("flash", "scale", keys_of([(0, 0.4), (9, 0.4), (frames, 1.5)])),
            track("flash", "rotation", keys_of([(0, 0), (9, 0), (frames, 30)])),
        ]
        write_armatures(folder, [armature(name, [-60, -60, 120, 120], bones, [
            animation(name, frames, tracks, loop=False, events=[(10, "land"), (frames, "end")])])])

    folder = "UI/battle/star"
    sc = star_picture(40)
    star = sc.finish(folder, "star.png", pivot=sc.at(0, 0))
    glint = save_picture(sparkle_picture(12), folder, "glint.png")
    frames = 60
    bones = [placed("star", star, position=[0, 0]), bone("glint0", position=[-16, 18], opacity=0, **glint),
             bone("glint1", position=[20, -8], opacity=0, **glint)]
    tracks = [
        sampled("star", "scale", wave(frames, 1.0, 1.06), frames, 5),
        track("glint0", "opacity", keys_of([(0, 0), (10, 255), (20, 0), (frames, 0)])),
        track("glint0", "rotation", keys_of([(0, 0), (20, 90), (frames, 90)])),
        track("glint1", "opacity", keys_of([(0, 0), (30, 0), (40, 255), (50, 0), (frames, 0)])),
        track("glint1", "rotation", keys_of([(0, 0), (30, 0), (50, -90), (frames, -90)])),
    ]
    write_armatures(folder, [armature("star_loop", [-50, -50, 100, 100], bones,
                                      [animation("unnamed", frames, tracks)])])

    folder = "UI/battle/circle"
    size = 200
    c = Canvas(size + 8, size + 8, ((size + 8) / 2, (size + 8) / 2))
    cx, cy = c.at(0, 0)
    lay = c.layer()
    for i in range(24):
        a0 = i * 15
        lay.d.arc([(cx - 92) * K, (cy - 92) * K, (cx + 92) * K, (cy + 92) * K], a0, a0 + 9,
                  fill=(255, 220, 120, 230), width=4 * K)
    lay.ellipse(cx, cy, 80, 80, outline=(255, 240, 190, 150), width=2)
    lay.blur(0.6)
    c.paste(lay)
    ring = c.finish(folder, "circle.png", pivot=(cx, cy))
    frames = 90
    bones = [placed("circle", ring, position=[0, 0])]
    tracks = [track("circle", "rotation", keys_of([(0, 0), (frames, 45)])),
              sampled("circle", "opacity", wave(frames, 255, 140, cycles=2), frames, 5)]
    write_armatures(folder, [armature("circle", [-104, -104, 208, 208], bones,
                                      [animation("loop_play", frames, tracks)])])

    folder = "UI/battle/line"
    rays = rays_picture(180, 16, 7, (255, 236, 170), 170).finish(folder, "rays.png", crop=False)
    glow = save_picture(glow_picture(120, (255, 214, 120), 150), folder, "glow.png")
    frames = 180
    bones = [bone("glow", **glow), placed("rays", rays, position=[0, 0], anchor=[0.5, 0.5])]
    tracks = [track("rays", "rotation", keys_of([(0, 0), (frames, 22.5)])),
              sampled("glow", "opacity", wave(frames, 160, 255, cycles=2), frames, 10)]
    write_armatures(folder, [armature("line", [-182, -182, 364, 364], bones, [animation("loop_play", frames, tracks)])])


# ---------------------------------------------------------------------------
# The hit flash. (The battle units and their wrecks are
# scripts/make_battle_unit_art.py's.)


def make_hit():
    folder = "hit/hit1"
    flash = burst_picture(26, (255, 236, 150), 10).finish(folder, "flash.png", pivot=(28, 28))
    ring = ring_picture(26, (255, 150, 60), 4, blur=1.2)
    ring_keys = ring.finish(folder, "ring.png", pivot=ring.at(0, 0))
    bones = [placed("flash", flash, position=[0, 0]), placed("ring", ring_keys, position=[0, 0], opacity=120)]
    tracks = [
        track("flash", "scale", keys_of([(0, 0.3), (4, 1.1), (12, 0.2)])),
        track("flash", "opacity", keys_of([(0, 255), (4, 230), (12, 0)])),
        track("flash", "rotation", keys_of([(0, 0), (12, 36)])),
        track("ring", "scale", keys_of([(0, 0.5), (12, 1.4)])),
        track("ring", "opacity", keys_of([(0, 160), (12, 0)])),
    ]
    write_armatures(folder, [armature("hit1", [-30, -30, 60, 60], bones, [
        animation("one_play", 12, tracks, loop=False, events=[(12, "end")])])])


# ---------------------------------------------------------------------------


def main():
    make_road_vehicles()
    make_flock("UI/map/bird/bird1", "bird1", [(0, 0, 0.0), (-18, 20, 0.3)], 180 - SKY_HEADING)
    make_flock("UI/map/bird/bird2", "bird2", [(12, 0, 0.0), (-10, 20, 0.25), (-12, -21, 0.55)], SKY_HEADING)
    make_jet("UI/map/jet/jet1", "jet1", SKY_HEADING)
    make_jet("UI/map/jet/jet2", "jet2", 180 - SKY_HEADING)
    make_helicopters()
    make_command_centre()
    make_flags()
    make_science_radar()
    make_crystal()
    make_searchlight()
    make_mines()
    make_working_lights()
    make_airport_lights()
    make_parachute()
    make_arrow()
    make_red_arrow()
    make_loading()
    make_rotating()
    make_build_hammer()
    make_circle_effect()
    make_targets()
    make_base_fire()
    make_battle_effects()
    make_hit()
    print(f"{len(WRITTEN)} files written under {os.path.normpath(ART)}")


if __name__ == "__main__":
    main()
