#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the page editor's tool-bar glyphs, play and stop, and the video placeholder as PNGs with
# transparency. Run it in this folder; the PNGs are kept in the tree, so the build needs no Python.
import math, struct, zlib

SS = 4  # supersampling for smooth edges


def png(path, w, h, pixels):
    raw = b''.join(b'\0' + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside_poly(px, py, pts):
    c = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
            c = not c
    return c


def render(w, h, shapes, colour, background=None):
    out = []
    for y in range(h):
        for x in range(w):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    px, py = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                    if any(s(px, py) for s in shapes):
                        hits += 1
            a = hits / (SS * SS)
            if background:
                br, bg, bb = background
                r, g, b = colour
                out.append((round(br + (r - br) * a), round(bg + (g - bg) * a), round(bb + (b - bb) * a), 255))
            else:
                out.append(colour + (round(255 * a),))
    return out


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1

def frame(x0, y0, x1, y1, t):
    return lambda x, y: rect(x0, y0, x1, y1)(x, y) and not rect(x0 + t, y0 + t, x1 - t, y1 - t)(x, y)

def line(ax, ay, bx, by, t):
    return lambda x, y: seg_dist(x, y, ax, ay, bx, by) <= t / 2

def poly(*pts):
    return lambda x, y: inside_poly(x, y, pts)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r

def arc(cx, cy, r, t, a0, a1):
    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx))
        return abs(d - r) <= t / 2 and a0 <= a <= a1
    return f


GLYPHS = {
    'text': [rect(7, 6, 21, 9), rect(12.5, 6, 15.5, 22), rect(10, 20, 18, 22)],
    'sound': [rect(5, 11, 9, 17), poly((9, 11), (15, 6), (15, 22), (9, 17)),
              arc(15, 14, 5, 2, -50, 50), arc(15, 14, 9, 2, -50, 50)],
    'picture': [frame(4, 6, 24, 22, 2), poly((7, 20), (13, 12), (18, 20)), poly((14, 20), (18, 15), (22, 20)),
                circle(19, 10.5, 2)],
    'video': [rect(4, 9, 18, 20), poly((18, 13), (24, 9), (24, 20), (18, 16)), circle(8, 6.5, 2.5), circle(14, 6.5, 2.5)],
    'remove': [line(8, 8, 20, 20, 3), line(20, 8, 8, 20, 3)],
}
# normal, pressed, hover, disabled; in that order the tool bar loads each button's ids
BUTTONS = {'text': (263, 265, 264, 251), 'sound': (266, 253, 252, 254), 'picture': (259, 261, 260, 262),
           'video': (255, 257, 256, 258), 'remove': (204, 206, 205, 200)}
INK, GREY = (0x1f, 0x2a, 0x44), (0xa3, 0xac, 0xbb)
PRESSED_BG, HOVER_BG = (0xb9, 0xc4, 0xda), (0xe2, 0xec, 0xfb)

for name, ids in BUTTONS.items():
    shapes = GLYPHS[name]
    png(f'{name}-normal.png', 28, 28, render(28, 28, shapes, INK))
    png(f'{name}-pressed.png', 28, 28, render(28, 28, shapes, INK, PRESSED_BG))
    png(f'{name}-hover.png', 28, 28, render(28, 28, shapes, INK, HOVER_BG))
    png(f'{name}-disabled.png', 28, 28, render(28, 28, shapes, GREY))

png('play.png', 20, 20, render(20, 20, [poly((6, 4), (16, 10), (6, 16))], INK))
png('stop.png', 20, 20, render(20, 20, [rect(5, 5, 15, 15)], INK))
holes = [rect(x, y, x + 3, y + 3) for x in range(3, 62, 7) for y in (3, 42)]
png('video-placeholder.png', 64, 48,
    render(64, 48, [lambda x, y: rect(0, 0, 64, 48)(x, y) and not any(h(x, y) for h in holes)
                    and not (rect(0, 9, 64, 39)(x, y) and not poly((26, 15), (42, 24), (26, 33))(x, y))],
           (0x1f, 0x2a, 0x44)))
