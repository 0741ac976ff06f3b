#!/usr/bin/env python3
# Draws the pictures the stand-in game server hands out with its shop and special offers
# (tools/local_server): plain rounded cards in a colour of their own with a lighter emblem,
# so that the offers show pictures made here. Run from this folder; writes <name>.png
# beside itself.
import struct
import zlib

# name: width, height, card colour, emblem ("crystal", "star", "stripe" or "ring")
PICTURES = {
    "tab_specials": (64, 64, (70, 110, 200), "star"),
    "tab_sale": (64, 64, (200, 70, 90), "stripe"),
    "offer_builder": (96, 96, (214, 150, 70), "ring"),
    "offer_supply": (96, 96, (104, 200, 104), "crystal"),
    "offer_background": (256, 128, (40, 52, 96), "stripe"),
    "sale_hud": (96, 48, (200, 70, 90), "star"),
    "sale_tab": (64, 64, (230, 110, 60), "stripe"),
    "sale_shop": (192, 96, (150, 60, 170), "crystal"),
    "sale_banner": (256, 96, (120, 40, 60), "star"),
    "special_constructor": (96, 96, (96, 140, 220), "ring"),
    "special_constructor_bg": (256, 160, (32, 60, 110), "ring"),
    "special_discount_bg": (256, 160, (110, 40, 120), "crystal"),
}


def lighter(colour, amount):
    return tuple(min(255, int(c + (255 - c) * amount)) for c in colour)


def emblem(kind, u, v):
    # u, v: the pixel's place on the card, -1..1 from its centre.
    if kind == "crystal":
        return abs(u) * 1.6 + abs(v) <= 0.8
    if kind == "star":
        return abs(u) + abs(v) <= 0.55 or (abs(u) <= 0.1 and abs(v) <= 0.8) or (abs(v) <= 0.1 and abs(u) <= 0.8)
    if kind == "ring":
        r = (u * u + v * v) ** 0.5
        return 0.4 <= r <= 0.6
    return abs(u - v) <= 0.25  # stripe


def draw(width, height, colour, kind):
    radius = min(width, height) * 0.18
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            # Rounded corners: outside the corner circles nothing is drawn.
            cx = min(max(px, radius), width - radius)
            cy = min(max(py, radius), height - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 > radius * radius:
                row += bytes(4)
                continue
            border = px < 3 or py < 3 or px > width - 3 or py > height - 3
            u, v = (px / width) * 2 - 1, (py / height) * 2 - 1
            if border:
                rgb = lighter(colour, 0.5)
            elif emblem(kind, u, v):
                rgb = lighter(colour, 0.65)
            else:
                rgb = colour
            row += bytes(rgb) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for name, (width, height, colour, kind) in PICTURES.items():
    with open(name + ".png", "wb") as f:
        f.write(png(width, height, draw(width, height, colour, kind)))
