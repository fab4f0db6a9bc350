#!/usr/bin/python3
"""Synthesises the game's sounds into data/sounds/: four effects (WAV) and the music loop (MP3).

Run from anywhere: /usr/bin/python3 tools/sounds/make_sounds.py [--out DIR]
Standard library only, plus lame for the MP3. Every run writes the same bytes: the only
randomness comes from generators with fixed seeds.
"""

import argparse
import array
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RATE = 44100
TAU = 2 * math.pi

# The music sits well under the effects: its peak is this far below full scale, the effects'
# peaks close to it.
MUSIC_PEAK = 0.24
EFFECT_PEAK = 0.89

# One pass of the music, in seconds; a whole number of bars at 60 beats a minute.
LOOP_SECONDS = 48


def note(name):
    """Frequency of a note such as "A4" or "C#5" (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((steps[pitch] + 12 * (octave - 4)) / 12)


def buffer(seconds):
    return array.array("d", bytes(8 * int(round(seconds * RATE))))


def envelope(i, n, attack, release):
    """Linear-in, cosine-out amplitude shape over n samples."""
    a = int(attack * RATE)
    r = int(release * RATE)
    if i < a:
        return i / a
    if i > n - r:
        x = (n - i) / r
        return 0.5 - 0.5 * math.cos(math.pi * x)
    return 1.0


def add_bell(buf, start, freq, amp, decay, ratio=1.4, index=1.6, wrap=False, pan=None, right=None):
    """An FM bell: the modulator at ratio x the carrier, its depth dying away faster than the tone."""
    n = int(decay * 6 * RATE)
    size = len(buf)
    w, wm = TAU * freq / RATE, TAU * freq * ratio / RATE
    k_amp, k_idx = math.exp(-1 / (decay * RATE)), math.exp(-1 / (decay * 0.4 * RATE))
    a, ix = amp, index
    attack = int(0.004 * RATE)
    for i in range(n):
        j = start + i
        if j >= size:
            if not wrap:
                break
            j %= size
        s = math.sin(w * i + ix * math.sin(wm * i)) * a
        if i < attack:
            s *= i / attack
        buf[j] += s if pan is None else s * (1 - pan)
        if right is not None:
            right[j] += s * pan
        a *= k_amp
        ix *= k_idx


def lowpass(buf, cutoff, circular=False):
    k = 1 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    if circular:
        # settle the filter on the end of the loop first, so the start follows on from it
        for i in range(len(buf) - 2000, len(buf)):
            y += k * (buf[i] - y)
    for i in range(len(buf)):
        y += k * (buf[i] - y)
        buf[i] = y


def normalise(bufs, peak):
    top = max(max(abs(v) for v in b) for b in bufs)
    for b in bufs:
        g = peak / top
        for i in range(len(b)):
            b[i] *= g


def fade_edges(buf, fade_in, fade_out):
    a, r = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, len(buf))):
        buf[i] *= i / a
    for i in range(min(r, len(buf))):
        buf[len(buf) - 1 - i] *= i / r


def write_wav(path, channels):
    frames = array.array("h")
    n = len(channels[0])
    for i in range(n):
        for ch in channels:
            frames.append(max(-32767, min(32767, int(round(ch[i] * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


# ---------------------------------------------------------------------------------------------
# Effects

def button_sound():
    """A soft wooden tick with a bright top: the hand takes a shape."""
    buf = buffer(0.14)
    n = len(buf)
    rnd = random.Random(7)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 1050 * (0.75 + 0.25 * math.exp(-t / 0.01))
        phase += TAU * f / RATE
        body = math.sin(phase) * math.exp(-t / 0.032)
        top = 0.35 * math.sin(TAU * 2600 * t) * math.exp(-t / 0.008)
        click = (rnd.random() * 2 - 1) * 0.3 * math.exp(-t / 0.0015)
        buf[i] = body + top + click
    fade_edges(buf, 0.0005, 0.03)
    normalise([buf], EFFECT_PEAK)
    return [buf]


def cut_sound():
    """A crystalline slice: a falling hiss through the block, a ping as the piece comes free."""
    buf = buffer(0.5)
    n = len(buf)
    rnd = random.Random(11)
    lp1 = lp2 = 0.0
    for i in range(n):
        t = i / RATE
        # band of noise whose centre glides from high to low
        centre = 5200 * math.exp(-t / 0.09) + 500
        k1 = 1 - math.exp(-TAU * centre * 1.6 / RATE)
        k2 = 1 - math.exp(-TAU * centre * 0.6 / RATE)
        x = rnd.random() * 2 - 1
        lp1 += k1 * (x - lp1)
        lp2 += k2 * (x - lp2)
        hiss = (lp1 - lp2) * 2.4 * (min(1.0, t / 0.004)) * math.exp(-t / 0.07)
        thump = 0.7 * math.sin(TAU * (140 * t - 60 * t * t)) * math.exp(-t / 0.05)
        buf[i] = hiss + thump
    add_bell(buf, int(0.035 * RATE), 1568, 0.45, 0.09, ratio=2.76, index=0.8)
    add_bell(buf, int(0.035 * RATE), 2349, 0.25, 0.07, ratio=1.5, index=0.5)
    fade_edges(buf, 0.0005, 0.1)
    normalise([buf], EFFECT_PEAK)
    return [buf]


def place_sound():
    """The matter settles into the maze: a round low knock under a two-note glassy chime."""
    buf = buffer(0.7)
    n = len(buf)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 220 * (0.8 + 0.2 * math.exp(-t / 0.03))
        phase += TAU * f / RATE
        buf[i] = 0.9 * math.sin(phase) * math.exp(-t / 0.07) * min(1.0, t / 0.002)
    add_bell(buf, int(0.01 * RATE), note("D5"), 0.42, 0.16, ratio=2.0, index=0.9)
    add_bell(buf, int(0.07 * RATE), note("A5"), 0.36, 0.18, ratio=2.0, index=0.9)
    fade_edges(buf, 0.0005, 0.15)
    normalise([buf], EFFECT_PEAK)
    return [buf]


def level_sound():
    """A level is solved: a rising major arpeggio that opens into a ringing chord."""
    left, right = buffer(2.2), buffer(2.2)
    notes = ["A4", "C#5", "E5", "A5", "C#6"]
    for k, name in enumerate(notes):
        start = int(k * 0.085 * RATE)
        pan = 0.3 + 0.1 * k
        add_bell(left, start, note(name), 0.5, 0.35, ratio=2.0, index=1.2, pan=pan, right=right)
    for k, name in enumerate(["A4", "E5", "A5", "C#6", "E6"]):
        add_bell(left, int(0.46 * RATE), note(name), 0.32, 0.55, ratio=3.0, index=0.7,
                 pan=0.2 + 0.15 * k, right=right)
    # a short bright echo gives it room
    for b in (left, right):
        d = int(0.13 * RATE)
        for i in range(d, len(b)):
            b[i] += 0.28 * b[i - d]
        fade_edges(b, 0.0005, 0.4)
    normalise([left, right], EFFECT_PEAK)
    return [left, right]


# ---------------------------------------------------------------------------------------------
# Music: every voice is written modulo the loop length, so a tail that runs past the end sounds
# at the start and the track has no seam of its own.

CHORDS = [  # twelve seconds each: A minor 9, F major 7, C add 9, G 6
    ["A2", "E3", "C4", "G4", "B4"],
    ["F2", "C3", "A3", "E4", "G4"],
    ["C3", "G3", "E4", "D4", "G4"],
    ["G2", "D3", "B3", "E4", "A4"],
]
SCALE = ["A4", "C5", "D5", "E5", "G5", "A5", "C6"]


def add_pad(left, right, start, seconds, freq, amp, pan, seed):
    """A slow swelling pad voice: two detuned oscillators with soft harmonics."""
    size = len(left)
    n = int(seconds * RATE)
    rnd = random.Random(seed)
    detune = 1 + rnd.uniform(0.0015, 0.003)
    p1, p2 = rnd.random() * TAU, rnd.random() * TAU
    w1, w2 = TAU * freq / RATE, TAU * freq * detune / RATE
    lfo_w = TAU * rnd.uniform(0.07, 0.13) / RATE
    lfo_p = rnd.random() * TAU
    gl, gr = amp * (1 - pan), amp * pan
    for i in range(n):
        e = envelope(i, n, 3.5, 5.0)
        e *= 0.8 + 0.2 * math.sin(lfo_w * i + lfo_p)
        a1, a2 = w1 * i + p1, w2 * i + p2
        s = (math.sin(a1) + math.sin(a2) + 0.25 * math.sin(2 * a1) + 0.12 * math.sin(3 * a2)) * e
        j = (start + i) % size
        left[j] += s * gl
        right[j] += s * gr


def music():
    total = LOOP_SECONDS * RATE
    left, right = array.array("d", bytes(8 * total)), array.array("d", bytes(8 * total))
    bar = LOOP_SECONDS / len(CHORDS)
    for c, chord in enumerate(CHORDS):
        for v, name in enumerate(chord):
            f = note(name)
            amp = 0.22 if v == 0 else 0.12
            pan = 0.5 if v == 0 else (0.25 + 0.5 * ((v * 37) % 10) / 10)
            # each chord swells in before its bar and rings past it, overlapping its neighbours
            add_pad(left, right, int((c * bar - 2.0) * RATE) % total, bar + 5.0, f, amp, pan, 100 * c + v)
    # sparse bell melody on the pentatonic notes of each chord, two or three per bar
    rnd = random.Random(2024)
    beat = 1.0
    for c, chord in enumerate(CHORDS):
        tones = [n for n in SCALE if n[:-1] in {x[:-1] for x in chord}] or SCALE
        t = c * bar + beat * rnd.choice([1, 2])
        while t < (c + 1) * bar - 1.5:
            name = rnd.choice(tones)
            pan = rnd.uniform(0.25, 0.75)
            add_bell(left, int(t * RATE), note(name), 0.16, 0.9, ratio=3.5, index=1.1, wrap=True,
                     pan=pan, right=right)
            t += beat * rnd.choice([2, 3, 3, 4])
    # a circular echo: the end's echoes land at the start, as they would while looping
    for b, d in ((left, int(0.75 * RATE)), (right, int(0.5 * RATE))):
        wet = array.array("d", b)
        for _ in range(3):
            for i in range(total):
                wet[i] = b[i] + 0.33 * wet[i - d]  # wet[-k] reads the end of the last pass
        for i in range(total):
            b[i] = wet[i]
    for b in (left, right):
        lowpass(b, 3500, circular=True)
    normalise([left, right], MUSIC_PEAK)
    return [left, right]


def encode_mp3(channels, path):
    """Encodes through lame; the LAME header carries the delay and padding for gapless decoders."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "bg.wav")
        write_wav(wav, channels)
        subprocess.run(["lame", "--quiet", "-b", "112", "--cbr", "-m", "j", "-q", "2", "--resample", "44.1",
                        "--noreplaygain", wav, path], check=True)


def check():
    """Regenerates into a scratch folder; 0 when every file matches its committed bytes."""
    import sys
    committed = os.path.join(ROOT, "data", "sounds")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, __file__, "--out", tmp], check=True)
        bad = 0
        for name in sorted(os.listdir(committed)):
            mine, theirs = os.path.join(tmp, name), os.path.join(committed, name)
            if not os.path.exists(mine) or open(mine, "rb").read() != open(theirs, "rb").read():
                print("differs: " + theirs)
                bad += 1
        print("sounds: %s" % ("all files match" if not bad else "%d files differ" % bad))
        return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "sounds"))
    ap.add_argument("--skip-music", action="store_true", help="only the effects (fast)")
    ap.add_argument("--check", action="store_true",
                    help="synthesise into a scratch folder and compare with the committed sounds")
    args = ap.parse_args()
    if args.check:
        raise SystemExit(check())
    if not shutil.which("lame") and not args.skip_music:
        raise SystemExit("lame is needed for the music (apt-get install lame)")
    os.makedirs(args.out, exist_ok=True)
    write_wav(os.path.join(args.out, "button.wav"), button_sound())
    write_wav(os.path.join(args.out, "cut.wav"), cut_sound())
    write_wav(os.path.join(args.out, "place.wav"), place_sound())
    write_wav(os.path.join(args.out, "level.wav"), level_sound())
    if not args.skip_music:
        encode_mp3(music(), os.path.join(args.out, "bg.mp3"))


if __name__ == "__main__":
    main()
