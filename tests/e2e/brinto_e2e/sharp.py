"""The game's 640 x 480 picture as the sharp scaling shows it on a larger screen, worked
out here from the composed frames (frames.py): its place (as large as the screen
allows with the 4:3 shape kept, rounded to the nearest pixel, centred, the left or top
bar the smaller by one), and each screen pixel the game pixels under it mixed by the
share of its area each covers, each byte rounded to the nearest (halves up). Also a
screenshot's comparison with it."""

from .frames import FPS_COLUMNS, FPS_ROWS, HEIGHT, WIDTH


def place(width, height):
    """(left, top, columns, rows) of the picture on a width x height screen."""
    across, down = width * HEIGHT, height * WIDTH
    if across <= down:
        columns, rows = width, (2 * across + WIDTH) // (2 * WIDTH)
    else:
        columns, rows = (2 * down + HEIGHT) // (2 * HEIGHT), height
    return (width - columns) // 2, (height - rows) // 2, columns, rows


def _taps(source, dest):
    """Per destination pixel along one side, [(source pixel, weight)]: destination
    pixel i spans [i * source, (i + 1) * source) in units where source pixel j spans
    [j * dest, (j + 1) * dest), and each weight is the length they share."""
    taps = []
    for i in range(dest):
        start, end = i * source, (i + 1) * source
        taps.append([(j, min(end, (j + 1) * dest) - max(start, j * dest))
                     for j in range(start // dest, (end - 1) // dest + 1)])
    return taps


class Scaled:
    """A 640 x 480 RGB frame scaled to columns x rows: `rgb`, and per screen pixel
    whether it straddles an edge between game pixels (`edge`) or lies over the
    frame-rate line (`fps`)."""

    def __init__(self, rgb, columns, rows):
        self.columns, self.rows = columns, rows
        across, down = _taps(WIDTH, columns), _taps(HEIGHT, rows)
        # Each game row's sums across, unrounded: three per screen column.
        sums = []
        for y in range(HEIGHT):
            row = rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3]
            line = []
            for taps in across:
                for k in range(3):
                    line.append(sum(row[j * 3 + k] * w for j, w in taps))
            sums.append(line)
        total = WIDTH * HEIGHT
        out = bytearray()
        for taps in down:
            lines = [(sums[j], w) for j, w in taps]
            out += bytes((2 * sum(line[k] * w for line, w in lines) + total) // (2 * total)
                         for k in range(3 * columns))
        self.rgb = bytes(out)
        self.column_edge = [len(taps) > 1 for taps in across]
        self.row_edge = [len(taps) > 1 for taps in down]
        self.column_fps = [taps[0][0] < FPS_COLUMNS for taps in across]
        self.row_fps = [taps[0][0] < FPS_ROWS for taps in down]


def differences(shot, shot_width, shot_height, expected, tolerance, limit=10):
    """(count, first few (x, y, shown, expected)) of the screen pixels of `shot` that
    differ from `expected` (a Scaled) where place() puts it: black outside it, exactly
    its colour inside game pixels, and within `tolerance` per byte across edges; the
    frame-rate line is left out."""
    left, top, columns, rows = place(shot_width, shot_height)
    count, first = 0, []

    def differ(x, y, shown, wanted):
        nonlocal count
        count += 1
        if len(first) < limit:
            first.append((x, y, tuple(shown), tuple(wanted)))

    black = bytes(3 * shot_width)
    for y in range(shot_height):
        row = shot[y * shot_width * 3:(y + 1) * shot_width * 3]
        inside = top <= y < top + rows
        if not inside:
            if row != black:
                x = next(x for x in range(shot_width) if row[x * 3:x * 3 + 3] != b"\0\0\0")
                differ(x, y, row[x * 3:x * 3 + 3], b"\0\0\0")
            continue
        py = y - top
        for x in list(range(left)) + list(range(left + columns, shot_width)):
            if row[x * 3:x * 3 + 3] != b"\0\0\0":
                differ(x, y, row[x * 3:x * 3 + 3], b"\0\0\0")
        shown = row[left * 3:(left + columns) * 3]
        wanted = expected.rgb[py * columns * 3:(py + 1) * columns * 3]
        if shown == wanted:
            continue
        for px in range(columns):
            a, b = shown[px * 3:px * 3 + 3], wanted[px * 3:px * 3 + 3]
            if a == b or (expected.row_fps[py] and expected.column_fps[px]):
                continue
            edge = expected.row_edge[py] or expected.column_edge[px]
            if not edge or max(abs(p - q) for p, q in zip(a, b)) > tolerance:
                differ(left + px, y, a, b)
    return count, first
