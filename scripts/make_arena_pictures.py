#!/usr/bin/python3
"""Draws the pictures of the arena windows into bundle/res/pic/arena/ and the letter icons into bundle/res/pic/email/icon/ (PNG).

  /usr/bin/python3 scripts/make_arena_pictures.py

The header band with two tanks facing each other across crossed sabres, the
opponent row with its rank shield, the footer plate, the ranking rows and
header, the lucky-rank band with a four-leaf clover and a coin chest, the
battle-log row and its load-more row, the replay badge, the report card with
its duelling tanks, the page, log, attack, reward and add buttons, the
own-row tag, the streak flame, and the read and unread letters. Shapes are
drawn with the helpers of make_window_pictures.py at twice the size and
scaled down, so edges are smooth; the same files every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The drawing scale, canvas, saving, colour mixing, gradient plates, rivets and stripes of the windows' pictures.
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save, stripes  # noqa: E402
# Polygons, ellipses, lines and the side view of a tank of the research icons.
from make_research_pictures import ellipse, line, poly, tank  # noqa: E402

OUT = "res/pic/arena/"
MAIL = "res/pic/email/icon/"
DARK = (24, 28, 28)
GOLD = (236, 190, 70)
STEEL = ((78, 86, 96), (46, 52, 60), (130, 140, 152))


def side_tank(img, ox, oy, alpha=255, facing_left=False):
    """A tank seen from the side, drawn on a layer, flipped to face left when asked and faded by alpha."""
    layer = canvas(64, 48)
    tank(ImageDraw.Draw(layer), 2, 4)
    if facing_left:
        layer = layer.transpose(Image.FLIP_LEFT_RIGHT)
    if alpha < 255:
        layer.putalpha(layer.getchannel("A").point(lambda a: a * alpha // 255))
    img.alpha_composite(layer, (ox * S, oy * S))


def sabres(d, cx, cy, r, colour=(214, 220, 226)):
    """Two crossed sabres with gold hilts."""
    for sign in (-1, 1):
        x0, y0 = cx - sign * r, cy + r
        x1, y1 = cx + sign * r * 0.9, cy - r * 0.9
        line(d, [(x0, y0), (x1, y1)], colour, 4)
        line(d, [(x0 + sign * 5, y0 - 9), (x0 - sign * 7, y0 - 3)], GOLD, 4)


def flame(d, cx, cy, h):
    outer = [(cx, cy - h), (cx + h * 0.45, cy - h * 0.2), (cx + h * 0.35, cy + h * 0.45), (cx, cy + h * 0.55),
             (cx - h * 0.35, cy + h * 0.45), (cx - h * 0.45, cy - h * 0.1), (cx - h * 0.15, cy - h * 0.35)]
    poly(d, outer, (232, 96, 36), outline=(120, 36, 10), width=2)
    inner = [(cx, cy - h * 0.4), (cx + h * 0.22, cy + h * 0.1), (cx, cy + h * 0.42), (cx - h * 0.22, cy + h * 0.1)]
    poly(d, inner, (255, 214, 90), outline=(255, 214, 90), width=1)


def coin(d, cx, cy, r):
    ellipse(d, (cx - r, cy - r, cx + r, cy + r), GOLD, outline=(140, 92, 20), width=2)
    ellipse(d, (cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55), (250, 216, 110), outline=(190, 140, 40),
            width=1)


def header_band():
    w, h = 600, 110
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (110, 46, 36), (60, 24, 20), rim=(220, 160, 90), rim_w=2, gloss=0.14)
    plate(img, (6, 6, w - 7, h - 7), 9, (74, 34, 28), (44, 20, 18))
    # the arena floor: a sand strip with two tanks meeting in the middle
    d = ImageDraw.Draw(img)
    d.rectangle((200 * S, 78 * S, 410 * S, 100 * S), fill=(120, 96, 60, 255))
    side_tank(img, 214, 52, 200)
    side_tank(img, 334, 52, 200, facing_left=True)
    sabres(d, 305, 40, 18)
    stripes(img, (8, 98, 190, 104), (212, 170, 40, 140), spacing=14, width=5)
    rivets(img, (0, 0, w - 1, h - 1), 98, colour=(200, 150, 100), inset=8)
    save(img, OUT + "header_band.png")


def opponent_row():
    w, h = 600, 74
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 10, (66, 72, 80), (42, 46, 52), rim=(112, 120, 130), rim_w=2)
    plate(img, (5, 5, w - 6, h - 6), 8, (54, 60, 68), (36, 40, 46))
    # a faint tank silhouette behind the name
    side_tank(img, 372, 14, 60)
    d = ImageDraw.Draw(img)
    d.line((440 * S, 10 * S, 440 * S, (h - 10) * S), fill=(28, 30, 34, 255), width=2 * S)
    d.line((442 * S, 10 * S, 442 * S, (h - 10) * S), fill=(96, 104, 112, 255), width=S)
    save(img, OUT + "row_opponent.png")


def shield(d, w, h, dark, light, rim, point):
    """A pointed shield filling the box, with an inner face; `point` is how far down its sides run."""
    poly(d, [(4, 4), (w - 4, 4), (w - 4, point), (w // 2, h - 4), (4, point)], dark, outline=rim, width=2)
    poly(d, [(9, 8), (w - 9, 8), (w - 9, point - 2), (w // 2, h - 11), (9, point - 2)], light,
         outline=mix(light, (255, 255, 255), 0.5), width=1)


def rank_shield():
    w, h = 64, 56
    img = canvas(w, h)
    shield(ImageDraw.Draw(img), w, h, (150, 112, 40), (196, 150, 56), (60, 40, 10), 30)
    save(img, OUT + "shield_rank.png")


def footer_plate():
    w, h = 600, 186
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, STEEL[0], STEEL[1], rim=STEEL[2], rim_w=2, gloss=0.1)
    plate(img, (6, 6, w - 7, h - 7), 9, (56, 62, 70), (36, 40, 46))
    d = ImageDraw.Draw(img)
    for y in (62, 124):
        d.line((16 * S, y * S, (w - 16) * S, y * S), fill=(30, 32, 36, 255), width=2 * S)
        d.line((16 * S, (y + 2) * S, (w - 16) * S, (y + 2) * S), fill=(92, 100, 110, 255), width=S)
    rivets(img, (0, 0, w - 1, h - 1), 146, inset=8)
    save(img, OUT + "footer_plate.png")


def simple_row(name, w, h, top, bottom, rim):
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 8, top, bottom, rim=rim, rim_w=2)
    save(img, OUT + name)


def rank_rows():
    simple_row("row_rank.png", 600, 60, (62, 68, 76), (44, 48, 54), (96, 104, 114))
    simple_row("row_header.png", 600, 44, (120, 92, 44), (78, 58, 26), (206, 170, 96))
    simple_row("row_lucky.png", 600, 56, (58, 78, 60), (38, 52, 40), (104, 140, 106))


def clover(d, cx, cy, r):
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        ellipse(d, (cx + dx * r * 0.5 - r * 0.55, cy + dy * r * 0.5 - r * 0.55, cx + dx * r * 0.5 + r * 0.55,
                    cy + dy * r * 0.5 + r * 0.55), (70, 170, 80), outline=(24, 80, 30), width=2)
    line(d, [(cx, cy), (cx + r * 0.6, cy + r * 1.3)], (40, 110, 46), 3)


def lucky_band():
    w, h = 600, 90
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 12, (54, 96, 60), (30, 58, 36), rim=(150, 210, 140), rim_w=2, gloss=0.14)
    plate(img, (6, 6, w - 7, h - 7), 9, (40, 72, 46), (26, 46, 30))
    d = ImageDraw.Draw(img)
    clover(d, 470, 38, 18)
    # a chest spilling coins
    poly(d, [(510, 40), (570, 40), (570, 74), (510, 74)], (130, 80, 36))
    poly(d, [(506, 28), (574, 28), (570, 42), (510, 42)], (160, 100, 46))
    line(d, [(540, 28), (540, 74)], GOLD, 3)
    for k, (x, y) in enumerate(((522, 26), (548, 20), (562, 30))):
        coin(d, x, y, 7 + k % 2)
    save(img, OUT + "lucky_band.png")


def record_rows():
    simple_row("row_record.png", 600, 120, (64, 70, 78), (42, 46, 52), (110, 118, 128))
    img = canvas(600, 70)
    plate(img, (0, 0, 599, 69), 10, (92, 84, 60), (60, 54, 38), rim=(200, 180, 120), rim_w=2, gloss=0.1)
    d = ImageDraw.Draw(img)
    for k in range(3):
        x = 540 + k * 14
        line(d, [(x, 26), (x + 7, 35), (x, 44)], (240, 220, 160), 3)
    save(img, OUT + "row_more.png")


def replay_badge():
    w, h = 104, 84
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    shield(d, w, h, (176, 132, 40), (226, 180, 64), (70, 46, 10), 44)
    # a play triangle on the shield
    poly(d, [(42, 22), (68, 36), (42, 50)], (255, 250, 230), outline=(110, 70, 10), width=2)
    save(img, OUT + "badge_replay.png")


def report_card():
    w, h = 560, 520
    img = canvas(w, h)
    plate(img, (0, 0, w - 1, h - 1), 18, (72, 78, 88), (40, 44, 50), rim=(190, 170, 110), rim_w=3, gloss=0.1)
    plate(img, (10, 10, w - 11, h - 11), 14, (52, 58, 66), (32, 36, 42))
    plate(img, (130, 8, 430, 62), 12, (120, 92, 44), (78, 58, 26), rim=(220, 186, 110), rim_w=2, gloss=0.2)
    d = ImageDraw.Draw(img)
    # the duel field: sand, the two tanks, crossed sabres above
    d.rectangle((30 * S, 210 * S, (w - 30) * S, 246 * S), fill=(112, 92, 60, 255))
    side_tank(img, 96, 176)
    side_tank(img, 400, 176, facing_left=True)
    sabres(d, 280, 196, 22)
    stripes(img, (20, 120, 540, 126), (212, 170, 40, 120), spacing=16, width=5)
    rivets(img, (0, 0, w - 1, h - 1), 136, colour=(190, 170, 110), inset=12)
    save(img, OUT + "report_card.png")


def button(name, w, h, top, bottom, rim, sign=None):
    for suffix, dim in (("", 0.0), ("Press", 0.22)):
        img = canvas(w, h)
        plate(img, (2, 2, w - 3, h - 3), 14, mix(top, (0, 0, 0), dim), mix(bottom, (0, 0, 0), dim), rim=rim,
              rim_w=2, gloss=0.25 - dim)
        d = ImageDraw.Draw(img)
        light = mix(rim, (255, 255, 255), 0.4)
        if sign == "sabre":
            line(d, [(14, h - 14), (34, 14)], light, 3)
            line(d, [(12, h - 22), (24, h - 14)], GOLD, 3)
        elif sign == "scroll":
            poly(d, [(12, 14), (34, 14), (34, h - 14), (12, h - 14)], (236, 222, 180), outline=DARK, width=1)
            for y in range(20, h - 16, 6):
                line(d, [(16, y), (30, y)], (120, 100, 70), 1)
        elif sign == "chest":
            poly(d, [(12, h // 2 - 4), (36, h // 2 - 4), (36, h - 12), (12, h - 12)], (150, 96, 40))
            poly(d, [(10, h // 2 - 12), (38, h // 2 - 12), (36, h // 2 - 2), (12, h // 2 - 2)], (180, 120, 50))
            line(d, [(24, h // 2 - 12), (24, h - 12)], GOLD, 2)
        elif sign == "plus":
            line(d, [(16, h // 2), (34, h // 2)], light, 4)
            line(d, [(25, h // 2 - 9), (25, h // 2 + 9)], light, 4)
        save(img, OUT + name + suffix + ".png")


def buttons():
    red = ((226, 92, 56), (150, 40, 24), (255, 186, 150))
    blue = ((96, 160, 220), (36, 86, 150), (180, 220, 255))
    gold = ((240, 176, 54), (176, 104, 20), (255, 222, 140))
    green = ((112, 190, 70), (46, 118, 34), (180, 230, 140))
    button("btn_attack", 130, 54, *red, sign="sabre")
    button("btn_log", 170, 60, *blue, sign="scroll")
    button("btn_reward", 170, 56, *gold, sign="chest")
    button("btn_add", 170, 56, *green, sign="plus")
    button("btn_action", 150, 58, *blue)
    # the page buttons: dark when open for a tap, lit when their page is shown
    for name, colours in (("btn_page", ((70, 76, 86), (44, 48, 56), (130, 140, 150))),
                          ("btn_page_on", ((200, 150, 60), (130, 90, 30), (255, 226, 150)))):
        img = canvas(240, 64)
        plate(img, (2, 2, 237, 61), 16, *colours[:2], rim=colours[2], rim_w=2, gloss=0.2)
        save(img, OUT + name + ".png")


def small_marks():
    img = canvas(110, 40)
    plate(img, (1, 1, 108, 38), 12, (60, 130, 200), (30, 80, 140), rim=(180, 220, 255), rim_w=2, gloss=0.25)
    save(img, OUT + "tag_self.png")
    img = canvas(56, 56)
    flame(ImageDraw.Draw(img), 28, 30, 24)
    save(img, OUT + "icon_streak.png")
    img = canvas(20, 20)
    ellipse(ImageDraw.Draw(img), (2, 2, 18, 18), (230, 40, 30), outline=(255, 220, 200), width=2)
    save(img, OUT + "dot_unread.png")
    img = canvas(32, 32)
    coin(ImageDraw.Draw(img), 16, 16, 13)
    save(img, OUT + "icon_gold.png")


def letters():
    w, h = 64, 52
    # closed envelope with a red seal: unread; opened with the letter out: read
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    poly(d, [(4, 12), (60, 12), (60, 48), (4, 48)], (236, 226, 196))
    poly(d, [(4, 12), (60, 12), (32, 34)], (214, 200, 160))
    ellipse(d, (26, 26, 38, 38), (200, 40, 30), outline=(110, 20, 10), width=1)
    save(img, MAIL + "icon_letterNoRead.png")
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    poly(d, [(4, 24), (60, 24), (60, 50), (4, 50)], (190, 182, 160))
    poly(d, [(12, 4), (52, 4), (52, 36), (12, 36)], (250, 248, 240))
    for y in (12, 18, 24):
        line(d, [(18, y), (46, y)], (140, 140, 150), 1)
    poly(d, [(4, 24), (32, 42), (60, 24), (60, 50), (4, 50)], (214, 206, 180))
    save(img, MAIL + "icon_letterRead.png")


def main():
    header_band()
    opponent_row()
    rank_shield()
    footer_plate()
    rank_rows()
    lucky_band()
    record_rows()
    replay_badge()
    report_card()
    buttons()
    small_marks()
    letters()


if __name__ == "__main__":
    main()
