#!/usr/bin/env python3
"""Draws the today window's pictures: a background (430 x 540) and a small animated moon that
runs through its phases (105 x 105, transparent). Writes GIF files with no library beyond Python's
own, so the artwork is ours and can be made again:

    python3 tools/make_today_art.py data/splash
"""
import math
import os
import struct
import sys


def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    state = {"bits": 0, "count": 0, "size": min_code_size + 1}

    def emit(code):
        state["bits"] |= code << state["count"]
        state["count"] += state["size"]
        while state["count"] >= 8:
            out.append(state["bits"] & 0xFF)
            state["bits"] >>= 8
            state["count"] -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}, end + 1

    table, next_code = fresh_table()
    emit(clear)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        table[wk] = next_code
        # The decoder adds its entry one code later, so the width grows once this code is used.
        if next_code == (1 << state["size"]) and state["size"] < 12:
            state["size"] += 1
        next_code += 1
        if next_code == 4096:
            emit(clear)
            table, next_code = fresh_table()
            state["size"] = min_code_size + 1
        w = (k,)
    if w:
        emit(table[w])
    emit(end)
    if state["count"]:
        out.append(state["bits"] & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, width, height, palette, frames, delay=0, transparent=None):
    bits = max(1, math.ceil(math.log2(max(len(palette), 2))))
    palette = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (bits - 1), 0, 0)
    for r, g, b in palette:
        out += bytes((r, g, b))
    if len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code_size = max(2, bits)
    for frame in frames:
        if len(frames) > 1 or transparent is not None:
            flags = (2 << 2) | (1 if transparent is not None else 0)
            out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, flags, delay, transparent or 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
        out.append(min_code_size)
        out += sub_blocks(lzw(frame, min_code_size))
    out.append(0x3B)
    with open(path, "wb") as f:
        f.write(out)


class Palette:
    def __init__(self):
        self.colours = []
        self.index = {}

    def __call__(self, rgb):
        rgb = tuple(int(max(0, min(255, round(c)))) for c in rgb)
        if rgb not in self.index:
            if len(self.colours) == 256:
                raise ValueError("more than 256 colours")
            self.index[rgb] = len(self.colours)
            self.colours.append(rgb)
        return self.index[rgb]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def background(path):
    w, h = 430, 540
    pal = Palette()
    sky_top, sky_bottom = (176, 208, 240), (250, 252, 255)
    hill_far, hill_near = (180, 214, 200), (140, 190, 170)
    card, card_edge = (255, 255, 255), (200, 214, 230)
    star = (255, 244, 200)
    stars = [(30, 24), (72, 58), (118, 20), (160, 70), (210, 34), (262, 60), (300, 18), (40, 96)]
    pixels = []
    for y in range(h):
        # Forty bands of sky keep the palette small and the steps soft.
        sky = mix(sky_top, sky_bottom, math.floor(min(1.0, y / 420) * 40) / 40)
        for x in range(w):
            colour = sky
            far = 468 + 14 * math.sin(2 * math.pi * x / 300 + 0.8)
            near = 495 + 12 * math.sin(2 * math.pi * x / 220 + 2.1)
            if y > near:
                colour = hill_near
            elif y > far:
                colour = hill_far
            for sx, sy in stars:
                d = abs(x - sx) + abs(y - sy)
                if d <= 2 or (d <= 4 and (x == sx or y == sy)):
                    colour = star
            # The white card the day's text sits on, with rounded corners and a thin edge.
            cx0, cy0, cx1, cy1, r = 70, 108, 362, 470, 14
            qx = min(max(x, cx0 + r), cx1 - r)
            qy = min(max(y, cy0 + r), cy1 - r)
            dist = math.hypot(x - qx, y - qy)
            if cx0 <= x <= cx1 and cy0 <= y <= cy1 and dist <= r:
                colour = card_edge if dist > r - 1.5 or x in (cx0, cx1) or y in (cy0, cy1) else card
            pixels.append(pal(colour))
    write_gif(path, w, h, pal.colours, [pixels])


def moon(path, frames=16):
    size, radius = 105, 40
    lit, dark, rim = (255, 232, 150), (64, 76, 110), (120, 132, 170)
    pal = Palette()
    clear = pal((255, 0, 255))
    for c in (lit, dark, rim):
        pal(c)
    images = []
    c = (size - 1) / 2
    for f in range(frames):
        phase = f / frames  # 0 new moon, 0.5 full moon
        k = math.cos(2 * math.pi * phase)
        pixels = []
        for y in range(size):
            for x in range(size):
                dx, dy = (x - c) / radius, (y - c) / radius
                d = math.hypot(dx, dy)
                if d > 1.0:
                    pixels.append(pal(rim) if d <= 1.06 else clear)
                    continue
                s = math.sqrt(max(0.0, 1 - dy * dy))
                on = dx > k * s if phase < 0.5 else dx < -k * s
                pixels.append(pal(lit if on else dark))
        images.append(pixels)
    write_gif(path, size, size, pal.colours, images, delay=25, transparent=clear)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "splash")
    os.makedirs(out, exist_ok=True)
    background(os.path.join(out, "today_background.gif"))
    moon(os.path.join(out, "today_moon.gif"))


if __name__ == "__main__":
    main()
