"""The palette indices the game and its bitmaps agree on (the title's fill, the
transparent index), read from the game's header scenes/palette_indices.h as layout.py
reads scenes/layout.h."""

from pathlib import Path

from .layout import names

HEADER = Path(__file__).resolve().parents[3] / "scenes" / "palette_indices.h"

__getattr__ = names(HEADER)
