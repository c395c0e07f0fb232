#!/usr/bin/env python3
"""Writes the companion's two icons, cyr_on.ico and cyr_off.ico: a letter on a square, at
16 x 16 and 32 x 32 pixels, 32 bits a pixel. The icons are kept in the tree; run this only
to change them."""
import struct

# 5 x 7 glyphs: Я for the Cyrillic mode, A for the Latin one.
GLYPHS = {
    "on": [".####", "#...#", "#...#", ".####", "..#.#", ".#..#", "#...#"],
    "off": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}
# (square, letter) as (blue, green, red).
COLOURS = {"on": ((0xB0, 0x40, 0x10), (0xFF, 0xFF, 0xFF)),
           "off": ((0xC8, 0xC8, 0xC8), (0x40, 0x40, 0x40))}


def image(glyph, colours, size):
    scale = size // 8
    left = (size - 5 * scale) // 2
    top = (size - 7 * scale) // 2
    square, letter = colours
    rows = []
    for y in range(size):
        row = b""
        for x in range(size):
            gx, gy = (x - left) // scale, (y - top) // scale
            on = 0 <= gx < 5 and 0 <= gy < 7 and x >= left and y >= top and glyph[gy][gx] == "#"
            row += bytes((*(letter if on else square), 0xFF))
        rows.append(row)
    pixels = b"".join(reversed(rows))  # bottom-up
    mask = b"\0" * (size * ((size + 31) // 32) * 4)  # nothing transparent
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + pixels + mask


def icon(name):
    images = [image(GLYPHS[name], COLOURS[name], size) for size in (16, 32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


for name in GLYPHS:
    with open(f"cyr_{name}.ico", "wb") as f:
        f.write(icon(name))
