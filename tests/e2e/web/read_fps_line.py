#!/usr/bin/env python3
"""Reads the frame-rate line off a 640 x 480 RGB frame of the page shown over the title,
with the reader the Linux and Wine runs use (brinto_e2e.fps_line, one folder up): the
frame on standard input, the line's text ('?' for a place that shows none of its
glyphs) on standard output.

    read_fps_line.py ASSETS_DIR < FRAME.rgb
"""

import sys
from pathlib import Path

# The shared package sits one folder up: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from brinto_e2e import Failure, assets, fps_line, frames  # noqa: E402


def main():
    composed = frames.Frames(assets.Assets(sys.argv[1]))
    shown = sys.stdin.buffer.read()
    if len(shown) != frames.WIDTH * frames.HEIGHT * 3:
        raise Failure(f"{len(shown)} bytes on standard input, not one "
                      f"{frames.WIDTH} x {frames.HEIGHT} RGB frame")
    print(fps_line.Reader(composed, composed.title).read(shown))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        sys.exit(f"read_fps_line.py: {failure}")
