#!/usr/bin/env python3
"""Says whether an xwd capture of the game window shows a picture: not one flat colour,
not mostly black. Prints what it found; exit code 0 for a picture, 1 otherwise.

usage: window_picture.py CAPTURE.xwd
"""
import collections
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
from xwd_image import XwdImage  # noqa: E402


def read_xwd(path, step=4):
    """(width, height, a list of (r, g, b) samples every `step` pixels across and down)."""
    image = XwdImage(path)
    # Count raw pixel values first: converting each sample is what takes the time.
    counts = collections.Counter()
    width, pixel_bytes = image.width, image.pixel_bytes
    for y in range(0, image.height, step):
        row = image.pixels[y * image.bytes_per_line:(y + 1) * image.bytes_per_line]
        counts.update(row[x:x + pixel_bytes].tobytes() for x in range(0, width * pixel_bytes, step * pixel_bytes))
    return width, image.height, collections.Counter({image.rgb(raw): n for raw, n in counts.items()})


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
