"""What the game tells of itself wherever it runs: its window's caption (the game's
title, read from its header display/game_title.h) and the trace lines of its
start-up, in order."""

from pathlib import Path

from .layout import names

CAPTION = names(Path(__file__).resolve().parents[3] / "display" / "game_title.h")("GAME_TITLE")
STARTUP_LINES = [
    "DirectDrawCreateEx OK", "SetCooperativeLevel OK", "SetDisplayMode OK",
    "CreateSurface OK", "GetAttachedSurface OK", "DDLoadPalette OK", "SetPalette OK",
    "DDLoadBitmap BackImage OK", "DDLoadBitmap Strings OK", "DDLoadBitmap Title OK",
    "DDLoadBitmap Chara OK",
]
