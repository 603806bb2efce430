#!/usr/bin/env python3
"""Writes the desktop icon of Ardevo into the hicolor theme tree beside this script.

The drawing is the window's own icon 128 (res/art/make_art.py, a beam balance on a blue tile);
this script only renders it at the sizes a desktop asks for, up to 256 pixels. Run it again
after the artwork changes; the results are committed.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
APP_ID = "org.zolm.Ardevo"
SIZES = (16, 32, 48, 64, 128, 256)
OUT = os.path.join(HERE, "linux", "icons", "hicolor")


def load_art():
    path = os.path.join(ROOT, "res", "art", "make_art.py")
    found = importlib.util.spec_from_file_location("make_art", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    art = load_art()
    for size in SIZES:
        folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, APP_ID + ".png")
        art.write_png(path, size, size, art.render(size, size, art.balance_icon))
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
