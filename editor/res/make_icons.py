#!/usr/bin/env python3
"""Draws Quillet's window icon and its eight 16x16 tool-bar pictures as PNG.

Run by hand after changing a picture (python3 make_icons.py in this folder);
the PNG files it writes are kept beside it and built into the program.
Pictures are either pixel maps (one character a pixel) or shapes painted in
layers with 4x4 supersampling, so edges come out smooth but not blurred.
Only the standard library is used.
"""
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

PALETTE = {
    '.': None,
    'k': (40, 40, 48), 'G': (96, 96, 104), 'g': (150, 150, 160), 's': (205, 208, 214),
    'w': (255, 255, 255), 'y': (250, 210, 80), 'Y': (214, 160, 40),
    'b': (40, 100, 200), 'B': (24, 60, 140), 'l': (150, 190, 240),
    'r': (208, 52, 52), 'n': (176, 120, 64),
}


def write_png(path, pixels, size):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b''.join(b'\x00' + b''.join(struct.pack('BBBB', *p) for p in row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    path.write_bytes(png)


def from_map(rows):
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), rows
    out = []
    for r in rows:
        out.append([(0, 0, 0, 0) if PALETTE[c] is None else PALETTE[c] + (255,) for c in r])
    return out


class Canvas:
    """Layers of shapes, each a predicate over continuous coordinates."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]

    def paint(self, inside, colour):
        n = 4
        for y in range(self.size):
            for x in range(self.size):
                hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
                if not hits:
                    continue
                a = hits / (n * n)
                r0, g0, b0, a0 = self.px[y][x]
                ao = a + a0 * (1 - a)
                mix = [(c * a + c0 * a0 * (1 - a)) / ao for c, c0 in zip(colour, (r0, g0, b0))]
                self.px[y][x] = (mix[0], mix[1], mix[2], ao)

    def pixels(self):
        return [[(round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row] for row in self.px]


def disk(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(x1, y1, x2, y2, w):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= w / 2
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                c = not c
        return c
    return inside


def inset(points, d):
    """A convex polygon (clockwise on screen) moved inwards by d."""
    n = len(points)
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
        ex, ey = x2 - x1, y2 - y1
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln, ex / ln  # inward normal for clockwise order (y down)
        lines.append(((x1 + nx * d, y1 + ny * d), (ex, ey)))
    out = []
    for i in range(n):
        (p, e), (q, f) = lines[i - 1], lines[i]
        den = e[0] * f[1] - e[1] * f[0]
        t = ((q[0] - p[0]) * f[1] - (q[1] - p[1]) * f[0]) / den
        out.append((p[0] + t * e[0], p[1] + t * e[1]))
    return out


def both(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


K, W = PALETTE['k'], PALETTE['w']

OPEN_FOLDER = [
    "................",
    "................",
    "..kkkk..........",
    ".kYYYYk.........",
    ".kYYYYYkkkkkk...",
    ".kYYYYYYYYYYYk..",
    ".kYYYkkkkkkkkkkk",
    ".kYYkwyyyyyyyyyk",
    ".kYkwyyyyyyyyyk.",
    ".kYkyyyyyyyyyyk.",
    ".kkyyyyyyyyyyk..",
    ".kkyyyyyyyyyyk..",
    ".kyyyyyyyyyyk...",
    ".kkkkkkkkkkkk...",
    "................",
    "................",
]

FLOPPY = [
    ".kkkkkkkkkkkkk..",
    ".kbbsssssssbbbk.",
    ".kbbsBBssssbbbbk",
    ".kbbsBBssssbbbbk",
    ".kbbsBBssssbbbbk",
    ".kbbsssssssbbbbk",
    ".kbbbbbbbbbbbbbk",
    ".kbbbbbbbbbbbbbk",
    ".kbwwwwwwwwwwwbk",
    ".kbwgggggggggwbk",
    ".kbwwwwwwwwwwwbk",
    ".kbwgggggggggwbk",
    ".kbwwwwwwwwwwwbk",
    ".kbwwwwwwwwwwwbk",
    ".kkkkkkkkkkkkkkk",
    "................",
]

TWO_PAGES = [
    "kkkkkkk.........",
    "kwwwwwkk........",
    "kwgggwwkk.......",
    "kwwwwwwwk.......",
    "kwggggkkkkkkk...",
    "kwwwwwkwwwwwkk..",
    "kwggggkwgggwwkk.",
    "kwwwwwkwwwwwwwk.",
    "kwggggkwgggggwk.",
    "kwwwwwkwwwwwwwk.",
    "kkkkkkkwgggggwk.",
    "......kwwwwwwwk.",
    "......kwgggggwk.",
    "......kwwwwwwwk.",
    "......kkkkkkkkk.",
    "................",
]

CLIPBOARD = [
    ".....kkkkk......",
    ".kkkkGsssGkkkk..",
    ".knnkkkkkkknnk..",
    ".knnnnnnnnnnnk..",
    ".knnnnnkkkkkkkkk",
    ".knnnnnkwwwwwwwk",
    ".knnnnnkwgggggwk",
    ".knnnnnkwwwwwwwk",
    ".knnnnnkwgggggwk",
    ".knnnnnkwwwwwwwk",
    ".knnnnnkwgggggwk",
    ".knnnnnkwwwwwwwk",
    ".kkkkkkkwggggwwk",
    ".......kwwwwwwwk",
    ".......kkkkkkkkk",
    "................",
]


UNDO_ARROW = [
    "................",
    "................",
    "....B...........",
    "...BB...........",
    "..BbBBBBBBB.....",
    ".BbbbbbbbbbBB...",
    "BbblbbbbbbbbbB..",
    ".BbbbBBBBBBbbbB.",
    "..BbB......BbbB.",
    "...BB.......BbbB",
    "....B.......BbbB",
    "............BbbB",
    "...........BbbB.",
    ".......BBBBbbbB.",
    ".......BbbbbbB..",
    ".......BBBBBB...",
]


def undo_arrow():
    return from_map(UNDO_ARROW)


def scissors():
    c = Canvas(16)
    steel, dark, red = PALETTE['s'], PALETTE['G'], PALETTE['r']
    for (x1, y1, x2, y2) in ((3.0, 0.5, 10.0, 10.0), (13.0, 0.5, 6.0, 10.0)):
        c.paint(segment(x1, y1, x2, y2, 2.6), dark)
        c.paint(segment(x1, y1, x2, y2, 1.2), steel)
    c.paint(disk(8.0, 7.3, 1.0), K)
    for cx in (4.3, 11.7):
        c.paint(both(disk(cx, 12.3, 3.3), disk(cx, 12.3, 1.6)), red)
    return c.pixels()


def slanted_tag():
    c = Canvas(16)
    tag = [(1.0, 6.0), (6.0, 1.0), (15.0, 10.0), (10.0, 15.0)]  # clockwise on screen
    tip = [(1.0, 6.0), (1.0, 1.0), (6.0, 1.0)]
    shape = lambda x, y: polygon(tag)(x, y) or (polygon(tip)(x, y) and x + y >= 5.0)
    body = [(1.0, 6.0), (6.0, 1.0), (15.0, 10.0), (10.0, 15.0)]
    inner = inset(body, 1.0)
    tip_in = lambda x, y: polygon([(2.0, 6.0), (2.0, 2.0), (6.0, 2.0)])(x, y) and x + y >= 6.4
    c.paint(shape, PALETTE['Y'])
    c.paint(lambda x, y: polygon(inner)(x, y) or tip_in(x, y), PALETTE['y'])
    c.paint(both(disk(4.6, 4.6, 1.7), disk(4.6, 4.6, 0.9)), K)
    c.paint(segment(7.5, 8.0, 11.0, 11.5, 1.0), PALETTE['Y'])
    return c.pixels()


def clock_face():
    c = Canvas(16)
    c.paint(disk(8.0, 8.0, 7.6), PALETTE['B'])
    c.paint(disk(8.0, 8.0, 6.4), W)
    for a in range(12):
        ang = a * math.pi / 6
        r1 = 4.9 if a % 3 else 4.4
        c.paint(segment(8 + r1 * math.sin(ang), 8 - r1 * math.cos(ang),
                        8 + 5.7 * math.sin(ang), 8 - 5.7 * math.cos(ang), 0.9 if a % 3 else 1.3), PALETTE['G'])
    c.paint(segment(8.0, 8.0, 8.0, 3.6, 1.5), K)    # minute hand at 12
    c.paint(segment(8.0, 8.0, 11.2, 9.6, 1.5), K)   # hour hand towards 4
    c.paint(disk(8.0, 8.0, 1.1), PALETTE['r'])
    return c.pixels()


def window_icon():
    """A page with lines of text and a quill across it."""
    s = 32
    c = Canvas(s)
    page = [(4.0, 3.0), (22.0, 3.0), (28.0, 9.0), (28.0, 30.0), (4.0, 30.0)]
    c.paint(polygon(page), K)
    c.paint(polygon(inset(page, 1.2)), W)
    c.paint(polygon([(21.5, 3.5), (27.5, 9.5), (21.5, 9.5)]), PALETTE['s'])
    for y in (13.0, 17.0, 21.0, 25.0):
        c.paint(segment(8.0, y, 20.0 if y > 20 else 24.0, y, 1.4), PALETTE['g'])
    # The quill: a feather vane from the upper right down to a nib.
    vane = [(31.0, 0.5), (27.0, 1.5), (20.0, 8.0), (13.5, 17.5), (12.0, 21.5), (15.5, 19.5), (23.0, 12.5), (29.5, 4.5)]
    c.paint(polygon(vane), PALETTE['B'])
    c.paint(polygon([(30.0, 1.5), (27.2, 2.6), (20.8, 8.6), (14.6, 17.6), (15.0, 18.6), (22.4, 11.8), (28.8, 4.6)]),
            PALETTE['l'])
    c.paint(segment(30.5, 1.0, 12.5, 21.5, 0.9), PALETTE['B'])
    c.paint(segment(12.8, 21.0, 9.5, 26.0, 1.6), K)
    c.paint(segment(5.0, 28.2, 10.5, 28.2, 1.2), PALETTE['b'])
    return c.pixels(), s


PICTURES = [
    ('ToolOpen.png', lambda: from_map(OPEN_FOLDER)),
    ('ToolSave.png', lambda: from_map(FLOPPY)),
    ('ToolUndo.png', undo_arrow),
    ('ToolCut.png', scissors),
    ('ToolCopy.png', lambda: from_map(TWO_PAGES)),
    ('ToolPaste.png', lambda: from_map(CLIPBOARD)),
    ('ToolBookmark.png', slanted_tag),
    ('ToolTime.png', clock_face),
]

if __name__ == '__main__':
    for name, draw in PICTURES:
        write_png(HERE / name, draw(), 16)
    pixels, size = window_icon()
    write_png(HERE / 'Quillet.png', pixels, size)
