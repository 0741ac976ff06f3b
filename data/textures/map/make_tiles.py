#!/usr/bin/env python3
# Draws the battle map's background tiles: for each ground tile set six 2048-point tiles of
# a plain ground colour crossed by the map's diamond cell lines, and one space picture of
# 2028 x 2048, so that the client ships a background of its own. Run from this folder;
# writes <prefix>map_tile_<i>.png beside itself.
import struct
import zlib

TILE = 2048
CELL_X, CELL_Y = 35.4717, 20.503145  # half a cell's diagonal on the map, as the map projects
ORIGIN_X = 3072.0  # the grid's top corner on the map

# prefix: ground colour, line colour
GROUND_SETS = {
    "": ((92, 104, 84), (104, 118, 96)),
    "crystals_": ((70, 84, 112), (84, 100, 132)),
    "winter_": ((196, 204, 212), (210, 216, 224)),
    "lava_": ((72, 52, 46), (98, 60, 44)),
    "desert_": ((184, 156, 108), (196, 170, 122)),
}
SPACE = ((8, 10, 24), (40, 44, 70))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_bits(row):
    # One bit a pixel: two palette entries are all a tile uses.
    out = bytearray((len(row) + 7) // 8)
    for x, v in enumerate(row):
        if v:
            out[x >> 3] |= 0x80 >> (x & 7)
    return bytes(out)


def write_png(path, width, height, palette, rows):
    raw = b"".join(b"\x00" + pack_bits(row) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def ground_rows(x0, y0):
    # Palette 0: ground, 1: a cell line (where the cell coordinate crosses a whole number).
    rows = []
    for y in range(TILE):
        my = y0 + y + 0.5
        row = bytearray(TILE)
        for x in range(TILE):
            mx = x0 + x + 0.5 - ORIGIN_X
            u = (mx / CELL_X + my / CELL_Y) * 0.5
            v = (my / CELL_Y - mx / CELL_X) * 0.5
            if abs(u - round(u)) < 0.03 or abs(v - round(v)) < 0.03:
                row[x] = 1
        rows.append(bytes(row))
    return rows


def space_rows(width, height):
    # A few fixed stars on the dark ground.
    stars = {((i * 7919) % width, (i * 104729) % height) for i in range(400)}
    rows = []
    for y in range(height):
        row = bytearray(width)
        for x, sy in stars:
            if sy == y:
                row[x] = 1
        rows.append(bytes(row))
    return rows


def main():
    for prefix, palette in GROUND_SETS.items():
        for i in range(6):
            column, line = i % 3, i // 3
            write_png(f"{prefix}map_tile_{i}.png", TILE, TILE, palette, ground_rows(column * TILE, line * TILE))
    write_png("space_map_tile_0.png", 2028, 2048, SPACE, space_rows(2028, 2048))


if __name__ == "__main__":
    main()
