#!/usr/bin/python3
"""Draws the pictures of the queue dialogs into bundle/res/pic/common/queue/ (PNG).

  /usr/bin/python3 scripts/make_queue_dialog_pictures.py

The dialogs also use the shared panel, title plate, buttons and gold coin
(scripts/make_dialog_pictures.py, the city's top bar). Here: the inset panel
of each offer, the round close button and the two offer medallions (a clock
for finishing the job now, stacked queues with a plus for more queues). Each
picture is worked out pixel by pixel from distances to its shapes, so edges
are smooth, and saved with Pillow (Debian's python3-pil); the same files every
run.
"""
import math
import os

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
OUT = os.path.join(ROOT, "pic", "common", "queue")

GOLD_RIM = (214, 178, 92)
LIGHT_GOLD = (255, 236, 170)


def write_png(name, size, layers):
    """Composes the layers (each a function (x, y) -> (r, g, b, a) with a in 0..1) bottom up."""
    w, h = size
    px = bytearray()
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for layer in layers:
                lr, lg, lb, la = layer(x + 0.5, y + 0.5)
                if la <= 0:
                    continue
                out = la + a * (1 - la)
                r = (lr * la + r * a * (1 - la)) / out
                g = (lg * la + g * a * (1 - la)) / out
                b = (lb * la + b * a * (1 - la)) / out
                a = out
            px += bytes([int(round(r)), int(round(g)), int(round(b)), int(round(255 * a))])
    img = Image.frombytes("RGBA", (w, h), bytes(px))
    os.makedirs(OUT, exist_ok=True)
    img.save(os.path.join(OUT, name + ".png"), "PNG", optimize=True)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def cover(d):
    """Coverage of a pixel whose centre lies d outside a shape's edge."""
    return max(0.0, min(1.0, 0.5 - d))


def d_round_rect(x, y, w, h, radius):
    """Signed distance to a rounded rectangle spanning (0, 0) to (w, h)."""
    qx = abs(x - w / 2.0) - (w / 2.0 - radius)
    qy = abs(y - h / 2.0) - (h / 2.0 - radius)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius


def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_segment(x, y, ax, ay, bx, by, half_width):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) - half_width


def shape(dist, color, alpha=1.0):
    """A layer of one flat colour (or a function of (x, y)) where dist(x, y) is inside."""
    def layer(x, y):
        c = color(x, y) if callable(color) else color
        return (*c, alpha * cover(dist(x, y)))
    return layer


def inset_panel(size, radius):
    """The panel of one offer: darker than the dialog, a thin cool rim and a faint top light."""
    w, h = size
    top, bottom, rim = (24, 30, 40), (36, 44, 58), (96, 112, 138)

    def fill(x, y):
        return mix(top, bottom, y / h)

    def edge(x, y):
        d = d_round_rect(x, y, w, h, radius)
        return (*rim, cover(d) * max(0.0, min(1.0, d + 2.5)))

    def light(x, y):
        d = d_round_rect(x, y, w, h, radius)
        return (255, 255, 255, cover(d) * 0.06 * max(0.0, 1 - y / (h * 0.3)))

    return [shape(lambda x, y: d_round_rect(x, y, w, h, radius), fill, 0.92), light, edge]


def close_button(size, pressed):
    s = size
    c = s / 2.0
    top, bottom = ((226, 84, 70), (140, 30, 26)) if not pressed else ((176, 64, 54), (108, 24, 20))

    def body(x, y):
        return mix(top, bottom, y / s)

    k = s * 0.2
    cross = (255, 246, 230) if not pressed else (224, 214, 200)
    return [
        shape(lambda x, y: d_circle(x, y, c, c + 1.5, c - 2), (0, 0, 0), 0.35),  # drop shadow
        shape(lambda x, y: d_circle(x, y, c, c, c - 2), GOLD_RIM),
        shape(lambda x, y: d_circle(x, y, c, c, c - 5), body),
        shape(lambda x, y: d_segment(x, y, c - k, c - k, c + k, c + k, s * 0.06), cross),
        shape(lambda x, y: d_segment(x, y, c - k, c + k, c + k, c - k, s * 0.06), cross),
    ]


def medallion(size, top, bottom):
    """The round badge the offer symbols sit on."""
    c = size / 2.0

    def body(x, y):
        base = mix(top, bottom, y / size)
        # A soft highlight towards the upper left.
        glow = max(0.0, 1 - math.hypot(x - c * 0.7, y - c * 0.6) / (c * 0.9))
        return mix(base, (255, 255, 255), 0.25 * glow)

    return [
        shape(lambda x, y: d_circle(x, y, c, c + 2, c - 2), (0, 0, 0), 0.35),
        shape(lambda x, y: d_circle(x, y, c, c, c - 2), GOLD_RIM),
        shape(lambda x, y: d_circle(x, y, c, c, c - 5), body),
    ]


def clock_icon(size):
    c = size / 2.0
    r = size * 0.28
    face = (250, 246, 232)
    ink = (40, 48, 62)
    layers = medallion(size, (70, 130, 200), (28, 64, 120))
    layers += [
        shape(lambda x, y: d_circle(x, y, c, c, r + 3), ink),
        shape(lambda x, y: d_circle(x, y, c, c, r), face),
    ]
    for i in range(12):
        a = i * math.pi / 6
        inner = r * (0.72 if i % 3 == 0 else 0.82)
        ax, ay = c + math.sin(a) * inner, c - math.cos(a) * inner
        bx, by = c + math.sin(a) * r * 0.92, c - math.cos(a) * r * 0.92
        layers.append(shape(lambda x, y, ax=ax, ay=ay, bx=bx, by=by: d_segment(x, y, ax, ay, bx, by, 0.9), ink))
    # Hands at ten past ten, then a gold lightning bolt across the lower right: finished now.
    layers += [
        shape(lambda x, y: d_segment(x, y, c, c, c - r * 0.45, c - r * 0.3, 1.8), ink),
        shape(lambda x, y: d_segment(x, y, c, c, c + r * 0.55, c - r * 0.55, 1.4), ink),
        shape(lambda x, y: d_circle(x, y, c, c, 2.6), (200, 40, 30)),
    ]
    bolt = [(0.70, 0.50), (0.58, 0.72), (0.68, 0.72), (0.60, 0.92)]
    for (ax, ay), (bx, by) in zip(bolt, bolt[1:]):
        layers.append(shape(lambda x, y, ax=ax, ay=ay, bx=bx, by=by:
                            d_segment(x, y, ax * size, ay * size, bx * size, by * size, 3.6), (90, 50, 10)))
    for (ax, ay), (bx, by) in zip(bolt, bolt[1:]):
        layers.append(shape(lambda x, y, ax=ax, ay=ay, bx=bx, by=by:
                            d_segment(x, y, ax * size, ay * size, bx * size, by * size, 2.2), (255, 214, 80)))
    return layers


def more_queues_icon(size):
    layers = medallion(size, (86, 176, 96), (28, 100, 44))
    bar_w, bar_h = size * 0.46, size * 0.1
    x0 = size * 0.2
    for i, y0 in enumerate((0.28, 0.44, 0.60)):
        top = y0 * size
        fill = (250, 246, 232) if i < 2 else LIGHT_GOLD

        def dist(x, y, top=top):
            return d_round_rect(x - x0, y - top, bar_w, bar_h, bar_h / 2)
        layers.append(shape(lambda x, y, dist=dist: dist(x, y - 1.5), (10, 50, 20), 0.5))
        layers.append(shape(dist, fill))
    # The plus badge: one more queue.
    cx, cy, r = size * 0.72, size * 0.7, size * 0.17
    layers += [
        shape(lambda x, y: d_circle(x, y, cx, cy, r + 2), (90, 50, 10)),
        shape(lambda x, y: d_circle(x, y, cx, cy, r), lambda x, y: mix((255, 220, 100), (226, 150, 30), (y - cy + r) / (2 * r))),
        shape(lambda x, y: d_segment(x, y, cx - r * 0.55, cy, cx + r * 0.55, cy, 2.2), (255, 255, 255)),
        shape(lambda x, y: d_segment(x, y, cx, cy - r * 0.55, cx, cy + r * 0.55, 2.2), (255, 255, 255)),
    ]
    return layers


def main():
    write_png("panel_queue_desc", (64, 64), inset_panel((64, 64), 14))
    write_png("btn_queue_close", (60, 60), close_button(60, False))
    write_png("btn_queue_closePress", (60, 60), close_button(60, True))
    write_png("icon_queue_speedup", (88, 88), clock_icon(88))
    write_png("icon_queue_more", (88, 88), more_queues_icon(88))
    print("pictures written under", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
