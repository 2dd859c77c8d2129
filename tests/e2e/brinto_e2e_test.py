#!/usr/bin/env python3
"""Checks of the end-to-end runs' package where the runs themselves would not tell a
fault from a failing game: damaged asset files refused with a message, the layout
header read as written, PNG files that an image reader takes back whole, the
frame-rate line read off a scaled picture, the character found at the edges of its
field, a scaled picture given back only when every square is whole, and a WAV file's
samples read at the sound server's rate whatever the file's own.

    brinto_e2e_test.py ASSETS_DIR
"""

import array
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

# The package sits beside this file: leave no byte code in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from brinto_e2e import (Failure, assets, fps_line, frames, layout, palette_indices,  # noqa: E402
                        pulse)

ASSETS = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "assets")


def with_u32(data, at, value):
    data = bytearray(data)
    data[at:at + 4] = value.to_bytes(4, "little", signed=value < 0)
    return bytes(data)


def with_u16(data, at, value):
    data = bytearray(data)
    data[at:at + 2] = value.to_bytes(2, "little")
    return bytes(data)


class BitmapTest(unittest.TestCase):
    # Damaged copies of TITLE.bmp: (what is wrong, the damage).
    DAMAGES = [
        ("empty", lambda b: b""),
        ("not a bitmap", lambda b: b"XX" + b[2:]),
        ("headers only", lambda b: b[:14 + 40]),
        ("cut in half", lambda b: b[:len(b) // 2]),
        ("pixel offset past the end", lambda b: with_u32(b, 10, 0x7FFFFFF0)),
        ("pixel offset inside the colour table", lambda b: with_u32(b, 10, 54)),
        ("huge dimensions", lambda b: with_u32(with_u32(b, 18, 30000), 22, 30000)),
        ("header size past the end", lambda b: with_u32(b, 14, 0x7FFFFFF0)),
        ("header size too small", lambda b: with_u32(b, 14, 12)),
        ("no width", lambda b: with_u32(b, 18, 0)),
        ("top-down rows", lambda b: with_u32(b, 22, -480)),
        ("4 bits a pixel", lambda b: with_u16(b, 28, 4)),
        ("run-length compressed", lambda b: with_u32(b, 30, 1)),
    ]

    def test_damaged_files_refused_with_their_name(self):
        intact = (ASSETS / "TITLE.bmp").read_bytes()
        with tempfile.TemporaryDirectory() as folder:
            for what, damage in self.DAMAGES:
                with self.subTest(what):
                    path = Path(folder) / "damaged.bmp"
                    path.write_bytes(damage(intact))
                    with self.assertRaises(Failure) as refused:
                        assets.Bitmap(path)
                    self.assertIn(str(path), str(refused.exception))

    def test_missing_file_refused_with_its_name(self):
        with self.assertRaisesRegex(Failure, "NOSUCH.bmp"):
            assets.Bitmap(ASSETS / "NOSUCH.bmp")

    def test_rows_read_top_down(self):
        # The file's last row of pixels is the picture's first.
        data = (ASSETS / "TITLE.bmp").read_bytes()
        bitmap = assets.Bitmap(ASSETS / "TITLE.bmp")
        offset = int.from_bytes(data[10:14], "little")
        self.assertEqual((bitmap.width, bitmap.height), (640, 480))
        self.assertEqual(bitmap.rows[0], data[offset + 479 * 640:offset + 480 * 640])
        self.assertEqual(bitmap.rows[479], data[offset:offset + 640])


class LayoutTest(unittest.TestCase):
    UNSEEN = "not a declaration the reader takes"
    # (a header line, the name it declares, its value, None where it is refused, or
    # UNSEEN).
    LINES = [
        ("constexpr int SPEED = 10;", "SPEED", 10),
        ("constexpr int LEFT_OF_ZERO = -3;", "LEFT_OF_ZERO", -3),
        ("  constexpr int INDENTED=7 ;  // a comment", "INDENTED", 7),
        ("constexpr RECT BAND = {0, 100, 640, 135};", "BAND", (0, 100, 640, 135)),
        ("constexpr RECT TIGHT={1,2,3,4};", "TIGHT", (1, 2, 3, 4)),
        ("constexpr int SUM = BASE + 1;", "SUM", None),
        ("constexpr RECT FROM_CALL = MakeRect(1, 2, 3, 4);", "FROM_CALL", None),
        ("constexpr int SPLIT =", "SPLIT", None),
        ('constexpr const char *TITLE = "2D Game";', "TITLE", "2D Game"),
        ('  constexpr const char* CLOSE="x" ; // a comment', "CLOSE", "x"),
        ('constexpr const char *ESCAPED = "a\\"b";', "ESCAPED", None),
        ('constexpr const char *JOINED = "a" "b";', "JOINED", None),
        ("constexpr integer WIDE = 3;", "WIDE", UNSEEN),
    ]

    def test_literals_read_and_others_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            header = Path(folder) / "layout.h"
            header.write_text("\n".join(["#pragma once", "static_assert(SPEED == 10, \"\");",
                                         *(line for line, _, _ in self.LINES)]) + "\n")
            values, other = layout.read(header)
        for line, name, value in self.LINES:
            with self.subTest(line):
                if value is self.UNSEEN:
                    self.assertNotIn(name, other)
                    self.assertNotIn(name, values)
                elif value is None:
                    self.assertIn(name, other)
                    self.assertNotIn(name, values)
                else:
                    self.assertEqual(values[name], value)
        self.assertEqual(len(values) + len(other),
                         sum(value is not self.UNSEEN for _, _, value in self.LINES))

    def test_unknown_name_is_a_failure(self):
        for module in (layout, palette_indices):
            with self.subTest(module.__name__):
                with self.assertRaisesRegex(Failure, f"{module.HEADER.name} gives no NO_SUCH_NAME"):
                    module.NO_SUCH_NAME

    def test_each_header_read_on_its_own(self):
        # Two headers read through names(): each gives its own names and none of the
        # other's, whichever is asked first.
        with tempfile.TemporaryDirectory() as folder:
            first, second = Path(folder) / "first.h", Path(folder) / "second.h"
            first.write_text("constexpr int ONE = 1;\n")
            second.write_text("constexpr RECT TWO = {0, 0, 2, 2};\n")
            one, two = layout.names(first), layout.names(second)
            self.assertEqual(two("TWO"), (0, 0, 2, 2))
            self.assertEqual(one("ONE"), 1)
            with self.assertRaisesRegex(Failure, "second.h gives no ONE"):
                two("ONE")
            with self.assertRaisesRegex(Failure, "first.h gives no TWO"):
                one("TWO")

    def test_run_as_a_program_prints_the_values(self):
        # (names asked, exit code, what standard output or error holds).
        runs = [(["CHARA_START_Y", "PLAY_FIELD"], 0,
                 f'{{"CHARA_START_Y": {layout.CHARA_START_Y}, "PLAY_FIELD": '
                 f'[{", ".join(map(str, layout.PLAY_FIELD))}]}}'),
                (["CHARA_SIZE", "NO_SUCH_NAME"], 1, "layout.h gives no NO_SUCH_NAME")]
        for asked, code, told in runs:
            with self.subTest(asked):
                done = subprocess.run([sys.executable, "-B", "-m", "brinto_e2e.layout", *asked],
                                      cwd=Path(__file__).resolve().parent, capture_output=True,
                                      text=True)
                self.assertEqual(done.returncode, code)
                self.assertIn(told, done.stdout if code == 0 else done.stderr)

    def test_missing_header_is_a_failure(self):
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaisesRegex(Failure, "cannot read the game's header: .*gone.h"):
                layout.names(Path(folder) / "gone.h")("ANY")


class FramesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.composed = frames.Frames(assets.Assets(ASSETS))

    def test_png_read_back_whole(self):
        # (what, picture, width, height): a frame, and one whose rows are odd sizes.
        pictures = [("the title", self.composed.title, frames.WIDTH, frames.HEIGHT),
                    ("3 x 2", bytes(range(18)), 3, 2)]
        with tempfile.TemporaryDirectory() as folder:
            for what, picture, width, height in pictures:
                with self.subTest(what):
                    path = Path(folder) / "picture.png"
                    frames.write_png(path, picture, width, height)
                    back = subprocess.run(["/usr/bin/convert", str(path), "-depth", "8", "rgb:-"],
                                          capture_output=True, check=True).stdout
                    self.assertEqual(back, picture)

    def test_chara_found_at_the_edges_of_its_field(self):
        field, size = layout.PLAY_FIELD, layout.CHARA_SIZE
        for x, y in [(field.left, field.top), (field.right - size, field.bottom - size),
                     (field.left, field.bottom - size), (layout.CHARA_START_X,
                                                         layout.CHARA_START_Y)]:
            with self.subTest(f"({x}, {y})"):
                self.assertEqual(self.composed.chara_position(self.composed.play_at(x, y)),
                                 (x, y))
        self.assertIsNone(self.composed.chara_position(self.composed.background))
        self.assertIsNone(self.composed.chara_position(self.composed.title))

    def test_unscaled_only_when_every_square_is_whole(self):
        scale, left, top = frames.centred(1920, 1080)
        self.assertEqual((scale, left, top), (2, 320, 60))
        shot = scaled(self.composed.title, 1920, 1080, scale, left, top)
        self.assertEqual(frames.unscaled(shot, 1920, left, top, scale), self.composed.title)
        # One screen pixel of the square of game pixel (5, 7) changed.
        at = ((top + 7 * scale + 1) * 1920 + left + 5 * scale + 1) * 3
        broken = shot[:at] + bytes(3) + shot[at + 3:]
        self.assertNotEqual(shot[at:at + 3], bytes(3))
        self.assertIsNone(frames.unscaled(broken, 1920, left, top, scale))


def scaled(picture, width, height, scale, left, top):
    """A black width x height shot showing the 640 x 480 `picture` at (left, top),
    `scale` times as large."""
    shot = bytearray(width * height * 3)
    for y in range(frames.HEIGHT):
        row = picture[y * frames.WIDTH * 3:(y + 1) * frames.WIDTH * 3]
        wide = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(frames.WIDTH))
        for copy in range(scale):
            at = ((top + y * scale + copy) * width + left) * 3
            shot[at:at + len(wide)] = wide
    return bytes(shot)


class FpsLineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.composed = frames.Frames(assets.Assets(ASSETS))
        cls.reader = fps_line.Reader(cls.composed, cls.composed.background)

    def shown(self, text):
        """The play scene's background with `text` drawn where the line goes."""
        frame = bytearray(self.composed.background)
        for place, character in enumerate(text):
            frames.draw(frame, self.composed.glyph(character),
                        layout.FPS_LINE_X + place * layout.GLYPH_WIDTH, layout.FPS_LINE_Y)
        return bytes(frame)

    def test_read_as_shown_and_scaled(self):
        # (the screen's size, where the picture is on it): as it is, and full screen.
        for width, height in [(frames.WIDTH, frames.HEIGHT), (1920, 1080), (1400, 1000)]:
            scale, left, top = frames.centred(width, height)
            for text in ["60 FPS", "1234 FPS", "0 FPS"]:
                with self.subTest(f"{text} on {width} x {height}"):
                    shot = scaled(self.shown(text), width, height, scale, left, top)
                    read = self.reader.read(shot, width, left, top, scale)
                    self.assertEqual(read, text)
                    self.assertEqual(fps_line.rate(read), int(text.split()[0]))

    def test_unknown_cells_read_as_question_marks(self):
        frame = bytearray(self.shown("60 FPS"))
        # The second glyph's top-left pixel in a colour no glyph there shows.
        at = (layout.FPS_LINE_Y * frames.WIDTH + layout.FPS_LINE_X + layout.GLYPH_WIDTH) * 3
        frame[at:at + 3] = b"\x01\x02\x03"
        read = self.reader.read(bytes(frame))
        self.assertEqual(read, "6? FPS")
        self.assertIsNone(fps_line.rate(read))


class WavSamplesTest(unittest.TestCase):
    def write(self, folder, rate, channels, samples):
        path = Path(folder) / f"{rate}-{channels}.wav"
        with wave.open(str(path), "wb") as sound:
            sound.setnchannels(channels)
            sound.setsampwidth(2)
            sound.setframerate(rate)
            data = array.array("h", samples)
            if sys.byteorder != "little":
                data.byteswap()
            sound.writeframes(data.tobytes())
        return path

    def test_read_at_the_servers_rate(self):
        # (case, the file's rate, its channels, its samples, what is read: the first
        # channel at 44,100 frames a second, read between samples linearly).
        cases = [
            ("at the rate", pulse.RATE, 1, [100, -200, 300], [100, -200, 300]),
            ("stereo, left kept", pulse.RATE, 2, [1, 9, 2, 9, 3, 9], [1, 2, 3]),
            ("half the rate", pulse.RATE // 2, 1, [0, 1000, -1000],
             [0, 500, 1000, 0, -1000, -1000]),
            ("a quarter, stereo", pulse.RATE // 4, 2, [0, 7, 400, 7],
             [0, 100, 200, 300, 400, 400, 400, 400]),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, rate, channels, samples, wanted in cases:
                with self.subTest(name):
                    path = self.write(folder, rate, channels, samples)
                    self.assertEqual(list(pulse.wav_samples(path)), wanted)

    def test_eight_bits_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "eight.wav"
            with wave.open(str(path), "wb") as sound:
                sound.setnchannels(1)
                sound.setsampwidth(1)
                sound.setframerate(pulse.RATE)
                sound.writeframes(bytes([128, 200]))
            with self.assertRaisesRegex(Failure, "not 16-bit PCM"):
                pulse.wav_samples(path)


if __name__ == "__main__":
    unittest.main()
