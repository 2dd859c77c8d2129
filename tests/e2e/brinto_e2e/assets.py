"""The game's asset bitmaps read from their files, standard library only, independent
of the platform's own reader: 8-bit uncompressed BMP files, every read kept inside the
file whatever its headers claim.

The display palette is BACKIMG's colour table, but made without DDPCAPS_ALLOW256 it
shows entries 0 and 255 as black and white; GDI copies each bitmap colour into the
surfaces as the index of the nearest colour shown (lowest index first), so the
bitmaps' own indices 0 and 255 arrive as other indices."""

import struct

from . import Failure

FILE_HEADER = 14
TABLE_BYTES = 256 * 4


class Bitmap:
    """One 8-bit bitmap: width, height, its 256 (r, g, b) colours, rows top-down."""

    def __init__(self, path):
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as error:
            raise Failure(f"{path}: {error.strerror}")
        if data[:2] != b"BM" or len(data) < FILE_HEADER + 40:
            raise Failure(f"{path}: not a BMP file")
        offset = struct.unpack_from("<I", data, 10)[0]
        header_size, width, height, _, bits, compression = struct.unpack_from(
            "<IiiHHI", data, FILE_HEADER)
        if bits != 8 or compression != 0 or width <= 0 or height <= 0 or width % 4:
            raise Failure(f"{path}: not an 8-bit bottom-up uncompressed bitmap whose "
                             f"rows are a multiple of 4 pixels")
        table = FILE_HEADER + header_size
        if header_size < 40 or table + TABLE_BYTES > len(data):
            raise Failure(f"{path}: the colour table lies outside the file")
        if offset < table + TABLE_BYTES or offset + width * height > len(data):
            raise Failure(f"{path}: the pixels lie outside the file")
        self.width, self.height = width, height
        self.palette = [(data[at + 2], data[at + 1], data[at])
                        for at in range(table, table + TABLE_BYTES, 4)]
        self.rows = [data[offset + (height - 1 - y) * width:offset + (height - y) * width]
                     for y in range(height)]


def nearest(palette, color):
    """The index GDI matches `color` to: least squared distance, lowest index first."""
    distances = [sum((a - b) ** 2 for a, b in zip(entry, color)) for entry in palette]
    return distances.index(min(distances))


class Assets:
    """The four bitmaps of a folder, the palette the screen shows, and `arriving`: the
    index each bitmap index becomes in a surface."""

    def __init__(self, directory):
        self.backimg = Bitmap(f"{directory}/BACKIMG.bmp")
        self.strings = Bitmap(f"{directory}/STRINGS.bmp")
        self.title = Bitmap(f"{directory}/TITLE.bmp")
        self.chara = Bitmap(f"{directory}/CHARA.bmp")
        table = self.backimg.palette
        self.palette = [(0, 0, 0)] + table[1:255] + [(255, 255, 255)]
        self.arriving = bytes(nearest(self.palette, color) for color in table)
