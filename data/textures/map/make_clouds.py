#!/usr/bin/env python3
# Draws the battle map's three cloud pictures: soft white puffs on a transparent ground,
# made of a few overlapping round blobs each. Run from this folder; writes cloud_<i>.png
# beside itself.
import math
import struct
import zlib

WIDTH, HEIGHT = 256, 128

# Per picture: blobs as (centre x, centre y, radius) in pixels.
CLOUDS = {
    1: [(80, 70, 42), (128, 56, 52), (178, 72, 40)],
    2: [(70, 74, 34), (112, 60, 44), (156, 58, 46), (196, 76, 30)],
    3: [(96, 66, 50), (160, 70, 40)],
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def alpha_at(x, y, blobs):
    a = 0.0
    for cx, cy, r in blobs:
        d = math.hypot(x - cx, (y - cy) * 1.3) / r
        if d < 1.0:
            a = max(a, (1.0 - d * d) ** 1.5)
    return int(round(200 * a))


def write(path, blobs):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            rows += bytes((255, 255, 255, alpha_at(x, y, blobs)))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    for index, blobs in CLOUDS.items():
        write("cloud_%d.png" % index, blobs)
