#!/usr/bin/python3
"""Synthesises the main city's sounds and encodes them as MP3 (mono, low bitrate).

  /usr/bin/python3 scripts/make_sounds.py

Writes under bundle/res/: the button click (sound/Button.mp3), the city's
music loop (music/background_music.mp3, 24 s, made to loop without a seam),
the login scene's loop (music/login.mp3), the level-up fanfare
(sound/levelup.mp3), the hostile-march warning (sound/background_Warning.mp3),
one opening sound for each building (the openAudio paths of the building
table) and the battle sounds (fire and hit of the four unit kinds, the
destruction, the star, the two battle starts). Effects stay under a second.

The samples are computed here from oscillators, envelopes and seeded noise,
so every run gives the same sound; Debian's sox (with libsox-fmt-mp3, which
encodes through LAME) turns each into MP3. The MP3 files are committed, so
building and testing need neither sox nor this script.
"""
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.normpath(os.path.join(HERE, "..", "bundle"))
RATE = 22050
TAU = 2 * math.pi
EFFECT_MAX = 0.88  # seconds


# ---------------------------------------------------------------------------
# Building blocks. A sound is a list of floats in -1..1 at RATE.


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def env(n, attack, decay, sustain=0.0, release=0.0, hold=None):
    """An ADSR envelope over n samples (times in seconds)."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    hold_n = n - a - d - r if hold is None else int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / max(1, a))
        elif i < a + d:
            t = (i - a) / max(1, d)
            out.append(1 + (sustain - 1) * t)
        elif i < a + d + max(0, hold_n):
            out.append(sustain)
        else:
            t = (i - a - d - max(0, hold_n)) / max(1, r)
            out.append(max(0.0, sustain * (1 - t)))
    return out


def exp_decay(n, tau):
    return [math.exp(-i / (tau * RATE)) for i in range(n)]


def osc(freq, seconds, shape="sine", phase=0.0, vibrato=0.0, vib_rate=5.0, glide=None):
    """An oscillator; freq may glide linearly to `glide` over the sound."""
    n = int(seconds * RATE)
    out = []
    ph = phase
    for i in range(n):
        f = freq if glide is None else freq + (glide - freq) * i / max(1, n - 1)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vib_rate * i / RATE)
        ph += f / RATE
        x = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * x)
        elif shape == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif shape == "saw":
            v = 2 * x - 1
        elif shape == "triangle":
            v = 4 * abs(x - 0.5) - 1
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(xs, cutoff):
    """One-pole low-pass filter."""
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for x in xs:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(xs, cutoff):
    low = lowpass(xs, cutoff)
    return [x - l for x, l in zip(xs, low)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(xs, g):
    return [x * g for x in xs]


def mix_into(dst, src, at=0.0, g=1.0):
    """Adds src into dst from time `at`, growing dst as needed."""
    start = int(at * RATE)
    if len(dst) < start + len(src):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * g
    return dst


def tone(freq, seconds, shape="sine", attack=0.005, tau=0.2, g=1.0, **kw):
    n = int(seconds * RATE)
    e = mul(env(n, attack, 0.0, 1.0, 0.0, hold=seconds), exp_decay(n, tau))
    return gain(mul(osc(freq, seconds, shape, **kw), e), g)


def brass(freq, seconds, g=1.0):
    """A soft brass-like note: a filtered saw with a slow attack and a little vibrato."""
    n = int(seconds * RATE)
    body = lowpass(osc(freq, seconds, "saw", vibrato=0.004, vib_rate=5.5), freq * 3.2)
    e = env(n, 0.04, 0.08, 0.75, min(0.12, seconds / 3))
    return gain(mul(body, e), g)


def thump(seconds, f0, f1, tau, g=1.0):
    """A pitched drop (kick drum, impact)."""
    n = int(seconds * RATE)
    return gain(mul(osc(f0, seconds, "sine", glide=f1), exp_decay(n, tau)), g)


def hit(seconds, rng, cutoff, tau, g=1.0, high=None):
    """A noise burst (snare, clank, click)."""
    n = int(seconds * RATE)
    x = noise(seconds, rng)
    x = lowpass(x, cutoff)
    if high:
        x = highpass(x, high)
    return gain(mul(x, exp_decay(n, tau)), g)


def metal(freq, seconds, tau, g=1.0):
    """A metallic ring: inharmonic partials."""
    out = silence(seconds)
    for ratio, amp in ((1.0, 1.0), (2.76, 0.6), (5.40, 0.4), (8.93, 0.25)):
        mix_into(out, tone(freq * ratio, seconds, "sine", attack=0.001, tau=tau / ratio ** 0.5), 0, amp)
    return gain(out, g)


def normalise(xs, peak=0.89):
    m = max(1e-9, max(abs(x) for x in xs))
    return [x * peak / m for x in xs]


def fade_edges(xs, fade_in=0.003, fade_out=0.02):
    n = len(xs)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    out = list(xs)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


# ---------------------------------------------------------------------------
# The effects.

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
NOTE = {"%s%d" % (n, octave): 440.0 * 2 ** ((i - 9) / 12 + octave - 4)
        for octave in range(1, 8) for i, n in enumerate(NAMES)}


def button_click(rng):
    s = hit(0.09, rng, 6000, 0.008, 0.7, high=1200)
    mix_into(s, tone(1320, 0.09, "triangle", attack=0.001, tau=0.018), 0, 0.8)
    mix_into(s, tone(660, 0.09, "sine", attack=0.001, tau=0.03), 0.004, 0.4)
    return s


def level_up(rng):
    s = silence(0.95)
    for i, n in enumerate(("C5", "E5", "G5")):
        mix_into(s, brass(NOTE[n], 0.16, 0.5), i * 0.11)
        mix_into(s, tone(NOTE[n] * 2, 0.2, "triangle", tau=0.08, g=0.25), i * 0.11)
    mix_into(s, brass(NOTE["C6"], 0.55, 0.6), 0.33)
    mix_into(s, brass(NOTE["G5"], 0.55, 0.35), 0.33)
    mix_into(s, brass(NOTE["E5"], 0.55, 0.3), 0.33)
    for i in range(10):
        mix_into(s, tone(2400 + 300 * (i % 4), 0.12, "sine", attack=0.002, tau=0.04, g=0.12), 0.36 + i * 0.05)
    return s


def warning(rng):
    s = silence(0.96)
    for i in range(3):
        t = i * 0.32
        mix_into(s, gain(mul(lowpass(osc(880, 0.16, "square"), 3000), env(int(0.16 * RATE), 0.005, 0.02, 0.8, 0.03)),
                         0.45), t)
        mix_into(s, gain(mul(lowpass(osc(660, 0.14, "square"), 3000), env(int(0.14 * RATE), 0.005, 0.02, 0.8, 0.03)),
                         0.45), t + 0.16)
    return s


def b_command(rng):
    s = hit(0.12, rng, 3000, 0.05, 0.25, high=400)
    for i, f in enumerate((1200, 1600, 1200)):
        mix_into(s, tone(f, 0.08, "sine", attack=0.003, tau=0.05, g=0.5), 0.08 + i * 0.09)
    mix_into(s, hit(0.35, rng, 2500, 0.2, 0.12, high=600), 0.35)
    return s


def b_tank_factory(rng):
    s = metal(220, 0.5, 0.15, 0.8)
    mix_into(s, hit(0.3, rng, 2000, 0.05, 0.6), 0)
    rumble = gain(mul(lowpass(osc(48, 0.8, "saw", vibrato=0.05, vib_rate=9), 300), env(int(0.8 * RATE), 0.08, 0.2, 0.7, 0.3)),
                  0.7)
    mix_into(s, rumble, 0.1)
    return s


def b_army_group(rng):
    s = silence(0.8)
    for t, n, d in ((0, "G4", 0.12), (0.13, "C5", 0.12), (0.26, "E5", 0.12), (0.39, "G5", 0.38)):
        mix_into(s, brass(NOTE[n], d, 0.6), t)
    mix_into(s, hit(0.1, rng, 4000, 0.03, 0.3), 0.39)
    return s


def b_science(rng):
    s = silence(0.7)
    for i, f in enumerate((880, 1320, 1760, 2640)):
        mix_into(s, tone(f, 0.14, "sine", attack=0.002, tau=0.06, g=0.5, vibrato=0.01, vib_rate=30), i * 0.07)
    mix_into(s, tone(440, 0.5, "triangle", attack=0.02, tau=0.2, g=0.3, glide=880), 0.2)
    return s


def b_warehouse(rng):
    slide = mul(lowpass(noise(0.6, rng), 900), env(int(0.6 * RATE), 0.05, 0.1, 0.8, 0.2))
    s = gain(slide, 0.5)
    mix_into(s, thump(0.3, 120, 50, 0.08, 0.9), 0.52)
    mix_into(s, hit(0.2, rng, 2500, 0.03, 0.5), 0.52)
    return s


def b_device(rng):
    s = silence(0.75)
    for i in range(8):
        mix_into(s, hit(0.05, rng, 7000, 0.006, 0.6, high=2000), i * 0.07)
        mix_into(s, tone(1800 + 80 * (i % 2), 0.04, "triangle", attack=0.001, tau=0.01, g=0.3), i * 0.07)
    mix_into(s, metal(520, 0.3, 0.1, 0.4), 0.5)
    return s


def b_academy(rng):
    s = metal(660, 0.95, 0.35, 0.6)
    mix_into(s, metal(880, 0.7, 0.3, 0.45), 0.22)
    return s


def b_crystal(rng):
    s = silence(0.9)
    for i, n in enumerate(("E6", "B5", "G#5", "E6", "B6")):
        mix_into(s, tone(NOTE[n], 0.4, "sine", attack=0.002, tau=0.15, g=0.4), i * 0.09)
        mix_into(s, tone(NOTE[n] * 2.01, 0.3, "sine", attack=0.002, tau=0.08, g=0.15), i * 0.09)
    return s


def b_refit(rng):
    s = silence(0.8)
    for i, f in enumerate((300, 380, 300)):
        mix_into(s, metal(f, 0.25, 0.06, 0.6), i * 0.2)
        mix_into(s, hit(0.06, rng, 5000, 0.01, 0.4), i * 0.2)
    mix_into(s, gain(mul(lowpass(noise(0.3, rng), 1500), env(int(0.3 * RATE), 0.02, 0.05, 0.6, 0.1)), 0.3), 0.5)
    return s


def b_parts(rng):
    s = silence(0.8)
    for t in (0.0, 0.36):
        mix_into(s, thump(0.3, 90, 40, 0.07, 0.9), t)
        mix_into(s, hit(0.18, rng, 1800, 0.03, 0.6), t)
        mix_into(s, metal(400, 0.2, 0.05, 0.25), t + 0.01)
    mix_into(s, gain(mul(lowpass(noise(0.2, rng), 3000), env(int(0.2 * RATE), 0.01, 0.05, 0.5, 0.1)), 0.25), 0.2)
    return s


def b_combat(rng):
    s = tone(1400, 0.9, "sine", attack=0.002, tau=0.25, g=0.6)
    mix_into(s, tone(1400 * 1.5, 0.6, "sine", attack=0.002, tau=0.12, g=0.2), 0)
    mix_into(s, tone(1400, 0.5, "sine", attack=0.002, tau=0.12, g=0.25), 0.4)
    return s


def b_mine(rng):
    s = silence(0.7)
    for t in (0.0, 0.3):
        mix_into(s, metal(900, 0.25, 0.05, 0.5), t)
        mix_into(s, hit(0.2, rng, 3000, 0.03, 0.5), t)
        mix_into(s, hit(0.25, rng, 600, 0.08, 0.35), t + 0.03)
    return s


def b_oil(rng):
    s = silence(0.85)
    for i in range(5):
        mix_into(s, tone(140 + 40 * (i % 3), 0.12, "sine", attack=0.005, tau=0.04, g=0.6, glide=260 + 30 * i), i * 0.13)
    mix_into(s, gain(lowpass(osc(55, 0.85, "saw"), 200), 0.25), 0)
    return s


def b_basement(rng):
    s = gain(mul(lowpass(osc(40, 0.9, "saw", vibrato=0.08, vib_rate=7), 250), env(int(0.9 * RATE), 0.1, 0.2, 0.7, 0.3)),
             0.8)
    mix_into(s, thump(0.4, 80, 35, 0.1, 0.9), 0.55)
    mix_into(s, hit(0.3, rng, 1200, 0.06, 0.5), 0.55)
    mix_into(s, metal(180, 0.3, 0.08, 0.3), 0.55)
    return s


def cannon(rng, f0=110, tau=0.12, crack=6000):
    s = thump(0.6, f0, f0 * 0.35, tau, 1.0)
    mix_into(s, hit(0.5, rng, crack, 0.05, 0.9), 0)
    mix_into(s, hit(0.6, rng, 700, 0.18, 0.5), 0.01)
    return s


def fire_tank(rng):
    return cannon(rng, 120, 0.12)


def fire_hunter(rng):
    s = cannon(rng, 150, 0.08, 8000)
    mix_into(s, metal(700, 0.2, 0.04, 0.3), 0)
    return s


def fire_spg(rng):
    s = cannon(rng, 70, 0.2, 3500)
    mix_into(s, hit(0.7, rng, 400, 0.3, 0.5), 0.05)
    return s


def fire_rocket(rng):
    whoosh = mul(highpass(lowpass(noise(0.7, rng), 5000), 400), env(int(0.7 * RATE), 0.03, 0.1, 0.7, 0.4))
    s = gain(whoosh, 0.8)
    mix_into(s, tone(300, 0.6, "saw", attack=0.02, tau=0.3, g=0.15, glide=900), 0)
    mix_into(s, hit(0.15, rng, 3000, 0.03, 0.5), 0)
    return s


def hit_tank(rng):
    s = metal(420, 0.5, 0.12, 0.7)
    mix_into(s, hit(0.4, rng, 4000, 0.06, 0.9), 0)
    return s


def hit_hunter(rng):
    s = metal(560, 0.45, 0.1, 0.7)
    mix_into(s, hit(0.3, rng, 6000, 0.04, 0.8), 0)
    return s


def hit_spg(rng):
    s = thump(0.6, 90, 30, 0.15, 0.9)
    mix_into(s, hit(0.6, rng, 1500, 0.15, 0.9), 0)
    return s


def hit_rocket(rng):
    s = thump(0.7, 80, 28, 0.2, 0.8)
    mix_into(s, hit(0.7, rng, 2500, 0.22, 1.0), 0)
    return s


def tank_dead(rng):
    s = thump(0.88, 60, 20, 0.3, 1.0)
    mix_into(s, hit(0.88, rng, 1800, 0.3, 1.0), 0)
    mix_into(s, metal(240, 0.6, 0.15, 0.3), 0.05)
    for i in range(4):
        mix_into(s, hit(0.15, rng, 5000, 0.03, 0.3), 0.2 + i * 0.13)
    return s


def star(rng):
    s = silence(0.8)
    for i, n in enumerate(("C6", "E6", "G6")):
        mix_into(s, tone(NOTE[n], 0.5, "sine", attack=0.002, tau=0.14, g=0.5), i * 0.08)
        mix_into(s, tone(NOTE[n] * 2, 0.3, "sine", attack=0.002, tau=0.06, g=0.15), i * 0.08)
    return s


def pvp_start(rng):
    s = silence(0.88)
    for t, n, d in ((0, "C4", 0.1), (0.11, "C4", 0.1), (0.22, "G4", 0.55)):
        mix_into(s, brass(NOTE[n], d, 0.6), t)
        mix_into(s, brass(NOTE[n] / 2, d, 0.3), t)
    mix_into(s, thump(0.5, 100, 45, 0.15, 0.8), 0.22)
    return s


def pve_start(rng):
    s = thump(0.8, 90, 40, 0.2, 0.9)
    mix_into(s, hit(0.5, rng, 2500, 0.1, 0.6), 0)
    mix_into(s, brass(NOTE["D4"], 0.6, 0.5), 0.05)
    mix_into(s, brass(NOTE["A4"], 0.6, 0.4), 0.05)
    mix_into(s, metal(500, 0.5, 0.15, 0.3), 0.05)
    return s


BATTLE_SOUNDS = [("res/sound/Fire_Tank.mp3", fire_tank), ("res/sound/Fire_jian_ji_che.mp3", fire_hunter),
                 ("res/sound/Fire_zi_xing_huo_pao.mp3", fire_spg), ("res/sound/Fire_huo_jian.mp3", fire_rocket),
                 ("res/sound/Hit_Tank.mp3", hit_tank), ("res/sound/Hit_jian_ji_che.mp3", hit_hunter),
                 ("res/sound/Hit_zi_xing_huo_pao.mp3", hit_spg), ("res/sound/Hit_huo_jian.mp3", hit_rocket),
                 ("res/sound/Tank_Dead.mp3", tank_dead), ("res/sound/star.mp3", star),
                 ("res/sound/bldg_PK.mp3", pvp_start), ("res/sound/Fight_VS.mp3", pve_start)]

BUILDING_SOUNDS = {
    "bldg_command": b_command, "bldg_tank_factory": b_tank_factory, "bldg_army_group": b_army_group,
    "bldg_science": b_science, "bldg_warehouse": b_warehouse, "bldg_device": b_device, "bldg_academy": b_academy,
    "bldg_crystal": b_crystal, "bldg_refit": b_refit, "bldg_parts": b_parts, "bldg_combat": b_combat,
    "bldg_mine": b_mine, "bldg_oil": b_oil, "bldg_basement": b_basement,
}


# ---------------------------------------------------------------------------
# The city's music: 24 s at 100 beats a minute in A minor, a march on the
# snare over a low drone with a slow brass tune. Everything that rings past
# the end is folded back onto the start, so the loop has no seam.

BPM = 100
BEAT = 60.0 / BPM  # 4/4: ten bars are 40 beats, 24 s


def music(rng, chords=("A2", "A2", "F2", "F2", "C3", "C3", "G2", "E2", "A2", "A2"), tune=None, snare=0.16):
    total = len(chords) * 4 * BEAT
    n = int(total * RATE)
    out = [0.0] * n

    def add(src, at, g=1.0):
        start = int(at * RATE)
        for i, v in enumerate(src):
            out[(start + i) % n] += v * g

    for bar, root in enumerate(chords):
        t0 = bar * 4 * BEAT
        f = NOTE[root]
        pad = lowpass(osc(f, 4 * BEAT, "saw", vibrato=0.003, vib_rate=0.7), 420)
        pad = mul(pad, env(len(pad), 0.3, 0.2, 0.8, 0.5))
        add(pad, t0, 0.22)
        fifth = lowpass(osc(f * 1.5, 4 * BEAT, "triangle"), 600)
        add(mul(fifth, env(len(fifth), 0.4, 0.2, 0.7, 0.6)), t0, 0.1)
        # Timpani on the first and third beats.
        add(thump(0.5, f * 2, f * 1.6, 0.18, 0.55), t0)
        add(thump(0.5, f * 2, f * 1.6, 0.18, 0.35), t0 + 2 * BEAT)
        # Snare: a march figure, quiet.
        for beat in range(4):
            tb = t0 + beat * BEAT
            add(hit(0.12, rng, 5000, 0.035, snare, high=900), tb + BEAT / 2)
            if beat % 2 == 1:
                add(hit(0.12, rng, 5000, 0.03, 0.1, high=900), tb + BEAT * 0.75)
    # The tune: (beat, note, beats).
    tune = tune or [(0, "E4", 2), (2, "A4", 1), (3, "B4", 1), (4, "C5", 3), (7, "B4", 1),
            (8, "A4", 2), (10, "C5", 1), (11, "A4", 1), (12, "F4", 4),
            (16, "G4", 2), (18, "C5", 1), (19, "D5", 1), (20, "E5", 3), (23, "D5", 1),
            (24, "C5", 2), (26, "B4", 2), (28, "B4", 2), (30, "G#4", 2),
            (32, "A4", 3), (35, "E4", 1), (36, "A4", 4)]
    for beat, note, length in tune:
        add(brass(NOTE[note], length * BEAT * 0.95, 0.3), beat * BEAT)
    return out


# ---------------------------------------------------------------------------


def write_mp3(samples, rel, bitrate, tmp):
    samples = normalise(samples)
    wav = os.path.join(tmp, "sound.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, x)) * 32767)) for x in samples))
    path = os.path.join(BUNDLE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["sox", "-R", "-V1", wav, "-C", str(bitrate), path], check=True)
    print("%s  %.2f s  %d bytes" % (rel, len(samples) / RATE, os.path.getsize(path)))


def main():
    if not shutil.which("sox"):
        sys.exit("make_sounds: needs sox with MP3 support (apt-get install sox libsox-fmt-mp3)")
    with open(os.path.join(BUNDLE, "src", "app", "data", "Building.json"), encoding="utf-8") as f:
        buildings = json.load(f)
    with tempfile.TemporaryDirectory() as tmp:
        effects = [("res/sound/Button.mp3", button_click), ("res/sound/levelup.mp3", level_up),
                   ("res/sound/background_Warning.mp3", warning)]
        seen = set()
        for row in buildings.values():
            path = row.get("openAudio", "")
            stem = os.path.splitext(os.path.basename(path))[0]
            if path and path not in seen:
                if stem not in BUILDING_SOUNDS:
                    sys.exit("make_sounds: no sound made for %s" % path)
                seen.add(path)
                effects.append((path, BUILDING_SOUNDS[stem]))
        effects += BATTLE_SOUNDS
        for i, (path, make) in enumerate(effects):
            rng = random.Random(1000 + i)
            # The encoder pads a little: keep what is heard under a second.
            write_mp3(fade_edges(make(rng)[:int(EFFECT_MAX * RATE)]), path, 48, tmp)
        write_mp3(music(random.Random(7)), "res/music/background_music.mp3", 32, tmp)
        # The login scene's music: brighter, in C major, 20 s.
        login_tune = [(0, "G4", 2), (2, "C5", 2), (4, "E5", 3), (7, "D5", 1), (8, "C5", 2), (10, "E5", 1),
                      (11, "G5", 1), (12, "A5", 4), (16, "G5", 2), (18, "E5", 2), (20, "F5", 2), (22, "D5", 2),
                      (24, "C5", 2), (26, "D5", 2), (28, "E5", 2), (30, "B4", 2)]
        write_mp3(music(random.Random(8), ("C3", "C3", "F2", "F2", "A2", "A2", "G2", "G2"), login_tune, 0.12),
                  "res/music/login.mp3", 32, tmp)


if __name__ == "__main__":
    main()
