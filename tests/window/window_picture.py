#!/usr/bin/env python3
"""Says whether an xwd capture of the game window shows a picture: not one flat colour,
not mostly black. Prints what it found; exit code 0 for a picture, 1 otherwise.

usage: window_picture.py CAPTURE.xwd
"""
import collections
import struct
import sys


def read_xwd(path, step=4):
    """(width, height, a list of (r, g, b) samples every `step` pixels across and down)."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    pixel_bytes = bytes_per_line // width
    if bits_per_pixel not in (24, 32) or pixel_bytes not in (3, 4):
        raise ValueError(f"{bits_per_pixel} bits per pixel; expected a TrueColor window")
    pixels = memoryview(data)[header_size + ncolors * 12:]
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    # Count raw pixel values first: converting each sample is what takes the time.
    counts = collections.Counter()
    for y in range(0, height, step):
        row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        counts.update(row[x:x + pixel_bytes].tobytes() for x in range(0, width * pixel_bytes, step * pixel_bytes))

    def rgb(raw):
        v = int.from_bytes(raw, order)
        return tuple((v & m) >> s for m, s in zip(masks, shifts))

    return width, height, collections.Counter({rgb(raw): n for raw, n in counts.items()})


def main():
    width, height, counts = read_xwd(sys.argv[1])
    total = sum(counts.values())
    top_colour, top_count = counts.most_common(1)[0]
    flat_share = top_count / total
    brightness = sum(sum(c) * n for c, n in counts.items()) / (3 * total)
    print(f"{width}x{height}: {len(counts)} colours, {flat_share:.1%} of the window is {top_colour}, "
          f"mean brightness {brightness:.0f}")
    ok = len(counts) >= 3 and flat_share < 0.995 and brightness > 20
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
