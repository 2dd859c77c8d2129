"""What the game tells of itself wherever it runs: its window's caption and the trace
lines of its start-up, in order."""

CAPTION = "2D Game Brinto"
STARTUP_LINES = [
    "DirectDrawCreateEx OK", "SetCooperativeLevel OK", "SetDisplayMode OK",
    "CreateSurface OK", "GetAttachedSurface OK", "DDLoadPalette OK", "SetPalette OK",
    "DDLoadBitmap BackImage OK", "DDLoadBitmap Strings OK", "DDLoadBitmap Title OK",
    "DDLoadBitmap Chara OK",
]
