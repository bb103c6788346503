#!/usr/bin/python3
"""Draws the pictures of the outskirts construction menu into bundle/res/pic/ (PNG).

  /usr/bin/python3 scripts/make_build_pictures.py

The shared tick and cross marks (a resource that is enough, one that is short),
the steel plate of a building row, the recessed panel of an opened row with its
cells, and the open and close arrows of a row. Shapes are drawn with the helpers of
make_window_pictures.py at twice the size and scaled down, so edges are smooth; the same
files every run.
"""
import os
import sys

from PIL import Image, ImageChops, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving and gradient plates of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, save  # noqa: E402

CONSTRUCT = "res/pic/outskirts/construct/"


def hazard(img, box, spacing=12, width=5):
    """Yellow and black diagonal stripes clipped to the box."""
    x0, y0, x1, y1 = [v * S for v in box]
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.rectangle((x0, y0, x1, y1), fill=(214, 168, 40, 255))
    for k in range(x0 - (y1 - y0), x1 + spacing * S, spacing * S):
        d.line((k, y1, k + (y1 - y0), y0), fill=(30, 30, 28, 255), width=width * S)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rectangle((x0, y0, x1, y1), fill=255)
    img.paste(layer, (0, 0), ImageChops.multiply(layer.getchannel("A"), mask))


def rivet(img, x, y, r=3):
    d = ImageDraw.Draw(img)
    cx, cy, rr = x * S, y * S, r * S
    d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), fill=(120, 126, 124, 255))
    d.ellipse((cx - rr + S, cy - rr + S, cx + rr - 2 * S, cy + rr - 2 * S), fill=(200, 206, 204, 255))


def stroke_path(img, points, width, colour):
    """A polyline of round-capped segments (points in pixels)."""
    d = ImageDraw.Draw(img)
    pts = [(x * S, y * S) for x, y in points]
    w = int(width * S)
    d.line(pts, fill=colour, width=w, joint="curve")
    for x, y in (pts[0], pts[-1]):
        d.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=colour)


def mark(size, points_list, colour, name):
    """A mark drawn as dark-outlined strokes: the same shape wide and dark, then in colour."""
    img = canvas(size, size)
    for pts in points_list:
        stroke_path(img, pts, size * 0.26, (20, 24, 22, 255))
    for pts in points_list:
        stroke_path(img, pts, size * 0.15, colour)
    save(img, name)


def marks():
    n = 40
    mark(n, [[(n * 0.20, n * 0.52), (n * 0.42, n * 0.74), (n * 0.82, n * 0.26)]], (96, 214, 92, 255),
         "res/pic/common/icon/function/icon_check.png")
    mark(n, [[(n * 0.24, n * 0.24), (n * 0.76, n * 0.76)], [(n * 0.76, n * 0.24), (n * 0.24, n * 0.76)]],
         (232, 62, 52, 255), "res/pic/common/icon/function/icon_falt.png")


def row_plate():
    """The plate of one building row: steel with a hazard strip on the left and rivets."""
    w, h = 600, 140
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (84, 90, 86), (50, 55, 53), rim=(120, 128, 122), gloss=0.12)
    hazard(img, (8, 10, 18, h - 11))
    for x, y in ((30, 12), (w - 14, 12), (30, h - 13), (w - 14, h - 13)):
        rivet(img, x, y)
    # A recess behind the time line.
    plate(img, (148, h - 38, 360, h - 12), 8, (36, 40, 39), (44, 48, 47), rim=(70, 76, 72), rim_w=1)
    save(img, CONSTRUCT + "row_bg.png")


def detail_panel():
    """The recessed panel of an opened row, with a lighter band behind the column titles."""
    w, h = 580, 290
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (34, 38, 37), (26, 29, 29), rim=(96, 104, 98))
    plate(img, (6, 6, w - 7, 44), 8, (74, 80, 76), (56, 61, 58), gloss=0.15)
    # A groove between the cost table and the button.
    d = ImageDraw.Draw(img)
    d.line((420 * S, 58 * S, 420 * S, (h - 14) * S), fill=(18, 20, 20, 255), width=2 * S)
    d.line((422 * S, 58 * S, 422 * S, (h - 14) * S), fill=(70, 76, 72, 255), width=1 * S)
    save(img, CONSTRUCT + "detail_bg.png")


def cell():
    w, h = 130, 44
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 8, (18, 21, 21), (28, 31, 31), rim=(78, 84, 80), rim_w=1)
    save(img, CONSTRUCT + "cell.png")


def arrow(pointing_up, name):
    """A round amber plate with a chevron: down to open a row, up to close it."""
    n = 52
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, n * S - 1, n * S - 1), fill=(28, 30, 30, 255))
    m = Image.new("L", img.size, 0)
    ImageDraw.Draw(m).ellipse((3 * S, 3 * S, (n - 3) * S, (n - 3) * S), fill=255)
    face = canvas(n, n)
    plate(face, (3, 3, n - 3, n - 3), n // 2, (236, 190, 70), (170, 118, 30), gloss=0.25)
    img.paste(face, (0, 0), m)
    if pointing_up:
        pts = [(n * 0.30, n * 0.60), (n * 0.50, n * 0.40), (n * 0.70, n * 0.60)]
    else:
        pts = [(n * 0.30, n * 0.42), (n * 0.50, n * 0.62), (n * 0.70, n * 0.42)]
    stroke_path(img, pts, n * 0.12, (40, 30, 12, 255))
    save(img, CONSTRUCT + name)


def main():
    marks()
    row_plate()
    detail_panel()
    cell()
    arrow(False, "arrow_open.png")
    arrow(True, "arrow_close.png")


if __name__ == "__main__":
    main()
