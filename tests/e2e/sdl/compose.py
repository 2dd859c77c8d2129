"""Frames composed from the asset files, to compare a screenshot of the running game
with: 8-bit BMP files read with the standard library alone, pictures placed as the
game places them, colours taken through the palette of BACKIMG (the one in force).
Frames are 640 x 480 RGB bytes, rows top-down."""

import struct
from pathlib import Path

WIDTH, HEIGHT = 640, 480
KEY_INDEX = 145  # the transparent index of STRINGS, TITLE and CHARA
TITLE_FILL = 128
CHARA_CELL = (0, 104, 8, 112)
CHARA_START = (386, 400)


class Bitmap:
    """An 8-bit bitmap: width, height, 256 (r, g, b) colours, rows top-down."""

    def __init__(self, path):
        data = Path(path).read_bytes()
        if len(data) < 54 or data[:2] != b"BM":
            raise ValueError(f"{path}: not a BMP file")
        (pixel_offset,) = struct.unpack_from("<I", data, 10)
        header_size, width, height, _, bits, compression = struct.unpack_from(
            "<IiiHHI", data, 14)
        (colors_used,) = struct.unpack_from("<I", data, 46)
        if header_size < 40 or bits != 8 or compression != 0 or width <= 0 or height == 0:
            raise ValueError(f"{path}: not an uncompressed 8-bit BMP")
        count = colors_used or 256
        table = 14 + header_size
        if count > 256 or table + 4 * count > len(data):
            raise ValueError(f"{path}: bad colour table")
        self.colors = [(data[table + 4 * i + 2], data[table + 4 * i + 1], data[table + 4 * i])
                       for i in range(count)] + [(0, 0, 0)] * (256 - count)
        self.width, self.height = width, abs(height)
        stride = (width + 3) & ~3
        if pixel_offset + stride * self.height > len(data):
            raise ValueError(f"{path}: pixels cut short")
        rows = [data[pixel_offset + stride * r:pixel_offset + stride * r + width]
                for r in range(self.height)]
        self.rows = rows[::-1] if height > 0 else rows


def load_assets(folder):
    return {name: Bitmap(Path(folder) / f"{name}.bmp")
            for name in ("BACKIMG", "STRINGS", "TITLE", "CHARA")}


def _blit(frame, bitmap, rect, x, y, keyed):
    left, top, right, bottom = rect
    for row in range(top, bottom):
        source = bitmap.rows[row][left:right]
        start = (y + row - top) * WIDTH + x
        if keyed:
            for i, index in enumerate(source):
                if index != KEY_INDEX:
                    frame[start + i] = index
        else:
            frame[start:start + len(source)] = source


def _to_rgb(frame, colors):
    lookup = [bytes(color) for color in colors]
    return b"".join(lookup[index] for index in frame)


def title_frame(assets):
    """The title screen: the navy fill, the logo band at row 100, the prompt at 350."""
    frame = bytearray([TITLE_FILL]) * (WIDTH * HEIGHT)
    _blit(frame, assets["TITLE"], (0, 0, 640, 100), 0, 100, True)
    _blit(frame, assets["TITLE"], (0, 100, 640, 135), 0, 350, True)
    return _to_rgb(frame, assets["BACKIMG"].colors)


def play_frame(assets, chara=CHARA_START):
    """The play scene: the top 480 rows of BACKIMG, the character cell at `chara`
    (None: the bare background)."""
    frame = bytearray(WIDTH * HEIGHT)
    _blit(frame, assets["BACKIMG"], (0, 0, 640, 480), 0, 0, False)
    if chara is not None:
        _blit(frame, assets["CHARA"], CHARA_CELL, chara[0], chara[1], True)
    return _to_rgb(frame, assets["BACKIMG"].colors)


def differences(shot, expected, skip=(0, 0, 80, 16)):
    """Pixels where two RGB frames differ, outside the `skip` rectangle (the
    frame-rate line): a list of (x, y, seen, expected)."""
    left, top, right, bottom = skip
    found = []
    for y in range(HEIGHT):
        row = y * WIDTH * 3
        if shot[row:row + WIDTH * 3] == expected[row:row + WIDTH * 3]:
            continue
        for x in range(WIDTH):
            if top <= y < bottom and left <= x < right:
                continue
            at = row + 3 * x
            if shot[at:at + 3] != expected[at:at + 3]:
                found.append((x, y, tuple(shot[at:at + 3]), tuple(expected[at:at + 3])))
    return found
