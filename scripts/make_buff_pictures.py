#!/usr/bin/python3
"""Draws the pictures of the buff window and the warehouse window (PNG).

  /usr/bin/python3 scripts/make_buff_pictures.py

The nine buff icons (round badges: the five production boosts, protection,
attack up, damage down, march speed up), the rows, detail panel and time plate
of the buff window, the header, rows, gold row and capacity bar of the
warehouse window, and the item icons these windows list that the bundle
lacked: the total production order (1), the attack and damage cards (17 to
20), the three shields (23 to 25) and the resource packs (45 to 54). Drawn
with the helpers of make_window_pictures.py and the emblems of
make_device_pictures.py at twice the size and scaled down; the same files
every run.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_device_pictures import card, crystal, ingot, oil, ore, pts, speed, star, up_arrows  # noqa: E402
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

N = 96  # icon size
BUFF = "res/pic/buffer/icon/{}.png"
ITEM = "res/pic/common/item/icon_item{:02d}.png"
GOLD = (236, 196, 90)
STEEL = (176, 184, 190)


def lead(d):
    ingot(d, (150, 156, 176), (104, 110, 128), (50, 54, 66))


def titanium(d):
    ingot(d, (214, 222, 236), (160, 170, 186), (76, 84, 98))


def shield(d, cx, cy, r, fill, rim, inner=None):
    """A heater shield centred on (cx, cy), r its half width."""
    shape = [(cx, cy - r * 1.05), (cx + r, cy - r * 0.7), (cx + r * 0.9, cy + r * 0.3), (cx, cy + r * 1.15),
             (cx - r * 0.9, cy + r * 0.3), (cx - r, cy - r * 0.7)]
    d.polygon(pts(shape), fill=fill + (255,), outline=rim + (255,))
    if inner:
        k = 0.72
        d.polygon(pts([(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in shape]), fill=inner + (255,))


def crosshair(d, cx, cy, r, colour):
    d.ellipse(((cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S), outline=colour + (255,), width=4 * S)
    d.ellipse(((cx - 4) * S, (cy - 4) * S, (cx + 4) * S, (cy + 4) * S), fill=colour + (255,))
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        d.line(pts([(cx + dx * (r - 8), cy + dy * (r - 8)), (cx + dx * (r + 8), cy + dy * (r + 8))]),
               fill=colour + (255,), width=4 * S)


def shell(d, cx, cy):
    """An upright shell: brass case, steel head."""
    d.rectangle(((cx - 8) * S, (cy - 4) * S, (cx + 8) * S, (cy + 24) * S), fill=(214, 170, 70, 255),
                outline=(120, 84, 20, 255), width=S)
    d.polygon(pts([(cx - 8, cy - 4), (cx + 8, cy - 4), (cx + 4, cy - 22), (cx, cy - 28), (cx - 4, cy - 22)]),
              fill=(190, 196, 204, 255), outline=(80, 86, 94, 255))
    d.line(pts([(cx - 8, cy + 18), (cx + 8, cy + 18)]), fill=(120, 84, 20, 255), width=2 * S)


def down_arrow(d, x, y, colour=(90, 190, 250)):
    shape = [(x, y + 24), (x + 14, y + 10), (x + 6, y + 10), (x + 6, y), (x - 6, y), (x - 6, y + 10), (x - 14, y + 10)]
    d.polygon(pts(shape), fill=(20, 30, 50, 255))
    d.polygon(pts(shape, 0, -2), fill=colour + (255,), outline=(20, 60, 110, 255))


# --- buff icons -----------------------------------------------------------------

def badge(colour):
    """The round badge every buff icon stands on: a steel ring round a coloured disc."""
    img = canvas(N, N)
    d = ImageDraw.Draw(img)
    d.ellipse((2 * S, 2 * S, (N - 2) * S, (N - 2) * S), fill=(60, 64, 66, 255), outline=(20, 22, 24, 255), width=S)
    d.ellipse((5 * S, 5 * S, (N - 5) * S, (N - 5) * S), fill=STEEL + (255,))
    inner = canvas(N, N)
    gradient_round(inner, (11, 11, N - 12, N - 12), (N - 22) // 2, mix(colour, (255, 255, 255), 0.25),
                   mix(colour, (0, 0, 0), 0.4), gloss=0.2)
    img.alpha_composite(inner)
    return img, ImageDraw.Draw(img)


def centred(d, emblem, dx, dy):
    """Draws an emblem laid out for the 96 card, moved by (dx, dy)."""

    class Shifted:
        def __getattr__(self, name):
            fn = getattr(d, name)

            def call(xy, *args, **kwargs):
                if isinstance(xy, (list, tuple)) and xy and isinstance(xy[0], (tuple, list)):
                    xy = [(x + dx * S, y + dy * S) for x, y in xy]
                elif isinstance(xy, (list, tuple)) and len(xy) == 4 and not isinstance(xy[0], (tuple, list)):
                    xy = (xy[0] + dx * S, xy[1] + dy * S, xy[2] + dx * S, xy[3] + dy * S)
                return fn(xy, *args, **kwargs)

            return call

    emblem(Shifted())


def buff_icons():
    boosts = {"icon_buff_crystal_up": ((40, 96, 150), crystal), "icon_buff_copper": ((130, 96, 70), ore),
              "icon_buff_oil_up": ((36, 92, 96), oil), "icon_buff_iron_up": ((70, 82, 120), lead),
              "icon_buff_ore_up": ((100, 110, 124), titanium)}
    for name, (colour, emblem) in boosts.items():
        img, d = badge(colour)
        centred(d, emblem, 10, 2)
        up_arrows(d, False)
        save(img, BUFF.format(name))

    img, d = badge((40, 90, 160))
    shield(d, 48, 46, 26, (200, 210, 220), (40, 50, 70), (60, 130, 210))
    star(d, 48, 46, 12, 5, (255, 236, 150), (150, 110, 20))
    save(img, BUFF.format("icon_buff_protection"))

    img, d = badge((150, 44, 36))
    crosshair(d, 44, 48, 22, (255, 226, 200))
    up_arrows(d, False)
    save(img, BUFF.format("icon_buff_attack_up"))

    img, d = badge((44, 110, 60))
    shield(d, 44, 46, 24, (210, 220, 210), (30, 60, 36), (80, 160, 90))
    down_arrow(d, 70, 56)
    save(img, BUFF.format("icon_buff_hurt_down"))

    img, d = badge((84, 110, 50))
    centred(d, speed, -2, 2)
    save(img, BUFF.format("icon_buff_speed_up"))


# --- item icons -----------------------------------------------------------------

def items():
    # 1: every resource at once: the five emblems small on one order card.
    img, d = card((110, 86, 46), True)
    for (x, y), colour in zip(((30, 34), (62, 34), (24, 64), (48, 66), (72, 62)),
                              ((90, 200, 240), (146, 128, 118), (40, 40, 46), (150, 156, 176), (214, 222, 236))):
        d.ellipse(((x - 11) * S, (y - 11) * S, (x + 11) * S, (y + 11) * S), fill=colour + (255,),
                  outline=(30, 24, 14, 255), width=2 * S)
    up_arrows(d, True)
    save(img, ITEM.format(1))

    for item, senior in ((17, False), (18, True)):
        img, d = card((140, 46, 38), senior)
        shell(d, 40, 50)
        crosshair(d, 58, 42, 16, (255, 226, 200))
        up_arrows(d, senior)
        save(img, ITEM.format(item))
    for item, senior in ((19, False), (20, True)):
        img, d = card((46, 104, 60), senior)
        shield(d, 42, 46, 24, (210, 220, 210), (30, 60, 36), (80, 160, 90))
        down_arrow(d, 72, 58)
        if senior:
            down_arrow(d, 56, 62)
        save(img, ITEM.format(item))
    # 23 to 25: the base shield of 8 hours, a day and three days: one to three bars.
    for bars, item in enumerate((23, 24, 25), 1):
        img, d = card((40, 80, 140), item == 25)
        shield(d, 48, 44, 28, (200, 210, 220), (40, 50, 70), (60, 130, 210))
        for k in range(bars):
            y = 58 - k * 9
            d.polygon(pts([(36, y), (48, y - 6), (60, y), (60, y + 4), (48, y - 2), (36, y + 4)]),
                      fill=(255, 226, 120, 255))
        save(img, ITEM.format(item))

    # 45 to 54: a crate of the resource, the bigger one with a gold rim.
    packs = {45: ((40, 80, 124), crystal), 47: ((112, 92, 80), ore), 49: ((40, 70, 76), oil),
             51: ((70, 78, 100), lead), 53: ((96, 104, 114), titanium)}
    for small, (colour, emblem) in packs.items():
        for item, big in ((small, False), (small + 1, True)):
            img, d = card(colour, big)
            d.rectangle((14 * S, 52 * S, 82 * S, 84 * S), fill=(150, 108, 60, 255), outline=(70, 46, 20, 255),
                        width=2 * S)
            for x in (14, 48):
                d.line(pts([(x, 52), (x + 34, 84)]), fill=(110, 76, 36, 255), width=3 * S)
            centred(d, emblem, 10, -12)
            save(img, ITEM.format(item))


# --- window parts ---------------------------------------------------------------

STEEL_ROW = ((62, 68, 66), (40, 44, 43), (104, 112, 108))
STEEL_WELL = ((30, 34, 33), (22, 25, 24), (86, 92, 90))
BRASS_ROW = ((86, 72, 40), (52, 42, 24), (196, 164, 96))
BRASS_WELL = ((40, 32, 18), (30, 24, 14), (150, 120, 60))


def plate(path, w, h, radius, colours, rim_w=2, gloss=0.0, well=None):
    """A rounded plate filled from top to bottom (colours: top, bottom, rim),
    with an icon well (box, colours) when given."""
    img = canvas(w, h)
    top, bottom, rim = colours
    gradient_round(img, (0, 0, w - 1, h - 1), radius, top, bottom, rim=rim, rim_w=rim_w, gloss=gloss)
    if well:
        box, (top, bottom, rim) = well
        gradient_round(img, box, 10, top, bottom, rim=rim, rim_w=2)
    save(img, path)


def buff_parts():
    plate("res/pic/buffer/row_bg.png", 600, 124, 12, STEEL_ROW, well=((16, 8, 124, 116), STEEL_WELL))
    plate("res/pic/buffer/panel_detail.png", 600, 120, 10, ((34, 40, 44), (26, 30, 33), (70, 98, 110)))
    plate("res/pic/buffer/time_plate.png", 250, 36, 17, ((20, 24, 24), (32, 36, 36), (80, 88, 86)), rim_w=1)


def warehouse_parts():
    plate("res/pic/buffer/warehouse/panel_header.png", 600, 64, 12, ((104, 84, 46), (66, 50, 26), (196, 164, 96)),
          gloss=0.2)
    plate("res/pic/buffer/warehouse/row_bg.png", 600, 150, 12, STEEL_ROW, well=((16, 21, 124, 129), STEEL_WELL))
    plate("res/pic/buffer/warehouse/gold_row.png", 600, 104, 12, BRASS_ROW, well=((24, 8, 116, 96), BRASS_WELL))
    plate("res/pic/buffer/warehouse/bar_bg.png", 300, 30, 14, ((16, 18, 18), (36, 40, 40), (110, 116, 112)))
    img = canvas(292, 22)
    gradient_round(img, (0, 0, 291, 21), 10, (110, 200, 250), (30, 110, 190), gloss=0.3)
    save(img, "res/pic/buffer/warehouse/bar.png")


def main():
    buff_icons()
    items()
    buff_parts()
    warehouse_parts()


if __name__ == "__main__":
    main()
