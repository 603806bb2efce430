#!/usr/bin/env python3
"""Writes the Windows forms of the artwork into win32/ beside this script.

The drawings are make_art.py's; this script only stores them as Windows keeps them: icon 128
as an .ico (32-bit pictures with their alpha channel, 16 to 64 pixels as bitmaps and 256 as
PNG), bitmaps 130, 131 and 132 as 32-bit .bmp files whose fourth byte is the alpha value, not
premultiplied. The window blends the bitmaps onto the desktop's face colour when it starts, so
the logo's transparent ground shows whatever colour the theme gives dialogs. Run it again after
the artwork changes; the results are committed.
"""
import importlib.util
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "win32")


def load_art():
    found = importlib.util.spec_from_file_location("make_art", os.path.join(HERE, "make_art.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def dib(width, height, rows, with_mask):
    """A BITMAPINFOHEADER and bottom-up BGRA rows; an icon's image adds its AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2 if with_mask else height, 1, 32,
                         0, width * height * 4, 0, 0, 0, 0)
    pixels = b"".join(
        bytes(b for x in range(width) for b in (row[4 * x + 2], row[4 * x + 1], row[4 * x],
                                                 row[4 * x + 3]))
        for row in reversed(rows))
    if not with_mask:
        return header + pixels
    stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_icon(path, art, sizes):
    images = []
    for size in sizes:
        rows = art.render(size, size, art.balance_icon)
        images.append((size, png(size, size, rows) if size >= 256 else dib(size, size, rows, True)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    blobs = b""
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    with open(path, "wb") as f:
        f.write(directory + blobs)


def write_bitmap(path, width, height, rows):
    body = dib(width, height, rows, False)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40) + body)


def main():
    art = load_art()
    os.makedirs(OUT, exist_ok=True)
    write_icon(os.path.join(OUT, "128.ico"), art, (16, 24, 32, 48, 64, 256))
    print("wrote win32/128.ico")
    for name, w, h, fn in (("131", 48, 31, art.german_flag), ("130", 48, 31, art.uk_flag),
                           ("132", 189, 70, art.wordmark)):
        write_bitmap(os.path.join(OUT, name + ".bmp"), w, h, art.render(w, h, fn))
        print("wrote win32/%s.bmp" % name)


if __name__ == "__main__":
    main()
