#!/usr/bin/env python3
"""The page's icons, drawn at build time: the figure in its bubble against the sky.

    icons.py OUT_DIR SIZE...   writes OUT_DIR/icon-SIZE.png for each size

The picture fills the square (a phone may cut it to a circle: everything that matters sits
inside the middle 80 %). Shapes are distance fields, so every size is drawn sharp and smooth.
"""
import math
import struct
import sys
import zlib

SKY_TOP = (143, 220, 255)
SKY_BOTTOM = (40, 132, 222)
SKIN = (255, 138, 61)
SKIN_DARK = (214, 84, 30)


def capsule(px, py, ax, ay, bx, by, r):
    """Distance from a point to a capsule from a to b of radius r (negative inside)."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1.0)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


# The figure: limbs thrown out as it tumbles, in units of the icon's side.
LIMBS = [
    (0.50, 0.47, 0.50, 0.60, 0.050),  # body
    (0.50, 0.50, 0.37, 0.40, 0.028),  # arms
    (0.50, 0.50, 0.64, 0.43, 0.028),
    (0.50, 0.60, 0.40, 0.71, 0.031),  # legs
    (0.50, 0.60, 0.61, 0.70, 0.031),
]
HEAD = (0.50, 0.385, 0.055)
BUBBLE = (0.50, 0.53, 0.335)


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def pixel(x, y, pixel_size):
    # Coverage of a shape from its distance, over one pixel's width.
    def cover(d):
        return min(1.0, max(0.0, 0.5 - d / pixel_size))

    c = blend(SKY_TOP, SKY_BOTTOM, y)
    bx, by, br = BUBBLE
    d_bubble = math.hypot(x - bx, y - by) - br
    inside = cover(d_bubble)
    if inside > 0:
        # Lighter glass inside, brightest towards the rim as a soap bubble is.
        rim = min(1.0, max(0.0, 1.0 + d_bubble / (0.12 * br)))
        c = blend(c, (255, 255, 255), inside * (0.10 + 0.45 * rim ** 3))
    d_figure = min(capsule(x, y, *limb) for limb in LIMBS)
    d_head = math.hypot(x - HEAD[0], y - HEAD[1]) - HEAD[2]
    # A darker edge gives the figure its outline.
    c = blend(c, SKIN_DARK, cover(min(d_figure, d_head) - 0.012))
    shade = 0.25 * min(1.0, max(0.0, (x - 0.47) / 0.1))
    c = blend(c, blend(SKIN, SKIN_DARK, shade), cover(min(d_figure, d_head)))
    # The outline of the glass, and its highlight.
    c = blend(c, (255, 255, 255), 0.85 * cover(abs(d_bubble) - 0.006))
    # A tilted oval up and to the left, following the glass.
    u, v = x - (bx - 0.2), y - (by - 0.2)
    a = math.radians(45)
    u, v = u * math.cos(a) - v * math.sin(a), u * math.sin(a) + v * math.cos(a)
    d_high = math.hypot(u / 1.7, v / 0.8) - 0.03
    c = blend(c, (255, 255, 255), 0.9 * cover(d_high / 1.2))
    return bytes(int(round(min(255.0, max(0.0, v)))) for v in c)


def png(size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)  # no filter
        for i in range(size):
            rows += pixel((i + 0.5) / size, (j + 0.5) / size, 1.0 / size)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


def main():
    out = sys.argv[1]
    for size in sys.argv[2:]:
        with open(f'{out}/icon-{size}.png', 'wb') as f:
            f.write(png(int(size)))


if __name__ == '__main__':
    main()
