"""Reads the X window dumps (xwd) the real-window test captures."""
import struct


class XwdImage:
    """A TrueColor xwd capture: its size, raw rows and a pixel reader."""

    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        ncolors = fields[19]
        self.pixel_bytes = self.bytes_per_line // self.width
        if bits_per_pixel not in (24, 32) or self.pixel_bytes not in (3, 4):
            raise ValueError(f"{bits_per_pixel} bits per pixel; expected a TrueColor window")
        self.pixels = memoryview(data)[header_size + ncolors * 12:]
        self.order = "little" if byte_order == 0 else "big"
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]

    def rgb(self, raw):
        """(r, g, b) of one raw pixel value."""
        v = int.from_bytes(raw, self.order)
        return tuple((v & m) >> s for m, s in zip(self.masks, self.shifts))

    def pixel(self, x, y):
        at = y * self.bytes_per_line + x * self.pixel_bytes
        return self.rgb(self.pixels[at:at + self.pixel_bytes])
