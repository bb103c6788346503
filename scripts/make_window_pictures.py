#!/usr/bin/python3
"""Draws the pictures of the tabbed windows, the resource icons and the build tab (PNG).

  /usr/bin/python3 scripts/make_window_pictures.py

The window frame (panel, tab bar, tabs, close button), the item icons of the
resources and gold, the reward chests (common and senior, shut and opened),
and the panels, bar, clock and buttons of the building windows' build tab. Shapes are drawn at twice the size with Pillow's
ImageDraw and scaled down, so edges are smooth; the same files every run.
"""
import math
import os

from PIL import Image, ImageChops, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle")
S = 2  # drawing scale


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    w, h = img.size
    img.resize((w // S, h // S), Image.LANCZOS).save(path, "PNG", optimize=True)


def canvas(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def gradient_round(img, box, radius, top, bottom, rim=None, rim_w=2, gloss=0.0):
    """A rounded rectangle filled with a vertical gradient, with a rim and a gloss on its upper part."""
    x0, y0, x1, y1 = [v * S for v in box]
    r = radius * S
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((x0, y0, x1, y1), r, fill=255)
    fill = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(fill)
    h = max(1, y1 - y0)
    for y in range(y0, y1 + 1):
        t = (y - y0) / h
        c = mix(top, bottom, t)
        if gloss and t < 0.45:
            c = mix(c, (255, 255, 255), gloss * (1 - t / 0.45))
        d.line((x0, y, x1, y), fill=c + (255,))
    img.paste(fill, (0, 0), mask)
    if rim:
        ImageDraw.Draw(img).rounded_rectangle((x0, y0, x1, y1), r, outline=rim + (255,), width=rim_w * S)


def rivets(img, box, step, colour=(150, 156, 160), inset=10):
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    pts = []
    for x in range(x0 + inset, x1 - inset + 1, step):
        pts += [(x, y0 + inset), (x, y1 - inset)]
    for y in range(y0 + inset + step, y1 - inset - step + 1, step):
        pts += [(x0 + inset, y), (x1 - inset, y)]
    for x, y in pts:
        cx, cy, rr = x * S, y * S, 3 * S
        d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), fill=colour + (255,))
        d.ellipse((cx - rr + S, cy - rr + S, cx + rr - 2 * S, cy + rr - 2 * S), fill=(215, 220, 222, 255))


def stripes(img, box, colour, spacing=18, width=6):
    """Diagonal hazard stripes clipped to the box."""
    x0, y0, x1, y1 = [v * S for v in box]
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for k in range(x0 - (y1 - y0), x1, spacing * S):
        d.line((k, y1, k + (y1 - y0), y0), fill=colour, width=width * S)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rectangle((x0, y0, x1, y1), fill=255)
    img.paste(layer, (0, 0), ImageChops.multiply(layer.getchannel("A"), mask))


# --- the tabbed window -----------------------------------------------------

def window_frame():
    w, h = 640, 1136
    img = canvas(w, h)
    gradient_round(img, (0, 0, w - 1, h - 1), 18, (58, 64, 66), (34, 38, 40), rim=(120, 128, 130), rim_w=4)
    gradient_round(img, (12, 12, w - 13, h - 13), 12, (44, 50, 52), (28, 31, 33), rim=(20, 22, 24), rim_w=2)
    # title plate
    gradient_round(img, (120, 18, 520, 78), 10, (120, 96, 52), (74, 56, 28), rim=(196, 164, 96), rim_w=2, gloss=0.25)
    stripes(img, (22, 24, 112, 72), (212, 170, 40, 200))
    stripes(img, (528, 24, 618, 72), (212, 170, 40, 200))
    rivets(img, (0, 0, w - 1, h - 1), 80)
    save(img, "res/pic/common/panel/panel_large.png")


def tab_bar():
    w, h = 620, 960
    img = canvas(w, h)
    gradient_round(img, (0, 0, w - 1, h - 1), 10, (70, 76, 74), (52, 57, 55), rim=(104, 112, 108), rim_w=3)
    d = ImageDraw.Draw(img)
    # faint plate seams
    for y in range(120, h, 160):
        d.line((8 * S, y * S, (w - 8) * S, y * S), fill=(44, 48, 47, 255), width=2 * S)
        d.line((8 * S, (y + 1) * S, (w - 8) * S, (y + 1) * S), fill=(92, 98, 95, 255), width=S)
    save(img, "res/pic/common/panel/panel_tab_bg.png")


def tabs():
    w, h = 190, 64
    for name, top, bottom, rim in (
        ("tab_normal", (86, 92, 90), (56, 60, 59), (120, 128, 124)),
        ("tab_select", (206, 160, 64), (150, 108, 34), (240, 206, 120)),
    ):
        img = canvas(w, h)
        gradient_round(img, (2, 2, w - 3, h + 14), 14, top, bottom, rim=rim, rim_w=2, gloss=0.2)
        save(img, f"res/pic/common/button/{name}.png")


def close_button():
    n = 72
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    d.ellipse((4 * S, 4 * S, (n - 4) * S, (n - 4) * S), fill=(120, 24, 20, 255), outline=(230, 190, 120, 255),
              width=3 * S)
    d.ellipse((10 * S, 10 * S, (n - 10) * S, (n - 10) * S), fill=(186, 46, 36, 255))
    for a, b in (((24, 24), (48, 48)), ((48, 24), (24, 48))):
        d.line((a[0] * S, a[1] * S, b[0] * S, b[1] * S), fill=(255, 244, 226, 255), width=7 * S)
    save(img, "res/pic/common/button/btn_close.png")


def list_row():
    img = canvas(600, 80)
    gradient_round(img, (0, 0, 599, 79), 10, (66, 72, 70), (46, 50, 49), rim=(98, 106, 102), rim_w=2)
    save(img, "res/pic/common/panel/panel_row.png")


# --- resource icons ----------------------------------------------------------

def coin_stack():
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    for k, (cx, cy) in enumerate(((24, 42), (40, 40), (32, 28))):
        for j in range(3):
            y = (cy - j * 4) * S
            d.ellipse(((cx - 16) * S, y - 8 * S, (cx + 16) * S, y + 8 * S), fill=(176, 122, 16, 255),
                      outline=(110, 70, 8, 255), width=S)
        y = (cy - 12) * S
        d.ellipse(((cx - 16) * S, y - 8 * S, (cx + 16) * S, y + 8 * S), fill=(250, 206, 62, 255),
                  outline=(150, 98, 10, 255), width=2 * S)
        d.ellipse(((cx - 8) * S, y - 4 * S, (cx + 8) * S, y + 4 * S), outline=(200, 146, 24, 255), width=2 * S)
    save(img, "res/pic/common/item/icon_item85.png")


def ore(path, base, light, dark):
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    rocks = [((10, 30), (30, 14), (46, 26), (40, 50), (16, 52)), ((30, 40), (50, 30), (58, 48), (44, 58), (28, 56))]
    for pts in rocks:
        d.polygon([(x * S, y * S) for x, y in pts], fill=base + (255,), outline=dark + (255,))
        (x0, y0), (x1, y1) = pts[0], pts[1]
        d.line((x0 * S, y0 * S, x1 * S, y1 * S), fill=light + (255,), width=3 * S)
    for x, y in ((22, 30), (34, 36), (44, 46), (26, 44)):
        d.ellipse(((x - 3) * S, (y - 3) * S, (x + 3) * S, (y + 3) * S), fill=light + (255,))
    save(img, path)


def oil_barrel():
    n = 64
    img = canvas(n, n)
    gradient_round(img, (14, 8, 50, 58), 6, (34, 40, 46), (20, 24, 28), rim=(10, 12, 14), rim_w=2)
    d = ImageDraw.Draw(img)
    for y in (20, 44):
        d.line((14 * S, y * S, 50 * S, y * S), fill=(90, 100, 110, 255), width=3 * S)
    d.polygon([(32 * S, 24 * S), (24 * S, 38 * S), (32 * S, 42 * S), (40 * S, 38 * S)], fill=(250, 196, 40, 255))
    d.ellipse((25 * S, 31 * S, 39 * S, 43 * S), fill=(250, 196, 40, 255))
    save(img, "res/pic/common/item/icon_item92.png")


def crystal():
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    shards = [((32, 4), (44, 24), (36, 58), (26, 58), (20, 24)), ((14, 22), (22, 30), (22, 56), (12, 54), (8, 34)),
              ((50, 20), (56, 34), (52, 54), (42, 56), (42, 30))]
    for pts in shards:
        d.polygon([(x * S, y * S) for x, y in pts], fill=(90, 200, 240, 255), outline=(20, 90, 140, 255))
        d.line((pts[0][0] * S, pts[0][1] * S, pts[2][0] * S, pts[2][1] * S), fill=(200, 244, 255, 255), width=2 * S)
    save(img, "res/pic/common/item/icon_item91.png")


def ingot(path, top, side, rim):
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    for dy in (20, 0):
        y = 14 + dy
        d.polygon([(8 * S, (y + 18) * S), (56 * S, (y + 18) * S), (48 * S, (y + 28) * S), (16 * S, (y + 28) * S)],
                  fill=side + (255,), outline=rim + (255,))
        d.polygon([(16 * S, y * S), (48 * S, y * S), (56 * S, (y + 18) * S), (8 * S, (y + 18) * S)],
                  fill=top + (255,), outline=rim + (255,))
        d.line((18 * S, (y + 4) * S, 40 * S, (y + 4) * S), fill=(255, 255, 255, 140), width=2 * S)
    save(img, path)


# --- the build tab -------------------------------------------------------------

def panels():
    for name, w, h in (("panel_info", 600, 250), ("panel_need", 600, 400), ("panel_explain", 600, 860)):
        img = canvas(w, h)
        gradient_round(img, (0, 0, w - 1, h - 1), 12, (40, 46, 46), (28, 32, 32), rim=(112, 120, 116), rim_w=2)
        gradient_round(img, (6, 6, w - 7, 46), 8, (88, 96, 92), (62, 68, 66), gloss=0.15)
        save(img, f"res/pic/upgrade/{name}.png")
    img = canvas(540, 64)
    gradient_round(img, (0, 0, 539, 63), 8, (58, 64, 62), (44, 48, 47), rim=(82, 88, 86), rim_w=1)
    save(img, "res/pic/upgrade/panel_need_row.png")


def progress_bar():
    img = canvas(500, 36)
    gradient_round(img, (0, 0, 499, 35), 16, (20, 22, 22), (40, 44, 44), rim=(110, 116, 112), rim_w=2)
    save(img, "res/pic/upgrade/bar_build_bg.png")
    img = canvas(492, 28)
    gradient_round(img, (0, 0, 491, 27), 13, (120, 220, 90), (40, 140, 40), gloss=0.3)
    save(img, "res/pic/upgrade/bar_build.png")


def clock():
    n = 32
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    d.ellipse((2 * S, 2 * S, 30 * S, 30 * S), fill=(236, 236, 226, 255), outline=(60, 60, 60, 255), width=3 * S)
    d.line((16 * S, 16 * S, 16 * S, 7 * S), fill=(40, 40, 40, 255), width=3 * S)
    d.line((16 * S, 16 * S, 23 * S, 19 * S), fill=(40, 40, 40, 255), width=3 * S)
    save(img, "res/pic/upgrade/icon_clock.png")


def buttons():
    w, h = 200, 92
    for name, top, bottom, rim in (
        ("btn_build", (112, 190, 70), (46, 118, 34), (180, 230, 140)),
        ("btn_gold", (240, 176, 54), (176, 104, 20), (255, 222, 140)),
        ("btn_cancel", (210, 84, 64), (136, 36, 28), (246, 160, 140)),
    ):
        for suffix, dim in (("", 0.0), ("Press", 0.22)):
            img = canvas(w, h)
            gradient_round(img, (2, 2, w - 3, h - 3), 16, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim),
                           rim=rim, rim_w=2, gloss=0.25 - dim)
            save(img, f"res/pic/upgrade/{name}{suffix}.png")


def reward_box(path, senior, opened):
    """A supply chest: olive with steel bands (common) or dark red with gold
    (senior); shut, or with its lid thrown back over a glow of its contents."""
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    if senior:
        top, bottom, band, edge = (176, 52, 40), (104, 24, 20), (236, 190, 70), (70, 14, 10)
    else:
        top, bottom, band, edge = (118, 128, 72), (70, 78, 40), (168, 176, 184), (36, 40, 22)
    # Body.
    gradient_round(img, (8, 30, 56, 58), 4, top, bottom, rim=edge, rim_w=2)
    for x in (16, 48):
        d.rectangle((x * S - 3 * S, 30 * S, x * S + 3 * S, 58 * S), fill=band + (255,), outline=edge + (255,))
    if opened:
        # The lid stands open behind the body, the inside glowing above it.
        d.polygon([(10 * S, 30 * S), (54 * S, 30 * S), (50 * S, 8 * S), (14 * S, 8 * S)], fill=mix(bottom, edge, 0.4) + (255,),
                  outline=edge + (255,))
        d.ellipse((14 * S, 20 * S, 50 * S, 38 * S), fill=(255, 236, 150, 255))
        for cx, cy in ((24, 27), (33, 24), (41, 28)):
            d.ellipse(((cx - 5) * S, (cy - 3) * S, (cx + 5) * S, (cy + 3) * S), fill=(250, 196, 40, 255),
                      outline=(170, 110, 10, 255), width=S)
        d.rectangle((8 * S, 30 * S, 56 * S, 34 * S), fill=band + (255,), outline=edge + (255,))
    else:
        # The lid, rounded on top, closed over the body, with its lock.
        gradient_round(img, (6, 14, 58, 34), 8, mix(top, (255, 255, 255), 0.15), top, rim=edge, rim_w=2, gloss=0.25)
        for x in (16, 48):
            d.rectangle((x * S - 3 * S, 14 * S, x * S + 3 * S, 34 * S), fill=band + (255,), outline=edge + (255,))
        d.rounded_rectangle((27 * S, 26 * S, 37 * S, 40 * S), 2 * S, fill=band + (255,), outline=edge + (255,), width=S)
        d.ellipse((30 * S, 30 * S, 34 * S, 34 * S), fill=edge + (255,))
    if senior:
        # A star on the front marks the better chest.
        cx, cy, r = 32, 48, 6
        pts = []
        for k in range(10):
            a = math.pi / 2 + k * math.pi / 5
            rr = r if k % 2 == 0 else r * 0.45
            pts.append(((cx + rr * math.cos(a)) * S, (cy - rr * math.sin(a)) * S))
        d.polygon(pts, fill=band + (255,), outline=edge + (255,))
    save(img, path)


def main():
    window_frame()
    tab_bar()
    tabs()
    close_button()
    list_row()
    coin_stack()
    ore("res/pic/common/item/icon_item90.png", (120, 104, 96), (176, 150, 132), (62, 52, 48))
    oil_barrel()
    crystal()
    ingot("res/pic/common/item/icon_item93.png", (196, 206, 222), (140, 150, 168), (70, 78, 92))
    ingot("res/pic/common/item/icon_item94.png", (120, 124, 140), (84, 88, 102), (40, 42, 52))
    # The reward chests: common and senior, shut and opened.
    reward_box("res/pic/common/item/icon_item86.png", False, False)
    reward_box("res/pic/common/item/icon_item87.png", True, False)
    reward_box("res/pic/common/item/icon_item88.png", False, True)
    reward_box("res/pic/common/item/icon_item89.png", True, True)
    panels()
    progress_bar()
    clock()
    buttons()


if __name__ == "__main__":
    main()
