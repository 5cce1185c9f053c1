#!/usr/bin/env python3
"""Compares xwd captures of the game window.

    window_compare.py bars CAPTURE.xwd X Y W H
        The picture fills the rectangle (window pixels, from the top-left corner) and the
        rest of the window is black bars; prints what it found, exit code 0 when so.
    window_compare.py changed BEFORE.xwd AFTER.xwd
        Prints the share of sampled pixels that differ between the two captures (0 to 1).
"""
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
from xwd_image import XwdImage  # noqa: E402


def read_xwd(path):
    """(width, height, pixel(x, y) -> (r, g, b))."""
    image = XwdImage(path)
    return image.width, image.height, image.pixel


def bars(path, x, y, w, h):
    width, height, pixel = read_xwd(path)
    step = 6
    inside = outside = dark_inside = lit_outside = 0
    for py in range(0, height, step):
        for px in range(0, width, step):
            # A margin of two pixels around the edge: rounding of the viewport.
            if x + 2 <= px < x + w - 2 and y + 2 <= py < y + h - 2:
                inside += 1
                dark_inside += sum(pixel(px, py)) < 30
            elif not (x - 2 <= px < x + w + 2 and y - 2 <= py < y + h + 2):
                outside += 1
                lit_outside += sum(pixel(px, py)) > 30
    print(f"{width}x{height}: picture at {x},{y} {w}x{h}; {dark_inside}/{inside} black samples inside, "
          f"{lit_outside}/{outside} lit samples in the bars")
    return 0 if lit_outside == 0 and dark_inside < inside * 0.5 else 1


def changed(before, after):
    w1, h1, p1 = read_xwd(before)
    w2, h2, p2 = read_xwd(after)
    if (w1, h1) != (w2, h2):
        print("1.0")
        return 0
    step = 8
    total = differ = 0
    for y in range(0, h1, step):
        for x in range(0, w1, step):
            total += 1
            a, b = p1(x, y), p2(x, y)
            differ += max(abs(a[i] - b[i]) for i in range(3)) > 24
    print(f"{differ / total:.3f}")
    return 0


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "bars":
        return bars(sys.argv[2], *(int(v) for v in sys.argv[3:7]))
    if len(sys.argv) == 4 and sys.argv[1] == "changed":
        return changed(sys.argv[2], sys.argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
