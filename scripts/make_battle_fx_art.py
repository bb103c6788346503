#!/usr/bin/python3
"""Draws the battle replay's effects, grounds and interface pictures.

  /usr/bin/python3 scripts/make_battle_fx_art.py

What it writes under bundle/res/:

  art/effect/...       dust, recoil smoke, miss puff, the two counter-shield
                       flashes, the craters (hole, hole_on_ground), burning
  art/bullet/...       shell casings, tank shell, heavy shell, rocket
  art/fire/01..04      muzzle flames: anti-tank gun, self-propelled gun,
                       rocket launch, tank
  art/hit/hit2, hit3   strikes of heavy shells and rockets (hit1, the small
                       flash of tank shells, is scripts/make_city_animations.py's)
  art/tankdie          a unit blowing up (also the jets' strike)
  art/skill/...        the unit skills' body effects and the buff icons
  pic/battle/...       the two ground pairs, the bottom ground's stencil, the
                       header, intro letters, buttons, badges, marks, MISS
  pic/common/text/number/num01/num_60.*   the damage numbers' bitmap font

Effects are armature files (docs/armature-format.md): small pictures moved by
key-frames, like particles. Conventions the battle relies on:

- Bullets point along +x with their origin on the shell: the battle turns
  them along their flight. Both "#updown" variants of a bullet are alike.
- Muzzle flames, recoil smoke and dust are drawn for the top side, whose
  units face down and to the left along the 2:1 slope; the descriptors' flips
  turn them round for the bottom side (dust: flipy then 120 degrees).
- One-play effects end (the battle removes them on completion); a crater and
  an ejected shell end showing what lies on the ground.
- A ground image's left and right edges join: its width runs along the
  slope and two copies lie end to end.

Pictures are drawn larger and scaled down; random placement uses fixed seeds,
so every run writes the same files. Needs Pillow (Debian's python3-pil).
"""
import json
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# Armature file pieces of the city's animations.
from make_city_animations import animation, armature, bone, clean, key, track  # noqa: E402
# Shape masks, gradient fills and metal of the windows' pictures (drawn at S times the size).
from make_troops_pictures import (  # noqa: E402
    S, canvas, darker, disc_button, inner_shadow, lighter, line, m_and, m_ellipse, m_or, m_poly, m_rect, m_sub,
    metal, metal_stops, mini_cap, mix, paint, save as save_ui, shift, soft, star_pts, tint)

RES = os.path.normpath(os.path.join(HERE, "..", "bundle", "res"))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
K = 4  # drawing scale of the effects' pictures
FPS = 30
# The top side's units face down the slope: +x turned by this many degrees clockwise.
FACING = 180 - math.degrees(math.atan2(1, 2))
FACING_CCW = -FACING  # the same direction as an angle anticlockwise from +x


def rng(seed):
    return random.Random(seed)


def ramp(stops, t):
    """The colour (or number) at t of a list of (t, value) stops."""
    t = max(stops[0][0], min(stops[-1][0], t))
    for (t0, a), (t1, b) in zip(stops, stops[1:]):
        if t <= t1:
            u = 0 if t1 == t0 else (t - t0) / (t1 - t0)
            if isinstance(a, tuple):
                return tuple(a[i] + (b[i] - a[i]) * u for i in range(len(a)))
            return a + (b - a) * u
    return stops[-1][1]


def coloured(alpha, colour_of):
    """An RGBA picture whose colour is colour_of(alpha value) and whose alpha is `alpha` (an L picture)."""
    chans = [alpha.point([int(round(colour_of(v)[c])) for v in range(256)]) for c in range(3)]
    return Image.merge("RGBA", chans + [alpha])


def lut_colour(grey, stops, alpha):
    """Colours an L picture through stops over 0..1 and gives it `alpha`."""
    chans = [grey.point([int(round(ramp(stops, v / 255)[c])) for v in range(256)]) for c in range(3)]
    return Image.merge("RGBA", chans + [alpha])


def hgrad(w, h):
    """A gradient from black at the left to white at the right."""
    return Image.linear_gradient("L").transpose(Image.TRANSPOSE).resize((int(w), int(h)))


def big(w, h):
    return Image.new("L", (int(w * K), int(h * K)), 0)


def small(img, w, h):
    return img.resize((int(w), int(h)), Image.LANCZOS)


def radial(w, h, stops, alpha_stops):
    """A round glow w x h: colour and alpha along the distance from the middle (0) to the rim (1)."""
    # Pillow's radial gradient reaches 255 in the corners: 181 at the middle of an edge.
    g = Image.radial_gradient("L").point(lambda v: min(255, round(v * 255 / 181))).resize((w * K, h * K), Image.BICUBIC)
    a = g.point([int(round(ramp(alpha_stops, v / 255))) for v in range(256)])
    return small(lut_colour(g, stops, a), w, h)


def blob(w, h, circles, blur):
    """A soft L mask of the union of circles (x, y, r in picture pixels)."""
    m = big(w, h)
    d = ImageDraw.Draw(m)
    for x, y, r in circles:
        d.ellipse(((x - r) * K, (y - r) * K, (x + r) * K, (y + r) * K), fill=255)
    return m.filter(ImageFilter.GaussianBlur(blur * K)) if blur else m


def vertical(w, h, top, bottom):
    g = Image.linear_gradient("L").resize((w, h))
    return coloured(g, lambda v: mix(top, bottom, v / 255))


def puff(r, colour, seed, alpha=215, lumps=5):
    """A smoke or dust puff of radius about r: lumpy, soft, lit from above."""
    n = int(r * 2.6) + 2
    rn = rng(seed)
    c = n / 2
    circles = [(c, c, r * 0.7)]
    for _ in range(lumps):
        a = rn.uniform(0, 2 * math.pi)
        d = rn.uniform(0.25, 0.55) * r
        circles.append((c + d * math.cos(a), c + d * math.sin(a) * 0.85, r * rn.uniform(0.38, 0.55)))
    m = blob(n, n, circles, r * 0.18).point(lambda v: v * alpha // 255)
    m = small(m, n, n)
    light, dark = lighter(colour, 0.3), darker(colour, 0.3)
    img = vertical(n, n, light, dark)
    img.putalpha(m)
    return img


def fireball(r, seed, hot=1.0):
    """A fiery lump: white-yellow inside, orange, red at its ragged rim."""
    n = int(r * 2.4) + 2
    c = n / 2
    rn = rng(seed)
    circles = [(c, c, r * 0.75)]
    for _ in range(7):
        a = rn.uniform(0, 2 * math.pi)
        circles.append((c + r * 0.42 * math.cos(a), c + r * 0.42 * math.sin(a), r * rn.uniform(0.35, 0.55)))
    shape = small(blob(n, n, circles, r * 0.12), n, n)
    glow = radial(n, n, [(0, (255, 255, 230)), (0.25 * hot, (255, 236, 130)), (0.5, (255, 160, 40)),
                         (0.75, (226, 80, 20)), (1, (150, 40, 16))], [(0, 255), (1, 255)])
    glow.putalpha(ImageChops.multiply(shape, glow.getchannel("A")))
    return glow


def tongue(length, width, stops, core=None, tip_fade=0.7):
    """A flame tongue along +x from its base (left middle): widest a third of the way out."""
    w, h = int(length) + 2, int(width) + 4
    m = big(w, h)
    pts_top, pts_bot = [], []
    for i in range(41):
        u = i / 40
        hw = width / 2 * math.sin(math.pi * min(1.0, u ** 0.6)) ** 0.8
        x = 1 + u * length
        pts_top.append((x * K, (h / 2 - hw) * K))
        pts_bot.append((x * K, (h / 2 + hw) * K))
    ImageDraw.Draw(m).polygon(pts_top + pts_bot[::-1], fill=255)
    m = small(m.filter(ImageFilter.GaussianBlur(width * 0.12 * K)), w, h)
    along = hgrad(w, h)
    fade = along.point(lambda v: 255 if v / 255 < tip_fade else int(255 * (1 - (v / 255 - tip_fade) / (1 - tip_fade))))
    img = lut_colour(along, stops, ImageChops.multiply(m, fade))
    if core:
        inner = tongue(length * 0.6, width * 0.5, core, None, 0.5)
        img.alpha_composite(inner, (1, (h - inner.height) // 2))
    return img


def streak(length, width, head, tail, head_alpha=255):
    """A glowing trail along +x: bright at its head (right end), fading to nothing at the tail."""
    w, h = int(length), int(width * 2.2) + 2
    g = hgrad(w, h)
    # a bell across the trail: full on its axis, nothing at the picture's edges
    prof = Image.linear_gradient("L").resize((1, h))
    prof = prof.point(lambda v: int(255 * math.exp(-(((v / 255 - 0.5) * 4.8) ** 2)))).resize((w, h))
    a = ImageChops.multiply(prof, g.point(lambda v: int(head_alpha * (v / 255) ** 1.6)))
    return lut_colour(g, [(0, tail), (0.7, mix(tail, head, 0.5)), (1, head)], a)


def iso_ring(rx, width, colour, alpha=255, blur=1.0, ry=None):
    """An ellipse ring lying on the 2:1 ground (rx across, rx / 2 deep)."""
    ry = ry or rx / 2
    w, h = int(rx * 2 + width * 2 + blur * 4 + 4), int(ry * 2 + width * 2 + blur * 4 + 4)
    m = big(w, h)
    ImageDraw.Draw(m).ellipse(((w / 2 - rx) * K, (h / 2 - ry) * K, (w / 2 + rx) * K, (h / 2 + ry) * K),
                              outline=255, width=int(width * K))
    m = small(m.filter(ImageFilter.GaussianBlur(blur * K)), w, h).point(lambda v: v * alpha // 255)
    img = Image.new("RGBA", (w, h), tuple(colour) + (0,))
    img.putalpha(m)
    return img


def iso_disc(rx, colour, alpha=255, ry=None):
    """A soft patch lying on the 2:1 ground: full in the middle, fading smoothly to its rim."""
    ry = ry or rx / 2
    return radial(int(rx * 2) + 2, int(ry * 2) + 2, [(0, colour), (1, colour)],
                  [(0, alpha), (0.35, alpha * 0.85), (0.7, alpha * 0.4), (1, 0)])


def glint(r, colour, rays=4):
    """A bright spark: a round glow crossed by thin rays."""
    n = int(r * 2) + 2
    img = radial(n, n, [(0, (255, 255, 255)), (0.3, colour), (1, colour)], [(0, 255), (0.35, 150), (1, 0)])
    m = big(n, n)
    d = ImageDraw.Draw(m)
    c = n / 2
    for i in range(rays):
        a = math.pi * i / rays
        dx, dy = math.cos(a) * r, math.sin(a) * r
        d.line(((c - dx) * K, (c - dy) * K, (c + dx) * K, (c + dy) * K), fill=255, width=int(max(1, r * 0.12) * K))
    m = small(m.filter(ImageFilter.GaussianBlur(r * 0.05 * K)), n, n)
    rayimg = Image.new("RGBA", (n, n), (255, 250, 230, 0))
    rayimg.putalpha(m)
    img.alpha_composite(rayimg)
    return img


def chunk(size, colour, seed):
    """A lump of debris: a small rough polygon, lit along one edge."""
    n = int(size * 1.6) + 3
    rn = rng(seed)
    c = n / 2
    pts = []
    for i in range(rn.randint(5, 7)):
        a = 2 * math.pi * i / 6 + rn.uniform(-0.3, 0.3)
        rr = size / 2 * rn.uniform(0.6, 1.0)
        pts.append(((c + rr * math.cos(a)) * K, (c + rr * math.sin(a) * 0.8) * K))
    m = big(n, n)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    m = small(m, n, n)
    img = vertical(n, n, lighter(colour, 0.25), darker(colour, 0.4))
    img.putalpha(m)
    return img


# ---------------------------------------------------------------------------
# Armature files. A particle is a bone whose state is a function of the frame;
# its tracks keep only the key-frames that linear tweening cannot rebuild.

TOL = {"position": 0.6, "scale": 0.015, "rotation": 1.5, "opacity": 5}


def _dist(prop, a, b):
    if prop == "position":
        return math.hypot(a[0] - b[0], a[1] - b[1])
    return abs(a - b)


def _lerp(prop, a, b, u):
    if prop == "position":
        return (a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u)
    return a + (b - a) * u


def simplified(prop, samples):
    """The fewest (frame, value) keys from which linear tweening gives every sample within tolerance."""
    keep = [samples[0]]
    i = 0
    while i < len(samples) - 1:
        j = i + 1
        # Stretch the segment as far as every sample in it stays close to the line.
        while j + 1 < len(samples):
            f0, v0 = samples[i]
            f1, v1 = samples[j + 1]
            ok = all(_dist(prop, _lerp(prop, v0, v1, (f - f0) / (f1 - f0)), v) <= TOL[prop]
                     for f, v in samples[i + 1:j + 1])
            if not ok:
                break
            j += 1
        keep.append(samples[j])
        i = j
    # A property that never changes needs one key.
    if all(_dist(prop, v, keep[0][1]) <= TOL[prop] / 4 for _, v in keep):
        keep = keep[:1]
    return keep


class Fx:
    """One folder of effect pictures and its armatures."""

    def __init__(self, folder):
        self.folder = folder  # under bundle/res
        self.armatures = []
        self.pictures = {}

    def pic(self, name, img):
        """Saves a picture of the folder once and gives its bone keys."""
        if name not in self.pictures:
            path = os.path.join(RES, self.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            img.save(path, "PNG", optimize=True)
            self.pictures[name] = list(img.size)
        return {"image": name, "size": self.pictures[name]}

    def write(self):
        data = {"format": "tank-armature", "version": 1, "comment": "Drawn by scripts/make_battle_fx_art.py.",
                "armatures": clean(self.armatures)}
        path = os.path.join(RES, self.folder, "skeleton.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(data))
            f.write("\n")


def dump(v, ind=0):
    """JSON with short lists and objects on one line."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + ind <= 110 or not isinstance(v, (dict, list)):
        return flat
    pad = " " * (ind + 1)
    if isinstance(v, dict):
        inner = [f"{pad}{json.dumps(k)}: {dump(x, ind + 1)}" for k, x in v.items()]
        return "{\n" + ",\n".join(inner) + "\n" + " " * ind + "}"
    inner = [pad + dump(x, ind + 1) for x in v]
    return "[\n" + ",\n".join(inner) + "\n" + " " * ind + "]"


class Anim:
    """Collects the bones and tracks of one armature with one or more animations."""

    def __init__(self, fx, name, box):
        self.fx, self.name, self.box = fx, name, box
        self.bones = []
        self.anims = []
        self.tracks = []

    def bone(self, name, picture=None, parent=None, **keys):
        if picture is not None:
            keys = {**picture, **keys}
        self.bones.append(bone(name, parent, **keys))
        return name

    def particle(self, name, picture, frames, state, parent=None, anchor=None, loop=False):
        """A bone following state(frame) -> (x, y, scale, rotation, opacity) or None (hidden)."""
        samples = {p: [] for p in ("position", "scale", "rotation", "opacity")}
        last = None
        for f in range(frames + 1):
            s = state(f)
            if s is None:
                s = (last[0], last[1], last[2], last[3], 0) if last else (0, 0, 1, 0, 0)
            last = s
            x, y, sc, rot, op = s
            samples["position"].append((f, (round(x, 2), round(y, 2))))
            samples["scale"].append((f, round(sc, 3)))
            samples["rotation"].append((f, round(rot, 1)))
            samples["opacity"].append((f, int(round(max(0, min(255, op))))))
        first = {p: v[0][1] for p, v in samples.items()}
        if not self.has_bone(name):
            self.bone(name, picture, parent, position=list(first["position"]), scale=first["scale"],
                      rotation=first["rotation"], opacity=first["opacity"], anchor=anchor)
        for p, v in samples.items():
            ks = simplified(p, v)
            if len(ks) > 1:
                self.tracks.append(track(name, p, [key(f, list(val) if p == "position" else val) for f, val in ks]))

    def timed(self, name, picture, frames, start, length, at, anchor=None, period=None):
        """A particle living `length` frames from `start` (born again every `period` frames when given),
        hidden outside its life; at(t) gives its state at t from 0 to 1 through that life."""
        def state(f):
            t = looped(f, start, length, period) if period else life(f, start, length)
            return None if t is None else at(t)
        self.particle(name, picture, frames, state, anchor=anchor)

    def has_bone(self, name):
        return any(b["name"] == name for b in self.bones)

    def add_track(self, bone_name, prop, pairs, tween=True):
        self.tracks.append(track(bone_name, prop, [key(f, v, tween) for f, v in pairs]))

    def animation(self, name, frames, loop):
        events = None if loop else [(frames, "end")]
        self.anims.append(animation(name, frames, self.tracks, loop=loop, events=events, fps=FPS))
        self.tracks = []

    def done(self):
        self.fx.armatures.append(armature(self.name, self.box, self.bones, self.anims))

    def close(self, name, frames, loop):
        """The last animation of the folder's only armature: adds it and writes the folder."""
        self.animation(name, frames, loop)
        self.done()
        self.fx.write()


def life(f, start, length):
    """How far a particle born at `start` is through a life of `length` frames (None outside it)."""
    t = (f - start) / length
    return t if 0 <= t <= 1 else None


def looped(f, start, length, period):
    """life() on a loop of `period` frames: the particle is born again every period."""
    return life((f - start) % period, 0, length)


def out(t, p=2.0):
    return 1 - (1 - t) ** p


def fade(t, fin=0.15, fout=0.5, peak=255):
    """Opacity through a life: up in the first `fin`, down over the last `fout`."""
    if t < fin:
        return peak * t / fin
    if t > 1 - fout:
        return peak * (1 - t) / fout
    return peak


def polar(a_deg, r, squash=0.5):
    a = math.radians(a_deg)
    return r * math.cos(a), r * math.sin(a) * squash


# ---------------------------------------------------------------------------
# Smoke, dust and puffs

DUST = (190, 168, 128)
SMOKE = (150, 146, 138)
DARK_SMOKE = (70, 66, 62)


def make_dust():
    """Dust kicked up by the tracks, trailing up and to the right behind a top unit (loop)."""
    fx = Fx("art/effect/dust")
    a = Anim(fx, "dust", [-12, -12, 48, 36])
    pics = [fx.pic(f"dust{i}.png", puff(9, DUST, 10 + i, alpha=170)) for i in range(3)]
    period, n = 36, 7
    trail = math.radians(30)
    for i in range(n):
        rn = rng(100 + i)
        start, length = i * period / n, period * 0.95
        side = rn.uniform(-3, 3)
        reach = rn.uniform(24, 32)

        def at(t, start=start, length=length, side=side, reach=reach, k=i):
            d = out(t, 1.6) * reach
            x = d * math.cos(trail) - side * math.sin(trail)
            y = d * math.sin(trail) + side * math.cos(trail) + 4 * t
            return x, y, 0.35 + 0.9 * out(t), k * 40 + 60 * t, fade(t, 0.2, 0.6, 200)
        a.timed(f"puff{i}", pics[i % 3], period, start, length, at, period=period)
    a.close("loop_play", period, True)


def make_recoil_smoke():
    """The blast of a shot raising dust round the unit, mostly towards where it fires (top side)."""
    fx = Fx("art/effect/smoke")
    a = Anim(fx, "smoke", [-44, -26, 88, 52])
    pics = [fx.pic(f"smoke{i}.png", puff(10, mix(SMOKE, DUST, 0.5), 20 + i, alpha=190)) for i in range(3)]
    ring = fx.pic("blast_ring.png", iso_ring(20, 3, (236, 226, 200), 150, 1.6))
    frames = 24
    a.particle("ring", ring, frames, lambda f: (0, 0, 0.3 + 1.5 * out(min(1, f / 10)), 0,
                                                fade(min(1, f / 10), 0.05, 0.7, 170)) if f <= 10 else None)
    n = 10
    for i in range(n):
        rn = rng(200 + i)
        ang = FACING_CCW + (i - n / 2) * 360 / n + rn.uniform(-10, 10)
        # Puffs ahead of the gun go further.
        ahead = math.cos(math.radians(ang - FACING_CCW))
        reach = 16 + 14 * max(0, ahead) + rn.uniform(0, 5)
        start = rn.randint(0, 3)

        def at(t, ang=ang, reach=reach, start=start, k=i):
            x, y = polar(ang, 6 + reach * out(t, 2.6))
            return x, y + 5 * t, 0.4 + 0.8 * out(t), k * 37 + 30 * t, fade(t, 0.1, 0.65, 210)
        a.timed(f"puff{i}", pics[i % 3], frames, start, frames - start, at)
    a.close("one_play", frames, False)


def make_miss():
    """A near miss: the round whistles past and kicks up a little dirt."""
    fx = Fx("art/effect/miss1")
    a = Anim(fx, "miss1", [-30, -20, 60, 40])
    whoosh = fx.pic("whoosh.png", streak(40, 3, (255, 255, 240), (200, 210, 220), 230))
    pics = [fx.pic(f"dirt{i}.png", puff(7, DUST, 30 + i, alpha=200)) for i in range(2)]
    clod = fx.pic("clod.png", chunk(3, (110, 90, 60), 31))
    frames = 16
    a.particle("whoosh", whoosh, frames,
               lambda f: (-30 + 9 * f, -4 + 1.5 * f, 1, 0, fade(f / 6, 0.2, 0.5, 230)) if f <= 6 else None,
               anchor=[1, 0.5])
    for i in range(4):
        rn = rng(300 + i)
        ang = 90 + rn.uniform(-50, 50)
        dx = 12 + i * 3

        def at(t, ang=ang, dx=dx, k=i):
            x, y = polar(ang, 12 * out(t), 1)
            return dx + x - 6, -8 + y, 0.4 + 0.7 * out(t), 30 * k, fade(t, 0.1, 0.6, 220)
        a.timed(f"puff{i}", pics[i % 2], frames, 3 + i % 2, 12, at)
    for i in range(5):
        rn = rng(320 + i)
        vx, vy = rn.uniform(-1.2, 1.2), rn.uniform(2.4, 3.4)

        def at(t, vx=vx, vy=vy, k=i):
            tt = t * 10
            return 12 + vx * tt * 2, -8 + vy * tt - 0.32 * tt * tt, 1, 40 * tt, 255 if t < 0.8 else 255 * (1 - t) * 5
        a.timed(f"clod{i}", clod, frames, 3, 10, at)
    a.close("one_play", frames, False)


# ---------------------------------------------------------------------------
# Ejected shells and bullets

BRASS = (214, 170, 74)


def casing(w, h):
    """A brass casing standing upright: lit down its left side, a dark primer end."""
    img = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    body = big(w, h)
    ImageDraw.Draw(body).rounded_rectangle((0.5 * K, 1.2 * K, (w - 0.5) * K, (h - 0.5) * K), int(w * 0.2 * K), fill=255)
    across = hgrad(*body.size)
    shade = lut_colour(across, [(0, lighter(BRASS, 0.2)), (0.3, lighter(BRASS, 0.55)), (0.55, BRASS),
                                (1, darker(BRASS, 0.45))], body)
    img.alpha_composite(shade)
    d = ImageDraw.Draw(img)
    d.rectangle((0, h * 0.82 * K, w * K, h * 0.88 * K), fill=darker(BRASS, 0.5) + (200,))  # extractor groove
    d.ellipse((w * 0.3 * K, 0.4 * K, w * 0.7 * K, 2.2 * K), fill=(60, 44, 24, 255))  # open mouth
    img.putalpha(ImageChops.multiply(img.getchannel("A"), body.point(lambda v: 255 if v else 0)))
    return small(img, w, h)


def make_shells():
    for folder, name, (w, h) in (("art/bullet/shell01", "shell1", (6, 16)), ("art/bullet/shell02", "shell2", (8, 22))):
        fx = Fx(folder)
        pic = fx.pic("casing.png", casing(w, h))
        shadow = fx.pic("shadow.png", iso_disc(h * 0.45, (20, 18, 12), 120))
        for side, away in (("up_", 1), ("down_", -1)):
            a = Anim(fx, side + name, [-30, -50, 60, 70])
            frames = 20
            land = (away * 26, -40)

            def flight(f):
                t = min(1, f / 13)
                x = land[0] * t
                y = 14 * math.sin(math.pi * t) * (1 - t) * 2.2 + land[1] * t ** 2
                if f > 13:  # a small bounce, then it lies on its side
                    u = (f - 13) / 7
                    x = land[0] + away * 4 * u
                    y = land[1] + 4 * math.sin(math.pi * u)
                return x, y

            def state(f):
                x, y = flight(f)
                # tumbling end over end, then settling on its side (630 degrees: lying flat)
                rot = f * 48 if f <= 13 else 624 + 6 * (f - 13) / 7
                return x, y, 1, away * rot, 255
            a.particle("shadow", shadow, frames,
                       lambda f: (flight(f)[0], land[1] - 3, 0.4 + 0.6 * min(1, f / 13), 0, 60 + 80 * min(1, f / 13)))
            a.particle("casing", pic, frames, state)
            a.animation("one_play", frames, False)
            a.done()
        fx.write()


def shell_body(length, width, nose, body_c, hot):
    """A shell in flight along +x: an ogive nose, a body and a glowing base."""
    w, h = int(length) + 2, int(width) + 2
    m = big(w, h)
    d = ImageDraw.Draw(m)
    cy = h / 2
    pts = []
    for i in range(21):  # the ogive, from the shoulder round to the tip
        u = i / 20
        x = length * (1 - nose) + length * nose * u
        hw = width / 2 * math.sqrt(max(0, 1 - u * u))
        pts.append((x, cy - hw))
    pts = [(1, cy - width / 2)] + pts + [(p[0], 2 * cy - p[1]) for p in reversed(pts)] + [(1, cy + width / 2)]
    d.polygon([(x * K, y * K) for x, y in pts], fill=255)
    across = Image.linear_gradient("L").resize(m.size)
    img = lut_colour(across, [(0, lighter(body_c, 0.6)), (0.35, lighter(body_c, 0.2)), (0.7, body_c),
                              (1, darker(body_c, 0.5))], m)
    g = ImageDraw.Draw(img)
    g.rectangle((0, 0, length * 0.18 * K, h * K), fill=hot + (255,))
    img.putalpha(ImageChops.multiply(img.getchannel("A"), m))
    return small(img, w, h)


def make_bullets():
    specs = (
        # folder, armature, shell (length, width, colour), tracer (length, width, head, tail)
        ("art/bullet/bullet01", "bullet01", (13, 5, (150, 140, 110)), (60, 4, (255, 250, 200), (255, 140, 40))),
        ("art/bullet/bullet02", "bullet02", (18, 7, (96, 100, 90)), (84, 6, (255, 220, 150), (220, 70, 30))),
    )
    for folder, name, (sl, sw, sc), (tl, tw, head, tail) in specs:
        fx = Fx(folder)
        body = fx.pic("shell.png", shell_body(sl, sw, 0.45, sc, (255, 190, 90)))
        tracer = fx.pic("tracer.png", streak(tl, tw, head, tail))
        halo = fx.pic("halo.png", radial(int(sw * 3.2), int(sw * 3.2), [(0, (255, 240, 190)), (1, (255, 150, 50))],
                                         [(0, 200), (0.4, 90), (1, 0)]))
        for side in ("up_", "down_"):
            a = Anim(fx, side + name, [-tl, -sw * 2, tl + sl, sw * 4])
            a.bone("tracer", tracer, position=[-sl * 0.4, 0], anchor=[1, 0.5])
            a.bone("halo", halo, position=[-sl * 0.4, 0])
            a.bone("shell", body, position=[0, 0])
            a.add_track("tracer", "scale", [(0, [1, 1]), (2, [1.12, 0.85]), (4, [1, 1])])
            a.add_track("tracer", "opacity", [(0, 255), (2, 205), (4, 255)])
            a.add_track("halo", "opacity", [(0, 230), (1, 150), (3, 240), (4, 230)])
            a.animation("loop_play", 4, True)
            a.done()
        fx.write()

    fx = Fx("art/bullet/rocket01")
    body = fx.pic("rocket.png", rocket_body())
    flames = [fx.pic(f"flame{i}.png", tongue(22 + 6 * i, 9 - i, FLAME_HOT, FLAME_CORE, 0.55)) for i in range(2)]
    trail = fx.pic("trail.png", streak(60, 5, (230, 226, 216), (160, 156, 150), 170))
    for side in ("up_", "down_"):
        a = Anim(fx, side + "rocket01", [-80, -10, 104, 20])
        a.bone("trail", trail, position=[-24, 0], anchor=[1, 0.5])
        for i in range(2):
            # the flame's base at the tail, pointing back
            a.bone(f"flame{i}", flames[i], position=[-11, 0], anchor=[0, 0.5], rotation=180, visible=i == 0)
        a.bone("rocket", body, position=[0, 0])
        a.add_track("flame0", "visible", [(0, True), (2, False), (4, True)], tween=False)
        a.add_track("flame1", "visible", [(0, False), (2, True), (4, False)], tween=False)
        a.add_track("trail", "scale", [(0, [1, 1]), (2, [1.05, 1.15]), (4, [1, 1])])
        a.animation("loop_play", 4, True)
        a.done()
    fx.write()


def rocket_body():
    """A rocket along +x: olive body, white nose with a red band, four fins at the tail."""
    w, h = 26, 9
    img = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    body = shell_body(20, 4.6, 0.3, (120, 128, 84), (60, 56, 50))
    fins = big(w, h)
    ImageDraw.Draw(fins).polygon([(0, 0), (6 * K, 3 * K), (6 * K, 6 * K), (0, h * K)], fill=255)
    finimg = Image.new("RGBA", fins.size, (70, 76, 56, 255))
    finimg.putalpha(fins)
    img.alpha_composite(finimg)
    img = small(img, w, h)
    img.alpha_composite(body, (2, (h - body.height) // 2))
    d = ImageDraw.Draw(img)
    d.line((15, 2.5, 15, 6.5), fill=(190, 40, 36, 255), width=2)
    return img


# ---------------------------------------------------------------------------
# Muzzle flames (drawn for the top side: pointing down the slope)

FLAME_HOT = [(0, (255, 250, 220)), (0.25, (255, 226, 110)), (0.55, (255, 150, 40)), (1, (210, 60, 20))]
FLAME_CORE = [(0, (255, 255, 255)), (0.6, (255, 246, 190)), (1, (255, 210, 110))]


def make_fire_tank():
    """04: the tank gun's flame: a cone with two side petals and a puff of smoke."""
    fx = Fx("art/fire/04")
    a = Anim(fx, "04", [-40, -24, 48, 34])
    main = fx.pic("cone.png", tongue(34, 16, FLAME_HOT, FLAME_CORE))
    petal = fx.pic("petal.png", tongue(16, 8, FLAME_HOT, None))
    flash = fx.pic("flash.png", radial(24, 24, [(0, (255, 255, 240)), (0.5, (255, 220, 120)), (1, (255, 160, 60))],
                                       [(0, 255), (0.5, 160), (1, 0)]))
    smoke = fx.pic("smoke.png", puff(7, SMOKE, 41, 170))
    a.bone("muzzle", rotation=FACING)
    frames = 12
    flash_scale, flash_op = [0.7, 0.9, 0.7, 0.5], [255, 230, 150, 60]
    a.particle("flash", flash, frames, lambda f: (2, 0, flash_scale[f], 0, flash_op[f]) if f < 4 else None,
               parent="muzzle")
    cone_scale, cone_op = [0.55, 1.05, 1.0, 0.8, 0.55, 0.3], [255, 255, 235, 190, 120, 50]
    a.particle("cone", main, frames, lambda f: (0, 0, cone_scale[f], 0, cone_op[f]) if f < 6 else None,
               parent="muzzle", anchor=[0, 0.5])
    petal_op = [230, 220, 160, 90, 30]
    for i, ang in enumerate((-42, 42)):
        a.particle(f"petal{i}", petal, frames, lambda f, ang=ang: (3, 0, 0.5 + 0.12 * f, ang, petal_op[f])
                   if f < 5 else None, parent="muzzle", anchor=[0, 0.5])
    for i in range(2):
        a.particle(f"smoke{i}", smoke, frames, lambda f, i=i: (
            8 + 14 * out(life(f, 2, 10), 2) + 4 * i, (i - 0.5) * 6, 0.5 + 0.9 * life(f, 2, 10), 40 * i,
            fade(life(f, 2, 10), 0.15, 0.7, 170)) if life(f, 2, 10) is not None else None, parent="muzzle")
    a.close("one_play", frames, False)


def make_fire_antitank():
    """01: the anti-tank gun's flash: long and narrow, with the muzzle brake's side jets."""
    fx = Fx("art/fire/01")
    a = Anim(fx, "01", [-48, -26, 56, 38])
    main = fx.pic("jet.png", tongue(46, 9, FLAME_HOT, FLAME_CORE, 0.6))
    side = fx.pic("side.png", tongue(18, 7, FLAME_HOT, FLAME_CORE))
    flash = fx.pic("flash.png", glint(8, (255, 230, 150), 2))
    smoke = fx.pic("smoke.png", puff(6, SMOKE, 51, 160))
    a.bone("muzzle", rotation=FACING)
    frames = 12
    a.particle("flash", flash, frames, lambda f: (3, 0, [0.8, 1.0, 0.7][f], 0, [255, 220, 100][f]) if f < 3 else None,
               parent="muzzle")
    a.particle("jet", main, frames, lambda f: (0, 0, [0.7, 1.1, 0.95, 0.6, 0.3][f], 0,
                                              [255, 255, 220, 140, 50][f]) if f < 5 else None,
               parent="muzzle", anchor=[0, 0.5])
    for i, ang in enumerate((-90, 90)):
        a.particle(f"side{i}", side, frames, lambda f, ang=ang: (5, 0, [0.6, 1.0, 0.8, 0.5][f], ang,
                                                                  [255, 230, 150, 50][f]) if f < 4 else None,
                   parent="muzzle", anchor=[0, 0.5])
        a.particle(f"smoke{i}", smoke, frames, lambda f, ang=ang: (
            5 + 4 * life(f, 2, 10), math.copysign(4 + 10 * out(life(f, 2, 10)), ang), 0.5 + 0.8 * life(f, 2, 10), 0,
            fade(life(f, 2, 10), 0.15, 0.7, 160)) if life(f, 2, 10) is not None else None, parent="muzzle")
    a.close("one_play", frames, False)


def make_fire_artillery():
    """02: the self-propelled gun's blast: a round fireball with short tongues all round and a smoke ring."""
    fx = Fx("art/fire/02")
    a = Anim(fx, "02", [-34, -30, 68, 60])
    ball = fx.pic("fireball.png", fireball(14, 61))
    lick = fx.pic("lick.png", tongue(18, 9, FLAME_HOT, None))
    smoke = [fx.pic(f"smoke{i}.png", puff(9, SMOKE, 62 + i, 190)) for i in range(2)]
    frames = 18
    a.particle("ball", ball, frames, lambda f: (0, 0, 0.5 + 0.9 * out(f / 8), 20 * f,
                                               255 if f < 3 else 255 * max(0, 1 - (f - 3) / 6)) if f <= 9 else None)
    for i in range(6):
        ang = i * 60 + 15

        def at(t, ang=ang):
            x, y = polar(ang, 6 + 8 * t, 0.7)
            return x, y, 0.6 + 0.6 * out(t), -ang, fade(t, 0.05, 0.6, 240)
        a.timed(f"lick{i}", lick, frames, 0, 7, at, anchor=[0, 0.5])
    for i in range(8):
        ang = i * 45 + 20

        def at(t, ang=ang, k=i):
            x, y = polar(ang, 8 + 20 * out(t, 2.5), 0.6)
            return x, y + 6 * t, 0.5 + 0.8 * out(t), 30 * k, fade(t, 0.15, 0.6, 200)
        a.timed(f"smoke{i}", smoke[i % 2], frames, 3, frames - 3, at)
    a.close("one_play", frames, False)


def make_fire_rocket():
    """03: a rocket leaving its rail: a bright flash and billowing launch smoke."""
    fx = Fx("art/fire/03")
    a = Anim(fx, "03", [-30, -22, 60, 44])
    flash = fx.pic("flash.png", radial(22, 22, [(0, (255, 255, 240)), (0.45, (255, 200, 90)), (1, (255, 120, 40))],
                                       [(0, 255), (0.4, 200), (1, 0)]))
    spark = fx.pic("spark.png", streak(10, 1.6, (255, 246, 200), (255, 150, 50)))
    smoke = [fx.pic(f"smoke{i}.png", puff(8, (200, 196, 188), 71 + i, 200)) for i in range(2)]
    frames = 15
    a.particle("flash", flash, frames, lambda f: (0, 0, [0.6, 1.2, 1.0, 0.7, 0.4][f], 0,
                                                 [255, 255, 200, 120, 40][f]) if f < 5 else None)
    for i in range(6):
        rn = rng(700 + i)
        ang = rn.uniform(0, 360)

        def at(t, ang=ang, k=i):
            x, y = polar(ang, 6 + 16 * out(t, 2.2), 0.6)
            # Launch smoke spreads back from the rail (up the slope on the top side).
            return x + 10 * out(t), y + 5 * out(t), 0.5 + 0.7 * out(t), 40 * k, fade(t, 0.1, 0.6, 210)
        a.timed(f"smoke{i}", smoke[i % 2], frames, 1, 12, at)
    for i in range(4):
        ang = 200 + i * 22

        def at(t, ang=ang):
            x, y = polar(ang, 4 + 18 * t, 0.8)
            rot = -math.degrees(math.atan2(math.sin(math.radians(ang)) * 0.8, math.cos(math.radians(ang))))
            return x, y, 1 - 0.3 * t, rot, 255 * (1 - t)
        a.timed(f"spark{i}", spark, frames, 0, 6, at, anchor=[1, 0.5])
    a.close("one_play", frames, False)


# ---------------------------------------------------------------------------
# Strikes and explosions


def burst_parts(a, fx, prefix, frames, origin, size, seed, start=0, debris=6, smokes=5, fire=4, dark=True):
    """One explosion's particles: flash, fireballs, debris arcs and rising smoke."""
    ox, oy = origin
    rn = rng(seed)
    flash = fx.pic("flash.png", radial(40, 40, [(0, (255, 255, 245)), (0.4, (255, 236, 170)), (1, (255, 190, 90))],
                                       [(0, 255), (0.45, 180), (1, 0)]))
    balls = [fx.pic(f"fire{i}.png", fireball(12, seed * 10 + i)) for i in range(2)]
    chunks = [fx.pic(f"debris{i}.png", chunk(4, (84, 70, 52), seed * 10 + i)) for i in range(2)]
    smoke_c = DARK_SMOKE if dark else SMOKE
    smoke = [fx.pic(f"smoke{i}.png", puff(12, smoke_c, seed * 10 + 5 + i, 215)) for i in range(2)]
    s = size / 40
    fl = 4
    a.particle(f"{prefix}flash", flash, frames, lambda f: (ox, oy, s * (0.7 + 0.5 * out((f - start) / fl)), 0,
                                                          255 * (1 - (f - start) / fl))
               if 0 <= f - start <= fl else None)
    for i in range(fire):
        ang = rn.uniform(0, 360)
        d = rn.uniform(0.1, 0.35) * size
        st = start + rn.randint(0, 2)
        ln = rn.randint(9, 13)

        def at(t, ang=ang, d=d, st=st, ln=ln, k=i):
            x, y = polar(ang, d * out(t), 0.7)
            return ox + x, oy + y + size * 0.15 * t, s * (0.6 + 0.9 * out(t)), 25 * k + 40 * t, fade(t, 0.05, 0.5, 255)
        a.timed(f"{prefix}fire{i}", balls[i % 2], frames, st, ln, at)
    for i in range(smokes):
        ang = rn.uniform(0, 360)
        d = rn.uniform(0.15, 0.4) * size
        st = start + 3 + rn.randint(0, 3)
        ln = frames - st

        def at(t, ang=ang, d=d, st=st, ln=ln, k=i):
            x, y = polar(ang, d * out(t), 0.6)
            return ox + x, oy + y + size * 0.45 * out(t, 1.5), s * (0.6 + 0.9 * out(t)), 30 * k, fade(t, 0.2, 0.55, 220)
        a.timed(f"{prefix}smoke{i}", smoke[i % 2], frames, st, ln, at)
    for i in range(debris):
        ang = rn.uniform(20, 160)
        v = rn.uniform(0.1, 0.16) * size
        spin = rn.uniform(-40, 40)
        st = start + 1

        def at(t, ang=ang, v=v, spin=spin, st=st):
            tt = t * 12
            vx, vy = v * math.cos(math.radians(ang)), v * math.sin(math.radians(ang))
            op = 255 if t < 0.75 else (1 - t) * 1020
            return ox + vx * tt * 0.7, oy + vy * tt - 0.09 * size * tt * tt / 4, 1, spin * tt, op
        a.timed(f"{prefix}debris{i}", chunks[i % 2], frames, st, 12, at)


def make_strikes():
    # hit2: the heavy shell of the self-propelled gun: a big fireball, dirt and smoke.
    fx = Fx("art/hit/hit2")
    a = Anim(fx, "hit2", [-40, -30, 80, 70])
    ring = fx.pic("ring.png", iso_ring(22, 3, (255, 230, 180), 200, 1.5))
    frames = 24
    a.particle("ring", ring, frames,
               lambda f: (0, -4, 0.4 + 1.4 * out(f / 8), 0, 220 * (1 - f / 8)) if f <= 8 else None)
    burst_parts(a, fx, "", frames, (0, 0), 44, 8, debris=7, smokes=5, fire=5)
    a.close("one_play", frames, False)

    # hit3: a rocket: three quick bursts side by side with sparks.
    fx = Fx("art/hit/hit3")
    a = Anim(fx, "hit3", [-36, -26, 72, 60])
    spark = fx.pic("spark.png", streak(12, 2, (255, 250, 210), (255, 150, 50)))
    frames = 20
    for j, (ox, oy, st) in enumerate(((-8, 2, 0), (9, -3, 3), (0, 8, 6))):
        burst_parts(a, fx, f"b{j}", frames, (ox, oy), 26, 9 + j, start=st, debris=2, smokes=2, fire=2, dark=False)
    for i in range(8):
        ang = i * 45 + 10

        def at(t, ang=ang):
            x, y = polar(ang, 4 + 26 * out(t), 0.75)
            rot = -math.degrees(math.atan2(math.sin(math.radians(ang)) * 0.75, math.cos(math.radians(ang))))
            return x, y, 1, rot, 255 * (1 - t)
        a.timed(f"spark{i}", spark, frames, 1, 7, at, anchor=[1, 0.5])
    a.close("one_play", frames, False)


def make_tankdie():
    """A unit blowing up in about 0.8 s: flash, shock ring, fireballs, flying debris, black smoke."""
    fx = Fx("art/tankdie")
    a = Anim(fx, "tankdie", [-50, -36, 100, 90])
    ring = fx.pic("shock.png", iso_ring(30, 4, (255, 236, 200), 220, 2))
    scorch = fx.pic("scorch.png", iso_disc(30, (30, 24, 18), 150))
    spark = fx.pic("spark.png", streak(16, 2.4, (255, 250, 210), (255, 150, 50)))
    frames = 24
    a.particle("scorch", scorch, frames, lambda f: (0, -6, 0.5 + 0.5 * out(min(1, f / 6)), 0,
                                                   150 if f < 16 else 150 * (frames - f) / 8))
    a.particle("shock", ring, frames,
               lambda f: (0, -6, 0.3 + 1.6 * out(f / 9), 0, 230 * (1 - f / 9)) if f <= 9 else None)
    burst_parts(a, fx, "", frames, (0, 4), 60, 12, debris=9, smokes=7, fire=6)
    burst_parts(a, fx, "late", frames, (10, 10), 36, 13, start=4, debris=3, smokes=2, fire=3)
    for i in range(10):
        ang = i * 36 + 8

        def at(t, ang=ang):
            x, y = polar(ang, 8 + 40 * out(t), 0.7)
            rot = -math.degrees(math.atan2(math.sin(math.radians(ang)) * 0.7, math.cos(math.radians(ang))))
            return x, y + 4, 1, rot, 255 * (1 - t)
        a.timed(f"spark{i}", spark, frames, 0, 8, at, anchor=[1, 0.5])
    a.close("one_play", frames, False)


def crater(rx, seed, scorch=True, depth=1.0):
    """A crater on the 2:1 ground: a dark pit in a broken ring of thrown-up earth; an old one is shallower."""
    ry = rx / 2
    w, h = int(rx * 2.6), int(ry * 2.6)
    cx, cy = w / 2, h / 2
    rn = rng(seed)
    img = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    if scorch:
        halo = iso_disc(rx * 1.25, (26, 22, 18), 130 * depth).resize((w * K, h * K), Image.BICUBIC)
        img.alpha_composite(halo)
    # the ring of earth
    rim = big(w, h)
    d = ImageDraw.Draw(rim)
    for i in range(40):
        a = 2 * math.pi * i / 40 + rn.uniform(-0.05, 0.05)
        r = rn.uniform(0.82, 1.08)
        x, y = cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)
        s = rx * rn.uniform(0.12, 0.2)
        d.ellipse(((x - s) * K, (y - s * 0.6) * K, (x + s) * K, (y + s * 0.6) * K), fill=255)
    rim = rim.filter(ImageFilter.GaussianBlur(0.6 * K))
    img.alpha_composite(lut_colour(Image.linear_gradient("L").resize(rim.size),
                                   [(0, (150, 126, 92)), (0.5, (116, 96, 68)), (1, (82, 66, 46))], rim))
    # the pit: darkest at its far (upper) wall, lit on the near one
    pit = big(w, h)
    ImageDraw.Draw(pit).ellipse(((cx - rx * 0.8) * K, (cy - ry * 0.8) * K, (cx + rx * 0.8) * K, (cy + ry * 0.8) * K),
                                fill=255)
    pit = pit.filter(ImageFilter.GaussianBlur(0.8 * K))
    rim_c = (116, 96, 68)
    pit_stops = [(0, mix((24, 20, 16), rim_c, 1 - depth)), (0.55, mix((44, 36, 28), rim_c, 1 - depth)),
                 (1, (96, 80, 58))]
    pit_alpha = pit.point(lambda v: int(v * (155 + 100 * depth) / 255))
    img.alpha_composite(lut_colour(Image.linear_gradient("L").resize(pit.size), pit_stops, pit_alpha))
    d = ImageDraw.Draw(img)
    for _ in range(int(rx * 0.8)):  # clods thrown around
        a = rn.uniform(0, 2 * math.pi)
        r = rn.uniform(1.1, 1.5)
        x, y = cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)
        s = rn.uniform(0.6, 1.5)
        d.ellipse(((x - s) * K, (y - s * 0.7) * K, (x + s) * K, (y + s * 0.7) * K), fill=(92, 76, 54, 255))
    return small(img, w, h)


def make_holes():
    for folder, rx, seed, size in (("art/effect/hole", 26, 81, 30), ("art/effect/hole_on_ground", 46, 82, 50)):
        fx = Fx(folder)
        a = Anim(fx, "hole", [-rx * 1.3, -rx * 0.65, rx * 2.6, rx * 1.8])
        pit = fx.pic("crater.png", crater(rx, seed))
        clods = [fx.pic(f"clod{i}.png", chunk(3 + i, (100, 82, 58), seed + i)) for i in range(2)]
        dirt = [fx.pic(f"dirt{i}.png", puff(size * 0.3, DUST, seed + 10 + i, 210)) for i in range(2)]
        frames = 20
        a.particle("crater", pit, frames, lambda f: (0, 0, 0.5 + 0.5 * out(min(1, f / 4)), 0, min(255, 90 + 60 * f)))
        rn = rng(seed)
        for i in range(6):
            ang = rn.uniform(30, 150)
            d = rn.uniform(0.3, 0.7) * size

            def at(t, ang=ang, d=d, k=i):
                x, y = polar(ang, d * out(t), 1)
                return x * 0.9, y * 0.7, 0.4 + 0.8 * out(t), 30 * k, fade(t, 0.05, 0.6, 220)
            a.timed(f"dirt{i}", dirt[i % 2], frames, 0, 16, at)
        for i in range(8):
            ang = rn.uniform(25, 155)
            v = rn.uniform(0.1, 0.16) * size

            def at(t, ang=ang, v=v, k=i):
                vx, vy = v * math.cos(math.radians(ang)), v * math.sin(math.radians(ang))
                tt = t * 12
                return vx * tt, vy * tt - 0.05 * size * tt * tt / 4, 1, 50 * tt, 255 if t < 0.8 else (1 - t) * 1275
            a.timed(f"clod{i}", clods[i % 2], frames, 0, 12, at)
        a.animation("hole", frames, False)
        a.done()
        fx.write()


def make_onfire():
    """A burning unit: flames licking upwards and smoke (loop)."""
    fx = Fx("art/effect/onfire")
    a = Anim(fx, "onfire", [-24, -8, 48, 64])
    flames = [fx.pic(f"flame{i}.png", tongue(38 - 7 * i, 16 - 3 * i, FLAME_HOT, FLAME_CORE, 0.5)) for i in range(3)]
    smoke = fx.pic("smoke.png", puff(10, DARK_SMOKE, 91, 190))
    glow = fx.pic("glow.png", iso_disc(20, (255, 140, 40), 110))
    period = 24
    a.particle("glow", glow, period, lambda f: (0, 0, 1 + 0.08 * math.sin(2 * math.pi * f / 12), 0,
                                               150 + 40 * math.sin(2 * math.pi * f / 8)))
    for i, (x, ph) in enumerate(((-9, 0.0), (8, 0.33), (0, 0.66), (-2, 0.5))):
        a.particle(f"flame{i}", flames[i % 3], period, lambda f, x=x, ph=ph, k=i: (
            x, 0, 1.1 + 0.3 * math.sin(2 * math.pi * (f / 12 + ph)) ** 2,
            -90 + 8 * math.sin(2 * math.pi * (f / 8 + ph)),
            235), anchor=[0, 0.5])
    for i in range(4):
        def at(t, k=i):
            return -4 + 8 * math.sin(k + t * 3), 24 + 30 * t, 0.5 + t, 50 * k + 60 * t, fade(t, 0.2, 0.6, 170)
        a.timed(f"smoke{i}", smoke, period, i * period / 4, period, at, period=period)
    a.close("onfire", period, True)


# ---------------------------------------------------------------------------
# Counter-shield flashes


def hex_points(cx, cy, r, squash=1.0):
    return [(cx + r * math.cos(math.radians(90 + 60 * i)), cy + r * squash * math.sin(math.radians(90 + 60 * i)))
            for i in range(6)]


def hex_shield(r, colour, cracked=False, seed=0):
    """A hexagonal energy shield: a glowing rim round a faint honeycomb."""
    n = int(r * 2.3)
    c = n / 2
    img = Image.new("RGBA", (n * K, n * K), (0, 0, 0, 0))
    body = big(n, n)
    ImageDraw.Draw(body).polygon([(x * K, y * K) for x, y in hex_points(c, c, r)], fill=255)
    inside = radial(n * K // 2, n * K // 2, [(0, lighter(colour, 0.5)), (1, colour)], [(0, 70), (0.7, 110), (1, 170)])
    inside = inside.resize((n * K, n * K))
    inside.putalpha(ImageChops.multiply(inside.getchannel("A"), body))
    img.alpha_composite(inside)
    cells = big(n, n)
    d = ImageDraw.Draw(cells)
    step = r / 3
    for row in range(-4, 5):
        for col in range(-4, 5):
            x = c + col * step * 1.5
            y = c + row * step * math.sqrt(3) + (col % 2) * step * math.sqrt(3) / 2
            d.polygon([(px * K, py * K) for px, py in hex_points(x, y, step * 0.92)], outline=255, width=int(0.5 * K))
    cells = ImageChops.multiply(cells, body)
    tint_img = Image.new("RGBA", img.size, lighter(colour, 0.6) + (0,))
    tint_img.putalpha(cells.point(lambda v: v * 110 // 255))
    img.alpha_composite(tint_img)
    rim = big(n, n)
    ImageDraw.Draw(rim).polygon([(x * K, y * K) for x, y in hex_points(c, c, r)], outline=255, width=int(2.2 * K))
    glow = rim.filter(ImageFilter.GaussianBlur(2 * K))
    for m, col in ((glow, colour), (rim, lighter(colour, 0.7))):
        layer = Image.new("RGBA", img.size, col + (0,))
        layer.putalpha(m)
        img.alpha_composite(layer)
    if cracked:
        rn = rng(seed)
        crack = big(n, n)
        d = ImageDraw.Draw(crack)
        for i in range(7):
            a = 2 * math.pi * i / 7 + rn.uniform(-0.2, 0.2)
            x, y = c + rn.uniform(-2, 2), c + rn.uniform(-2, 2)
            pts = [(x, y)]
            for j in range(4):
                rr = r * (j + 1) / 4
                aa = a + rn.uniform(-0.25, 0.25)
                pts.append((c + rr * math.cos(aa), c + rr * math.sin(aa)))
            d.line([(px * K, py * K) for px, py in pts], fill=255, width=int(1.2 * K))
        crack = ImageChops.multiply(crack, body)
        layer = Image.new("RGBA", img.size, (255, 255, 255, 0))
        layer.putalpha(crack)
        img.alpha_composite(layer)
    return small(img, n, n)


def shard(size, colour, seed):
    rn = rng(seed)
    n = int(size * 1.4) + 2
    c = n / 2
    pts = [(c + size / 2 * math.cos(a) * rn.uniform(0.5, 1), c + size / 2 * math.sin(a) * rn.uniform(0.5, 1))
           for a in (rn.uniform(0, 1), rn.uniform(2, 3), rn.uniform(4, 5))]
    m = big(n, n)
    ImageDraw.Draw(m).polygon([(x * K, y * K) for x, y in pts], fill=255)
    m = small(m, n, n)
    img = vertical(n, n, lighter(colour, 0.8), colour)
    img.putalpha(m.point(lambda v: v * 230 // 255))
    return img


def make_defbroke():
    # defbroke1: the shooter's kind has the advantage: the target's blue shield cracks and shatters.
    blue = (70, 160, 255)
    fx = Fx("art/effect/defbroke1")
    a = Anim(fx, "defbroke1", [-40, -40, 80, 80])
    whole = fx.pic("shield.png", hex_shield(30, blue))
    broken = fx.pic("shield_cracked.png", hex_shield(30, blue, True, 5))
    ring = fx.pic("ring.png", iso_ring(24, 3, lighter(blue, 0.5), 230, 1.5, ry=24))
    shards = [fx.pic(f"shard{i}.png", shard(9 + 2 * i, blue, 110 + i)) for i in range(3)]
    frames = 20
    a.particle("shield", whole, frames, lambda f: (0, 0, 0.6 + 0.4 * out(f / 4), 0, 255 * f / 3 if f < 3 else 255)
               if f < 6 else None)
    a.particle("cracked", broken, frames, lambda f: (0, 0, 1 + 0.01 * (f - 6), 0, 255 if f < 10 else 255 * (12 - f) / 2)
               if 6 <= f <= 12 else None)
    a.particle("ring", ring, frames, lambda f: (0, 0, 0.5 + 1.2 * out((f - 9) / 8), 0, 230 * (1 - (f - 9) / 8))
               if 9 <= f <= 17 else None)
    rn = rng(120)
    for i in range(9):
        ang = i * 40 + rn.uniform(-10, 10)
        spin = rn.uniform(-30, 30)

        def at(t, ang=ang, spin=spin):
            x, y = polar(ang, 14 + 26 * out(t), 1)
            return x, y - 12 * t * t, 1, spin * t * 10, 255 * (1 - t ** 2)
        a.timed(f"shard{i}", shards[i % 3], frames, 10, 10, at)
    a.close("one_play", frames, False)

    # defbroke2: the target's kind has the advantage: its red shield flares and throws the hit off.
    red = (255, 70, 50)
    fx = Fx("art/effect/defbroke2")
    a = Anim(fx, "defbroke2", [-40, -40, 80, 80])
    whole = fx.pic("shield.png", hex_shield(30, red))
    ring = fx.pic("ring.png", iso_ring(24, 3, lighter(red, 0.5), 230, 1.5, ry=24))
    spark = fx.pic("spark.png", streak(12, 2, (255, 240, 210), (255, 90, 50)))
    frames = 20

    def shield(f):
        if f > 18:
            return None
        pulse = 1 + 0.08 * math.sin(math.pi * min(1, f / 6)) + 0.05 * math.sin(math.pi * max(0, min(1, (f - 8) / 5)))
        op = 255 * f / 3 if f < 3 else 255 if f < 13 else 255 * (18 - f) / 5
        return 0, 0, 0.7 + 0.3 * out(min(1, f / 4)) * pulse, 0, op
    a.particle("shield", whole, frames, shield)
    for j, st in enumerate((3, 9)):
        a.particle(f"ring{j}", ring, frames, lambda f, st=st: (0, 0, 0.8 + 0.8 * out((f - st) / 8), 0,
                                                               220 * (1 - (f - st) / 8)) if st <= f <= st + 8 else None)
    for i in range(8):
        ang = -160 + i * 20

        def at(t, ang=ang):
            x, y = polar(ang + 180, 28 + 18 * out(t), 1)
            return x, y, 1, -(ang + 180), 255 * (1 - t)
        a.timed(f"spark{i}", spark, frames, 3, 8, at, anchor=[1, 0.5])
    a.close("one_play", frames, False)


# ---------------------------------------------------------------------------
# Skill effects on the units' bodies (drawn at half size: the skills play them at scale 2)


def chevron(w, h, colour):
    img = canvas(w, h)
    pts = [(1, h * 0.7), (w / 2, 1), (w - 1, h * 0.7), (w - 1, h - 1), (w / 2, h * 0.35), (1, h - 1)]
    paint(img, m_poly(img, pts), lighter(colour, 0.5), colour, outline=darker(colour, 0.5), ow=0.6)
    return img.resize((w, h), Image.LANCZOS)


def lightning(length, seed, colour):
    rn = rng(seed)
    w, h = int(length) + 6, 22
    m = big(w, h)
    d = ImageDraw.Draw(m)
    pts = [(3, h / 2)]
    for i in range(1, 7):
        pts.append((3 + length * i / 6, h / 2 + rn.uniform(-6, 6)))
    d.line([(x * K, y * K) for x, y in pts], fill=255, width=int(1.2 * K), joint="curve")
    j = rn.randint(2, 4)
    bx, by = pts[j]
    d.line([(bx * K, by * K), ((bx + 5) * K, (by + rn.choice((-7, 7))) * K)], fill=200, width=int(0.8 * K))
    glow = m.filter(ImageFilter.GaussianBlur(2.2 * K))
    img = Image.new("RGBA", m.size, colour + (0,))
    img.putalpha(glow)
    core = Image.new("RGBA", m.size, (255, 255, 255, 0))
    core.putalpha(m)
    img.alpha_composite(core)
    return small(img, w, h)


def reticle(r, colour):
    n = int(r * 2) + 6
    c = n / 2
    m = big(n, n)
    d = ImageDraw.Draw(m)
    d.ellipse(((c - r) * K, (c - r) * K, (c + r) * K, (c + r) * K), outline=255, width=int(1.6 * K))
    d.ellipse(((c - r * 0.45) * K, (c - r * 0.45) * K, (c + r * 0.45) * K, (c + r * 0.45) * K), outline=200,
              width=int(1 * K))
    for i in range(4):
        a = math.pi / 2 * i
        d.line(((c + r * 0.6 * math.cos(a)) * K, (c + r * 0.6 * math.sin(a)) * K,
                (c + r * 1.2 * math.cos(a)) * K, (c + r * 1.2 * math.sin(a)) * K), fill=255, width=int(1.8 * K))
    glow = m.filter(ImageFilter.GaussianBlur(1.5 * K))
    img = Image.new("RGBA", m.size, colour + (0,))
    img.putalpha(glow)
    core = Image.new("RGBA", m.size, lighter(colour, 0.6) + (0,))
    core.putalpha(m)
    img.alpha_composite(core)
    return small(img, n, n)


def dome(rx, colour):
    """A faint half dome of force over a unit, its rim brighter."""
    w, h = int(rx * 2) + 4, int(rx * 1.5) + 4
    img = Image.new("RGBA", (w * K, h * K), (0, 0, 0, 0))
    m = big(w, h)
    d = ImageDraw.Draw(m)
    cx, base = w / 2, h - rx * 0.5 - 2
    d.pieslice(((cx - rx) * K, (base - rx) * K, (cx + rx) * K, (base + rx) * K), 180, 360, fill=255)
    d.ellipse(((cx - rx) * K, (base - rx / 2) * K, (cx + rx) * K, (base + rx / 2) * K), fill=255)
    edge = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(int(3 * K) | 1)))
    body = m.filter(ImageFilter.GaussianBlur(1 * K)).point(lambda v: v * 60 // 255)
    shine = Image.linear_gradient("L").resize(m.size).point(lambda v: 255 - v)
    alpha = ImageChops.add(ImageChops.multiply(body, shine), edge.filter(ImageFilter.GaussianBlur(1.2 * K)))
    layer = Image.new("RGBA", m.size, colour + (0,))
    layer.putalpha(alpha)
    img.alpha_composite(layer)
    return small(img, w, h)


def make_skills():
    # skill01, reinforced armour: a green force dome with a glowing ground ring and hex glints rising.
    green = (90, 240, 150)
    fx = Fx("art/skill/skill01")
    a = Anim(fx, "skill01", [-40, -24, 80, 70])
    ring = fx.pic("ring.png", iso_ring(34, 2.4, green, 220, 1.4))
    cover = fx.pic("dome.png", dome(34, green))
    hexa = fx.pic("hex.png", hex_shield(5, green))
    period = 48
    a.particle("ring", ring, period, lambda f: (0, 0, 1 + 0.04 * math.sin(2 * math.pi * f / period), 0,
                                               170 + 60 * math.sin(2 * math.pi * f / period)))
    # the dome's base ellipse lies on the ring
    a.particle("dome", cover, period, lambda f: (0, 0, 1, 0, 150 + 70 * math.sin(2 * math.pi * f / 24)),
               anchor=[0.5, (34 / 2 + 2) / cover["size"][1]])
    for i in range(4):
        x0 = (-20, 14, -4, 22)[i]

        def at(t, x0=x0, k=i):
            return x0, -4 + 36 * t, 0.7 + 0.3 * t, 0, fade(t, 0.2, 0.5, 230)
        a.timed(f"hex{i}", hexa, period, i * period / 4, period * 0.6, at, period=period)
    a.close("loop_play", period, True)

    # skill02, incendiary shells: an orange ring and embers streaming up round the unit.
    fx = Fx("art/skill/skill02")
    a = Anim(fx, "skill02", [-40, -22, 80, 70])
    ring = fx.pic("ring.png", iso_ring(32, 3, (255, 140, 40), 220, 2))
    ember = fx.pic("ember.png", glint(4, (255, 170, 60), 2))
    heat = fx.pic("heat.png", iso_disc(30, (255, 110, 30), 90))
    period = 40
    a.particle("heat", heat, period, lambda f: (0, 0, 1, 0, 120 + 50 * math.sin(2 * math.pi * f / 20)))
    a.particle("ring", ring, period, lambda f: (0, 0, 1 + 0.05 * math.sin(2 * math.pi * f / 20), 0, 220))
    for i in range(8):
        x, y = polar(i * 45 + 10, 32)

        def at(t, x=x, y=y, k=i):
            return x * (1 - 0.3 * t) + 3 * math.sin(6 * t + k), y + 40 * t, 1 - 0.5 * t, 0, fade(t, 0.15, 0.5, 255)
        a.timed(f"ember{i}", ember, period, i * period / 8, period * 0.7, at, period=period)
    a.close("loop_play", period, True)

    # skill03, sharper aim: a turning cyan reticle over the unit, its rings pulsing.
    cyan = (110, 230, 255)
    fx = Fx("art/skill/skill03")
    a = Anim(fx, "skill03", [-30, -20, 60, 70])
    ret = fx.pic("reticle.png", reticle(16, cyan))
    ring = fx.pic("ring.png", iso_ring(26, 1.6, cyan, 200, 1))
    period = 60
    a.particle("ring", ring, period, lambda f: (0, 0, 0.8 + 0.4 * ((f % 30) / 30), 0, 220 * (1 - (f % 30) / 30)))
    a.particle("reticle", ret, period, lambda f: (0, 30, 1 + 0.06 * math.sin(2 * math.pi * f / 30), 6 * f, 220))
    a.close("loop_play", period, True)

    # skill04, burning: flames on the hull and thick black smoke.
    fx = Fx("art/skill/skill04")
    a = Anim(fx, "skill04", [-30, -10, 60, 70])
    flames = [fx.pic(f"flame{i}.png", tongue(20 - 3 * i, 10 - i, FLAME_HOT, FLAME_CORE, 0.5)) for i in range(3)]
    smoke = [fx.pic(f"smoke{i}.png", puff(8, (46, 42, 40), 140 + i, 200)) for i in range(2)]
    period = 30
    for i, (x, y, ph) in enumerate(((-14, 2, 0.0), (12, -2, 0.3), (0, 8, 0.6), (20, 6, 0.8), (-6, -6, 0.45))):
        a.particle(f"flame{i}", flames[i % 3], period, lambda f, x=x, y=y, ph=ph: (
            x, y, 0.75 + 0.3 * math.sin(2 * math.pi * (f / 15 + ph)) ** 2,
            -90 + 10 * math.sin(2 * math.pi * (f / 10 + ph)), 235), anchor=[0, 0.5])
    for i in range(5):
        def at(t, k=i):
            return -10 + 6 * k + 6 * t, 14 + 34 * t, 0.5 + 0.9 * t, 40 * k + 40 * t, fade(t, 0.15, 0.6, 190)
        a.timed(f"smoke{i}", smoke[i % 2], period, i * period / 5, period, at, period=period)
    a.close("loop_play", period, True)

    # skill05, fury when hit: a red-gold aura and chevrons climbing over the unit.
    gold = (255, 190, 60)
    fx = Fx("art/skill/skill05")
    a = Anim(fx, "skill05", [-40, -22, 80, 84])
    ring = fx.pic("ring.png", iso_ring(32, 3, (255, 80, 40), 230, 2))
    aura = fx.pic("aura.png", iso_disc(30, (255, 90, 40), 110))
    chev = fx.pic("chevron.png", chevron(18, 14, gold))
    period = 36
    a.particle("aura", aura, period, lambda f: (0, 0, 1 + 0.1 * math.sin(2 * math.pi * f / 18), 0,
                                               130 + 60 * math.sin(2 * math.pi * f / 18)))
    a.particle("ring", ring, period, lambda f: (0, 0, 0.9 + 0.3 * ((f % 18) / 18), 0, 230 * (1 - (f % 18) / 18) ** 0.7))
    for i in range(3):
        def at(t, k=i):
            return 0, 16 + 34 * t, 1, 0, fade(t, 0.2, 0.4, 240)
        a.timed(f"chevron{i}", chev, period, i * period / 3, period * 0.8, at, period=period)
    a.close("loop_play", period, True)

    # skill06, dazzled aim (at the gun): sparks crackling round the barrel.
    violet = (190, 110, 255)
    fx = Fx("art/skill/skill06")
    a = Anim(fx, "skill06", [-20, -14, 40, 28])
    bolts = [fx.pic(f"bolt{i}.png", lightning(22, 160 + i, violet)) for i in range(3)]
    glow = fx.pic("glow.png", radial(20, 20, [(0, (255, 230, 255)), (1, violet)], [(0, 200), (1, 0)]))
    period = 18
    a.particle("glow", glow, period, lambda f: (0, 0, 0.9 + 0.2 * (f % 3 == 0), 0, 150 + 80 * (f % 6 < 2)))
    for i in range(3):
        a.bone(f"bolt{i}", bolts[i], position=[-11, 0], anchor=[0, 0.5], rotation=i * 120 + 20, visible=False)
        on = [(f, (f // 2) % 3 == i and f % 4 != 3) for f in range(period + 1)]
        ks = [on[0]] + [on[j] for j in range(1, len(on)) if on[j][1] != on[j - 1][1]]
        a.add_track(f"bolt{i}", "visible", ks, tween=False)
        a.add_track(f"bolt{i}", "rotation", [(0, i * 120 + 20), (period, i * 120 + 20 + 180)])
    a.close("loop_play", period, True)

    # skill06b, dazzled aim (on the body): a violet haze swirling round the unit.
    fx = Fx("art/skill/skill06b")
    a = Anim(fx, "skill06b", [-40, -24, 80, 56])
    haze = [fx.pic(f"haze{i}.png", puff(10, (150, 90, 200), 170 + i, 200)) for i in range(2)]
    ring = fx.pic("ring.png", iso_ring(30, 2, violet, 160, 2))
    period = 48
    a.particle("ring", ring, period, lambda f: (0, 0, 1 + 0.06 * math.sin(2 * math.pi * f / 24), 0,
                                               120 + 60 * math.sin(2 * math.pi * f / 24)))
    for i in range(6):
        def state(f, k=i):
            ang = 360 * f / period + k * 60
            x, y = polar(ang, 28)
            return x, y + 8, 0.7 + 0.25 * math.sin(math.radians(ang)), ang, 190 + 60 * math.sin(math.radians(ang * 2))
        a.particle(f"haze{i}", haze[i % 2], period, state)
    a.close("loop_play", period, True)


def buff_icon(good):
    """A 36 px round buff icon: green with a rising arrow, or red with a falling one."""
    n = 36
    face = (50, 170, 70) if good else (196, 48, 40)
    img, r = disc_button(n, face, rim=(210, 200, 170))
    c = n / 2
    if good:
        pts = [(c, c - 10), (c + 9, c), (c + 4, c), (c + 4, c + 10), (c - 4, c + 10), (c - 4, c), (c - 9, c)]
    else:
        pts = [(c, c + 10), (c + 9, c), (c + 4, c), (c + 4, c - 10), (c - 4, c - 10), (c - 4, c), (c - 9, c)]
    tint(img, shift(m_poly(img, pts), 0.8, 1.2), (0, 0, 0), 110)
    paint(img, m_poly(img, pts), (255, 255, 250), (216, 222, 214), outline=darker(face, 0.6), ow=0.7)
    return img.resize((n, n), Image.LANCZOS)


def make_buff_icons():
    fx = Fx("art/skill/skillbuff")
    period = 30
    halos = {}
    icons = {}
    for colour, good in (("green", True), ("red", False)):
        icons[colour] = fx.pic(f"icon_{colour}.png", buff_icon(good))
        tone = (120, 255, 140) if good else (255, 90, 70)
        halos[colour] = fx.pic(f"halo_{colour}.png", radial(40, 40, [(0, tone), (1, tone)],
                                                            [(0, 0), (0.7, 170), (0.85, 120), (1, 0)]))

    def pulse(a, suffix, colour):
        a.particle("halo" + suffix, halos[colour], period, lambda f: (
            0, 0, 0.95 + 0.08 * math.sin(2 * math.pi * f / period), 0, 90 + 120 * math.sin(math.pi * f / period) ** 2))
        a.particle("icon" + suffix, icons[colour], period, lambda f: (
            0, 0, 1 + 0.06 * math.sin(math.pi * f / period) ** 2, 0, 255))

    # The skills name the armatures skillbuff_green_loop and skillbuff_red_loop, playing loop_play.
    for colour in ("green", "red"):
        a = Anim(fx, f"skillbuff_{colour}_loop", [-18, -18, 36, 36])
        pulse(a, "", colour)
        a.animation("loop_play", period, True)
        a.done()
    # Both pulses as animations of one armature as well.
    a = Anim(fx, "skillbuff", [-18, -18, 36, 36])
    for colour in ("green", "red"):
        pulse(a, "_" + colour, colour)
        other = "red" if colour == "green" else "green"
        a.add_track("halo_" + other, "visible", [(0, False)], tween=False)
        a.add_track("icon_" + other, "visible", [(0, False)], tween=False)
        a.add_track("halo_" + colour, "visible", [(0, True)], tween=False)
        a.add_track("icon_" + colour, "visible", [(0, True)], tween=False)
        a.animation(f"skillbuff_{colour}_loop", period, True)
    a.done()
    fx.write()


# ---------------------------------------------------------------------------
# Grounds. Each image wraps round left to right; its top is the far side.

GW = 1024
SLOPE = math.degrees(math.atan2(1, 2))  # how far the battle turns a ground image


def turned(x, up):
    """A screen offset (x right, `up` up) as an offset in a ground picture's pixels (y down)."""
    a = math.radians(SLOPE)
    # the picture turns anticlockwise on the screen: undo it
    px = x * math.cos(a) + up * math.sin(a)
    py = -x * math.sin(a) + up * math.cos(a)
    return px, -py


def wrap_noise(w, h, cell, seed):
    """Smooth noise whose left and right edges join (cell divides w)."""
    rn = rng(seed)
    gw, gh = w // cell, h // cell + 3
    grid = Image.new("L", (gw, gh))
    grid.putdata([rn.randint(0, 255) for _ in range(gw * gh)])
    wide = Image.new("L", (gw * 3, gh))
    for i in range(3):
        wide.paste(grid, (i * gw, 0))
    up = wide.resize((gw * 3 * cell, gh * cell), Image.BICUBIC)
    return up.crop((gw * cell, cell, gw * cell + w, cell + h))


def fbm(w, h, seed, cells=((256, 0.45), (64, 0.3), (16, 0.17), (8, 0.08))):
    out = None
    total = 0
    for i, (cell, weight) in enumerate(cells):
        n = wrap_noise(w, h, cell, seed + i)
        if out is None:
            out, total = n, weight
        else:
            total += weight
            out = Image.blend(out, n, weight / total)
    return out


def wrapped(draw_fn, w):
    """Draws a feature at x and at x +- w, so that it continues across the seam."""
    for dx in (-w, 0, w):
        draw_fn(dx)


def wrap_blur(img, r):
    """A Gaussian blur that wraps round the left and right edges."""
    w, h = img.size
    wide = Image.new(img.mode, (w * 3, h))
    for i in range(3):
        wide.paste(img, (i * w, 0))
    return wide.filter(ImageFilter.GaussianBlur(r)).crop((w, 0, 2 * w, h))


def composite(img, sprite, left, top):
    """alpha_composite at a place that may stick out on any side."""
    x0, y0 = max(0, -left), max(0, -top)
    if x0 >= sprite.width or y0 >= sprite.height or left >= img.width or top >= img.height:
        return
    img.alpha_composite(sprite.crop((x0, y0, sprite.width, sprite.height)), (left + x0, top + y0))


def overlay(img, colour, alpha):
    layer = Image.new("RGBA", img.size, tuple(int(v) for v in colour) + (0,))
    layer.putalpha(alpha)
    img.alpha_composite(layer)


def ground(path, palette, h, seed, biome):
    """One ground image. The battle turns it 26.565 degrees anticlockwise, so what must stand level or
    upright on the screen (craters, grass) is drawn turned the other way."""
    w = GW
    base = fbm(w, h, seed)
    # stretch the contrast round the middle
    base = base.point(lambda v: max(0, min(255, int((v - 128) * 1.9 + 128))))
    img = lut_colour(base, palette, Image.new("L", (w, h), 255)).convert("RGBA")
    rn = rng(seed + 99)
    over = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(over)
    if biome == "grass":
        patches = wrap_blur(wrap_noise(w, h, 128, seed + 7).point(lambda v: 255 if v > 150 else 0), 6)
        overlay(img, (60, 84, 40), patches.point(lambda v: v * 150 // 255))
    else:
        # wind ripples across the sand, wavy and faint
        rip = Image.new("L", (w, h), 0)
        rd = ImageDraw.Draw(rip)
        for y in range(0, h, 9):
            ph = rn.uniform(0, 2 * math.pi)
            amp = rn.uniform(2, 5)
            pts = [(x, y + amp * math.sin(2 * math.pi * x / (w / 4) + ph)) for x in range(0, w + 1, 8)]
            rd.line(pts, fill=rn.randint(40, 80), width=2)
        rip = ImageChops.multiply(wrap_blur(rip, 1.2),
                                  wrap_noise(w, h, 128, seed + 8).point(lambda v: max(0, (v - 80) * 2)))
        overlay(img, (120, 92, 54), rip)
    # tracks of earlier columns: two bands of tread marks along the image's length
    for yc in (h * 0.38 + rn.uniform(-20, 20), h * 0.7 + rn.uniform(-20, 20)):
        amp, ph = rn.uniform(6, 14), rn.uniform(0, 2 * math.pi)
        for off in (-17, 17):
            band = Image.new("L", (w, h), 0)
            bd = ImageDraw.Draw(band)
            for x in range(-8, w + 8, 3):
                y = yc + off + amp * math.sin(2 * math.pi * x / w + ph)
                bd.line((x, y - 6, x, y + 6), fill=110)
            for x in range(-8, w + 8, 8):  # tread marks; 8 divides the width
                y = yc + off + amp * math.sin(2 * math.pi * x / w + ph)
                bd.line((x, y - 6, x + 2, y + 6), fill=200, width=2)
            band = wrap_blur(band, 1)
            band = ImageChops.multiply(band, wrap_noise(w, h, 64, seed + 30 + off).point(lambda v: min(255, v + 60)))
            overlay(img, darker(palette[1][1], 0.55), band.point(lambda v: v * 120 // 255))
    # old craters
    for i in range(4):
        c = crater(rn.uniform(18, 30), seed + 200 + i, depth=0.35).rotate(-SLOPE, Image.BICUBIC, expand=True)
        x, y = rn.uniform(0, w), rn.uniform(h * 0.1, h * 0.9)

        def put(dx, c=c, x=x, y=y):
            composite(img, c, int(x + dx - c.width / 2), int(y - c.height / 2))
        wrapped(put, w)
    # rocks with their shadows
    for i in range(70):
        x, y, r = rn.uniform(0, w), rn.uniform(0, h), rn.uniform(1.5, 4.5)
        rock = palette[-1][1] if biome == "grass" else (150, 128, 98)

        def put(dx, x=x, y=y, r=r, rock=rock):
            d.ellipse((x + dx - r + 1.5, y - r * 0.5 + 2, x + dx + r + 2.5, y + r * 0.6 + 2), fill=(20, 18, 12, 110))
            d.ellipse((x + dx - r, y - r * 0.7, x + dx + r, y + r * 0.6), fill=tuple(int(v) for v in rock) + (255,))
            d.ellipse((x + dx - r * 0.6, y - r * 0.6, x + dx + r * 0.2, y - r * 0.1),
                      fill=tuple(int(v) for v in lighter(rock, 0.35)) + (255,))
        wrapped(put, w)
    # tufts of grass or dry scrub
    tuft = (74, 104, 46) if biome == "grass" else (128, 110, 66)
    for i in range(260 if biome == "grass" else 90):
        x, y = rn.uniform(0, w), rn.uniform(0, h)
        # a blade (lean, height) on the screen, turned into the picture's axes
        blades = [turned(rn.uniform(-4, 4), rn.uniform(4, 9)) for _ in range(5)]

        def put(dx, x=x, y=y, blades=blades):
            for bx, by in blades:
                d.line((x + dx, y, x + dx + bx, y + by), fill=tuple(int(v) for v in tuft) + (230,), width=1)
                d.line((x + dx + 0.5, y, x + dx + bx * 0.6 + 0.5, y + by * 0.7),
                       fill=tuple(int(v) for v in lighter(tuft, 0.3)) + (200,), width=1)
        wrapped(put, w)
    img.alpha_composite(over)
    # grit: single dark and light grains
    grit = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    gd = ImageDraw.Draw(grit)
    for i in range(9000):
        x, y = rn.randrange(w), rn.randrange(h)
        gd.point((x, y), fill=(30, 26, 18, rn.randint(40, 120)) if i % 2 else (240, 230, 200, rn.randint(30, 90)))
    img.alpha_composite(grit)
    # darker toward the far (upper) edge
    far = Image.linear_gradient("L").resize((w, h)).point(lambda v: int(170 * (1 - v / 255) ** 2.2))
    overlay(img, (10, 12, 8), far)
    out_path = os.path.join(RES, path)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    img = img.convert("RGB").quantize(colors=256, method=Image.Quantize.LIBIMAGEQUANT)
    img.save(out_path, "PNG", optimize=True)


GRASS = [(0, (58, 70, 38)), (0.35, (84, 98, 52)), (0.55, (104, 104, 62)), (0.7, (124, 104, 72)), (1, (150, 130, 96))]
GRASS_FAR = [(0, (52, 66, 36)), (0.4, (78, 94, 48)), (0.6, (100, 102, 60)), (0.75, (118, 100, 70)),
             (1, (140, 122, 90))]
SAND = [(0, (168, 136, 90)), (0.4, (196, 164, 112)), (0.7, (214, 186, 132)), (1, (230, 206, 156))]
SAND_FAR = [(0, (160, 128, 84)), (0.4, (188, 156, 106)), (0.7, (206, 178, 126)), (1, (222, 198, 150))]


def make_grounds():
    # The bottom ground is taller: anchored 0.3 of its height up at the screen's lower left, its lower part
    # has to reach the screen's lower right corner, 286 px from that line across the slope.
    ground("pic/battle/map/map01/map1.png", GRASS, 980, 1000, "grass")
    ground("pic/battle/map/map01/map2.png", GRASS_FAR, 720, 1100, "grass")
    ground("pic/battle/map/map02/map1.png", SAND, 980, 1200, "sand")
    ground("pic/battle/map/map02/map2.png", SAND_FAR, 720, 1300, "sand")


def make_mask():
    """The bottom ground's stencil: opaque below the 2:1 line through the screen's middle (320, 568)."""
    w, h = 640, 760
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    # In picture rows (y down): 760 - (568 + (x - 320) / 2).
    top = [(0, h - 408), (w, h - 408 - w / 2)]
    ImageDraw.Draw(img).polygon(top + [(w, h), (0, h)], fill=(255, 255, 255, 255))
    path = os.path.join(RES, "pic/battle/panel/panel_battle_mask.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


# ---------------------------------------------------------------------------
# Interface pictures

UI = "res/pic/battle"
NAVY, NAVY_DARK = (40, 46, 58), (18, 22, 30)
GOLD, GOLD_DARK = (224, 182, 80), (120, 84, 24)


def font(size):
    return ImageFont.truetype(FONT, size)


def text_mask(img, text, size, cx, cy, skew=0.0, stretch=1.0):
    """The mask of a text centred at (cx, cy) in picture units, optionally slanted."""
    f = font(int(size * S))
    l, t, r, b = f.getbbox(text)
    tw, th = r - l, b - t
    m = Image.new("L", (tw + 8 * S, th + 8 * S), 0)
    ImageDraw.Draw(m).text((4 * S - l, 4 * S - t), text, font=f, fill=255)
    if stretch != 1.0:
        m = m.resize((int(m.width * stretch), m.height), Image.BICUBIC)
    if skew:
        m = m.transform((m.width + int(abs(skew) * m.height), m.height), Image.AFFINE,
                        (1, skew, -abs(skew) * m.height if skew > 0 else 0, 0, 1, 0), Image.BICUBIC)
    out = Image.new("L", img.size, 0)
    out.paste(m, (int(cx * S - m.width / 2), int(cy * S - m.height / 2)))
    return out


def header():
    """The top band: a name plate each side (name, level and speed rows at 32, 66 and 100 px from
    the top) and the round counter plate in the middle (its text 58 px from the top)."""
    w, h = 640, 130
    img = canvas(w, h)
    band = m_rect(img, (0, 0, w, 118))
    metal(img, band, [(72, 78, 88), (52, 58, 68), (40, 46, 56), (30, 34, 42)], outline=None, slant=0.0)
    tint(img, m_and(band, m_rect(img, (0, 0, w, 5))), (0, 0, 0), 90)
    line(img, [(0, 118), (w, 118)], GOLD_DARK, 2.2)
    line(img, [(0, 117), (w, 117)], GOLD, 0.8, 180)
    # a faint hazard stripe along the bottom, broken by the counter plate
    stripe_band = m_sub(m_rect(img, (0, 110, w, 117)), m_rect(img, (244, 100, 396, 120)))
    for x in range(-20, w, 24):
        tint(img, m_and(m_poly(img, [(x, 117), (x + 12, 117), (x + 19, 110), (x + 7, 110)]), stripe_band),
             (200, 160, 40), 70)
    # soft shadow below the band, fading to nothing
    tint(img, m_and(soft(m_rect(img, (0, 110, w, 122)), 5), m_rect(img, (0, 119, w, h))), (0, 0, 0), 120)
    # name plates: left (attacker, blue) and right (defender, red)
    for x0, accent in ((8, (70, 130, 210)), (w - 8 - 230, (200, 60, 50))):
        p = m_rect(img, (x0, 8, x0 + 230, 110), 12)
        tint(img, shift(soft(p, 2), 0, 2), (0, 0, 0), 150)
        paint(img, p, NAVY, NAVY_DARK, outline=GOLD_DARK, ow=1.2, slant=0.0)
        inner_shadow(img, m_rect(img, (x0 + 4, 12, x0 + 226, 106), 9), 3, 110)
        line(img, [(x0 + 12, 9), (x0 + 218, 9)], GOLD, 1.0, 200)
        end = x0 if x0 < w / 2 else x0 + 220  # the accent at the plate's outer end
        paint(img, m_and(p, m_rect(img, (end, 8, end + 10, 110))), lighter(accent, 0.2), darker(accent, 0.3),
              outline=None, slant=0.0)
        for y in (49, 83):  # faint rules between the rows
            line(img, [(x0 + 18, y), (x0 + 212, y)], (90, 100, 116), 0.6, 110)
    # the round counter plate
    c = m_rect(img, (250, 16, 390, 104), 16)
    tint(img, shift(soft(c, 2), 0, 2), (0, 0, 0), 160)
    metal(img, c, metal_stops((170, 140, 70)), outline=(40, 28, 10), ow=1.2)
    face = m_rect(img, (258, 24, 382, 96), 11)
    paint(img, face, (34, 38, 46), (14, 16, 22), outline=None, slant=0.0)
    inner_shadow(img, face, 3, 140)
    for x in (262, 378):
        for y in (28, 92):
            tint(img, m_ellipse(img, (x - 2, y - 2, x + 2, y + 2)), (200, 180, 120), 200)
    save_ui(img, f"{UI}/panel/panel_header.png", colors=None)


def letter(ch, tone, name):
    """A heavy slanted metal letter for the intro, about 150 px."""
    n = 150
    img = canvas(n, n)
    m = text_mask(img, ch, 150, n / 2, n / 2, skew=0.18, stretch=1.05)
    tint(img, shift(soft(m, 4), 3, 5), (0, 0, 0), 170)
    tint(img, m.filter(ImageFilter.MaxFilter(int(6 * S) | 1)), (20, 18, 16))
    stops = [lighter(tone, 0.85), lighter(tone, 0.4), tone, darker(tone, 0.45), lighter(tone, 0.25), darker(tone, 0.5)]
    metal(img, m, stops, outline=None, slant=0.15)
    # an inner bevel: lit along the top edge
    edge = m_sub(m, shift(m, 0, 2.5))
    tint(img, edge, (255, 255, 245), 150)
    tint(img, m_sub(m, shift(m, 0, -2.5)), (0, 0, 0), 90)
    save_ui(img, f"{UI}/icon/{name}.png", colors=None)


def hero_buttons():
    for name, face, glow in (("btn_hero", (70, 84, 60), None), ("btn_hero_press", (48, 58, 42), None)):
        n = 90
        img, r = disc_button(n, face, rim=(210, 176, 96) if name == "btn_hero" else (160, 130, 70), glow=glow)
        mini_cap(img, n / 2, n / 2 + 4, k=1.9)
        if name == "btn_hero_press":
            tint(img, m_ellipse(img, (1, 1, n - 1, n - 1)), (0, 0, 0), 60)
        save_ui(img, f"{UI}/btn/{name}.png", colors=None)


def skip_buttons():
    w, h = 140, 60
    for name, top, bottom, press in (("btn_skip", (206, 150, 50), (140, 90, 24), False),
                                     ("btn_skip_press", (160, 114, 36), (104, 64, 16), True)):
        img = canvas(w, h)
        body = m_rect(img, (2, 2, w - 2, h - 2), 14)
        tint(img, shift(soft(body, 2), 0, 2), (0, 0, 0), 140)
        paint(img, body, top, bottom, outline=(60, 38, 10), ow=1.2, slant=0.0)
        if not press:
            tint(img, m_and(body, m_rect(img, (4, 4, w - 4, h * 0.45), 10)), (255, 255, 255), 50)
        else:
            inner_shadow(img, body, 3, 110)
        # the fast-forward mark at the right end; the text goes on the left
        for x in (96, 112):
            tri = m_poly(img, [(x, 19), (x + 16, 30), (x, 41)])
            tint(img, shift(tri, 0.8, 1.2), (60, 36, 8), 150)
            paint(img, tri, (255, 252, 240), (236, 226, 200), outline=None)
        save_ui(img, f"{UI}/btn/{name}.png", colors=None)


def speed_icon():
    n = 28
    img = canvas(n, n)
    c = n / 2
    face = m_ellipse(img, (1, 1, n - 1, n - 1))
    metal(img, face, metal_stops((180, 186, 190)), ow=0.6)
    dial = m_ellipse(img, (4, 4, n - 4, n - 4))
    paint(img, dial, (40, 44, 50), (16, 18, 22), outline=None)
    for i in range(7):  # scale marks over the upper arc, red at the fast end
        a = math.radians(200 - i * 36.7)
        col = (230, 230, 220) if i < 5 else (240, 70, 50)
        line(img, [(c + 7 * math.cos(a), c - 7 * math.sin(a)), (c + 9.2 * math.cos(a), c - 9.2 * math.sin(a))],
             col, 1.2)
    a = math.radians(35)
    line(img, [(c, c), (c + 8 * math.cos(a), c - 8 * math.sin(a))], (255, 120, 60), 1.6)
    tint(img, m_ellipse(img, (c - 2, c - 2, c + 2, c + 2)), (220, 220, 220))
    save_ui(img, f"{UI}/icon/icon_speed.png", colors=None)


def slot_marker():
    w, h = 120, 60
    img = canvas(w, h)
    outer = m_ellipse(img, (2, 2, w - 2, h - 2))
    tint(img, soft(outer, 3), (230, 240, 220), 40)
    ring = m_sub(m_ellipse(img, (4, 4, w - 4, h - 4)), m_ellipse(img, (9, 7, w - 9, h - 7)))
    tint(img, ring, (240, 246, 230), 110)
    ring2 = m_sub(m_ellipse(img, (26, 14, w - 26, h - 14)), m_ellipse(img, (29, 15.5, w - 29, h - 15.5)))
    tint(img, ring2, (240, 246, 230), 70)
    for i in range(4):  # corner ticks along the slope's axes
        a = math.radians(45 + 90 * i)
        x, y = w / 2 + 52 * math.cos(a), h / 2 + 26 * math.sin(a)
        tint(img, m_ellipse(img, (x - 2.5, y - 1.5, x + 2.5, y + 1.5)), (255, 255, 240), 130)
    save_ui(img, f"{UI}/icon/slot_marker.png", colors=None)


def num_bg():
    w, h = 40, 26
    img = canvas(w, h)
    body = m_rect(img, (1, 1, w - 1, h - 1), 9)
    paint(img, body, (44, 50, 60), (16, 18, 24), outline=GOLD_DARK, ow=1.0, slant=0.0)
    tint(img, m_and(body, m_rect(img, (3, 3, w - 3, h / 2), 6)), (255, 255, 255), 30)
    save_ui(img, f"{UI}/panel/num_bg.png", colors=None)


def general_bg():
    n = 70
    img = canvas(n, n)
    body = m_rect(img, (1, 1, n - 1, n - 1), 12)
    tint(img, shift(soft(body, 1.5), 0, 1.5), (0, 0, 0), 120)
    metal(img, body, metal_stops((96, 104, 112)), ow=1.0)
    well = m_rect(img, (5, 5, n - 5, n - 5), 9)
    paint(img, well, (54, 62, 72), (24, 28, 34), outline=None, slant=0.0)
    inner_shadow(img, well, 3, 130)
    save_ui(img, f"{UI}/panel/general_bg.png", colors=None)


def star_small():
    n = 14
    img = canvas(n, n)
    c = n / 2
    pts = star_pts(c, c + 0.4, 6.6, 0.46)
    paint(img, m_poly(img, pts), (255, 238, 150), (232, 170, 40), outline=(110, 62, 8), ow=0.6)
    save_ui(img, f"{UI}/icon/star_small.png", colors=None)


def miss_icon():
    w, h = 120, 50
    img = canvas(w, h)
    m = text_mask(img, "MISS", 36, w / 2, h / 2, skew=0.2)
    plate_m = m_rect(img, (6, 7, w - 6, h - 7), 8)
    tint(img, shift(soft(plate_m, 2), 1, 2), (0, 0, 0), 120)
    tint(img, m_sub(plate_m, m_rect(img, (9, 10, w - 9, h - 10), 6)), (230, 236, 240), 200)
    tint(img, m.filter(ImageFilter.MaxFilter(int(3 * S) | 1)), (30, 40, 60))
    paint(img, m, (250, 252, 255), (170, 196, 222), outline=None, slant=0.0)
    save_ui(img, f"{UI}/icon/icon_MISS.png", colors=None)


# ---------------------------------------------------------------------------
# The damage numbers' bitmap font

GLYPHS = "0123456789-+/.KM"


def number_font():
    size = 60
    f = font(int(size * 0.92 * K))
    outline = 4
    cells = []
    base = int(size * 0.8)
    line_h = size + 2 * outline
    for ch in GLYPHS:
        l, t, r, b = f.getbbox(ch, anchor="ls")
        adv = f.getlength(ch)
        pad = outline * K + 2 * K
        w, h = int(r - l + 2 * pad), int(b - t + 2 * pad)
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).text((pad - l, pad - t), ch, font=f, fill=255, anchor="ls")
        # slant a little to the right for speed
        sk = 0.12
        m = m.transform((w + int(sk * h), h), Image.AFFINE, (1, sk, -sk * h, 0, 1, 0), Image.BICUBIC)
        w = m.width
        dark = m.filter(ImageFilter.MaxFilter(outline * 2 * K + 1)).filter(ImageFilter.GaussianBlur(K * 0.6))
        glyph = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        o = Image.new("RGBA", (w, h), (40, 8, 4, 0))
        o.putalpha(dark)
        glyph.alpha_composite(o)
        grad = Image.linear_gradient("L").resize((w, h))
        top_y, bot_y = (pad + t - t) / h, (pad + b - t) / h
        face = lut_colour(grad, [(0, (255, 236, 120)), (top_y + 0.05, (255, 200, 70)),
                                 ((top_y + bot_y) / 2, (255, 110, 30)), (bot_y, (200, 36, 16)), (1, (160, 20, 10))], m)
        glyph.alpha_composite(face)
        shine = ImageChops.subtract(m, ImageChops.offset(m, 0, int(1.5 * K)))
        hl = Image.new("RGBA", (w, h), (255, 250, 220, 0))
        hl.putalpha(shine.point(lambda v: v * 160 // 255))
        glyph.alpha_composite(hl)
        g = small(glyph, max(1, round(w / K)), max(1, round(h / K)))
        # the glyph's top relative to the line's top: the baseline sits at `base`
        yoff = int(round(base + t / K - pad / K + outline))
        cells.append((ch, g, int(round(-pad / K + l / K)), yoff, int(round(adv / K)) + 2))
    # pack in rows on a 256-wide page
    page_w = 256
    x = y = 0
    row_h = 0
    placed = []
    for ch, g, xo, yo, adv in cells:
        if x + g.width > page_w:
            x, y, row_h = 0, y + row_h + 2, 0
        placed.append((ch, g, x, y, xo, yo, adv))
        x += g.width + 2
        row_h = max(row_h, g.height)
    page_h = 1
    while page_h < y + row_h:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    lines = [f'info face="num_60" size={size} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             f'padding=0,0,0,0 spacing=2,2',
             f"common lineHeight={line_h} base={base + outline} scaleW={page_w} scaleH={page_h} pages=1 packed=0",
             'page id=0 file="num_60.png"',
             f"chars count={len(placed)}"]
    for ch, g, x, y, xo, yo, adv in placed:
        page.alpha_composite(g, (x, y))
        lines.append(f"char id={ord(ch)} x={x} y={y} width={g.width} height={g.height} xoffset={xo} "
                     f"yoffset={yo} xadvance={adv} page=0 chnl=15")
    folder = os.path.join(RES, "pic/common/text/number/num01")
    os.makedirs(folder, exist_ok=True)
    page.save(os.path.join(folder, "num_60.png"), "PNG", optimize=True)
    with open(os.path.join(folder, "num_60.fnt"), "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------


def main():
    make_dust()
    make_recoil_smoke()
    make_miss()
    make_shells()
    make_bullets()
    make_fire_tank()
    make_fire_antitank()
    make_fire_artillery()
    make_fire_rocket()
    make_strikes()
    make_tankdie()
    make_holes()
    make_onfire()
    make_defbroke()
    make_skills()
    make_buff_icons()
    make_grounds()
    make_mask()
    header()
    letter("V", (120, 150, 190), "icon_V")
    letter("S", (200, 110, 90), "icon_S")
    hero_buttons()
    skip_buttons()
    speed_icon()
    slot_marker()
    num_bg()
    general_bg()
    star_small()
    miss_icon()
    number_font()


if __name__ == "__main__":
    main()
