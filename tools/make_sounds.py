#!/usr/bin/env python3
"""Synthesises the game's own sounds into data/sounds/ (mono, 22050 Hz, 16-bit PCM WAV).

Standard library only, and seeded, so running it again gives byte-identical files.
Usage: tools/make_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def envelope(i, n, attack=0.01, release=0.1):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def engine_hum():
    # A whole number of firing cycles so the loop point does not click.
    n = int(RATE * 2.0)
    base = 55.0
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.45 * math.sin(2 * math.pi * base * t)
        s += 0.25 * math.sin(2 * math.pi * base * 2 * t + 0.3)
        s += 0.12 * math.sin(2 * math.pi * base * 3 * t + 1.1)
        s *= 0.8 + 0.2 * math.sin(2 * math.pi * 27.5 * t)
        out.append(0.6 * s)
    return out


def coin():
    n = int(RATE * 0.35)
    out = []
    for i in range(n):
        t = i / RATE
        f = 988.0 if t < 0.07 else 1319.0
        out.append(0.5 * envelope(i, n, 0.002, 0.25) * math.sin(2 * math.pi * f * t))
    return out


def crash(rng):
    n = int(RATE * 1.2)
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        noise = rng.uniform(-1, 1)
        low += 0.08 * (noise - low)
        thump = math.sin(2 * math.pi * (60 - 30 * t) * t) * math.exp(-6 * t)
        out.append(0.9 * math.exp(-3.5 * t) * (0.6 * noise * math.exp(-4 * t) + 0.8 * low * 4) * 0.5 + 0.5 * thump)
    return out


def defib():
    # The run's second currency: a low buzz that charges up, then a bright double blip.
    n = int(RATE * 0.4)
    out = []
    for i in range(n):
        t = i / RATE
        if t < 0.18:
            s = 0.3 * math.sin(2 * math.pi * (180 + 900 * t) * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 60 * t))
        else:
            f = 1568.0 if t < 0.27 else 2093.0
            s = 0.45 * math.sin(2 * math.pi * f * t)
        out.append(envelope(i, n, 0.004, 0.1) * s)
    return out


def click():
    n = int(RATE * 0.05)
    return [0.6 * envelope(i, n, 0.0005, 0.04) * math.sin(2 * math.pi * 2200 * i / RATE) for i in range(n)]


def pickup():
    n = int(RATE * 0.5)
    out = []
    for i in range(n):
        t = i / RATE
        # A rising sweep of 1.5 octaves; the phase is the integral of the exponential frequency.
        phase = 2 * math.pi * 440.0 * (0.5 / (1.5 * math.log(2))) * (2 ** (t / 0.5 * 1.5) - 1)
        out.append(0.45 * envelope(i, n, 0.005, 0.12) * math.sin(phase))
    return out


def music():
    # 8 s at 120 bpm: four bars of a bass line, arpeggio and a soft kick.
    n = int(RATE * 8.0)
    beat = 0.5
    chords = [(220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66), (164.81, 207.65, 246.94)]
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        bar = int(t // 2.0) % 4
        root, third, fifth = chords[bar]
        in_beat = t % beat
        bass = 0.3 * math.sin(2 * math.pi * root / 2 * t) * math.exp(-2.5 * in_beat)
        step = int(t // (beat / 2)) % 4
        note = (root, third, fifth, third)[step] * 2
        in_step = t % (beat / 2)
        arp = 0.18 * math.sin(2 * math.pi * note * t) * math.exp(-8 * in_step)
        kick = 0.35 * math.sin(2 * math.pi * (90 - 60 * min(in_beat, 0.1) * 10) * in_beat) * math.exp(-20 * in_beat)
        out[i] = bass + arp + kick
    # Short fades at both ends keep the loop seam quiet.
    fade = int(RATE * 0.01)
    for i in range(fade):
        out[i] *= i / fade
        out[n - 1 - i] *= i / fade
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "sounds")
    os.makedirs(target, exist_ok=True)
    rng = random.Random(5)
    sounds = {
        "engine": engine_hum(),
        "coin": coin(),
        "crash": crash(rng),
        "click": click(),
        "pickup": pickup(),
        "defib": defib(),
        "music": music(),
    }
    for name, samples in sounds.items():
        write(os.path.join(target, name + ".wav"), samples)
        print(f"{name}.wav {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
