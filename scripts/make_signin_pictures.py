#!/usr/bin/python3
"""Draws the pictures of the sign-in windows and the online gift (PNG).

  /usr/bin/python3 scripts/make_signin_pictures.py

The day row plate and its highlighted form, the calendar page of a row, the
signed stamp, the banners of the thirty-day and seven-day windows (a tank
before a calendar), the page arrows of the milestone section and the gift box
of the online-gift pop-up. The milestone chests are the bag's supply chests.
Drawn at twice the size with the helpers of make_window_pictures.py and
scaled down; the same files every run.
"""
import math
import os
import sys

from PIL import ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round, mix, save  # noqa: E402

BASE = "res/pic/mainmap_left/daily_check_in/"


def p(points):
    return [(x * S, y * S) for x, y in points]


def row_plate(path, light):
    w, h = 600, 110
    img = canvas(w, h)
    if light:
        gradient_round(img, (2, 2, w - 3, h - 3), 12, (120, 98, 40), (70, 54, 20), rim=(255, 214, 90), rim_w=3, gloss=0.2)
    else:
        gradient_round(img, (2, 2, w - 3, h - 3), 12, (62, 70, 60), (34, 40, 34), rim=(120, 128, 110), rim_w=2, gloss=0.12)
    d = ImageDraw.Draw(img)
    for x in (14, w - 15):
        for y in (14, h - 15):
            d.ellipse(p([(x - 3, y - 3), (x + 3, y + 3)]), fill=(170, 170, 160, 255))
    save(img, path)


def calendar():
    n = 64
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    gradient_round(img, (6, 10, 58, 58), 6, (250, 246, 236), (214, 206, 190), rim=(90, 70, 50), rim_w=2)
    d.rectangle(p([(6, 10), (58, 24)]), fill=(196, 52, 40, 255))
    for x in (18, 46):
        d.rounded_rectangle(p([(x - 3, 4), (x + 3, 16)]), 2 * S, fill=(120, 120, 126, 255))
    for r in range(3):
        for c in range(4):
            x, y = 12 + c * 11, 30 + r * 9
            d.rectangle(p([(x, y), (x + 7, y + 5)]), fill=(150, 140, 126, 255))
    save(img, BASE + "icon_calendar.png")


def stamp():
    n = 96
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    red = (206, 40, 34, 255)
    d.ellipse(p([(8, 8), (88, 88)]), outline=red, width=6 * S)
    d.ellipse(p([(18, 18), (78, 78)]), outline=red, width=2 * S)
    d.line(p([(28, 50), (44, 66), (70, 32)]), fill=red, width=9 * S, joint="curve")
    save(img, BASE + "icon_signed.png")


def tank(d, x, y, k, body=(92, 110, 70)):
    dark = mix(body, (0, 0, 0), 0.45)
    d.rounded_rectangle(p([(x, y + 34 * k), (x + 150 * k, y + 58 * k)]), 10 * S * k, fill=(40, 40, 40, 255))
    for i in range(6):
        cx = x + 16 * k + i * 24 * k
        d.ellipse(p([(cx - 9 * k, y + 37 * k), (cx + 9 * k, y + 55 * k)]), fill=(90, 90, 90, 255), outline=(20, 20, 20, 255))
    d.polygon(p([(x + 6 * k, y + 34 * k), (x + 144 * k, y + 34 * k), (x + 132 * k, y + 16 * k), (x + 18 * k, y + 16 * k)]),
              fill=body + (255,), outline=dark + (255,))
    d.rounded_rectangle(p([(x + 46 * k, y), (x + 104 * k, y + 18 * k)]), 6 * S * k, fill=mix(body, (255, 255, 255), 0.1) + (255,),
                        outline=dark + (255,))
    d.rectangle(p([(x + 104 * k, y + 6 * k), (x + 176 * k, y + 12 * k)]), fill=dark + (255,))


def banner(path, days):
    w, h = 620, 200
    img = canvas(w, h)
    gradient_round(img, (2, 2, w - 3, h - 3), 16, (70, 96, 120), (30, 44, 58), rim=(220, 190, 110), rim_w=3, gloss=0.15)
    d = ImageDraw.Draw(img)
    # Hills and a sun behind the tank.
    d.ellipse(p([(440, 26), (520, 106)]), fill=(250, 200, 90, 255))
    d.polygon(p([(4, 160), (140, 110), (300, 150), (460, 100), (616, 150), (616, 196), (4, 196)]), fill=(64, 84, 52, 255))
    tank(d, 60, 92, 1.0)
    # The calendar page with its day count.
    gradient_round(img, (400, 60, 560, 180), 10, (250, 246, 236), (214, 206, 190), rim=(90, 70, 50), rim_w=3)
    d.rectangle(p([(400, 60), (560, 92)]), fill=(196, 52, 40, 255))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64 * S)
    d.text((480 * S, 138 * S), str(days), font=font, fill=(60, 50, 40, 255), anchor="mm")
    save(img, path)


def arrow(path, left):
    w, h = 44, 80
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    pts = [(36, 6), (8, 40), (36, 74)] if left else [(8, 6), (36, 40), (8, 74)]
    d.polygon(p(pts), fill=(255, 214, 90, 255), outline=(120, 80, 20, 255))
    save(img, path)


def time_gift():
    n = 120
    img = canvas(n, n)
    d = ImageDraw.Draw(img)
    d.ellipse(p([(10, 10), (110, 110)]), fill=(255, 230, 140, 90))
    d.rectangle(p([(24, 50), (96, 104)]), fill=(46, 120, 70, 255), outline=(20, 60, 30, 255), width=2 * S)
    d.rectangle(p([(18, 38), (102, 54)]), fill=(60, 150, 86, 255), outline=(20, 60, 30, 255), width=2 * S)
    d.rectangle(p([(54, 38), (66, 104)]), fill=(250, 206, 70, 255))
    d.ellipse(p([(34, 18), (60, 42)]), outline=(250, 206, 70, 255), width=5 * S)
    d.ellipse(p([(60, 18), (86, 42)]), outline=(250, 206, 70, 255), width=5 * S)
    # A clock face on the box: the gift of time online.
    d.ellipse(p([(70, 62), (112, 104)]), fill=(250, 246, 236, 255), outline=(90, 70, 50, 255), width=3 * S)
    d.line(p([(91, 83), (91, 68)]), fill=(60, 50, 40, 255), width=3 * S)
    d.line(p([(91, 83), (102, 88)]), fill=(60, 50, 40, 255), width=3 * S)
    for k in range(12):
        a = k * math.pi / 6
        d.ellipse(p([(91 + 17 * math.cos(a) - 1, 83 + 17 * math.sin(a) - 1), (91 + 17 * math.cos(a) + 1, 83 + 17 * math.sin(a) + 1)]),
                  fill=(60, 50, 40, 255))
    save(img, BASE + "icon_time_gift.png")


def main():
    row_plate(BASE + "panel_day.png", False)
    row_plate(BASE + "panel_7daysLight.png", True)
    calendar()
    stamp()
    banner(BASE + "banner_30days.png", 30)
    banner(BASE + "banner_7days.png", 7)
    arrow(BASE + "btn_arrow_left.png", True)
    arrow(BASE + "btn_arrow_right.png", False)
    time_gift()


if __name__ == "__main__":
    main()
