#!/usr/bin/python3
"""Synthesises the sounds of the animated paid draws.

  /usr/bin/python3 scripts/make_slots_sounds.py

Writes under bundle/res/: sound/slot_reel_stop.mp3 (a reel of the tank slot
machine clunks to a stop), sound/slot_win.mp3 (a short rising chime when
reels match) and sound/slot_piece.mp3 (a piece of a gold-tank unit lands in
its bar). Built from the oscillators of make_sounds.py and encoded the same
way (sox with MP3 support); the MP3 files are committed.
"""
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import fade_edges, hit, metal, mix_into, silence, thump, tone, write_mp3  # noqa: E402


def reel_stop(rng):
    out = silence(0.22)
    mix_into(out, thump(0.16, 140, 60, 0.05, g=0.8))
    mix_into(out, hit(0.05, rng, 3000, 0.01, g=0.5, high=600))
    mix_into(out, metal(920, 0.12, 0.03, g=0.25), at=0.01)
    return fade_edges(out)


def win_chime(rng):
    out = silence(0.8)
    for i, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        mix_into(out, tone(f, 0.4, "triangle", tau=0.18, g=0.45), at=i * 0.09)
    mix_into(out, metal(2093, 0.3, 0.08, g=0.15), at=0.3)
    return fade_edges(out)


def piece_lands(rng):
    out = silence(0.18)
    mix_into(out, metal(1400, 0.12, 0.03, g=0.4))
    mix_into(out, hit(0.03, rng, 4000, 0.006, g=0.4, high=1200))
    return fade_edges(out)


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as tmp:
        write_mp3(reel_stop(random.Random(70)), "res/sound/slot_reel_stop.mp3", 32, tmp)
        write_mp3(win_chime(random.Random(71)), "res/sound/slot_win.mp3", 32, tmp)
        write_mp3(piece_lands(random.Random(72)), "res/sound/slot_piece.mp3", 32, tmp)
