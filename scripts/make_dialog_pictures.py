#!/usr/bin/python3
"""Draws the plain pictures of the shared dialogs into bundle/res/pic/ (PNG).

  /usr/bin/python3 scripts/make_dialog_pictures.py

Rounded panels and buttons with a soft vertical gradient and a rim; meant to
be nine-sliced by the layouts. Each picture is worked out pixel by pixel (RGBA)
and saved with Pillow (Debian's python3-pil); the same files every run.
"""
import math
import os

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")


def write_png(path, width, height, pixels):
    """Saves `pixels` (r, g, b, a for each pixel, row by row) as a PNG."""
    img = Image.frombytes("RGBA", (width, height), bytes(pixels))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded(width, height, radius, top, bottom, rim, rim_width=2.0, alpha=255, gloss=0.0):
    """A rounded rectangle: gradient top->bottom, a rim, optional gloss on the upper half."""
    px = []
    for y in range(height):
        for x in range(width):
            # Distance outside the rounded shape (negative inside).
            cx = min(max(x + 0.5, radius), width - radius)
            cy = min(max(y + 0.5, radius), height - radius)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius
            cover = min(1.0, max(0.0, 0.5 - d))
            if cover <= 0:
                px += [0, 0, 0, 0]
                continue
            c = mix(top, bottom, y / max(1, height - 1))
            if gloss and y < height * 0.45:
                c = mix(c, (255, 255, 255), gloss * (1 - y / (height * 0.45)))
            edge = min(1.0, max(0.0, (d + rim_width + 0.5)))
            c = mix(c, rim, edge)
            px += [int(round(v)) for v in c] + [int(round(alpha * cover))]
    return px


def tick(size, color):
    px = []
    pts = [(0.22, 0.52), (0.42, 0.72), (0.80, 0.28)]
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            best = 9.0
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                t = max(0.0, min(1.0, ((u - ax) * (bx - ax) + (v - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
                best = min(best, math.hypot(u - (ax + t * (bx - ax)), v - (ay + t * (by - ay))))
            a = min(1.0, max(0.0, (0.09 - best) * size))
            px += list(color) + [int(255 * a)]
    return px


def ring(size, color, width, gap_turns=0.25):
    """A ring that fades along its turn and leaves a gap, so that rotation shows."""
    px = []
    c = (size - 1) / 2.0
    outer = size / 2.0 - 1
    inner = outer - width
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            turn = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
            edge = max(0.0, min(1.0, outer - r + 0.5)) * max(0.0, min(1.0, r - inner + 0.5))
            a = 0.0 if turn < gap_turns else edge * (turn - gap_turns) / (1 - gap_turns)
            px += [int(color[0]), int(color[1]), int(color[2]), int(255 * a)]
    return px


def dot(size, color):
    px = []
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            a = max(0.0, min(1.0, size / 2.0 - 1 - math.hypot(x - c, y - c) + 0.5))
            px += [int(color[0]), int(color[1]), int(color[2]), int(255 * a)]
    return px


def main():
    btn = os.path.join(ROOT, "pic", "common", "btn", "buy_use")
    buttons = {
        "btn_positive": ((92, 200, 96), (30, 120, 44), (200, 255, 190)),
        "btn_negative": ((250, 190, 70), (196, 116, 20), (255, 236, 170)),
        "btn_delete": ((236, 96, 80), (150, 36, 30), (255, 190, 170)),
    }
    for name, (top, bottom, rim) in buttons.items():
        write_png(os.path.join(btn, name + ".png"), 160, 64, rounded(160, 64, 18, top, bottom, rim, gloss=0.25))
        dark = tuple(c * 0.78 for c in top), tuple(c * 0.78 for c in bottom)
        write_png(os.path.join(btn, name + "Press.png"), 160, 64, rounded(160, 64, 18, dark[0], dark[1], rim))
    panel = os.path.join(ROOT, "pic", "common", "panel")
    write_png(os.path.join(panel, "panel_prompt.png"), 96, 96,
              rounded(96, 96, 22, (52, 64, 82), (28, 34, 46), (214, 178, 92), rim_width=3.0))
    write_png(os.path.join(panel, "panel_title.png"), 96, 48,
              rounded(96, 48, 14, (120, 96, 46), (74, 56, 24), (236, 206, 120), rim_width=2.0, gloss=0.2))
    write_png(os.path.join(panel, "panel_input.png"), 64, 48,
              rounded(64, 48, 10, (16, 20, 28), (26, 32, 42), (120, 132, 150), rim_width=2.0))
    write_png(os.path.join(panel, "panel_toast.png"), 96, 64,
              rounded(96, 64, 20, (20, 24, 30), (10, 12, 16), (214, 178, 92), rim_width=2.0, alpha=220))
    box = os.path.join(ROOT, "pic", "common", "btn", "checkbox")
    write_png(os.path.join(box, "checkbox_bg.png"), 40, 40,
              rounded(40, 40, 8, (30, 36, 46), (20, 24, 32), (214, 178, 92), rim_width=2.0))
    write_png(os.path.join(box, "checkbox_tick.png"), 40, 40, tick(40, (120, 230, 110)))
    wait = os.path.join(ROOT, "pic", "common", "wait")
    write_png(os.path.join(wait, "wait_spinner.png"), 96, 96, ring(96, (236, 206, 120), 10))
    write_png(os.path.join(wait, "wait_dot.png"), 24, 24, dot(24, (255, 236, 170)))
    print("pictures written under", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
