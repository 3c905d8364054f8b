#!/usr/bin/env python3
"""Render the application icon: one .ico holding the product mark at every
size the shell asks for, from src/parts/logo.svg.

    app_icon.py --out FILE.ico --work DIR --rsvg RSVG_CONVERT --magick IMAGEMAGICK

ImageMagick stores the sizes below 256 as 32-bit DIBs (readable by every
Windows) and 256 as PNG (Vista and later). The result's directory is read
back and checked, so a size that goes missing fails the build.
"""

import argparse
import os
import struct
import subprocess
import sys

SIZES = (16, 24, 32, 48, 64, 128, 256)
LOGO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "src", "parts", "logo.svg")


def icon_sizes(path):
    """(width, height, bits) of every image in an ICO file's directory."""
    with open(path, "rb") as f:
        data = f.read()
    # ICONDIR: reserved 0, type 1 (icon), image count; then 16-byte entries
    # whose width and height bytes hold 0 for 256.
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or len(data) < 6 + 16 * count:
        return []
    out = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if offset + size > len(data):
            return []
        out.append((width or 256, height or 256, bits))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--magick", default="/usr/bin/convert")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    pngs = []
    for size in SIZES:
        png = os.path.join(args.work, "logo-%d.png" % size)
        subprocess.run([args.rsvg, "--format=png", "-w", str(size), "-h", str(size), "-o", png, LOGO], check=True)
        pngs.append(png)
    subprocess.run([args.magick] + pngs + [args.out], check=True)
    found = icon_sizes(args.out)
    expected = [(s, s, 32) for s in SIZES]
    if sorted(found) != expected:
        sys.exit("app_icon.py: %s holds %s, expected %s" % (args.out, found, expected))


if __name__ == "__main__":
    main()
