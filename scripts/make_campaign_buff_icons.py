#!/usr/bin/python3
"""Draws the icons of the seven campaign buff kinds into bundle/res/ (PNG).

  /usr/bin/python3 scripts/make_campaign_buff_icons.py

One 96 x 96 icon a kind: the supply crate (an item picture, no frame), the
attack shell and the durability shield (round attribute badges), and the hit,
dodge, critical and armour skill icons (rounded square frames). Drawn four
times larger and scaled down, so edges are smooth; no randomness, so the same
files come out every run. Needs Pillow (Debian's python3-pil).
"""
import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle")
SIZE = 96
K = 4  # drawing scale
S = SIZE * K


# ---------------------------------------------------------------------------
# Helpers (coordinates in icon pixels, 0..96; they are scaled by K)


def p(*xy):
    return [v * K for v in xy]


def pts(points):
    return [(x * K, y * K) for x, y in points]


def layer():
    return Image.new("RGBA", (S, S), (0, 0, 0, 0))


def mask():
    return Image.new("L", (S, S), 0)


def solid(color):
    return Image.new("RGBA", (S, S), color + (255,) if len(color) == 3 else color)


def gradient(top, bottom, box=(0, 0, SIZE, SIZE), horizontal=False):
    """A linear gradient from `top` to `bottom` across the box (down, or right)."""
    x0, y0, x1, y1 = box
    ramp = Image.linear_gradient("L")  # 256 x 256, black at the top
    if horizontal:
        ramp = ramp.rotate(90, expand=True).transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    w, h = max(1, int((x1 - x0) * K)), max(1, int((y1 - y0) * K))
    ramp = ramp.resize((w, h), Image.Resampling.BILINEAR)
    full = mask()
    if horizontal:
        full.paste(ramp.crop((0, 0, w, 1)).resize((w, S)), (int(x0 * K), 0))
        if x0 > 0:
            full.paste(0, (0, 0, int(x0 * K), S))
        if x1 < SIZE:
            full.paste(255, (int(x0 * K) + w, 0, S, S))
    else:
        full.paste(ramp.crop((0, 0, 1, h)).resize((S, h)), (0, int(y0 * K)))
        if y0 > 0:
            full.paste(0, (0, 0, S, int(y0 * K)))
        if y1 < SIZE:
            full.paste(255, (0, int(y0 * K) + h, S, S))
    return Image.composite(solid(bottom), solid(top), full)


def radial(inner, outer, centre, radius):
    """A radial gradient: `inner` at the centre to `outer` at the radius and beyond."""
    ramp = Image.radial_gradient("L")  # 256 x 256, 0 at the centre, 255 at radius 128
    d = int(radius * 2 * K)
    ramp = ramp.resize((d, d), Image.Resampling.BILINEAR)
    full = Image.new("L", (S, S), 255)
    cx, cy = centre
    full.paste(ramp, (int((cx - radius) * K), int((cy - radius) * K)))
    return Image.composite(solid(outer), solid(inner), full)


def put(canvas, fill, shape):
    """Paints `fill` (an image or a colour) through the mask `shape`."""
    if not isinstance(fill, Image.Image):
        fill = solid(fill)
    canvas.alpha_composite(Image.composite(fill, layer(), shape))


def shape_of(draw_fn):
    m = mask()
    draw_fn(ImageDraw.Draw(m))
    return m


def shadow(canvas, shape, offset=(1.5, 2.5), blur=2.5, alpha=150):
    """A soft drop shadow of the shape, under what is drawn next."""
    s = ImageChops.offset(shape, int(offset[0] * K), int(offset[1] * K)).filter(ImageFilter.GaussianBlur(blur * K))
    s = s.point(lambda v: v * alpha // 255)
    put(canvas, (0, 0, 0), s)


def outline(canvas, shape, width, color):
    """A line of `width` around the outside of the shape."""
    grown = shape.filter(ImageFilter.MaxFilter(int(width * K) * 2 + 1))
    put(canvas, color, ImageChops.subtract(grown, shape))


def inner_edge(shape, width):
    """The band of `width` just inside the edge of the shape."""
    shrunk = shape.filter(ImageFilter.MinFilter(int(width * K) * 2 + 1))
    return ImageChops.subtract(shape, shrunk)


def save(canvas, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    small = canvas.resize((SIZE, SIZE), Image.Resampling.LANCZOS)
    small.save(path, "PNG", optimize=True)
    print(rel)


# ---------------------------------------------------------------------------
# Frames


def round_badge(canvas, top, bottom, rim):
    """The round badge of the unit attribute icons."""
    disc = shape_of(lambda d: d.ellipse(p(6, 6, 90, 90), fill=255))
    shadow(canvas, disc, blur=2)
    put(canvas, gradient(top, bottom, (6, 6, 90, 90)), disc)
    put(canvas, (255, 255, 255, 40), shape_of(lambda d: d.ellipse(p(14, 10, 82, 52), fill=255)))
    put(canvas, rim, inner_edge(disc, 4))
    put(canvas, (255, 255, 255, 90), inner_edge(disc, 1.2))


def square_frame(canvas, top, bottom, rim):
    """The rounded square of the commander skill icons."""
    box = shape_of(lambda d: d.rounded_rectangle(p(5, 5, 91, 91), radius=14 * K, fill=255))
    shadow(canvas, box, blur=2)
    put(canvas, gradient(top, bottom, (5, 5, 91, 91)), box)
    glow = radial((255, 255, 255, 60), (255, 255, 255, 0), (48, 40), 40)
    put(canvas, glow, box)
    put(canvas, rim, inner_edge(box, 4))
    put(canvas, (255, 255, 255, 80), inner_edge(box, 1.2))


def rivet(canvas, x, y, r=2.6):
    dot = shape_of(lambda d: d.ellipse(p(x - r, y - r, x + r, y + r), fill=255))
    put(canvas, (40, 40, 44), ImageChops.offset(dot, K // 2, K))
    put(canvas, radial((240, 240, 235), (120, 122, 128), (x - r / 3, y - r / 3), r * 1.4), dot)


# ---------------------------------------------------------------------------
# The icons


def crate():
    """Kind 1: a wooden supply crate with steel corners and a green supply mark."""
    c = layer()
    top = [(16, 30), (50, 16), (84, 30), (50, 44)]
    left = [(16, 30), (50, 44), (50, 86), (16, 72)]
    right = [(50, 44), (84, 30), (84, 72), (50, 86)]
    whole = shape_of(lambda d: d.polygon(pts([(16, 30), (50, 16), (84, 30), (84, 72), (50, 86), (16, 72)]), fill=255))
    shadow(c, whole, offset=(2, 3), blur=3)
    put(c, gradient((222, 170, 96), (196, 140, 70), (16, 16, 84, 44)), shape_of(lambda d: d.polygon(pts(top), fill=255)))
    put(c, gradient((178, 118, 56), (132, 84, 38), (16, 30, 50, 86)), shape_of(lambda d: d.polygon(pts(left), fill=255)))
    put(c, gradient((150, 98, 46), (108, 68, 30), (50, 30, 84, 86)), shape_of(lambda d: d.polygon(pts(right), fill=255)))

    d = ImageDraw.Draw(c)
    seam = (92, 56, 24, 255)
    # Plank seams on the two sides and the lid.
    for t in (1 / 3, 2 / 3):
        d.line(pts([(16, 30 + 42 * t), (50, 44 + 42 * t)]), fill=seam, width=int(1.4 * K))
        d.line(pts([(50, 44 + 42 * t), (84, 30 + 42 * t)]), fill=seam, width=int(1.4 * K))
        d.line(pts([(16 + 34 * t, 30 - 14 * t), (50 + 34 * t, 44 - 14 * t)]), fill=(160, 110, 52, 255),
               width=int(1.2 * K))
    # Cross braces on the left side.
    brace = (206, 150, 80, 255)
    d.line(pts([(19, 34), (47, 82)]), fill=brace, width=int(4.5 * K))
    d.line(pts([(19, 34), (47, 82)]), fill=seam, width=int(1 * K))
    # The green supply mark on the right side.
    mark = shape_of(lambda m: m.polygon(pts([(60, 52), (74, 46), (74, 66), (60, 72)]), fill=255))
    put(c, (70, 150, 70), mark)
    d.line(pts([(67, 52), (67, 66)]), fill=(235, 240, 220, 255), width=int(2.6 * K))
    d.line(pts([(62, 60), (72, 56)]), fill=(235, 240, 220, 255), width=int(2.6 * K))
    # Steel edges and corners.
    steel = (70, 72, 78, 255)
    for a, b in (((16, 30), (50, 44)), ((50, 44), (84, 30)), ((50, 44), (50, 86)), ((16, 30), (16, 72)),
                 ((84, 30), (84, 72)), ((16, 72), (50, 86)), ((50, 86), (84, 72)), ((16, 30), (50, 16)),
                 ((50, 16), (84, 30))):
        d.line(pts([a, b]), fill=steel, width=int(2.2 * K))
    for x, y in ((16, 30), (50, 44), (84, 30), (16, 72), (50, 86), (84, 72)):
        rivet(c, x, y, 2.4)
    outline(c, whole, 0.8, (40, 26, 12))
    return c


def shell():
    """Kind 2 (attack): a tank round, brass case and steel head, on a red badge."""
    c = layer()
    round_badge(c, (176, 52, 40), (96, 20, 18), (226, 178, 82))
    s = layer()
    cx = 48
    case = shape_of(lambda d: d.rectangle(p(cx - 10, 44, cx + 10, 80), fill=255))
    rim = shape_of(lambda d: d.rectangle(p(cx - 12, 78, cx + 12, 84), fill=255))
    head = shape_of(lambda d: d.polygon(
        pts([(cx - 10, 44)] + [(cx - 10 * math.cos(a), 44 - 30 * math.sin(a))
                               for a in [i * math.pi / 2 / 12 for i in range(13)]]
            + [(cx + 10 * math.cos(a), 44 - 30 * math.sin(a)) for a in [i * math.pi / 2 / 12 for i in range(12, -1, -1)]]
            + [(cx + 10, 44)]), fill=255))
    band = shape_of(lambda d: d.rectangle(p(cx - 10.5, 40, cx + 10.5, 45), fill=255))
    body = ImageChops.lighter(ImageChops.lighter(case, rim), head)
    shadow(s, body, offset=(2, 2), blur=2, alpha=170)
    put(s, gradient((150, 104, 34), (250, 214, 120), (cx - 10, 0, cx + 1, 96), horizontal=True), case)
    put(s, gradient((250, 214, 120), (140, 96, 30), (cx, 0, cx + 10, 96), horizontal=True),
        ImageChops.multiply(case, shape_of(lambda d: d.rectangle(p(cx, 0, 96, 96), fill=255))))
    put(s, gradient((130, 88, 28), (230, 190, 100), (cx - 12, 0, cx + 12, 96), horizontal=True), rim)
    put(s, gradient((96, 100, 110), (214, 220, 228), (cx - 10, 0, cx + 2, 96), horizontal=True), head)
    put(s, gradient((214, 220, 228), (80, 84, 94), (cx + 1, 0, cx + 10, 96), horizontal=True),
        ImageChops.multiply(head, shape_of(lambda d: d.rectangle(p(cx + 1, 0, 96, 96), fill=255))))
    put(s, (184, 96, 52), band)
    d = ImageDraw.Draw(s)
    d.line(pts([(cx - 10.5, 42.5), (cx + 10.5, 42.5)]), fill=(226, 140, 80, 255), width=int(1 * K))
    d.line(pts([(cx - 4, 48), (cx - 4, 76)]), fill=(255, 240, 190, 150), width=int(1.6 * K))
    outline(s, body, 0.8, (50, 30, 10))
    s = s.rotate(-35, resample=Image.Resampling.BICUBIC, center=(cx * K, 56 * K))
    s = ImageChops.offset(s, int(2 * K), int(-6 * K))
    c.alpha_composite(s)
    return c


def shield_shape(x0, y0, x1, y1):
    """A heater shield: flat top, straight sides, then convex curves to a point."""
    w, h = x1 - x0, y1 - y0
    cx, knee = x0 + w / 2, y0 + h * 0.4

    def bezier(a, ctrl, b, t):
        return tuple((1 - t) ** 2 * a[i] + 2 * (1 - t) * t * ctrl[i] + t * t * b[i] for i in range(2))

    out = [(x0, y0), (x1, y0)]
    out += [bezier((x1, knee), (x1, y0 + h * 0.82), (cx, y1), i / 16) for i in range(17)]
    out += [bezier((cx, y1), (x0, y0 + h * 0.82), (x0, knee), i / 16) for i in range(1, 17)]
    return out


def shield():
    """Kind 3 (durability): a steel shield with a gold star, on a blue badge."""
    c = layer()
    round_badge(c, (58, 110, 176), (22, 44, 92), (200, 210, 226))
    outer = shape_of(lambda d: d.polygon(pts(shield_shape(24, 20, 72, 80)), fill=255))
    inner = shape_of(lambda d: d.polygon(pts(shield_shape(29, 25, 67, 73)), fill=255))
    shadow(c, outer, offset=(2, 2.5), blur=2, alpha=170)
    put(c, gradient((236, 240, 246), (120, 130, 146), (24, 20, 72, 80)), outer)
    put(c, gradient((70, 128, 204), (30, 64, 130), (29, 25, 67, 73)), inner)
    star = [(48 + r * math.cos(-math.pi / 2 + i * math.pi / 5), 46 + r * math.sin(-math.pi / 2 + i * math.pi / 5))
            for i, r in enumerate([13, 5.4] * 5)]
    emblem = shape_of(lambda d: d.polygon(pts(star), fill=255))
    shadow(c, emblem, offset=(0.8, 1.2), blur=0.8, alpha=160)
    put(c, gradient((255, 236, 150), (210, 150, 40), (35, 33, 61, 59)), emblem)
    outline(c, emblem, 0.6, (110, 70, 10))
    # Light on the upper left half of the face.
    half = shape_of(lambda d: d.polygon(pts([(24, 20), (48, 20), (48, 86), (24, 86)]), fill=255))
    put(c, (255, 255, 255, 36), ImageChops.multiply(inner, half))
    for x, y in ((28, 24), (68, 24), (48, 76)):
        rivet(c, x, y, 2.2)
    outline(c, outer, 0.8, (20, 26, 40))
    return c


def crosshair():
    """Kind 4 (hit): a red crosshair over a target, on a green frame."""
    c = layer()
    square_frame(c, (60, 120, 84), (22, 58, 40), (150, 196, 120))
    d = ImageDraw.Draw(c)
    glow = shape_of(lambda m: m.ellipse(p(20, 20, 76, 76), outline=255, width=int(7 * K)))
    put(c, (255, 80, 50, 90), glow.filter(ImageFilter.GaussianBlur(2 * K)))
    # Target rings.
    for r, col in ((24, (236, 240, 228)), (14, (236, 240, 228))):
        d.ellipse(p(48 - r, 48 - r, 48 + r, 48 + r), outline=col + (255,), width=int(3 * K))
    d.ellipse(p(42, 42, 54, 54), fill=(230, 50, 40, 255))
    d.ellipse(p(45, 44, 49, 48), fill=(255, 180, 160, 255))
    # Cross lines with a gap over the centre.
    red = (236, 56, 44, 255)
    for a, b in (((48, 12), (48, 34)), ((48, 62), (48, 84)), ((12, 48), (34, 48)), ((62, 48), (84, 48))):
        d.line(pts([a, b]), fill=(60, 10, 8, 255), width=int(5.6 * K))
        d.line(pts([a, b]), fill=red, width=int(3.6 * K))
    return c


def dodge():
    """Kind 5 (dodge): an arrow swerving around a shot, on a blue frame."""
    c = layer()
    square_frame(c, (56, 100, 170), (20, 40, 92), (140, 186, 230))
    d = ImageDraw.Draw(c)
    # The shot's straight path, dashed, and the shot itself.
    for x in range(12, 36, 8):
        d.line(pts([(x, 60), (x + 5, 60)]), fill=(255, 190, 120, 200), width=int(2.2 * K))
    d.ellipse(p(38, 55, 54, 65), fill=(255, 132, 60, 255))
    d.ellipse(p(45, 57, 52, 61), fill=(255, 230, 190, 255))
    # The swerving arrow: a thick curve from the lower left up over the shot.
    curve = []
    for i in range(0, 41):
        t = i / 40
        x = 16 + 56 * t
        y = 70 - 44 * math.sin(t * math.pi * 0.9) + 10 * t
        curve.append((x, y))
    body = shape_of(lambda m: m.line(pts(curve[:-4]), fill=255, width=int(8 * K), joint="curve"))
    x1, y1 = curve[-1]
    x0, y0 = curve[-6]
    ang = math.atan2(y1 - y0, x1 - x0)
    tip = (x1 + 6 * math.cos(ang), y1 + 6 * math.sin(ang))
    left = (x0 + 9 * math.cos(ang + math.pi / 2), y0 + 9 * math.sin(ang + math.pi / 2))
    right = (x0 + 9 * math.cos(ang - math.pi / 2), y0 + 9 * math.sin(ang - math.pi / 2))
    head = shape_of(lambda m: m.polygon(pts([tip, left, right]), fill=255))
    arrow = ImageChops.lighter(body, head)
    shadow(c, arrow, offset=(1.5, 2), blur=1.5, alpha=160)
    put(c, gradient((255, 255, 255), (170, 226, 255), (10, 20, 86, 76)), arrow)
    outline(c, arrow, 0.8, (16, 40, 80))
    return c


def burst():
    """Kind 6 (critical): a blast of fire with a white-hot core, on a red frame."""
    c = layer()
    square_frame(c, (150, 40, 30), (70, 14, 12), (240, 170, 70))

    def star(r_out, r_in, n, rot):
        out = []
        for i in range(n * 2):
            r = r_out if i % 2 == 0 else r_in
            # Uneven spikes, fixed by index, so the blast looks torn.
            r *= 1 + 0.12 * math.sin(i * 2.3)
            a = rot + i * math.pi / n
            out.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
        return out

    outer = shape_of(lambda m: m.polygon(pts(star(38, 18, 11, -math.pi / 2)), fill=255))
    middle = shape_of(lambda m: m.polygon(pts(star(28, 14, 11, -math.pi / 2 + 0.15)), fill=255))
    core = shape_of(lambda m: m.ellipse(p(38, 38, 58, 58), fill=255))
    put(c, (255, 150, 40, 110), outer.filter(ImageFilter.GaussianBlur(3 * K)))
    put(c, radial((255, 214, 90), (230, 70, 30), (48, 48), 38), outer)
    put(c, radial((255, 250, 200), (255, 170, 40), (48, 48), 28), middle)
    put(c, radial((255, 255, 255), (255, 236, 160), (48, 48), 10), core)
    outline(c, outer, 0.8, (110, 20, 10))
    # Sparks.
    d = ImageDraw.Draw(c)
    for a, r in ((0.4, 40), (2.1, 39), (3.6, 41), (5.0, 38)):
        x, y = 48 + r * math.cos(a), 48 + r * math.sin(a)
        d.ellipse(p(x - 1.8, y - 1.8, x + 1.8, y + 1.8), fill=(255, 240, 180, 255))
    return c


def armour():
    """Kind 7 (armour): a bevelled, riveted armour plate, on a grey frame."""
    c = layer()
    square_frame(c, (104, 110, 98), (46, 50, 44), (196, 190, 150))
    plate_pts = [(22, 20), (74, 20), (80, 28), (80, 68), (70, 80), (26, 80), (16, 70), (16, 26)]
    plate = shape_of(lambda m: m.polygon(pts(plate_pts), fill=255))
    shadow(c, plate, offset=(2, 3), blur=2, alpha=180)
    put(c, gradient((206, 212, 214), (110, 116, 122), (16, 20, 80, 80)), plate)
    face = plate.filter(ImageFilter.MinFilter(int(5 * K) * 2 + 1))
    put(c, gradient((168, 174, 178), (132, 138, 144), (16, 20, 80, 80)), face)
    # Bevel: light along the top and left edges, dark along the bottom and right.
    band = ImageChops.subtract(plate, face)
    upper_left = shape_of(lambda m: m.polygon(pts([(0, 0), (96, 0), (0, 96)]), fill=255))
    put(c, (255, 255, 255, 90), ImageChops.multiply(band, upper_left))
    put(c, (20, 24, 28, 90), ImageChops.subtract(band, upper_left))
    # A raised stiffening rib across the plate.
    d = ImageDraw.Draw(c)
    d.line(pts([(26, 50), (70, 50)]), fill=(96, 100, 106, 255), width=int(6 * K))
    d.line(pts([(26, 48.5), (70, 48.5)]), fill=(214, 220, 222, 255), width=int(2 * K))
    for x, y in ((26, 29), (48, 28), (70, 29), (26, 71), (48, 72), (70, 71)):
        rivet(c, x, y, 2.8)
    outline(c, plate, 0.8, (24, 26, 28))
    return c


ICONS = (
    (crate, "res/pic/common/item/icon_item99.png"),
    (shell, "res/pic/common/icon/tank/btn_tank_attribute_1.png"),
    (shield, "res/pic/common/icon/tank/btn_tank_attribute_6.png"),
    (crosshair, "res/pic/player/skill/icon_skill_accurate.png"),
    (dodge, "res/pic/player/skill/icon_skill_avoid.png"),
    (burst, "res/pic/player/skill/icon_skill_critical.png"),
    (armour, "res/pic/player/skill/icon_skill_armor.png"),
)


def main():
    for draw, rel in ICONS:
        save(draw(), rel)


if __name__ == "__main__":
    main()
