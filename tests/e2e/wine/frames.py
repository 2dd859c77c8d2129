"""The frames the game should show, composed from the asset files themselves.

Reads 8-bit uncompressed BMP files (standard library only), places their regions as
the title and play scenes do, and turns palette indices into the RGB the screen
shows. The display palette is the BACKIMG colour table, but created without
DDPCAPS_ALLOW256 it keeps entries 0 and 255 black and white; GDI copies each bitmap
colour into the surfaces as the index of the nearest colour shown (lowest index
first), so the bitmaps' own indices 0 and 255 arrive as other indices. Frames are
640 x 480, rows top-down.
"""

import struct

WIDTH, HEIGHT = 640, 480
KEY = 145  # the transparent index of STRINGS, TITLE and CHARA
TITLE_FILL = 128
# The frame-rate line's corner, left out of whole-frame comparisons.
FPS_ROWS, FPS_COLUMNS = 16, 80


class Bitmap:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] != b"BM" or len(data) < 54 + 1024:
            raise ValueError(f"{path}: not a BMP file")
        offset = struct.unpack_from("<I", data, 10)[0]
        header_size, width, height, _, bits, compression = struct.unpack_from(
            "<IiiHHI", data, 14)
        if bits != 8 or compression != 0 or height <= 0 or width % 4:
            raise ValueError(f"{path}: not an 8-bit bottom-up uncompressed bitmap")
        if len(data) < offset + width * height:
            raise ValueError(f"{path}: pixels cut short")
        table = data[14 + header_size:14 + header_size + 1024]
        self.width, self.height = width, height
        self.palette = [(table[i * 4 + 2], table[i * 4 + 1], table[i * 4]) for i in range(256)]
        self.rows = [data[offset + (height - 1 - y) * width:offset + (height - y) * width]
                     for y in range(height)]

    def at(self, x, y):
        return self.rows[y][x]


class Assets:
    def __init__(self, directory):
        self.backimg = Bitmap(f"{directory}/BACKIMG.bmp")
        self.strings = Bitmap(f"{directory}/STRINGS.bmp")
        self.title = Bitmap(f"{directory}/TITLE.bmp")
        self.chara = Bitmap(f"{directory}/CHARA.bmp")
        table = self.backimg.palette
        self.palette = [(0, 0, 0)] + table[1:255] + [(255, 255, 255)]
        self.arriving = bytes(nearest(self.palette, color) for color in table)


def nearest(palette, color):
    """The index GDI matches `color` to: least squared distance, lowest index first."""
    distances = [sum((a - b) ** 2 for a, b in zip(entry, color)) for entry in palette]
    return distances.index(min(distances))


def blit(frame, assets, bitmap, left, top, right, bottom, x, y, keyed):
    """Copies the surface of `bitmap`, rectangle {left, top, right, bottom}, to (x, y)."""
    for row in range(bottom - top):
        source = bitmap.rows[top + row].translate(assets.arriving)
        base = (y + row) * WIDTH + x
        for column in range(right - left):
            index = source[left + column]
            if not keyed or index != KEY:
                frame[base + column] = index


def title_frame(assets):
    frame = bytearray([TITLE_FILL]) * (WIDTH * HEIGHT)
    blit(frame, assets, assets.title, 0, 0, 640, 100, 0, 100, True)
    blit(frame, assets, assets.title, 0, 100, 640, 135, 0, 350, True)
    return frame


def background_frame(assets):
    frame = bytearray(WIDTH * HEIGHT)
    blit(frame, assets, assets.backimg, 0, 0, 640, 480, 0, 0, False)
    return frame


def play_frame(assets, x=386, y=400):
    frame = background_frame(assets)
    blit(frame, assets, assets.chara, 0, 104, 8, 112, x, y, True)
    return frame


def glyph_cell(assets, character, fill):
    """The 8 x 16 picture of one glyph of band 0 keyed over a fill index."""
    cell = bytearray([fill]) * (8 * 16)
    left = (ord(character) - 32) * 8
    for row in range(16):
        for column in range(8):
            index = assets.arriving[assets.strings.at(left + column, row)]
            if index != KEY:
                cell[row * 8 + column] = index
    return cell


def to_rgb(frame, palette):
    lookup = [bytes(palette[i]) for i in range(256)]
    return b"".join(lookup[index] for index in frame)


def outside_fps_line(x, y):
    return not (y < FPS_ROWS and x < FPS_COLUMNS)


def differences(shown, expected, include=outside_fps_line, limit=10):
    """(count, first few (x, y, shown, expected)) over the pixels `include` keeps."""
    count, first = 0, []
    for y in range(HEIGHT):
        row = y * WIDTH * 3
        if shown[row:row + WIDTH * 3] == expected[row:row + WIDTH * 3]:
            continue
        for x in range(WIDTH):
            at = row + x * 3
            if shown[at:at + 3] != expected[at:at + 3] and include(x, y):
                count += 1
                if len(first) < limit:
                    first.append((x, y, tuple(shown[at:at + 3]), tuple(expected[at:at + 3])))
    return count, first
