#!/usr/bin/env python3
"""Draws the monitor's pictures (icons, tool-bar strip, connection bitmap) and writes them as .ico and .bmp files.

Run it from this folder after changing a picture; the files it writes are kept in the repository.
"""
import math
import struct

T = None  # transparent


class Canvas:
    def __init__(self, w, h, fill=T):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not T:
                    self.put(ox + x, oy + y, other.px[y][x])


def dib32(c):
    """BITMAPINFOHEADER + 32-bit bottom-up pixels + AND mask, as an icon image."""
    w, h = c.w, c.h
    head = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pix = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            p = c.px[y][x]
            pix += bytes((0, 0, 0, 0)) if p is T else bytes((p[2], p[1], p[0], 255))
    stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if c.px[y][x] is T:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return head + pix + mask


def write_ico(path, canvases):
    images = [dib32(c) for c in canvases]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack('<BBBBHHII', c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    open(path, 'wb').write(out)


def write_dib(path, c, background):
    """A packed 24-bit DIB (the form bitmap resources take); transparent pixels get the background."""
    w, h = c.w, c.h
    stride = (w * 3 + 3) & ~3
    out = bytearray(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, stride * h, 0, 0, 0, 0))
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            p = c.px[y][x] or background
            row += bytes((p[2], p[1], p[0]))
        out += row + bytes(stride - len(row))
    open(path, 'wb').write(out)


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (200, 200, 200)
DARK = (64, 64, 64)
BLUE = (30, 90, 180)
LBLUE = (110, 160, 230)
GREEN = (20, 150, 60)
LGREEN = (120, 210, 120)
RED = (200, 30, 30)
YELLOW = (250, 210, 40)
ORANGE = (235, 130, 20)
SKIN = (240, 190, 150)
FACE = (192, 192, 192)


def server(light, selected=False):
    c = Canvas(16, 16)
    if selected:
        c.rect(0, 0, 15, 15, YELLOW)
    c.rect(4, 1, 11, 14, LIGHT)
    c.frame(4, 1, 11, 14, DARK)
    for y in (4, 7, 10):
        c.line(6, y, 9, y, GREY)
    c.rect(9, 12, 10, 12, light)
    return c


def person(body, x=0, y=0, c=None):
    c = c or Canvas(16, 16)
    c.disc(8 + x, 4.5 + y, 3, SKIN)
    c.ring(8 + x, 4.5 + y, 3.2, DARK, 0.8)
    c.disc(8 + x, 15 + y, 6, body)
    return c


def agent(selected=False):
    c = Canvas(16, 16)
    if selected:
        c.rect(0, 0, 15, 15, YELLOW)
    person(BLUE, c=c)
    return c


def group(selected=False):
    c = Canvas(16, 16)
    if selected:
        c.rect(0, 0, 15, 15, YELLOW)
    small = Canvas(16, 16)
    person(GREEN, c=small)
    c.paste(shrink(small), 0, 3)
    c.paste(shrink(small), 6, 1)
    return c


def shrink(c):
    """Three quarters of the size, nearest pixel."""
    s = Canvas(12, 12)
    for y in range(12):
        for x in range(12):
            s.px[y][x] = c.px[y * 16 // 12][x * 16 // 12]
    return s


def folder(inner):
    c = Canvas(16, 16)
    c.rect(1, 3, 6, 4, ORANGE)
    c.rect(1, 5, 14, 13, YELLOW)
    c.frame(1, 5, 14, 13, ORANGE)
    c.paste(shrink(inner), 3, 4)
    return c


def bars():
    c = Canvas(16, 16)
    c.rect(1, 1, 14, 14, WHITE)
    c.frame(1, 1, 14, 14, DARK)
    c.rect(3, 9, 4, 12, BLUE)
    c.rect(6, 5, 7, 12, GREEN)
    c.rect(9, 7, 10, 12, ORANGE)
    c.rect(12, 3, 12, 12, RED)
    return c


def handset(color=DARK):
    c = Canvas(16, 16)
    for i in range(3, 13):
        c.rect(i - 1, 15 - i - 1, i, 15 - i, color)
    c.rect(1, 10, 5, 14, color)
    c.rect(10, 1, 14, 5, color)
    return c


def status_light():
    c = Canvas(16, 16)
    c.rect(4, 0, 11, 15, DARK)
    c.disc(8, 3, 2, RED)
    c.disc(8, 8, 2, YELLOW)
    c.disc(8, 13, 2, LGREEN)
    return c


def plug(color, broken=False):
    c = Canvas(16, 16)
    c.rect(2, 6, 6, 10, color)
    c.rect(0, 7, 1, 9, color)
    c.line(7, 7, 8, 7, DARK)
    c.line(7, 9, 8, 9, DARK)
    gap = 3 if broken else 0
    c.rect(9 + gap, 5, 13, 11, color)
    c.rect(14, 7, 15, 9, color)
    if broken:
        c.line(9, 3, 11, 5, RED)
        c.line(9, 13, 11, 11, RED)
    return c


def change_server():
    c = server(LGREEN)
    c.line(0, 3, 3, 3, BLUE)
    c.line(1, 2, 1, 4, BLUE)
    c.line(12, 12, 15, 12, BLUE)
    c.line(14, 11, 14, 13, BLUE)
    return c


def clock():
    c = Canvas(16, 16)
    c.disc(8, 8, 7.5, WHITE)
    c.ring(8, 8, 7.5, DARK, 1.2)
    c.line(8, 8, 8, 3, BLACK)
    c.line(8, 8, 11, 10, RED)
    return c


def app_icon(size):
    c = Canvas(size, size)
    k = size / 32
    c.rect(round(1 * k), round(1 * k), round(30 * k), round(30 * k), BLUE)
    c.frame(round(1 * k), round(1 * k), round(30 * k), round(30 * k), DARK)
    for i, (h, col) in enumerate(((10, LGREEN), (18, YELLOW), (14, WHITE), (22, LBLUE))):
        x0 = round((5 + i * 6) * k)
        c.rect(x0, round((27 - h) * k), x0 + max(1, round(4 * k)) - 1, round(27 * k), col)
    return c


def connection_bitmap(k=1):
    """The connection dialog's picture; k times its size for larger screens, every length k times as long."""
    w, h = 120 * k, 172 * k
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        col = (int(30 + 60 * t), int(70 + 90 * t), int(150 + 80 * t))
        for x in range(w):
            c.px[y][x] = col
    # A database drum: its side, the rims of its three bands and its top.
    c.rect(30 * k, 40 * k, 90 * k - 1, 100 * k - 1, LIGHT)
    cx, rx, ry = 60 * k, 30 * k, 8 * k
    for cy, top in ((40, True), (60, False), (80, False), (100, False)):
        cy *= k
        for x in range(30 * k, 90 * k):
            dy = ry * math.sqrt(max(0.0, 1 - ((x + 0.5 - cx) / rx) ** 2))
            if top:
                for y in range(round(cy - dy), round(cy + dy)):
                    c.put(x, y, WHITE)
                c.rect(x, round(cy - dy), x, round(cy - dy) + k - 1, DARK)
            c.rect(x, round(cy + dy), x, round(cy + dy) + k - 1, DARK)
    c.rect(30 * k, 40 * k, 31 * k - 1, 101 * k - 1, DARK)
    c.rect(89 * k, 40 * k, 90 * k - 1, 101 * k - 1, DARK)
    # A cable down to a plug.
    c.rect(59 * k, 109 * k, 61 * k - 1, 136 * k - 1, DARK)
    c.rect(52 * k, 135 * k, 68 * k - 1, 151 * k - 1, LGREEN)
    for i in range(k):
        c.frame(52 * k + i, 135 * k + i, 68 * k - 1 - i, 151 * k - 1 - i, DARK)
    c.rect(55 * k, 151 * k, 57 * k - 1, 159 * k - 1, DARK)
    c.rect(63 * k, 151 * k, 65 * k - 1, 159 * k - 1, DARK)
    return c


def main():
    # The sizes of the program's icon: the classic 32 and 16, and those of larger screens and the desktop's menus.
    write_ico('vxa.ico', [app_icon(n) for n in (32, 16, 24, 48, 64, 96, 128)])
    icons = {
        143: server(LGREEN), 144: server(RED), 145: server(LGREEN, True),
        146: folder(group()), 147: folder(agent()), 148: agent(True), 149: group(True),
        150: agent(), 151: group(),
        164: bars(), 165: handset(), 166: status_light(),
    }
    for number, canvas in icons.items():
        write_ico(f'icon_{number}.ico', [canvas])
    strip = Canvas(64, 16)
    for i, image in enumerate((plug(GREEN), plug(GREY, True), change_server(), clock())):
        strip.paste(image, 16 * i, 0)
    write_dib('toolbar.bmp', strip, FACE)
    write_dib('connection.bmp', connection_bitmap(), FACE)
    write_dib('connection_2x.bmp', connection_bitmap(2), FACE)


if __name__ == '__main__':
    main()
