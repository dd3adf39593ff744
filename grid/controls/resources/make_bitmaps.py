#!/usr/bin/env python3
"""Writes the grid library's own button pictures as 8-bit bitmap files beside this script.

Colours follow the conventions of their readers: the combo arrows and radio buttons use the classic greys that the
system-colour loading maps to button colours; the check-box strips use black (mark), red (box face), green (frame),
light grey (pressed face) and dark grey, which the check box maps to window colours.
"""
import os
import struct

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
LIGHT, DARK = (192, 192, 192), (128, 128, 128)
RED, GREEN = (255, 0, 0), (0, 255, 0)
PALETTE = [BLACK, WHITE, LIGHT, DARK, RED, GREEN]


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w + 3) & ~3
    bits = b"".join(bytes(PALETTE.index(c) for c in row) + b"\0" * (stride - w) for row in reversed(pixels))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(bits), 2835, 2835, len(PALETTE), 0)
    off = 14 + len(header) + len(table)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", off + len(bits), 0, 0, off) + header + table + bits)


def canvas(w, h, c):
    return [[c] * w for _ in range(h)]


def combo_arrows():
    normal = canvas(7, 4, LIGHT)
    for y in range(4):
        for x in range(y, 7 - y):
            normal[y][x] = BLACK
    grey = canvas(8, 5, LIGHT)
    for y in range(4):
        for x in range(y, 7 - y):
            grey[y + 1][x + 1] = WHITE
    for y in range(4):
        for x in range(y, 7 - y):
            grey[y][x] = DARK
    return normal, grey


CHECK = ["......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."]


def check_strip(style):
    strip = canvas(65, 13, LIGHT)
    for i in range(5):
        pressed, checked, mixed = i in (2, 3), i in (1, 3), i == 4
        face = LIGHT if pressed or mixed else RED
        img = canvas(13, 13, face)
        for y in range(13):
            for x in range(13):
                outer = x == 0 or y == 0 or x == 12 or y == 12
                inner = x == 1 or y == 1 or x == 11 or y == 11
                if style == "3d":
                    if outer:
                        img[y][x] = DARK if (x == 0 or y == 0) and x < 12 and y < 12 else WHITE
                    elif inner:
                        img[y][x] = BLACK if (x == 1 or y == 1) and x < 11 and y < 11 else LIGHT
                elif style == "flat" and outer:
                    img[y][x] = GREEN
                elif style == "new" and outer:
                    img[y][x] = DARK
        if checked or mixed:
            for y, row in enumerate(CHECK):
                for x, ch in enumerate(row):
                    if ch == "#":
                        img[y + 3][x + 3] = DARK if mixed else BLACK
        for y in range(13):
            strip[y][i * 13:(i + 1) * 13] = img[y]
    return strip


def radio_strip():
    strip = canvas(52, 13, WHITE)
    for i in range(4):
        selected, raised = i % 2 == 1, i >= 2
        for y in range(13):
            for x in range(13):
                dx, dy = x - 6, y - 6
                r2 = dx * dx + dy * dy
                upper = dx + dy < 0
                if r2 <= 4:
                    c = BLACK if selected else WHITE
                elif r2 <= 20:
                    c = WHITE
                elif r2 <= 30:
                    c = (BLACK if upper else LIGHT) if raised else WHITE
                elif r2 <= 42:
                    c = (DARK if upper else WHITE) if raised else BLACK
                else:
                    c = WHITE
                strip[y][i * 13 + x] = c
    return strip


def currency_buttons():
    """The currency edit's drop button (a small calculator) and the calculator's equals key (a return arrow)."""
    drop = canvas(9, 11, LIGHT)
    for y in range(11):
        for x in range(9):
            if x in (0, 8) or y in (0, 10):
                drop[y][x] = BLACK
    for x in range(2, 7):
        drop[2][x] = drop[3][x] = DARK
    for y in (5, 7, 9):
        for x in (2, 4, 6):
            if y < 10:
                drop[y][x] = BLACK
    equals = canvas(9, 7, LIGHT)
    for y in range(0, 4):
        equals[y][7] = BLACK
    for x in range(1, 8):
        equals[3][x] = BLACK
    for d in (1, 2):
        for y in range(3 - d, 4 + d):
            equals[y][1 + d] = BLACK
    return drop, equals


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    normal, grey = combo_arrows()
    write_bmp(os.path.join(here, "combo_arrow.bmp"), normal)
    write_bmp(os.path.join(here, "combo_arrow_disabled.bmp"), grey)
    for name, style in (("check_boxes_new_look.bmp", "new"), ("check_boxes_3d.bmp", "3d"),
                        ("check_boxes_flat.bmp", "flat")):
        write_bmp(os.path.join(here, name), check_strip(style))
    write_bmp(os.path.join(here, "radio_buttons.bmp"), radio_strip())
    drop, equals = currency_buttons()
    write_bmp(os.path.join(here, "currency_drop_button.bmp"), drop)
    write_bmp(os.path.join(here, "calculator_equals.bmp"), equals)
