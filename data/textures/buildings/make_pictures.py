#!/usr/bin/env python3
# Draws the star-base view's building pictures: one plain isometric block per building
# type over its footprint (size cells a side), so that the client ships pictures of its
# own. Run from this folder; writes <name>.png beside itself.
import struct
import zlib

CELL_X, CELL_Y = 35.4717, 20.503145  # half a cell's diagonal on the map, as the map projects

# name: footprint in cells (the model's size on the map), block height in points, colour
# of the top face
BUILDINGS = {
    "bld_headquarters": (8, 170, (96, 140, 220)),
    "bld_dron_pod": (2, 40, (70, 196, 184)),
    "bld_titan_mine": (6, 100, (214, 150, 70)),
    "bld_energy_generator": (6, 120, (236, 214, 70)),
    "bld_titan_storage": (6, 90, (184, 112, 72)),
    "bld_energy_storage": (6, 90, (104, 200, 104)),
}


def shade(colour, factor):
    return tuple(min(255, int(c * factor)) for c in colour)


def inside_diamond(x, y, cx, cy, half_w, half_h):
    return abs(x - cx) / half_w + abs(y - cy) / half_h <= 1.0


def draw(size, height, colour):
    half_w, half_h = size * CELL_X, size * CELL_Y
    width, full = int(2 * half_w) + 1, int(2 * half_h + height) + 1
    cx, base_cy = half_w, height + half_h
    rows = []
    for y in range(full):
        row = bytearray([0])  # filter: none
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            top = inside_diamond(px, py, cx, base_cy - height, half_w, half_h)
            edge = top and not inside_diamond(px, py, cx, base_cy - height, half_w - 3, half_h - 2)
            # The block's sides: below the top face, above the footprint's lower edges.
            lowest = base_cy + half_h * (1 - abs(px - cx) / half_w)
            side = not top and abs(px - cx) <= half_w and py <= lowest and py >= base_cy - height - half_h * (1 - abs(px - cx) / half_w)
            if top:
                rgb = shade(colour, 0.7) if edge else colour
            elif side:
                rgb = shade(colour, 0.55 if px < cx else 0.4)
            else:
                row += bytes(4)
                continue
            row += bytes(rgb) + b"\xff"
        rows.append(bytes(row))
    return width, full, b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for name, (size, height, colour) in BUILDINGS.items():
    w, h, raw = draw(size, height, colour)
    with open(name + ".png", "wb") as f:
        f.write(png(w, h, raw))
