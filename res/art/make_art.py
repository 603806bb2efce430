#!/usr/bin/env python3
"""Draws the program's own artwork as PNG files beside this script.

Icon 128 (a balance), bitmap 130 (flag of the United Kingdom, drawn simply), bitmap 131
(flag of Germany) and bitmap 132 (the "ZOLM" wordmark). Plain Python, no image library:
shapes are sampled several times per pixel and written with zlib.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # per axis, for smooth edges


def write_png(path, width, height, pixel_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in pixel_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(width, height, colour_at):
    """colour_at(u, v) with u, v in [0, 1) gives (r, g, b, a) or None (transparent)."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / width
                    v = (y + (sy + 0.5) / SAMPLES) / height
                    c = colour_at(u, v)
                    if c is not None:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                        round(alpha * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def german_flag(u, v):
    if v < 1 / 3:
        return (0, 0, 0, 255)
    if v < 2 / 3:
        return (221, 0, 0, 255)
    return (255, 206, 0, 255)


def uk_flag(u, v):
    blue, white, red = (1, 33, 105, 255), (255, 255, 255, 255), (200, 16, 46, 255)
    # Work in a 60 x 30 field, the flag's own proportions, stretched to the bitmap.
    x, y = u * 60, v * 30
    cx, cy = abs(x - 30), abs(y - 15)
    if cx < 3 or cy < 3:
        return red
    if cx < 5 or cy < 5:
        return white
    # Distance from the two diagonals of the field.
    d1 = abs(y * 60 - x * 30) / math.hypot(60, 30)
    d2 = abs(y * 60 - (60 - x) * 30) / math.hypot(60, 30)
    if min(d1, d2) < 2:
        return red
    if min(d1, d2) < 5:
        return white
    return blue


def in_segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= half_width


def balance_icon(u, v):
    """A beam balance on a blue tile."""
    x, y = u * 32, v * 32
    tile = (30, 84, 150, 255)
    metal = (245, 245, 240, 255)
    if not (1 <= x < 31 and 1 <= y < 31):
        return None
    if in_segment(x, y, 16, 6, 16, 25, 1.3):  # column
        return metal
    if in_segment(x, y, 5, 9, 27, 9, 1.2):  # beam
        return metal
    if in_segment(x, y, 10, 27, 22, 27, 1.6):  # foot
        return metal
    for px in (6, 26):  # pans hanging from the beam ends
        if in_segment(x, y, px, 9, px - 3.5, 17, 0.6) or in_segment(x, y, px, 9, px + 3.5, 17, 0.6):
            return metal
        if 17 <= y <= 19.5 and abs(x - px) <= 4.5 - (y - 17) * 0.6:
            return metal
    return tile


def wordmark(u, v):
    """ "ZOLM" in plain strokes, dark blue on a transparent ground."""
    x, y = u * 189, v * 70
    ink = (20, 50, 110, 255)
    top, bottom, w = 14, 56, 4.5
    letters = [
        # Z
        [(14, top, 52, top), (52, top, 14, bottom), (14, bottom, 52, bottom)],
        # O as a rounded box
        "O",
        # L
        [(108, top, 108, bottom), (108, bottom, 136, bottom)],
        # M
        [(144, bottom, 144, top), (144, top, 159, 42), (159, 42, 174, top), (174, top, 174, bottom)],
    ]
    for letter in letters:
        if letter == "O":
            # An ellipse ring centred at (80, 35).
            r = math.hypot((x - 80) / 18, (y - 35) / 21)
            if abs(r - 1) * 19.5 <= w:
                return ink
            continue
        for (ax, ay, bx, by) in letter:
            if in_segment(x, y, ax, ay, bx, by, w):
                return ink
    return None  # transparent, so the logo sits on any window colour


def main():
    outputs = [
        ("131.png", 48, 31, german_flag),
        ("130.png", 48, 31, uk_flag),
        ("132.png", 189, 70, wordmark),
        ("128.png", 32, 32, balance_icon),
        ("128-16.png", 16, 16, balance_icon),
        ("128-64.png", 64, 64, balance_icon),
        ("128-256.png", 256, 256, balance_icon),
    ]
    for name, w, h, fn in outputs:
        write_png(os.path.join(HERE, name), w, h, render(w, h, fn))
        print("wrote", name)


if __name__ == "__main__":
    main()
