"""What the end-to-end runs and the whole-program benchmark share: the asset files
read (assets.py), the game's layout from its header (layout.py), the frames composed
from both and compared (frames.py), the frame-rate line read off a picture
(fps_line.py), private Xvfb screens (xvfb.py), X screens driven with xdotool and read
back with ImageMagick's import (xscreen.py), the screen's changes, keys sent through
XTEST and pieces read back over the X protocol itself (x_damage.py), and the test
run's Wine session (wine.py). A script imports it with tests/e2e on its path and
sys.dont_write_bytecode set, so that no byte code lands in the source tree."""


class Failure(Exception):
    """A check that did not hold, or a run that could not be made; its text says which."""
