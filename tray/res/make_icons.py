#!/usr/bin/env python3
"""Draws Tarnwell's icon (tray and form): a clipboard whose text flows into a
small handheld, 32x32 PNG.

Run by hand after changing the picture (python3 make_icons.py in this
folder); the PNG it writes is kept beside it and built into the program.
The drawing helpers are the editor's (editor/res/make_icons.py).
"""
import importlib.util
from pathlib import Path

HERE = Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location(
    'editor_icons', HERE.parent.parent / 'editor' / 'res' / 'make_icons.py')
icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(icons)

BOARD = (150, 100, 56)
BOARD_EDGE = (104, 66, 34)
PAPER = (252, 252, 248)
LINE = (120, 128, 140)
CLIP = (170, 176, 186)
CLIP_EDGE = (80, 84, 92)
BODY = (40, 100, 200)
BODY_EDGE = (24, 60, 140)
SCREEN = (196, 226, 188)


def rect(x1, y1, x2, y2):
    return icons.polygon([(x1, y1), (x2, y1), (x2, y2), (x1, y2)])


def tarnwell_icon():
    c = icons.Canvas(32)
    # The board, its paper and the lines of text on it.
    c.paint(rect(3, 4, 23, 30), BOARD_EDGE)
    c.paint(rect(4, 5, 22, 29), BOARD)
    c.paint(rect(6, 8, 20, 27), PAPER)
    for y in (12, 15, 18, 21):
        c.paint(icons.segment(8, y, 18, y, 1.2), LINE)
    # The clip at the top.
    c.paint(rect(9, 2, 17, 8), CLIP_EDGE)
    c.paint(rect(10, 3, 16, 7), CLIP)
    # The handheld the text goes to, over the board's corner.
    c.paint(rect(18, 13, 30, 31), BODY_EDGE)
    c.paint(rect(19, 14, 29, 30), BODY)
    c.paint(rect(20.5, 15.5, 27.5, 24), SCREEN)
    for y in (18, 21):
        c.paint(icons.segment(21.5, y, 26.5, y, 1.0), LINE)
    c.paint(icons.disk(24, 27.3, 1.4), SCREEN)
    return c.pixels()


if __name__ == '__main__':
    icons.write_png(HERE / 'Tarnwell.png', tarnwell_icon(), 32)
