"""What the game tells of itself wherever it runs: its window's caption (the game's
title, read from its header display/game_title.h) and the trace lines of its
start-up, in order."""

import sys
from pathlib import Path

from .layout import names

CAPTION = names(Path(__file__).resolve().parents[3] / "display" / "game_title.h")("GAME_TITLE")
STARTUP_LINES = [
    "DirectDrawCreateEx OK", "SetCooperativeLevel OK", "SetDisplayMode OK",
    "CreateSurface OK", "GetAttachedSurface OK", "DDLoadPalette OK", "SetPalette OK",
    "DDLoadBitmap BackImage OK", "DDLoadBitmap Strings OK", "DDLoadBitmap Title OK",
    "DDLoadBitmap Chara OK",
]


def built_program(root, preset, suffix=""):
    """The program that a preset's build makes: build/PRESET/bin/ and the game's file
    name (with `suffix`, .exe for Windows), which the configure writes into
    build/PRESET/game_file.env; the run ends with a message when there is none."""
    env = Path(root) / "build" / preset / "game_file.env"
    if not env.is_file():
        sys.exit(f"no {env}: configure the {preset} preset first (cmake --preset {preset}), "
                 f"or name the program")
    names = dict(line.split("=", 1) for line in env.read_text().splitlines() if "=" in line)
    return str(Path(root) / "build" / preset / "bin" / (names["BRINTO_GAME_FILE"] + suffix))
