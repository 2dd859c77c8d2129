"""The game's layout numbers, read from the game's own header scenes/layout.h rather
than written again: each `constexpr int NAME = value;` becomes an int attribute, each
`constexpr RECT NAME = {left, top, right, bottom};` a Rect. A name the header does not
give as such a literal is refused with a message that says so."""

import re
from collections import namedtuple
from pathlib import Path

from . import Failure

HEADER = Path(__file__).resolve().parents[3] / "scenes" / "layout.h"

Rect = namedtuple("Rect", "left top right bottom")

_NUMBER = r"\s*(-?\d+)\s*"
_DECLARED = re.compile(r"^\s*constexpr\s+(int|RECT)\s+(\w+)\s*=(.*)$")
_LITERAL = {"int": re.compile(rf"{_NUMBER};\s*(//.*)?"),
            "RECT": re.compile(rf"\s*\{{{_NUMBER},{_NUMBER},{_NUMBER},{_NUMBER}\}}\s*;\s*(//.*)?")}


def _read(path):
    """(values, names declared but not as a literal)."""
    try:
        text = path.read_text()
    except OSError as error:
        raise Failure(f"cannot read the game's layout: {error}")
    values, other = {}, set()
    for line in text.splitlines():
        declared = _DECLARED.match(line)
        if not declared:
            continue
        kind, name, rest = declared.groups()
        literal = _LITERAL[kind].fullmatch(rest)
        if not literal:
            other.add(name)
        elif kind == "int":
            values[name] = int(literal.group(1))
        else:
            values[name] = Rect(*map(int, literal.groups()[:4]))
    return values, other


_values, _other = _read(HEADER)
globals().update(_values)


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    if name in _other:
        raise Failure(f"{HEADER}: {name} is not given as a literal on its own line")
    raise Failure(f"{HEADER} gives no {name}")
