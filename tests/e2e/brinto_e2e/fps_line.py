"""The frame-rate line read off a picture of the game, glyph by glyph: each place of
the line's row compared with each glyph the line can show drawn over the frame under
it ('?' for a place that shows none of them)."""

import re

from . import layout
from .frames import WIDTH, crop, draw

CHARACTERS = "0123456789 FPS"


class Reader:
    """Reads the line where it is drawn over `under`, an RGB frame of the game (the
    title, or the play scene's background)."""

    def __init__(self, frames, under):
        self.columns = layout.GLYPH_WIDTH
        self.rows = layout.GLYPH_BOTTOM - layout.GLYPH_TOP
        self.places = []  # per place: {RGB cell: character}
        for place in range(WIDTH // self.columns):
            x = layout.FPS_LINE_X + place * self.columns
            cells = {}
            for character in CHARACTERS:
                cell = bytearray(crop(under, WIDTH, x, layout.FPS_LINE_Y, self.columns,
                                      self.rows))
                draw(cell, frames.glyph(character), 0, 0, self.columns)
                cells[bytes(cell)] = character
            self.places.append(cells)

    def read(self, shot, shot_width=WIDTH, left=0, top=0, scale=1):
        """The line's text, trailing spaces left out, on a shot `shot_width` pixels wide
        that shows the game's picture at (left, top), `scale` times as large."""
        text = ""
        for place, cells in enumerate(self.places):
            x0 = left + (layout.FPS_LINE_X + place * self.columns) * scale
            starts = (((top + (layout.FPS_LINE_Y + y) * scale) * shot_width + x0 + x * scale) * 3
                      for y in range(self.rows) for x in range(self.columns))
            text += cells.get(b"".join(shot[at:at + 3] for at in starts), "?")
        return text.rstrip()


def rate(text):
    """The frames per second a line's text tells, or None where it is no such line."""
    found = re.fullmatch(r"(\d+) FPS", text)
    return int(found.group(1)) if found else None
