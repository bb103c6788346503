#!/usr/bin/python3
"""Draws the pictures of the mailbox, the friends window and the address pop-up (PNG).

  /usr/bin/python3 scripts/make_mail_pictures.py

The mail row (a steel plate with an envelope stamp and a tank silhouette), the
unread dot, the army-group mail shield, the stranger warning, the name label
and the address-book button, the letter paper with its ruled lines and a
postage stamp of a tank, the attachment cell, the friend row with two crossed
flags, the combat-power bolt and the avatar frame. Shapes are drawn at twice
the size and scaled down by the helpers of make_window_pictures.py, so the
same files come out every run.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_window_pictures import S, canvas, gradient_round as plate, mix, rivets, save  # noqa: E402
from make_research_pictures import ellipse, line, poly, tank  # noqa: E402

MAIL = "res/pic/email/"
FRIEND = "res/pic/friend/"
DARK = (24, 28, 28)
GOLD = (236, 190, 70)
PAPER = ((238, 226, 196), (214, 198, 160))


def sc(pts):
    return [(x * S, y * S) for x, y in pts]


def envelope(d, x, y, w, h, body=(214, 200, 170), flap=(190, 172, 136)):
    d.rectangle(sc([(x, y), (x + w, y + h)]), fill=body + (255,), outline=DARK + (255,), width=2 * S)
    d.polygon(sc([(x, y), (x + w / 2, y + h * 0.6), (x + w, y)]), fill=flap + (255,), outline=DARK + (255,))
    d.ellipse(sc([(x + w / 2 - 5, y + h * 0.6 - 5), (x + w / 2 + 5, y + h * 0.6 + 5)]), fill=(180, 40, 36, 255))


def mail_row():
    img = canvas(600, 100)
    plate(img, (2, 2, 598, 98), 10, (74, 84, 92), (44, 50, 58), rim=(120, 130, 140), gloss=0.15)
    rivets(img, (2, 2, 598, 98), 96, inset=9)
    d = ImageDraw.Draw(img)
    # A faint tank behind the texts, on the right side of the plate.
    layer = canvas(64, 48)
    tank(ImageDraw.Draw(layer), 2, 4)
    faded = layer.copy()
    faded.putalpha(faded.getchannel("A").point(lambda a: a * 40 // 255))
    img.alpha_composite(faded, (470 * S, 40 * S))
    d.rounded_rectangle(sc([(14, 14), (104, 86)]), 8 * S, fill=(30, 36, 42, 255), outline=(96, 106, 116, 255), width=S)
    save(img, MAIL + "row_mail.png")


def unread_dot():
    img = canvas(20, 20)
    d = ImageDraw.Draw(img)
    d.ellipse(sc([(1, 1), (19, 19)]), fill=(214, 40, 32, 255), outline=(255, 210, 200, 255), width=2 * S)
    d.ellipse(sc([(6, 5), (11, 9)]), fill=(255, 150, 140, 255))
    save(img, MAIL + "icon_unread_dot.png")


def group_mail():
    img = canvas(36, 36)
    d = ImageDraw.Draw(img)
    poly(d, [(18, 2), (33, 8), (31, 24), (18, 34), (5, 24), (3, 8)], (46, 92, 160), DARK, 2)
    star = [(18, 8), (20.5, 15), (28, 15), (22, 19.5), (24.5, 27), (18, 22.5), (11.5, 27), (14, 19.5), (8, 15), (15.5, 15)]
    poly(d, star, GOLD, (120, 80, 20), 1)
    save(img, MAIL + "icon_group_mail.png")


def warning():
    img = canvas(36, 36)
    d = ImageDraw.Draw(img)
    poly(d, [(18, 2), (34, 32), (2, 32)], (246, 196, 40), DARK, 2)
    d.rectangle(sc([(16.5, 11), (19.5, 23)]), fill=DARK + (255,))
    d.ellipse(sc([(16, 25), (20, 29)]), fill=DARK + (255,))
    save(img, MAIL + "icon_warning.png")


def label_button():
    img = canvas(110, 44)
    plate(img, (1, 1, 109, 43), 10, (70, 110, 150), (40, 70, 100), rim=(150, 190, 230), gloss=0.25)
    save(img, MAIL + "btn_label.png")


def address_button():
    img = canvas(100, 60)
    plate(img, (1, 1, 99, 59), 12, (96, 130, 70), (56, 84, 40), rim=(170, 210, 130), gloss=0.25)
    d = ImageDraw.Draw(img)
    # A small address book: a cover with a head and shoulders.
    d.rounded_rectangle(sc([(34, 10), (66, 50)]), 3 * S, fill=(200, 170, 110, 255), outline=DARK + (255,), width=2 * S)
    d.ellipse(sc([(44, 16), (56, 28)]), fill=(70, 60, 50, 255))
    d.pieslice(sc([(39, 28), (61, 50)]), 180, 360, fill=(70, 60, 50, 255))
    for y in (16, 24, 32, 40):
        d.rectangle(sc([(31, y), (36, y + 3)]), fill=(60, 60, 60, 255))
    save(img, MAIL + "btn_address.png")


def letter_paper():
    w, h = 600, 620
    img = canvas(w, h)
    plate(img, (2, 2, w - 2, h - 2), 12, PAPER[0], PAPER[1], rim=(150, 126, 88), rim_w=3)
    d = ImageDraw.Draw(img)
    for y in range(70, h - 30, 38):
        d.line(sc([(30, y), (w - 30, y)]), fill=(196, 176, 136, 255), width=S)
    # The postage stamp: a perforated square with a tank inside.
    sx, sy = w - 110, 14
    d.rectangle(sc([(sx, sy), (sx + 90, sy + 76)]), fill=(248, 244, 232, 255))
    for i in range(0, 91, 9):
        for px, py in ((sx + i, sy), (sx + i, sy + 76)):
            d.ellipse(sc([(px - 2, py - 2), (px + 2, py + 2)]), fill=PAPER[0] + (255,))
    d.rectangle(sc([(sx + 7, sy + 7), (sx + 83, sy + 69)]), fill=(110, 150, 120, 255), outline=(60, 90, 70, 255), width=S)
    layer = canvas(64, 48)
    tank(ImageDraw.Draw(layer), 2, 4)
    img.alpha_composite(layer, ((sx + 13) * S, (sy + 14) * S))
    save(img, MAIL + "panel_letter.png")


def attach_cell():
    img = canvas(104, 104)
    plate(img, (2, 2, 102, 102), 10, (60, 66, 72), (30, 34, 40), rim=(170, 150, 96), rim_w=3, gloss=0.1)
    d = ImageDraw.Draw(img)
    for cx, cy in ((10, 10), (94, 10), (10, 94), (94, 94)):
        d.ellipse(sc([(cx - 3, cy - 3), (cx + 3, cy + 3)]), fill=GOLD + (255,))
    save(img, MAIL + "cell_attach.png")


def friend_row():
    img = canvas(600, 100)
    plate(img, (2, 2, 598, 98), 10, (70, 80, 70), (40, 48, 40), rim=(130, 150, 120), gloss=0.15)
    d = ImageDraw.Draw(img)
    # Two crossed pennants at the right end: friendship between commanders.
    for x0, colour, lean in ((540, (200, 60, 50), 1), (556, (50, 110, 190), -1)):
        line(d, [(x0, 86), (x0 + 14 * lean, 18)], (200, 200, 190), 2)
        tip = x0 + 14 * lean
        poly(d, [(tip, 18), (tip + 26 * lean, 26), (tip + 2 * lean, 36)], colour, DARK, 1)
    save(img, FRIEND + "row_friend.png")


def power_bolt():
    img = canvas(30, 30)
    d = ImageDraw.Draw(img)
    poly(d, [(17, 1), (5, 17), (13, 17), (10, 29), (25, 11), (16, 11), (20, 1)], (250, 200, 50), DARK, 1)
    save(img, FRIEND + "icon_power.png")


def head_frame():
    img = canvas(130, 130)
    d = ImageDraw.Draw(img)
    d.ellipse(sc([(3, 3), (127, 127)]), fill=mix((60, 66, 72), (20, 24, 28), 0.5) + (255,), outline=GOLD + (255,), width=4 * S)
    d.ellipse(sc([(12, 12), (118, 118)]), outline=(150, 120, 60, 255), width=2 * S)
    ellipse(d, (58, 118, 72, 129), GOLD, DARK, 1)
    save(img, FRIEND + "head_frame.png")


if __name__ == "__main__":
    mail_row()
    unread_dot()
    group_mail()
    warning()
    label_button()
    address_button()
    letter_paper()
    attach_cell()
    friend_row()
    power_bolt()
    head_frame()
