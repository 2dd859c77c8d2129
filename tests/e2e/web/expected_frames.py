#!/usr/bin/env python3
"""Writes the frames the page should show, composed from the asset files by the Wine
checks' own composer (../wine/frames.py), as one JSON file for the browser checks:
640 x 480 RGB frames (title, background, first play frame), the character's 8 x 8
cell as RGBA (alpha 0 where the colour key leaves the background), and the RGB 8 x 16
picture of each glyph of the frame-rate line over the title's fill. All base64.

    expected_frames.py ASSETS_DIR OUTPUT.json
"""

import base64
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine"))
import frames  # noqa: E402


def encoded(data):
    return base64.b64encode(bytes(data)).decode("ascii")


def chara_cell(assets):
    cell = bytearray()
    for row in range(104, 112):
        for column in range(8):
            index = assets.arriving[assets.chara.at(column, row)]
            cell += bytes(assets.palette[index]) + bytes([0 if index == frames.KEY else 255])
    return cell


def main():
    assets_dir, output = sys.argv[1:3]
    assets = frames.Assets(assets_dir)
    rgb = lambda frame: encoded(frames.to_rgb(frame, assets.palette))  # noqa: E731
    expected = {
        "width": frames.WIDTH, "height": frames.HEIGHT,
        "fpsRows": frames.FPS_ROWS, "fpsColumns": frames.FPS_COLUMNS,
        "title": rgb(frames.title_frame(assets)),
        "background": rgb(frames.background_frame(assets)),
        "play": rgb(frames.play_frame(assets)),
        "chara": encoded(chara_cell(assets)),
        "glyphs": {c: rgb(frames.glyph_cell(assets, c, frames.TITLE_FILL))
                   for c in "0123456789 FPS"},
    }
    with open(output, "w") as f:
        json.dump(expected, f)


if __name__ == "__main__":
    main()
