#!/usr/bin/env python3
"""Draws the program's own button pictures and writes data/img/*.bmp.

Every picture is an SVG drawn here from simple shapes (no picture files from elsewhere) and
rendered by cw_svg_to_bmp (built from tools/svg_to_bmp.cpp; needs Qt's SVG image plugin,
Debian package libqt6svg6). Names follow the skin rule of the main window: the normal picture
"img<N>", its hover picture "img<N+1>" (lighter, on a pale face) and the two-cell "d" pictures
(enabled look, then the disabled look). The about window's logo and donation pictures go to
data/about/.

Usage: tools/gen_button_images.py [--tool build/tools/cw_svg_to_bmp] [--out data]
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

INK = "#2b3a55"  # outlines

# ---------------------------------------------------------------- shapes (16 x 16 units)


def gear():
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        r = 7 if i % 2 == 0 else 5.2
        pts.append("%.2f,%.2f" % (8 + r * math.cos(a), 8 + r * math.sin(a)))
    return ('<polygon points="%s" fill="#7d8da8" stroke="%s" stroke-width="0.8"/>'
            '<circle cx="8" cy="8" r="2.2" fill="#ffffff" stroke="%s" stroke-width="0.8"/>'
            % (" ".join(pts), INK, INK))


def star(cx=8, cy=8.5, r1=6.5, r2=2.8, color="#f0a020"):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        r = r1 if i % 2 == 0 else r2
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.7"/>' % (" ".join(pts), color, INK)


def person(x=0, color="#3c8dde", scale=1.0):
    return ('<g transform="translate(%s,0) scale(%s)">'
            '<circle cx="8" cy="5" r="2.8" fill="%s" stroke="%s" stroke-width="0.7"/>'
            '<path d="M3 14 C3 9.5 13 9.5 13 14 Z" fill="%s" stroke="%s" stroke-width="0.7"/></g>'
            % (x, scale, color, INK, color, INK))


def page(extra=""):
    return ('<path d="M3.5 1.5 H10 L13 4.5 V14.5 H3.5 Z" fill="#ffffff" stroke="%s" stroke-width="0.8"/>'
            '<path d="M10 1.5 V4.5 H13" fill="none" stroke="%s" stroke-width="0.8"/>%s' % (INK, INK, extra))


def lines(color="#5a6b8c", x1=5, x2=11, ys=(6.5, 8.5, 10.5, 12.5)):
    return "".join('<path d="M%s %s H%s" stroke="%s" stroke-width="1"/>' % (x1, y, x2, color) for y in ys)


def trash(color="#8a96aa"):
    return ('<path d="M4.5 5 H11.5 L10.8 14.5 H5.2 Z" fill="%s" stroke="%s" stroke-width="0.8"/>'
            '<path d="M3 4 H13" stroke="%s" stroke-width="1.4" stroke-linecap="round"/>'
            '<path d="M6.5 3.8 V2.5 H9.5 V3.8" fill="none" stroke="%s" stroke-width="0.9"/>'
            '<path d="M6.6 7 V12.5 M8 7 V12.5 M9.4 7 V12.5" stroke="#ffffff" stroke-width="0.7"/>'
            % (color, INK, INK, INK))


def envelope(color="#f4f1e6"):
    return ('<rect x="1.5" y="4" width="11" height="8" fill="%s" stroke="%s" stroke-width="0.8"/>'
            '<path d="M1.5 4 L7 8.5 L12.5 4" fill="none" stroke="%s" stroke-width="0.8"/>' % (color, INK, INK))


def clip(color):
    return ('<path d="M10.5 4.5 L5.6 9.4 A1.6 1.6 0 0 0 7.9 11.7 L12.6 7 A2.9 2.9 0 0 0 8.5 2.9 '
            'L3.6 7.8 A4.1 4.1 0 0 0 9.4 13.6 L13 10" fill="none" stroke="%s" stroke-width="1.5" '
            'stroke-linecap="round"/>' % color)


def pin(color):
    return ('<path d="M9.5 1.8 L14.2 6.5 L12.6 7.1 L9.8 9.9 L10.2 12.6 L8.8 14 L2 7.2 L3.4 5.8 L6.1 6.2 '
            'L8.9 3.4 Z" fill="%s" stroke="%s" stroke-width="0.8"/>'
            '<path d="M5.2 10.8 L1.8 14.2" stroke="%s" stroke-width="1.3" stroke-linecap="round"/>'
            % (color, INK, INK))


def arrow_path(d, color, width=1.8):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, color, width))


TRI_LEFT = '<polygon points="11.5,2.5 4,8 11.5,13.5" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>' % INK
TRI_RIGHT = '<polygon points="4.5,2.5 12,8 4.5,13.5" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>' % INK

SHAPES = {
    "add": arrow_path("M8 3 V13 M3 8 H13", "#2e9e4a", 3),
    "hello": ('<circle cx="8" cy="8" r="6.3" fill="#f5c518" stroke="%s" stroke-width="0.8"/>'
              '<circle cx="6" cy="6.5" r="0.9" fill="%s"/><circle cx="10" cy="6.5" r="0.9" fill="%s"/>'
              '<path d="M5 9.5 Q8 12.5 11 9.5" fill="none" stroke="%s" stroke-width="1"/>' % (INK, INK, INK, INK)),
    "thanks": '<path d="M8 14 L2.3 8.3 A3.1 3.1 0 0 1 8 4.2 A3.1 3.1 0 0 1 13.7 8.3 Z" fill="#e0455a" '
              'stroke="%s" stroke-width="0.8"/>' % INK,
    "yes": arrow_path("M3 8.5 L6.5 12 L13 4.5", "#2e9e4a", 2.6),
    "no": arrow_path("M4 4 L12 12 M12 4 L4 12", "#d33a3a", 2.6),
    "ok": ('<rect x="2" y="2" width="12" height="12" rx="3" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>'
           % INK) + arrow_path("M4.8 8.3 L7.2 10.7 L11.4 5.6", "#ffffff", 1.8),
    "wait": ('<polygon points="4,2 12,2 8,8 12,14 4,14 8,8" fill="#e8c872" stroke="%s" stroke-width="0.9"/>'
             '<path d="M3.5 2 H12.5 M3.5 14 H12.5" stroke="%s" stroke-width="1.3"/>' % (INK, INK)),
    "mymsg": page(lines()),
    "send": ('<polygon points="1.5,8 14.5,2 10.5,14 7.5,9.5" fill="#3c8dde" stroke="%s" stroke-width="0.8" '
             'stroke-linejoin="round"/><path d="M7.5 9.5 L14.5 2" stroke="%s" stroke-width="0.8"/>' % (INK, INK)),
    "new": page(arrow_path("M8.5 7 V13 M5.5 10 H11.5", "#2e9e4a", 1.8)),
    "prev": TRI_LEFT,
    "next": TRI_RIGHT,
    "delete": trash(),
    "delete_all": trash() + arrow_path("M9.5 9.5 L14 14 M14 9.5 L9.5 14", "#d33a3a", 1.8),
    "diary": ('<rect x="2" y="3" width="12" height="11" fill="#ffffff" stroke="%s" stroke-width="0.8"/>'
              '<rect x="2" y="3" width="12" height="3" fill="#d33a3a" stroke="%s" stroke-width="0.8"/>'
              '<path d="M5 1.8 V4.2 M11 1.8 V4.2" stroke="%s" stroke-width="1.2"/>' % (INK, INK, INK)
              + "".join('<rect x="%s" y="%s" width="1.6" height="1.6" fill="#5a6b8c"/>' % (x, y)
                        for x in (4, 7.2, 10.4) for y in (7.6, 10.6))),
    "alarm": ('<circle cx="8" cy="9" r="5.3" fill="#ffffff" stroke="%s" stroke-width="1"/>'
              '<path d="M2.2 4.2 A2.6 2.6 0 0 1 5.2 2.2 M13.8 4.2 A2.6 2.6 0 0 0 10.8 2.2" fill="none" '
              'stroke="#d33a3a" stroke-width="1.5"/>' % INK) + arrow_path("M8 6 V9 L10.2 10.5", INK, 1.2),
    "setup": gear(),
    "refresh": arrow_path("M13 8.5 A5 5 0 1 1 11 4.2", "#2e9e4a", 2)
    + '<polygon points="9.2,1.8 13.6,3.2 11.2,7" fill="#2e9e4a"/>',
    "about": ('<circle cx="8" cy="8" r="6.5" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>'
              '<circle cx="8" cy="4.8" r="1.1" fill="#ffffff"/><rect x="7" y="6.8" width="2" height="5.4" '
              'fill="#ffffff"/>' % INK),
    "reply": arrow_path("M6 4 L2.5 7.5 L6 11 M2.5 7.5 H9.5 A4 4 0 0 1 13.5 11.5 V13", "#3c8dde", 1.9),
    "forward": arrow_path("M10 4 L13.5 7.5 L10 11 M13.5 7.5 H6.5 A4 4 0 0 0 2.5 11.5 V13", "#3c8dde", 1.9),
    "attach_off": clip("#6d7a90"),
    "attach_on": clip("#d33a3a") + '<circle cx="12.5" cy="12.5" r="2.2" fill="#2e9e4a"/>',
    "add_selected": person(-2.5, scale=0.9) + arrow_path("M12.5 4 V12 M10 9.5 L12.5 12 L15 9.5", "#2e9e4a", 1.6),
    "find": ('<circle cx="6.5" cy="6.5" r="4.3" fill="#dff0ff" stroke="%s" stroke-width="1.5"/>' % INK)
    + arrow_path("M9.8 9.8 L14 14", INK, 2.4),
    "internet": ('<circle cx="8" cy="8" r="6.3" fill="#7cc3f0" stroke="%s" stroke-width="0.8"/>'
                 '<ellipse cx="8" cy="8" rx="2.8" ry="6.3" fill="none" stroke="%s" stroke-width="0.7"/>'
                 '<path d="M1.7 8 H14.3 M3 4.6 H13 M3 11.4 H13" stroke="%s" stroke-width="0.7"/>'
                 % (INK, INK, INK)),
    "remove": arrow_path("M3 8 H13", "#d33a3a", 3),
    "save_group": ('<rect x="2" y="2" width="12" height="12" rx="1" fill="#3c6fb0" stroke="%s" stroke-width="0.8"/>'
                   '<rect x="4.5" y="2" width="7" height="4.5" fill="#ffffff"/>'
                   '<rect x="4" y="9" width="8" height="5" fill="#dfe6ef"/>' % INK),
    "recall_group": ('<path d="M1.5 4 H6 L7.5 5.5 H13.5 V13.5 H1.5 Z" fill="#e8b84a" stroke="%s" stroke-width="0.8"/>'
                     '<path d="M1.5 13.5 L4 7.5 H15 L12.8 13.5 Z" fill="#f5d27a" stroke="%s" stroke-width="0.8"/>'
                     % (INK, INK)),
    "absent_off": person(color="#2e9e4a"),
    "absent_on": person(color="#9aa3b2") + '<path d="M13.8 1.6 A3 3 0 1 0 15 6.4 A2.4 2.4 0 1 1 13.8 1.6 Z" '
                                           'fill="#f0a020"/>',
    "forward_off": envelope(),
    "forward_on": envelope("#fff3c4") + arrow_path("M9 12.5 H14.5 M12.3 10.3 L14.5 12.5 L12.3 14.7", "#f07a20", 1.7),
    "pin_off": pin("#9aa3b2"),
    "pin_on": pin("#d33a3a"),
    "first": '<rect x="2.5" y="2.5" width="2" height="11" fill="#3c8dde" stroke="%s" stroke-width="0.6"/>' % INK
    + '<polygon points="13,2.5 5.5,8 13,13.5" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>' % INK,
    "last": '<rect x="11.5" y="2.5" width="2" height="11" fill="#3c8dde" stroke="%s" stroke-width="0.6"/>' % INK
    + '<polygon points="3,2.5 10.5,8 3,13.5" fill="#3c8dde" stroke="%s" stroke-width="0.8"/>' % INK,
    "noclear_off": page(lines(ys=(6.5, 9, 11.5))),
    "noclear_on": page(lines(ys=(6.5, 9, 11.5))) + pin("#2e9e4a").replace("<path", '<path transform="translate(5,5) scale(0.6)"'),
    "reply_all": arrow_path("M6 3.5 L2.5 7 L6 10.5 M2.5 7 H9.5 A4 4 0 0 1 13.5 11 V13", "#3c8dde", 1.7)
    + arrow_path("M9 3.5 L5.5 7", "#3c8dde", 1.7),
    "from_sent": page(lines(x1=5, x2=9)) + arrow_path("M15 11 H9.5 M11.7 8.8 L9.5 11 L11.7 13.2", "#2e9e4a", 1.5),
    "all_users": person(-3, "#3c8dde", 0.9) + person(4, "#2e9e4a", 0.9),
    "special": star(),
}

# Picture number -> (shape, size of one cell). Hover pictures are the next number.
PAIRS = {
    2: "add", 5: "hello", 7: "thanks", 9: "yes", 11: "no", 13: "ok", 15: "wait", 17: "mymsg", 19: "send",
    21: "new", 23: "prev", 25: "next", 27: "delete", 29: "delete_all", 31: "diary", 33: "alarm", 35: "setup",
    37: "refresh", 39: "about", 41: "reply", 43: "forward", 47: "add_selected", 49: "find", 51: "internet",
    54: "remove", 56: "save_group", 58: "recall_group", 84: "first", 86: "last", 92: "reply_all",
    94: "from_sent", 96: "all_users", 98: "special",
}
# Toggle buttons: normal and hover for each state.
TOGGLES = {
    45: "attach_off", 46: "attach_off", 63: "attach_on", 64: "attach_on",
    67: "absent_off", 69: "absent_off", 68: "absent_on", 70: "absent_on",
    71: "forward_off", 72: "forward_off", 73: "forward_on", 74: "forward_on",
    75: "pin_off", 77: "pin_off", 76: "pin_on", 78: "pin_on",
    88: "noclear_off", 90: "noclear_off", 89: "noclear_on", 91: "noclear_on",
}
HOVER_TOGGLES = {46, 64, 69, 70, 72, 74, 77, 78, 90, 91}
BIG = {19, 20, 21, 22}          # the send and new-message buttons are larger
TWO_CELL = {19, 20, 37, 38}     # buttons that draw two cells from the start
DISABLED = {23: "prev", 25: "next", 27: "delete", 29: "delete_all", 37: "refresh", 84: "first", 86: "last"}

HEX = re.compile(r"#([0-9a-fA-F]{6})")


def recolour(svg, fn):
    def sub(m):
        v = m.group(1)
        r, g, b = int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16)
        return "#%02x%02x%02x" % fn(r, g, b)
    return HEX.sub(sub, svg)


def lighter(r, g, b):
    return tuple(int(c + (255 - c) * 0.45) for c in (r, g, b))


def greyed(r, g, b):
    y = int(0.3 * r + 0.59 * g + 0.11 * b)
    y = int(y + (255 - y) * 0.5)
    return (y, y, y)


def cell(shape, look):
    body = SHAPES[shape]
    if look == "hover":
        # A pale face behind a lighter drawing; the rounded corner keeps the lower-left pixel free.
        return ('<rect x="0.5" y="0.5" width="15" height="15" rx="3.5" fill="#fff6cf" stroke="#f0c850" '
                'stroke-width="0.6"/>' + recolour(body, lighter))
    if look == "disabled":
        return recolour(body, greyed)
    return body


def svg(cells):
    width = 16 * len(cells)
    parts = "".join('<g transform="translate(%d,0)">%s</g>' % (16 * i, c) for i, c in enumerate(cells))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="16" viewBox="0 0 %d 16">%s</svg>'
            % (width, width, parts))


def pictures():
    """(file name, svg text, width, height) of every picture."""
    out = []

    def add(name, number, shape, look, two):
        unit = 24 if number in BIG else 16
        cells = [cell(shape, look), cell(shape, "disabled")] if two else [cell(shape, look)]
        out.append((name + ".bmp", svg(cells), unit * len(cells), unit))

    for n, shape in PAIRS.items():
        add("img%d" % n, n, shape, "normal", n in TWO_CELL)
        add("img%d" % (n + 1), n + 1, shape, "hover", n + 1 in TWO_CELL)
    for n, shape in TOGGLES.items():
        add("img%d" % n, n, shape, "hover" if n in HOVER_TOGGLES else "normal", False)
    for n, shape in DISABLED.items():
        add("img%dd" % n, n, shape, "normal", True)
    return out


LOGO = ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
        '<path d="M6 10 H42 A4 4 0 0 1 46 14 V32 A4 4 0 0 1 42 36 H20 L10 44 V36 H6 A4 4 0 0 1 2 32 V14 '
        'A4 4 0 0 1 6 10 Z" fill="#3c8dde" stroke="#2b3a55" stroke-width="1.5"/>'
        '<path d="M24 14 C18 14 17 19 17 23 V27 L14.5 30 H33.5 L31 27 V23 C31 19 30 14 24 14 Z" '
        'fill="#f5c518" stroke="#2b3a55" stroke-width="1.2"/>'
        '<circle cx="24" cy="32" r="2.2" fill="#f5c518" stroke="#2b3a55" stroke-width="1"/></svg>')
DONATE = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 16 16">'
          + SHAPES["thanks"] + "</svg>")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", default=os.path.join(root, "build", "tools", "cw_svg_to_bmp"))
    ap.add_argument("--out", default=os.path.join(root, "data"))
    args = ap.parse_args()
    img = os.path.join(args.out, "img")
    about = os.path.join(args.out, "about")
    os.makedirs(img, exist_ok=True)
    os.makedirs(about, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    jobs = [(os.path.join(img, n), s, w, h) for n, s, w, h in pictures()]
    jobs += [(os.path.join(about, "logo.png"), LOGO, 48, 48), (os.path.join(about, "donate.png"), DONATE, 24, 24)]
    with tempfile.TemporaryDirectory() as tmp:
        for path, text, w, h in jobs:
            src = os.path.join(tmp, os.path.basename(path) + ".svg")
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            subprocess.run([args.tool, src, path, str(w), str(h)], check=True, env=env)
    print("wrote %d pictures to %s" % (len(jobs), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
