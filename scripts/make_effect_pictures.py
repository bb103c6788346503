#!/usr/bin/python3
"""Draws the pictures of the city's interface effects and writes their armature
files under bundle/res/art/UI/effect/ (docs/armature-format.md).

  /usr/bin/python3 scripts/make_effect_pictures.py

  activity_circle  a soft green glow ring that pulses around a menu button
  flashlight       a light streak that sweeps across the gold counter

Deterministic: the same files every run.
"""
import json
import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res", "art", "UI", "effect")


def save(img, folder, name):
    path = os.path.join(ROOT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def write_armature(folder, armature):
    data = {"format": "tank-armature", "version": 1,
            "comment": "Drawn by scripts/make_effect_pictures.py.", "armatures": [armature]}
    with open(os.path.join(ROOT, folder, "skeleton.json"), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def glow_ring(size=120):
    scale = 4
    big = size * scale
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = big / 2
    for i in range(24):
        r = c * (0.62 + 0.012 * i)
        alpha = int(200 * math.sin(math.pi * i / 23))
        d.ellipse([c - r, c - r, c + r, c + r], outline=(120, 255, 150, alpha), width=scale * 2)
    img = img.filter(ImageFilter.GaussianBlur(scale * 2))
    return img.resize((size, size), Image.LANCZOS)


def streak(width=48, height=64):
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()
    for y in range(height):
        for x in range(width):
            # A slanted band, brightest on its axis.
            t = abs((x - width / 2) + (y - height / 2) * 0.35) / (width / 2)
            a = max(0.0, 1.0 - t) ** 2
            px[x, y] = (255, 250, 220, int(200 * a))
    return img


def main():
    save(glow_ring(), "activity_circle", "ring.png")
    write_armature("activity_circle", {
        "name": "activity_circle", "box": [-60, -60, 120, 120],
        "bones": [{"name": "ring", "image": "ring.png", "size": [120, 120]}],
        "animations": [{
            "name": "loop_play", "frames": 40, "frameRate": 30, "loop": True,
            "tracks": [
                {"bone": "ring", "property": "scale",
                 "frames": [{"frame": 0, "value": 0.85}, {"frame": 20, "value": 1.05}, {"frame": 40, "value": 0.85}]},
                {"bone": "ring", "property": "opacity",
                 "frames": [{"frame": 0, "value": 230}, {"frame": 20, "value": 110}, {"frame": 40, "value": 230}]},
            ]}]})

    save(streak(), "flashlight", "streak.png")
    write_armature("flashlight", {
        "name": "flashlight", "box": [-60, -20, 120, 40],
        "bones": [{"name": "streak", "image": "streak.png", "size": [48, 64], "position": [-70, 0], "opacity": 0}],
        "animations": [{
            "name": "flashlight", "frames": 90, "frameRate": 30, "loop": True,
            "tracks": [
                {"bone": "streak", "property": "position",
                 "frames": [{"frame": 0, "value": [-70, 0]}, {"frame": 30, "value": [70, 0]},
                            {"frame": 90, "value": [70, 0]}]},
                {"bone": "streak", "property": "opacity",
                 "frames": [{"frame": 0, "value": 0}, {"frame": 8, "value": 255}, {"frame": 24, "value": 255},
                            {"frame": 30, "value": 0}, {"frame": 90, "value": 0}]},
            ]}]})


if __name__ == "__main__":
    main()
