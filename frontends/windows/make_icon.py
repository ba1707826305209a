#!/usr/bin/env python3
"""make_icon.py: draws yubisaki.ico, a key cap pressed by a fingertip under a title bar.

Run it again after changing the drawing: python3 make_icon.py yubisaki.ico
"""
import struct
import sys

SIZES = (16, 24, 32, 48, 64)
SUPERSAMPLE = 4


def rounded_box(x, y, left, top, right, bottom, radius):
    """True when (x, y) lies inside the rounded rectangle."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """The colour (r, g, b, a) of the point (x, y) of a unit square, or None."""
    # The fingertip: a pink disc with a paler nail, pressing from the upper right.
    if (x - 0.68) ** 2 + (y - 0.50) ** 2 <= 0.17 ** 2:
        if (x - 0.72) ** 2 + (y - 0.45) ** 2 <= 0.08 ** 2:
            return (250, 222, 222, 255)
        return (236, 150, 140, 255)
    # The title bar across the top, the system's whole display.
    if rounded_box(x, y, 0.04, 0.06, 0.96, 0.30, 0.06):
        if 0.80 <= x <= 0.90 and 0.13 <= y <= 0.23:  # its close box
            return (235, 235, 235, 255)
        return (40, 90, 170, 255)
    # The key cap: a dark rim, a light top with an X on it.
    if rounded_box(x, y, 0.10, 0.38, 0.90, 0.96, 0.10):
        if rounded_box(x, y, 0.16, 0.42, 0.84, 0.86, 0.07):
            u, v = (x - 0.30) / 0.26, (y - 0.50) / 0.28
            if 0 <= u <= 1 and 0 <= v <= 1 and (abs(u - v) < 0.16 or abs(u + v - 1) < 0.16):
                return (60, 60, 60, 255)
            return (245, 242, 232, 255)
        return (120, 116, 108, 255)
    return None


def render(size):
    """Rows of BGRA pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    c = colour_at((px + (sx + 0.5) / SUPERSAMPLE) / size, (py + (sy + 0.5) / SUPERSAMPLE) / size)
                    if c:
                        for i in range(3):
                            total[i] += c[i] * c[3]
                        total[3] += c[3]
            samples = SUPERSAMPLE * SUPERSAMPLE
            alpha = total[3] // samples
            if total[3]:
                r, g, b = (total[i] // total[3] for i in range(3))
            else:
                r = g = b = 0
            row.append(bytes((b, g, r, alpha)))
        rows.append(row)
    return rows


def dib(size):
    """One icon image: a BITMAPINFOHEADER, the colour rows bottom up, then the AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(b"".join(row) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main(path):
    images = [dib(size) for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        dimension = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "yubisaki.ico")
