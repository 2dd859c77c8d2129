"""The frames the game should show, composed from the asset files (assets.py) where
the game's layout (layout.py) puts their parts, in the RGB the screen shows: WIDTH x
HEIGHT (the game's display mode), rows top-down, three bytes a pixel. Also their comparison with a picture read back,
the game's picture found in a larger screenshot, and PNG files of either for a look."""

import re
import struct
import zlib
from pathlib import Path

from . import Failure, layout, palette_indices
from .layout import names

# The game's display mode, the size of every frame.
_mode = names(Path(__file__).resolve().parents[3] / "display" / "display_mode.h")
WIDTH, HEIGHT = _mode("SCREEN_WIDTH"), _mode("SCREEN_HEIGHT")
# The frame-rate line's corner, room for ten glyphs, left out of whole-frame comparisons.
FPS_ROWS = layout.FPS_LINE_Y + layout.GLYPH_BOTTOM - layout.GLYPH_TOP
FPS_COLUMNS = layout.FPS_LINE_X + 10 * layout.GLYPH_WIDTH

_OPAQUE = re.compile(b"[^" + re.escape(bytes([palette_indices.TRANSPARENT_INDEX])) + b"]+")


class Sprite:
    """A rectangle of a bitmap as its surface shows it: each row's RGB, and the runs of
    it (start, end) that a copy draws: the whole row, or with the colour key the
    pixels that are not the transparent index."""

    def __init__(self, assets, bitmap, rect, keyed):
        if not (0 <= rect.left < rect.right <= bitmap.width
                and 0 <= rect.top < rect.bottom <= bitmap.height):
            raise Failure(f"{rect} lies outside a {bitmap.width} x {bitmap.height} bitmap")
        lookup = [bytes(color) for color in assets.palette]
        self.width, self.height = rect.right - rect.left, rect.bottom - rect.top
        self.rows = []
        for y in range(rect.top, rect.bottom):
            indices = bitmap.rows[y][rect.left:rect.right].translate(assets.arriving)
            runs = ([(m.start(), m.end()) for m in _OPAQUE.finditer(indices)] if keyed
                    else [(0, self.width)])
            self.rows.append((b"".join(lookup[i] for i in indices), runs))

    def rgba(self):
        """The sprite as RGBA, alpha 0 where a keyed copy leaves the picture under it."""
        out = bytearray()
        for rgb, runs in self.rows:
            alpha = bytearray(self.width)
            for start, end in runs:
                alpha[start:end] = b"\xff" * (end - start)
            for x in range(self.width):
                out += rgb[x * 3:x * 3 + 3] + alpha[x:x + 1]
        return out


def draw(frame, sprite, x, y, width=WIDTH):
    """Copies `sprite` into `frame` (RGB rows of `width` pixels) with its top-left at
    (x, y)."""
    for row, (rgb, runs) in enumerate(sprite.rows):
        base = ((y + row) * width + x) * 3
        for start, end in runs:
            frame[base + start * 3:base + end * 3] = rgb[start * 3:end * 3]


class Frames:
    """The frames of one folder of assets: `title`, `background` (the play scene
    without the character) and `play` (the first play frame), and the pieces they
    are made of."""

    def __init__(self, assets):
        self.assets = assets
        self.chara = Sprite(assets, assets.chara, layout.CHARA_SRC_RECT, True)
        title = bytearray(bytes(assets.palette[palette_indices.TITLE_FILL_INDEX]) * (WIDTH * HEIGHT))
        draw(title, Sprite(assets, assets.title, layout.TITLE_LOGO_RECT, True),
             layout.TITLE_LOGO_X, layout.TITLE_LOGO_Y)
        draw(title, Sprite(assets, assets.title, layout.TITLE_PROMPT_RECT, True),
             layout.TITLE_PROMPT_X, layout.TITLE_PROMPT_Y)
        self.title = bytes(title)
        background = bytearray(WIDTH * HEIGHT * 3)
        draw(background, Sprite(assets, assets.backimg, layout.BACKGROUND_RECT, False), 0, 0)
        self.background = bytes(background)
        self.play = self.play_at(layout.CHARA_START_X, layout.CHARA_START_Y)
        self._glyphs = {}

    def play_at(self, x, y):
        """The play frame with the character's top-left at (x, y)."""
        frame = bytearray(self.background)
        draw(frame, self.chara, x, y)
        return bytes(frame)

    def glyph(self, character):
        """The cell of STRINGS' glyph band that shows `character`."""
        if character not in self._glyphs:
            left = (ord(character) - layout.FIRST_GLYPH_CODE) * layout.GLYPH_WIDTH
            rect = layout.Rect(left, layout.GLYPH_TOP, left + layout.GLYPH_WIDTH,
                               layout.GLYPH_BOTTOM)
            self._glyphs[character] = Sprite(self.assets, self.assets.strings, rect, True)
        return self._glyphs[character]

    def chara_position(self, shot):
        """Where the character's top-left is on a play frame: the place at which the
        play frame with it equals `shot`, or None."""
        size = layout.CHARA_SIZE
        _, first = differences(shot, self.background, limit=size * size)
        if not first:
            return None
        left, top = min(x for x, _, _, _ in first), min(y for _, y, _, _ in first)
        for y in range(top, max(top - size, -1), -1):
            for x in range(left, max(left - size, -1), -1):
                if x + size <= WIDTH and y + size <= HEIGHT and not differences(
                        shot, self.play_at(x, y))[0]:
                    return x, y
        return None


def outside_fps_line(x, y):
    return not (y < FPS_ROWS and x < FPS_COLUMNS)


def everywhere(x, y):
    return True


def differences(shown, expected, include=outside_fps_line, limit=10):
    """(count, first few (x, y, shown, expected)) over the pixels `include` keeps of
    two 640 x 480 RGB pictures."""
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


def crop(picture, width, x, y, columns, rows):
    """The columns x rows part at (x, y) of an RGB picture `width` pixels wide."""
    return b"".join(picture[((y + row) * width + x) * 3:((y + row) * width + x + columns) * 3]
                    for row in range(rows))


def centred(width, height):
    """(scale, left, top) of the game's picture in a width x height area: scaled by the
    largest whole number that fits (at least 1) and centred."""
    scale = max(1, min(width // WIDTH, height // HEIGHT))
    return scale, (width - WIDTH * scale) // 2, (height - HEIGHT * scale) // 2


def unscaled(shot, shot_width, left, top, scale):
    """The 640 x 480 picture shown at (left, top) of a shot `scale` times as large,
    or None where some game pixel is not one square of a single colour."""
    rows = []
    for y in range(HEIGHT):
        at = ((top + y * scale) * shot_width + left) * 3
        row = shot[at:at + WIDTH * scale * 3]
        picture = b"".join(row[x * scale * 3:x * scale * 3 + 3] for x in range(WIDTH))
        squared = b"".join(picture[x * 3:x * 3 + 3] * scale for x in range(WIDTH))
        for copy in range(scale):
            at = ((top + y * scale + copy) * shot_width + left) * 3
            if shot[at:at + WIDTH * scale * 3] != squared:
                return None
        rows.append(picture)
    return b"".join(rows)


def write_png(path, rgb, width=WIDTH, height=HEIGHT):
    """Writes an RGB picture, rows top-down, as an 8-bit truecolour PNG file."""
    if len(rgb) != width * height * 3:
        raise Failure(f"{len(rgb)} bytes are no {width} x {height} RGB picture")

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    stride = width * 3
    lines = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n"
                           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(lines)) + chunk(b"IEND", b""))


class Album:
    """The pictures a failed check leaves for a look, numbered in the order taken:
    FOLDER/PREFIXNN-NAME.png."""

    def __init__(self, folder, prefix=""):
        self.folder, self.prefix, self.taken = Path(folder), prefix, 0

    def save(self, name, rgb, width=WIDTH, height=HEIGHT):
        self.folder.mkdir(parents=True, exist_ok=True)
        self.taken += 1
        path = self.folder / f"{self.prefix}{self.taken:02d}-{name}.png"
        write_png(path, rgb, width, height)
        return path
