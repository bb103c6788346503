#!/usr/bin/python3
"""Synthesises the tick of the prize-ring spin (sound/wheel_tick.mp3).

  /usr/bin/python3 scripts/make_wheel_sound.py

A short metallic click with a bright ring, played each time the highlight
frame moves to the next slot. Built from the oscillators of make_sounds.py and
encoded the same way (sox with MP3 support); the MP3 is committed.
"""
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import fade_edges, hit, metal, mix_into, silence, write_mp3  # noqa: E402


def wheel_tick(rng):
    out = silence(0.09)
    mix_into(out, hit(0.03, rng, 5000, 0.006, g=0.7, high=1500))
    mix_into(out, metal(1850, 0.08, 0.02, g=0.45))
    return fade_edges(out)


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as tmp:
        write_mp3(wheel_tick(random.Random(67)), "res/sound/wheel_tick.mp3", 32, tmp)
