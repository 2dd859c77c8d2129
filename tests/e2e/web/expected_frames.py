#!/usr/bin/env python3
"""Writes what the page should show, composed from the asset files by the end-to-end
runs' package (brinto_e2e, one folder up), as one JSON file for the browser checks:
640 x 480 RGB frames (title, background, first play frame), the character's 8 x 8
cell as RGBA (alpha 0 where the colour key leaves the background), all base64; the
layout numbers the checks look at, read from the game's header; the window's caption
and the start-up trace lines. The frame-rate line is read by read_fps_line.py.

    expected_frames.py ASSETS_DIR OUTPUT.json
"""

import base64
import json
import sys
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, assets, frames, layout  # noqa: E402
from brinto_e2e.program import CAPTION, STARTUP_LINES  # noqa: E402


def encoded(data):
    return base64.b64encode(bytes(data)).decode("ascii")


def main():
    assets_dir, output = sys.argv[1:3]
    composed = frames.Frames(assets.Assets(assets_dir))
    expected = {
        "width": frames.WIDTH, "height": frames.HEIGHT,
        "fpsRows": frames.FPS_ROWS, "fpsColumns": frames.FPS_COLUMNS,
        "title": encoded(composed.title),
        "background": encoded(composed.background),
        "play": encoded(composed.play),
        "chara": encoded(composed.chara.rgba()),
        "layout": {name: getattr(layout, name) for name in (
            "CHARA_START_X", "CHARA_START_Y", "CHARA_SIZE", "PLAY_FIELD")},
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
