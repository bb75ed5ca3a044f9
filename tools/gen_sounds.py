#!/usr/bin/env python3
"""Synthesises the program's own sounds: data/ring.wav (a message arrived, a soft two-note chime)
and data/sound/napal.wav (the alarm, a brighter repeated call). Plain 16-bit mono PCM.

Usage: tools/gen_sounds.py [--out data]
"""
import argparse
import math
import os
import struct
import wave

RATE = 22050


def bell(freq, start, length, volume):
    """A struck-bell note: the partials decay at their own rates."""
    partials = ((1.0, 1.0, 3.0), (2.0, 0.45, 5.0), (3.01, 0.2, 8.0), (4.2, 0.1, 11.0))
    for i in range(int(length * RATE)):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        v = sum(a * math.exp(-d * t) * math.sin(2 * math.pi * freq * m * t) for m, a, d in partials)
        yield int((start + t) * RATE), volume * attack * v / 1.75


def render(notes, total):
    buf = [0.0] * int(total * RATE)
    for freq, start, length, volume in notes:
        for i, v in bell(freq, start, length, volume):
            if i < len(buf):
                buf[i] += v
    peak = max(1e-9, max(abs(v) for v in buf))
    scale = 0.85 * 32767 / peak
    return b"".join(struct.pack("<h", int(v * scale)) for v in buf)


def write(path, frames):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "data"))
    args = ap.parse_args()
    # E6 then C6: a falling major third, the usual "you have mail" shape.
    write(os.path.join(args.out, "ring.wav"), render([(1318.5, 0.0, 0.9, 1.0), (1046.5, 0.18, 1.0, 0.9)], 1.2))
    calls = []
    for k in range(3):
        s = k * 0.5
        calls += [(1568.0, s, 0.45, 1.0), (2093.0, s + 0.12, 0.45, 0.8)]
    write(os.path.join(args.out, "sound", "napal.wav"), render(calls, 1.6))
    print("wrote ring.wav and sound/napal.wav to %s" % args.out)


if __name__ == "__main__":
    main()
