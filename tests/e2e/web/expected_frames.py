#!/usr/bin/env python3
"""Writes what the page should show, composed from the asset files by the end-to-end
runs' package (brinto_e2e, one folder up), as one JSON file for the browser checks:
640 x 480 RGB frames (title, background, first play frame), the character's 8 x 8
cell as RGBA (alpha 0 where the colour key leaves the background), and the RGB 8 x 16
picture of each glyph of the frame-rate line over the title's fill, all base64; the
layout numbers the checks look at, read from the game's header; the window's caption
and the start-up trace lines.

    expected_frames.py ASSETS_DIR OUTPUT.json
"""

import base64
import json
import sys
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, assets, fps_line, frames, layout  # noqa: E402
from brinto_e2e.program import CAPTION, STARTUP_LINES  # noqa: E402


def encoded(data):
    return base64.b64encode(bytes(data)).decode("ascii")


def main():
    assets_dir, output = sys.argv[1:3]
    composed = frames.Frames(assets.Assets(assets_dir))
    over_fill = fps_line.Reader(composed, composed.title).places[0]
    expected = {
        "width": frames.WIDTH, "height": frames.HEIGHT,
        "fpsRows": frames.FPS_ROWS, "fpsColumns": frames.FPS_COLUMNS,
        "title": encoded(composed.title),
        "background": encoded(composed.background),
        "play": encoded(composed.play),
        "chara": encoded(composed.chara.rgba()),
        "glyphs": {character: encoded(cell) for cell, character in over_fill.items()},
        "layout": {name: getattr(layout, name) for name in (
            "CHARA_START_X", "CHARA_START_Y", "CHARA_SIZE", "PLAY_FIELD", "GLYPH_WIDTH",
            "GLYPH_TOP", "GLYPH_BOTTOM", "FPS_LINE_X", "FPS_LINE_Y")},
        "caption": CAPTION,
        "startupLines": STARTUP_LINES,
    }
    with open(output, "w") as f:
        json.dump(expected, f)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"expected_frames.py: {failure}")
