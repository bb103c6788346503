#!/usr/bin/python3
"""Draws the pictures of the task window, the daily pages and the power guide (PNG).

  /usr/bin/python3 scripts/make_task_pictures.py

Into bundle/res/pic/task/: the main-task plate (a steel plate with a gold
edge and a flag), the task row and the daily row, the section header band,
the go, claim and info buttons, the page buttons, the claimed stamp, the
chest plate with its closed and opened chests, the bar and its fill, and the
power guide's row plate and headline. Beside them the icons the tables name
that no other script draws: the armament, deluxe and army-group chests
(items 58, 60, 62), the experience book (item 68), the research and
army-group badges of the guide, and the toolbox, drill and universal part
fragments. Shapes are drawn at twice the size with the window helpers and
scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save, stripes  # noqa: E402
from make_research_pictures import ellipse, line, poly, tank  # noqa: E402

OUT = "res/pic/task/"
DARK = (24, 28, 28)
GOLD = (238, 196, 92)


def steel_row(w, h, edge, accent):
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (74, 80, 76), (40, 44, 42), rim=edge, rim_w=2)
    plate(img, (6, 6, w - 7, h - 7), 9, (60, 66, 62), (36, 40, 38))
    # the icon's socket
    plate(img, (14, 10, 14 + h - 20, h - 11), 10, (34, 38, 40), (22, 24, 26), rim=accent, rim_w=2)
    rivets(img, (0, 0, w - 1, h - 1), 96, inset=10)
    d = ImageDraw.Draw(img)
    d.line(((h + 2) * S, (h // 2) * S, (w - 230) * S, (h // 2) * S), fill=mix(edge, (40, 44, 42), 0.6) + (255,),
           width=S)
    return img


def main_row():
    img = steel_row(600, 130, (214, 170, 70), GOLD)
    d = ImageDraw.Draw(img)
    # a pennant on the right end of the plate behind the buttons
    line(d, [(590, 12), (590, 50)], (120, 110, 90), 2)
    poly(d, [(590, 12), (566, 20), (590, 28)], (206, 60, 48), outline=(110, 30, 20), width=1)
    save(img, OUT + "row_main.png")


def task_row():
    save(steel_row(600, 110, (120, 128, 120), (140, 150, 140)), OUT + "row_task.png")


def header():
    w, h = 600, 44
    img = canvas(w, h)
    plate(img, (0, 2, w - 1, h - 3), 8, (120, 92, 40), (70, 52, 22), rim=(200, 160, 80), rim_w=2, gloss=0.2)
    stripes(img, (w - 150, 6, w - 10, h - 7), (60, 44, 18), spacing=16, width=5)
    d = ImageDraw.Draw(img)
    for x in (14, 28):
        poly(d, [(x, 14), (x + 10, 22), (x, 30)], (250, 220, 140), outline=(110, 80, 20), width=1)
    save(img, OUT + "header.png")


def button(name, top, bottom, rim, w=130, h=56):
    for suffix, shade in (("", 0.0), ("Press", 0.25)):
        img = canvas(w, h)
        plate(img, (0, 0, w - 1, h - 1), 14, mix(top, (0, 0, 0), shade), mix(bottom, (0, 0, 0), shade), rim=rim,
              rim_w=2, gloss=0.28 - shade)
        save(img, OUT + name + suffix + ".png")


def info_button():
    for suffix, shade in (("", 0.0), ("Press", 0.25)):
        img = canvas(52, 52)
        d = ImageDraw.Draw(img)
        ellipse(d, (2, 2, 49, 49), mix((70, 130, 200), (0, 0, 0), shade), outline=(200, 230, 255))
        ellipse(d, (8, 6, 43, 26), mix((130, 180, 236), (0, 0, 0), shade), outline=mix((130, 180, 236), (0, 0, 0), 0.1),
                width=1)
        ellipse(d, (22, 12, 30, 20), (255, 255, 255), outline=(255, 255, 255), width=1)
        poly(d, [(22, 23), (30, 23), (30, 41), (22, 41)], (255, 255, 255), outline=(255, 255, 255), width=1)
        save(img, OUT + "btn_info" + suffix + ".png")


def page_buttons():
    w, h = 146, 60
    for name, top, bottom, rim in (("btn_page", (96, 104, 98), (56, 60, 58), (150, 158, 150)),
                                   ("btn_page_sel", (216, 170, 70), (140, 96, 30), (255, 226, 150))):
        img = canvas(w, h)
        plate(img, (0, 0, w - 1, h - 1), 12, top, bottom, rim=rim, rim_w=2, gloss=0.2)
        save(img, OUT + name + ".png")


def stamp():
    img = canvas(110, 110)
    d = ImageDraw.Draw(img)
    ellipse(d, (6, 6, 103, 103), (0, 0, 0), outline=(60, 170, 80), width=5)
    d.ellipse((6 * S, 6 * S, 103 * S, 103 * S), fill=(0, 0, 0, 0), outline=(60, 170, 80, 255), width=5 * S)
    d.ellipse((16 * S, 16 * S, 93 * S, 93 * S), outline=(60, 170, 80, 255), width=2 * S)
    line(d, [(32, 56), (50, 74), (82, 36)], (70, 200, 90), 9)
    save(img, OUT + "icon_done.png")


def chest(d, ox, oy, body, band, opened=False, glow=False):
    """A banded chest seen a little from above, 80 wide."""
    if glow:
        for r, a in ((48, 40), (40, 70), (32, 110)):
            d.ellipse(((ox + 40 - r) * S, (oy + 40 - r) * S, (ox + 40 + r) * S, (oy + 40 + r) * S),
                      fill=(255, 230, 120, a))
    poly(d, [(ox + 4, oy + 34), (ox + 76, oy + 34), (ox + 72, oy + 72), (ox + 8, oy + 72)], body)
    if opened:
        poly(d, [(ox + 6, oy + 34), (ox + 74, oy + 34), (ox + 66, oy + 4), (ox + 14, oy + 4)],
             mix(body, (0, 0, 0), 0.3))
        for k in range(5):
            x = ox + 16 + k * 12
            ellipse(d, (x - 6, oy + 24, x + 6, oy + 36), (250, 210, 80), outline=(150, 100, 20), width=1)
    else:
        poly(d, [(ox + 2, oy + 34), (ox + 78, oy + 34), (ox + 72, oy + 14), (ox + 8, oy + 14)],
             mix(body, (255, 255, 255), 0.15))
    for x in (18, 58):
        poly(d, [(ox + x, oy + (14 if not opened else 34)), (ox + x + 6, oy + (14 if not opened else 34)),
                 (ox + x + 6, oy + 72), (ox + x, oy + 72)], band, width=1)
    poly(d, [(ox + 34, oy + 30), (ox + 46, oy + 30), (ox + 46, oy + 46), (ox + 34, oy + 46)], (250, 220, 110),
         outline=(120, 80, 10), width=1)


def chests():
    for name, opened, glow in (("chest_closed", False, False), ("chest_ready", False, True),
                               ("chest_open", True, False)):
        img = canvas(96, 96)
        chest(ImageDraw.Draw(img), 8, 12, (150, 92, 44), (210, 180, 90), opened, glow)
        save(img, OUT + name + ".png")
    w, h = 600, 150
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 14, (92, 70, 40), (46, 34, 20), rim=(220, 176, 90), rim_w=3)
    plate(img, (8, 8, w - 9, h - 9), 10, (70, 54, 32), (38, 28, 16))
    rivets(img, (0, 0, w - 1, h - 1), 110, colour=(210, 180, 110), inset=12)
    save(img, OUT + "chest_plate.png")


def bars():
    w, h = 300, 24
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (20, 22, 24), (44, 48, 50), rim=(120, 126, 120), rim_w=2)
    save(img, OUT + "bar_back.png")
    img = canvas(w, h)
    plate(img, (2, 2, w - 3, h - 3), 9, (250, 200, 80), (200, 120, 30), gloss=0.35)
    save(img, OUT + "bar_fill.png")


def guide_pictures():
    img = steel_row(600, 150, (110, 140, 170), (120, 170, 210))
    save(img, OUT + "row_power.png")
    w, h = 600, 170
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 14, (40, 58, 80), (20, 28, 40), rim=(120, 170, 220), rim_w=3)
    d = ImageDraw.Draw(img)
    # a column of tanks along the top right, clear of the texts and the bar
    for k, ox in enumerate((400, 470, 540)):
        tank(d, ox - 10, 6 + 3 * k)
    for k in range(6):
        a = math.pi * (0.1 + k * 0.16)
        line(d, [(62, 70), (62 + 40 * math.cos(a), 70 - 40 * math.sin(a))], (250, 210, 100), 2)
    ellipse(d, (44, 52, 80, 88), (250, 200, 80), outline=(140, 90, 10))
    save(img, OUT + "power_head.png")


# --- icons the tables name ------------------------------------------------------

def icon_plate(top, bottom, rim):
    img = canvas(100, 100)
    plate(img, (2, 2, 97, 97), 18, top, bottom, rim=rim, rim_w=3, gloss=0.2)
    return img


def item_chests():
    for iid, body, band, back in ((58, (120, 110, 90), (200, 200, 190), ((80, 96, 70), (40, 52, 36))),
                                  (60, (150, 60, 140), (250, 210, 90), ((110, 60, 120), (50, 24, 60))),
                                  (62, (60, 90, 160), (230, 200, 110), ((50, 80, 130), (22, 36, 70)))):
        img = icon_plate(back[0], back[1], (220, 200, 140))
        chest(ImageDraw.Draw(img), 10, 10, body, band, glow=iid == 60)
        save(img, f"res/pic/common/item/icon_item{iid}.png")
    img = icon_plate((60, 100, 70), (30, 52, 34), (200, 220, 160))
    d = ImageDraw.Draw(img)
    poly(d, [(22, 20), (72, 14), (80, 80), (28, 86)], (60, 110, 170))
    poly(d, [(28, 86), (80, 80), (80, 86), (30, 92)], (240, 236, 220), width=1)
    poly(d, [(36, 34), (66, 30), (68, 44), (38, 48)], (250, 210, 90), outline=(120, 80, 10), width=1)
    line(d, [(40, 60), (70, 56)], (200, 220, 240), 2)
    line(d, [(42, 68), (72, 64)], (200, 220, 240), 2)
    save(img, "res/pic/common/item/icon_item68.png")


def guide_icons():
    img = icon_plate((60, 90, 130), (28, 40, 66), (160, 200, 240))
    d = ImageDraw.Draw(img)
    poly(d, [(40, 18), (60, 18), (60, 40), (78, 78), (22, 78), (40, 40)], (180, 220, 240))
    poly(d, [(30, 62), (70, 62), (78, 78), (22, 78)], (90, 200, 120), width=1)
    ellipse(d, (44, 50, 52, 58), (200, 255, 210), width=1)
    save(img, "res/pic/upgrade/icon/icon_research_center.png")
    img = icon_plate((130, 60, 50), (66, 26, 22), (240, 180, 150))
    d = ImageDraw.Draw(img)
    line(d, [(30, 16), (30, 86)], (200, 190, 170), 4)
    poly(d, [(32, 18), (80, 28), (32, 50)], (220, 60, 50), outline=(110, 20, 10))
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5
        b = a + math.pi / 5
        pts = [(50 + 10 * math.cos(a), 32 + 10 * math.sin(a)), (50 + 4 * math.cos(b), 32 + 4 * math.sin(b))]
        line(d, pts, (255, 230, 120), 2)
    save(img, "res/pic/upgrade/icon/icon_armygroup.png")


def fragments():
    base = "res/pic/accessory/warehouse/material/"
    img = icon_plate((90, 90, 96), (44, 44, 50), (190, 190, 200))
    d = ImageDraw.Draw(img)
    poly(d, [(16, 44), (84, 44), (84, 82), (16, 82)], (200, 50, 40))
    poly(d, [(36, 30), (64, 30), (64, 44), (58, 44), (58, 36), (42, 36), (42, 44), (36, 44)], (120, 120, 130))
    line(d, [(16, 58), (84, 58)], (120, 30, 20), 3)
    save(img, base + "icon_accessoryFragment_toolbox.png")
    img = icon_plate((90, 96, 90), (44, 50, 44), (190, 200, 190))
    d = ImageDraw.Draw(img)
    poly(d, [(18, 30), (56, 30), (56, 54), (18, 54)], (230, 170, 40))
    poly(d, [(56, 36), (70, 36), (70, 48), (56, 48)], (140, 140, 150))
    for k in range(4):
        line(d, [(70 + k * 4, 36 + (k % 2) * 12), (74 + k * 4, 48 - (k % 2) * 12)], (200, 200, 210), 3)
    poly(d, [(28, 54), (42, 54), (40, 84), (26, 84)], (60, 60, 66))
    save(img, base + "icon_accessoryFragment_drill.png")
    img = icon_plate((110, 80, 150), (50, 30, 80), (220, 190, 250))
    d = ImageDraw.Draw(img)
    for k in range(8):
        a = k * math.pi / 4
        line(d, [(50, 50), (50 + 34 * math.cos(a), 50 + 34 * math.sin(a))], (250, 220, 255), 6)
    ellipse(d, (30, 30, 70, 70), (170, 120, 230), outline=(250, 230, 255))
    ellipse(d, (42, 42, 58, 58), (60, 30, 90), width=1)
    save(img, base + "icon_accessoryFragment_universal.png")


def main():
    main_row()
    task_row()
    header()
    button("btn_go", (80, 150, 210), (36, 80, 140), (170, 210, 250))
    button("btn_get", (250, 190, 60), (200, 110, 20), (255, 236, 160))
    info_button()
    page_buttons()
    stamp()
    chests()
    bars()
    guide_pictures()
    item_chests()
    guide_icons()
    fragments()


if __name__ == "__main__":
    main()
