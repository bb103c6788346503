#!/usr/bin/python3
"""Draws the pictures of the animated paid draws (PNG).

  /usr/bin/python3 scripts/make_slots_pictures.py

The tank slot machine (its cabinet with three reel windows, the payline, the
lever up, down and dimmed, the prize table's board), the gold tank draw (its
hangar backdrop and the spotlit unit panels), parts exploration (the radar
map behind the grid, the strip of a grid line, the highlight of the own
ranking row) and the VIP plate of level 0. Drawn at twice the size with the
helpers of make_window_pictures.py and scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, rivets, save  # noqa: E402

BASE = "res/pic/activity/slots/"
GOLD, GOLD_DARK = (240, 196, 80), (140, 96, 24)
STEEL, STEEL_DARK = (92, 100, 108), (38, 42, 48)


def sc(points):
    return [(x * S, y * S) for x, y in points]


def tank(d, cx, cy, w, body, dark, turret=None):
    """A side-view tank: tracks with wheels, hull, turret and barrel, centred on (cx, cy)."""
    turret = turret or body
    h = w * 0.42
    x0, y0 = cx - w / 2, cy - h / 2
    d.rounded_rectangle(sc([(x0, y0 + h * 0.62), (x0 + w, y0 + h)]), int(h * 0.19 * S), fill=dark + (255,))
    for i in range(6):
        wx = x0 + w * (0.1 + i * 0.16)
        d.ellipse(sc([(wx - h * 0.12, y0 + h * 0.69), (wx + h * 0.12, y0 + h * 0.93)]), fill=mix(dark, (200, 200, 200), 0.4) + (255,))
    d.polygon(sc([(x0 + w * 0.04, y0 + h * 0.64), (x0 + w * 0.12, y0 + h * 0.38), (x0 + w * 0.9, y0 + h * 0.38),
                  (x0 + w, y0 + h * 0.64)]), fill=body + (255,), outline=dark + (255,))
    d.rounded_rectangle(sc([(x0 + w * 0.3, y0 + h * 0.12), (x0 + w * 0.66, y0 + h * 0.4)]), int(h * 0.08 * S),
                        fill=turret + (255,), outline=dark + (255,))
    d.rectangle(sc([(x0 + w * 0.64, y0 + h * 0.2), (x0 + w * 1.08, y0 + h * 0.28)]), fill=dark + (255,))


def star(d, cx, cy, r, colour=GOLD):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(sc(pts), fill=colour + (255,), outline=GOLD_DARK + (255,))


def slot_machine():
    w, h = 600, 600
    img = canvas(w, h)
    gradient_round(img, (6, 40, w - 6, h - 6), 40, (176, 40, 36), (96, 18, 20), rim=GOLD, rim_w=6, gloss=0.15)
    gradient_round(img, (60, 4, w - 60, 96), 30, (250, 216, 110), (190, 130, 40), rim=GOLD_DARK, rim_w=4, gloss=0.3)
    d = ImageDraw.Draw(img)
    tank(d, w / 2, 50, 130, (90, 110, 70), (40, 50, 30))
    for x in (110, 170, w - 170, w - 110):
        star(d, x, 50, 16)
    # The reel windows (the clipped reels sit over them).
    gradient_round(img, (70, 96, w - 70, 486), 18, (30, 28, 34), (12, 10, 14), rim=GOLD_DARK, rim_w=4)
    for x0 in (78, 222, 370):
        gradient_round(img, (x0, 106, x0 + 152 - 6, 476), 10, (236, 232, 220), (196, 190, 176), rim=(70, 60, 50), rim_w=3)
    # Lights along the cabinet.
    for i in range(12):
        y = 120 + i * 30
        for x in (34, w - 34):
            d.ellipse(sc([(x - 7, y - 7), (x + 7, y + 7)]), fill=(255, 230, 120, 255) if i % 2 else (255, 120, 90, 255),
                      outline=GOLD_DARK + (255,))
    # The tray.
    gradient_round(img, (90, 506, w - 90, 580), 22, (60, 60, 66), (20, 20, 24), rim=GOLD, rim_w=4, gloss=0.2)
    rivets(img, (6 * S, 40 * S, (w - 6) * S, (h - 6) * S), 60 * S, GOLD, 18 * S)
    save(img, BASE + "bg_slot_machine.png")


def payline():
    w, h = 470, 130
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rectangle(sc([(14, 6), (w - 14, 10)]), fill=(230, 60, 50, 200))
    d.rectangle(sc([(14, h - 10), (w - 14, h - 6)]), fill=(230, 60, 50, 200))
    for left in (True, False):
        x = 4 if left else w - 4
        dx = 1 if left else -1
        d.polygon(sc([(x, h / 2 - 20), (x + dx * 22, h / 2), (x, h / 2 + 20)]), fill=GOLD + (255,), outline=GOLD_DARK + (255,))
    save(img, BASE + "payline.png")


def lever(name, ball_y, ball, stick):
    w, h = 60, 260
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    gradient_round(img, (10, h - 60, w - 10, h - 4), 12, (120, 124, 130), (50, 52, 58), rim=(30, 30, 34), rim_w=2)
    d.rounded_rectangle(sc([(w / 2 - 6, ball_y), (w / 2 + 6, h - 40)]), 5 * S, fill=stick + (255,), outline=(40, 40, 44, 255))
    d.ellipse(sc([(w / 2 - 24, ball_y - 26), (w / 2 + 24, ball_y + 22)]), fill=ball + (255,), outline=mix(ball, (0, 0, 0), 0.5) + (255,),
              width=2 * S)
    d.ellipse(sc([(w / 2 - 12, ball_y - 18), (w / 2, ball_y - 6)]), fill=mix(ball, (255, 255, 255), 0.6) + (255,))
    save(img, BASE + name)


def board(name, w, h, top, bottom):
    img = canvas(w, h)
    gradient_round(img, (4, 4, w - 4, h - 4), 26, top, bottom, rim=GOLD, rim_w=4, gloss=0.08)
    rivets(img, (4 * S, 4 * S, (w - 4) * S, (h - 4) * S), 80 * S, GOLD_DARK, 16 * S)
    return img


def prize_table():
    img = board("bg_prize_table.png", 600, 960, (52, 58, 66), (24, 26, 32))
    d = ImageDraw.Draw(img)
    d.rectangle(sc([(30, 70), (570, 74)]), fill=GOLD + (255,))
    save(img, BASE + "bg_prize_table.png")


def gold_tank_hangar():
    w, h = 620, 980
    img = board("bg_gold_tank.png", w, h, (70, 66, 58), (30, 28, 26))
    d = ImageDraw.Draw(img)
    # Roof girders and a floor with stripes.
    for i in range(7):
        x = 20 + i * 97
        d.line(sc([(x, 40), (x + 48, 150), (x + 97, 40)]), fill=(110, 104, 92, 255), width=4 * S)
    d.rectangle(sc([(12, 760), (w - 12, 968)]), fill=(48, 46, 42, 255))
    for x in range(12, w - 12, 60):
        d.polygon(sc([(x, 760), (x + 30, 760), (x + 60, 800), (x + 30, 800)]), fill=(180, 150, 40, 255))
    save(img, BASE + "bg_gold_tank.png")


def tank_panel():
    w, h = 290, 520
    img = canvas(w, h)
    gradient_round(img, (4, 4, w - 4, h - 4), 20, (44, 52, 60), (18, 22, 26), rim=GOLD_DARK, rim_w=3)
    d = ImageDraw.Draw(img)
    for i in range(18):
        t = i / 17
        c = mix((255, 236, 170), (44, 52, 60), t)
        rx = 30 + 90 * t
        d.ellipse(sc([(w / 2 - rx, 150 - 40 - 30 * t), (w / 2 + rx, 150 + 40 + 30 * t)]), outline=c + (120,), width=2 * S)
    d.rectangle(sc([(20, 250), (w - 20, 254)]), fill=GOLD_DARK + (255,))
    save(img, BASE + "bg_tank_panel.png")


def radar_grid():
    w, h = 600, 480
    img = canvas(w, h)
    gradient_round(img, (4, 4, w - 4, h - 4), 24, (24, 64, 52), (10, 30, 26), rim=(90, 200, 150), rim_w=3)
    d = ImageDraw.Draw(img)
    for x in range(30, w, 40):
        d.line(sc([(x, 10), (x, h - 10)]), fill=(60, 140, 110, 90), width=S)
    for y in range(30, h, 40):
        d.line(sc([(10, y), (w - 10, y)]), fill=(60, 140, 110, 90), width=S)
    for r in (80, 160, 230):
        d.ellipse(sc([(w / 2 - r, h / 2 - r), (w / 2 + r, h / 2 + r)]), outline=(110, 230, 170, 120), width=2 * S)
    d.pieslice(sc([(w / 2 - 230, h / 2 - 230), (w / 2 + 230, h / 2 + 230)]), -40, 0, fill=(120, 255, 180, 50))
    save(img, BASE + "bg_grid.png")


def grid_line():
    w, h = 560, 108
    img = canvas(w, h)
    gradient_round(img, (2, 4, w - 2, h - 4), 14, STEEL, STEEL_DARK, rim=(140, 150, 160), rim_w=2, gloss=0.15)
    d = ImageDraw.Draw(img)
    d.rectangle(sc([(448, 14), (452, h - 14)]), fill=GOLD_DARK + (255,))
    save(img, BASE + "grid_line.png")


def own_row():
    w, h = 560, 80
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(sc([(2, 2), (w - 2, h - 2)]), 12 * S, fill=(255, 210, 80, 50), outline=GOLD + (255,), width=3 * S)
    save(img, BASE + "row_own.png")


def vip_zero():
    w, h = 52, 28
    img = canvas(w, h)
    gradient_round(img, (1, 1, w - 1, h - 1), 7, (170, 170, 176), (96, 96, 104), rim=(70, 70, 76), rim_w=1)
    d = ImageDraw.Draw(img)
    # "V0" drawn as strokes so that no font is needed.
    d.line(sc([(14, 8), (20, 20), (26, 8)]), fill=(40, 40, 46, 255), width=3 * S)
    d.ellipse(sc([(29, 8), (38, 20)]), outline=(40, 40, 46, 255), width=3 * S)
    save(img, "res/pic/vip/icon/icon_vip_0.png")


if __name__ == "__main__":
    slot_machine()
    payline()
    lever("btn_lever.png", 40, (220, 40, 36), (190, 190, 196))
    lever("btn_lever_down.png", 150, (220, 40, 36), (190, 190, 196))
    lever("btn_lever_off.png", 40, (120, 110, 110), (130, 130, 134))
    prize_table()
    gold_tank_hangar()
    tank_panel()
    radar_grid()
    grid_line()
    own_row()
    vip_zero()
