#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers: for the bitmap readers, small valid bitmaps of
every depth, row order and form, and broken ones (truncated, lying fields, compressed);
for the palette loader, colour tables of every length behind honest and lying headers;
for the recording reader, recordings of every kind of record (docs/recording.md) and
broken ones; for the WAV reader, sounds of every format taken and broken files."""
import os
import struct
import sys


def info_bytes(width, height, bits, colors_used=0, header=40, compression=0, planes=1,
               reserved=0, entries=None):
    head = struct.pack("<IiiHHIIiiII", header, width, height, planes, bits, compression,
                       0, 0, 0, colors_used, 0)
    head += bytes(header - 40)
    if entries is None:
        entries = colors_used or (1 << bits if bits <= 8 else 0)
    table = b"".join(bytes((i * 7 & 255, i * 5 & 255, i * 3 & 255, reserved))
                     for i in range(entries))
    stride = (abs(width) * bits + 31) // 32 * 4
    rows = bytes((i * 37 + 11) & 255 for i in range(stride * abs(height)))
    return head + table, rows


def resource(*args, **kwargs):
    head, rows = info_bytes(*args, **kwargs)
    return head + rows


def bmp_file(*args, gap=0, **kwargs):
    head, rows = info_bytes(*args, **kwargs)
    body = head + bytes(gap) + rows
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + len(head) + gap) + body


def seeds():
    for bits in (1, 4, 8, 24, 32):
        for height in (3, -3):
            name = f"{bits}bit_{'topdown' if height < 0 else 'bottomup'}"
            yield name + ".res", resource(5, height, bits)
            yield name + ".bmp", bmp_file(5, height, bits)
    yield "8bit_16colours.bmp", bmp_file(7, 2, 8, colors_used=16)
    yield "8bit_header108.res", resource(4, 4, 8, header=108)
    yield "24bit_gap.bmp", bmp_file(3, 3, 24, gap=6)
    yield "rle8.res", resource(4, 2, 8, compression=1)
    yield "bitfields_v4.res", resource(4, 2, 32, header=108, compression=3)
    yield "planes0.bmp", bmp_file(4, 2, 8, planes=0)
    yield "bits16.bmp", bmp_file(4, 2, 16)
    yield "colours257.res", resource(4, 2, 8, colors_used=257)
    yield "truncated_pixels.bmp", bmp_file(6, 6, 8)[:-5]
    yield "truncated_table.res", resource(6, 6, 4)[:50]
    yield "truncated_header.bmp", bmp_file(6, 6, 8)[:30]
    yield "huge_width.res", struct.pack("<Ii", 40, 1 << 30) + resource(1, 1, 8)[8:]
    # Run-length codes of every kind, masked deep pixels, the core header.
    rle8 = bytes((3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0, 9, 6, 0, 1))
    rle4 = bytes((3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 2, 0, 4, 0x9A, 0, 1))
    for name, bits, compression, codes in (("rle8_codes", 8, 1, rle8), ("rle4_codes", 4, 2, rle4)):
        head, _ = info_bytes(6, 3, bits, compression=compression)
        head = head[:20] + struct.pack("<I", len(codes)) + head[24:]
        yield name + ".res", head + codes
    for name, bits, masks, header in (("bf16_565", 16, (0xF800, 0x07E0, 0x001F), 40),
                                      ("bf32_101010", 32, (0x3FF00000, 0xFFC00, 0x3FF), 40),
                                      ("v5_bf32_alpha", 32, (0xFF0000, 0xFF00, 0xFF), 124)):
        head, rows = info_bytes(5, 3, bits, header=header, compression=3)
        packed = b"".join(struct.pack("<I", m) for m in masks)
        head = head[:40] + packed + head[40 + len(packed):] if header > 40 else head + packed
        yield name + ".res", head + rows
    yield "rgb16.bmp", bmp_file(5, 3, 16)
    core_table = b"".join(bytes((i * 7 & 255, i * 5 & 255, i * 3 & 255)) for i in range(16))
    yield "core4.res", struct.pack("<IHHHH", 12, 5, 3, 1, 4) + core_table + bytes(12)
    yield "height_min.res", resource(1, 1, 8)[:8] + struct.pack("<i", -2**31) + resource(1, 1, 8)[12:]


def palette_seeds():
    for form, make in (("res", resource), ("bmp", bmp_file)):
        yield f"8bit_full.{form}", make(2, 2, 8)
        yield f"4bit.{form}", make(2, 2, 4)
        yield f"1bit.{form}", make(2, 2, 1)
        yield f"used200.{form}", make(2, 2, 8, colors_used=200)
        yield f"24bit.{form}", make(2, 2, 24)
        yield f"bits0.{form}", make(2, 2, 0, entries=1)
        yield f"header124.{form}", make(2, 2, 8, header=124)
        yield f"reserved_set.{form}", make(2, 2, 8, reserved=0xA5)
        yield f"used100000.{form}", make(2, 2, 8, colors_used=100000, entries=256)
        yield f"ends_in_table.{form}", make(2, 2, 8)[:14 * (form == "bmp") + 40 + 4 * 10 + 3]
        yield f"ends_in_header.{form}", make(2, 2, 8)[:30]
    yield "header_beyond_end.res", struct.pack("<I", 1 << 31) + resource(2, 2, 8)[4:]


def number(value):
    """A base-128 number, low groups first."""
    out = bytearray()
    while value >= 0x80:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def recording(body, version=b"1.0.0"):
    return b"BRINTREC" + struct.pack("<HB", 1, len(version)) + version + \
        struct.pack("<Q", 0x1122334455667788) + body


def recording_seeds():
    sixty_hertz = bytes([17, 17, 16] * 20)
    yield "empty.brec", recording(b"")
    yield "sixty_hertz.brec", recording(sixty_hertz)
    yield "minimised.brec", recording(sixty_hertz[:3] + b"\x8d\x81" + number(5000) + b"\x8c" +
                                      b"\x82" + number(2 * 5000) + b"\x83")
    yield "keys.brec", recording(b"\x88\x25\xc0\x10\x92\xc0\x11\x89\x25\xc0\x10" +
                                 b"\x8a\x01\x26\xc0\x10\x92\x8b\x01\x26\xc0\x11")
    every = bytearray()
    for kind in range(0x80, 0x99):
        every.append(kind)
        every += {0x81: b"\x02", 0x82: b"\x03", 0x88: b"\x20", 0x89: b"\x20",
                  0x8a: b"\x02\x20", 0x8b: b"\x02\x20", 0x95: number(300),
                  0x96: b"\x05"}.get(kind, b"")
    yield "every_kind.brec", recording(bytes(every))
    yield "short_forms.brec", recording(b"\x88\x27\xd1\xa1\x00\x92\xd0\xaf\x01\xff\x92")
    yield "tick_back.brec", recording(b"\x82" + number(2 * 100000 - 1) + b"\x00")
    yield "long_version.brec", recording(sixty_hertz, version=b"x" * 32)
    yield "ends_in_header.brec", recording(b"")[:14]
    yield "ends_in_record.brec", recording(b"\x10\x88")
    yield "run_overflows.brec", recording(b"\x81\xff\xff\xff\xff\x7f")


def wave_chunk(name, body, pad=True):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if pad and len(body) % 2 else b"")


def wave_format(channels=1, rate=22050, bits=16, tag=1, extra=b""):
    block = channels * bits // 8
    return wave_chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * block, block,
                                           bits) + extra)


def wave(*chunks, size_off=0, kind=b"WAVE"):
    body = kind + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) + size_off) + body


def wave_seeds():
    """RIFF/WAVE files of every format taken, the chunk layouts of real files, and the
    broken ones the reader refuses."""
    samples = bytes(range(0, 256, 7))
    for channels in (1, 2):
        for bits in (8, 16):
            for rate in (11025, 22050, 44100, 48000):
                yield f"pcm_{channels}ch_{bits}bit_{rate}.wav", \
                    wave(wave_format(channels, rate, bits), wave_chunk(b"data", samples))
    yield "extra_format_bytes.wav", wave(wave_format(extra=b"\0\0"), wave_chunk(b"data", samples))
    yield "other_chunks.wav", wave(wave_chunk(b"LIST", b"INFOabc"), wave_format(),
                                   wave_chunk(b"fact", b"\1\0\0\0"), wave_chunk(b"data", samples),
                                   wave_chunk(b"cue ", b"x"))
    yield "odd_data_unpadded.wav", wave(wave_format(1, 22050, 8), wave_chunk(b"data", b"abcde",
                                                                             pad=False))
    yield "riff_size_lies.wav", wave(wave_format(), wave_chunk(b"data", samples), size_off=9)
    yield "data_size_lies.wav", wave(wave_format())[:] + b"data" + struct.pack("<I", 1 << 20) + \
        samples
    yield "not_wave.wav", wave(wave_format(), kind=b"AVI ")
    yield "float_format.wav", wave(wave_format(tag=3, bits=32), wave_chunk(b"data", samples))
    yield "no_data.wav", wave(wave_format())
    yield "data_first.wav", wave(wave_chunk(b"data", samples), wave_format())


def write(out, named):
    os.makedirs(out, exist_ok=True)
    for name, data in named:
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    write(os.path.join(out, "dib"), seeds())
    write(os.path.join(out, "palette"), palette_seeds())
    write(os.path.join(out, "recording"), recording_seeds())
    write(os.path.join(out, "wave"), wave_seeds())


if __name__ == "__main__":
    main()
