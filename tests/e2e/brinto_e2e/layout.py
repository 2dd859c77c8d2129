"""The game's layout numbers, read from the game's own header scenes/layout.h rather
than written again: each `constexpr int NAME = value;` is an int attribute, each
`constexpr RECT NAME = {left, top, right, bottom};` a Rect, read when a name is first
asked for. A name the header does not give as such a literal is a Failure that says
so. names() reads another header of the game so (palette_indices.py, and the display
mode and the game's title in frames.py and program.py), where also each
`constexpr const char *NAME = "text";` (no escapes) is a str. Run as a program, it
prints the values of the names it is given."""

import re
from collections import namedtuple
from pathlib import Path

from . import Failure

HEADER = Path(__file__).resolve().parents[3] / "scenes" / "layout.h"

Rect = namedtuple("Rect", "left top right bottom")

_NUMBER = r"\s*(-?\d+)\s*"
_DECLARED = re.compile(r"^\s*constexpr\s+(int\b|RECT\b|const\s+char\s*\*)\s*(\w+)\s*=(.*)$")
_LITERAL = {"int": re.compile(rf"{_NUMBER};\s*(//.*)?"),
            "RECT": re.compile(rf"\s*\{{{_NUMBER},{_NUMBER},{_NUMBER},{_NUMBER}\}}\s*;\s*(//.*)?"),
            "str": re.compile(r'\s*"([^"\\]*)"\s*;\s*(//.*)?')}


def read(path):
    """The header's (values, names declared otherwise than as a literal)."""
    try:
        text = path.read_text()
    except OSError as error:
        raise Failure(f"cannot read the game's header: {error}")
    values, other = {}, set()
    for line in text.splitlines():
        declared = _DECLARED.match(line)
        if not declared:
            continue
        kind, name, rest = declared.groups()
        kind = "str" if kind.startswith("const") else kind
        literal = _LITERAL[kind].fullmatch(rest)
        if not literal:
            other.add(name)
        elif kind == "int":
            values[name] = int(literal.group(1))
        elif kind == "str":
            values[name] = literal.group(1)
        else:
            values[name] = Rect(*map(int, literal.groups()[:4]))
    return values, other


def names(header):
    """A module's __getattr__ that gives the literals of `header`, read when a name is
    first asked for."""
    read_once = []

    def value(name):
        if name.startswith("__"):
            raise AttributeError(name)
        if not read_once:
            read_once.append(read(header))
        values, other = read_once[0]
        if name in values:
            return values[name]
        if name in other:
            raise Failure(f"{header}: {name} is not given as a literal on its own line")
        raise Failure(f"{header} gives no {name}")
    return value


__getattr__ = names(HEADER)


if __name__ == "__main__":
    # python3 -B -m brinto_e2e.layout NAME...: the values as one JSON object (a RECT as
    # [left, top, right, bottom]), for the programs written in other languages.
    import json
    import sys
    try:
        print(json.dumps({name: __getattr__(name) for name in sys.argv[1:]}))
    except Failure as failure:
        sys.exit(f"brinto_e2e.layout: {failure}")
