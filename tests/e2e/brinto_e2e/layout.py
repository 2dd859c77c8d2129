"""The game's layout numbers, read from the game's own header scenes/layout.h rather
than written again: each `constexpr int NAME = value;` is an int attribute, each
`constexpr RECT NAME = {left, top, right, bottom};` a Rect, read when a name is first
asked for. A name the header does not give as such a literal is a Failure that says
so."""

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


def read(path):
    """The header's (values, names declared otherwise than as a literal)."""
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


_read = None  # the header's, once a name is first asked for


def __getattr__(name):
    global _read
    if name.startswith("__"):
        raise AttributeError(name)
    if _read is None:
        _read = read(HEADER)
    values, other = _read
    if name in values:
        return values[name]
    if name in other:
        raise Failure(f"{HEADER}: {name} is not given as a literal on its own line")
    raise Failure(f"{HEADER} gives no {name}")
