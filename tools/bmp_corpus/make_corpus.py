#!/usr/bin/env python3
"""Writes the bitmap conformance corpus: small BMP files of every family LoadImageA is
asked to read (uncompressed depths, RLE8 and RLE4, 16- and 32-bit with bit fields,
core and longer headers, odd colour tables, short data, large sides), well-formed and
broken, each with distinctive pixels so that a misplaced one shows.

    make_corpus.py OUT_DIR

OUT_DIR receives NAME.bmp for every case and cases.txt, one case a line:
NAME <tab> r|- (whether it is also embedded as a bitmap resource) <tab> what it holds.
Everything is built from the published layout of the format: a 14-byte file header,
an info header (12 bytes for the core form, 40 or more otherwise), the colour table,
the pixel rows bottom-up unless the height is negative, rows padded to 4 bytes."""
import os
import struct
import sys

BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS = 0, 1, 2, 3


def color(i):
    """Colour-table entry i as (red, green, blue): all 256 differ in red."""
    return ((i * 71 + 30) & 255, (i * 113 + 60) & 255, (i * 29 + 200) & 255)


def quads(count, reserved=0):
    return b"".join(bytes((b, g, r, reserved)) for r, g, b in map(color, range(count)))


def triples(count):
    return b"".join(bytes((b, g, r)) for r, g, b in map(color, range(count)))


def index_at(x, y, entries):
    return (x * 5 + y * 3 + 1) % entries


def rgb_at(x, y):
    return ((x * 40 + y * 7 + 10) & 255, (y * 50 + x + 20) & 255, (x * y * 13 + 90) & 255)


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_row(values, bits):
    """Packs values of `bits` each, most significant first, into a padded row."""
    out = bytearray(stride(len(values), bits))
    if bits >= 8:
        step = bits // 8
        for x, v in enumerate(values):
            out[x * step:x * step + step] = v.to_bytes(step, "little")
        return bytes(out)
    per = 8 // bits
    for x, v in enumerate(values):
        out[x // per] |= v << (8 - bits - (x % per) * bits)
    return bytes(out)


def rows_bytes(width, height, bits, value, top_down=False):
    order = range(height) if top_down else range(height - 1, -1, -1)
    return b"".join(pack_row([value(x, y) for x in range(width)], bits) for y in order)


def info(width, height, bits, compression=BI_RGB, size=40, colors_used=0, image_size=0,
         planes=1, masks=None):
    head = struct.pack("<IiiHHIIiiII", size, width, height, planes, bits, compression,
                       image_size, 2835, 2835, colors_used, 0)
    if size > 40:
        extra = b"".join(struct.pack("<I", m) for m in (masks or ()))
        head += (extra + bytes(size - 40))[:size - 40]
    return head[:size] if size < 40 else head


def core(width, height, bits, planes=1):
    return struct.pack("<IHHHH", 12, width, height, planes, bits)


def bmp(dib_head, table, pixels, off_bits=None, file_size=None, magic=b"BM"):
    """A file from its parts; bfOffBits defaults to the end of the table."""
    start = 14 + len(dib_head) + len(table)
    off = start if off_bits is None else off_bits
    body = dib_head + table + pixels
    size = 14 + len(body) if file_size is None else file_size
    return magic + struct.pack("<IHHI", size, 0, 0, off) + body


def indexed(width, height, bits, entries=None, top_down=False, **kw):
    entries = entries or (1 << bits)
    table_entries = kw.pop("table_entries", entries)
    pixel_entries = kw.pop("pixel_entries", min(entries, 1 << bits))
    colors_used = kw.pop("colors_used", 0 if entries == 1 << bits else entries)
    head = info(width, -height if top_down else height, bits, colors_used=colors_used, **kw)
    pixels = rows_bytes(width, height, bits, lambda x, y: index_at(x, y, pixel_entries), top_down)
    return head, quads(table_entries), pixels


def truecolor(width, height, bits, top_down=False, **kw):
    head = info(width, -height if top_down else height, bits, **kw)

    def value(x, y):
        r, g, b = rgb_at(x, y)
        return b | (g << 8) | (r << 16)

    return head, b"", rows_bytes(width, height, bits, value, top_down)


def masked(width, height, bits, masks, header=40, top_down=False, compression=BI_BITFIELDS,
           write_masks=True):
    """16- or 32-bit pixels whose fields follow `masks` (red, green, blue[, alpha])."""
    head = info(width, -height if top_down else height, bits, compression=compression,
                size=header, masks=masks if header > 40 else None)
    table = b"".join(struct.pack("<I", m) for m in masks[:3]) if header == 40 and write_masks \
        else b""

    def field(mask, level):
        if mask == 0:
            return 0
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        return (level * top // 255) << shift & mask

    def value(x, y):
        r, g, b = rgb_at(x, y)
        v = field(masks[0], r) | field(masks[1], g) | field(masks[2], b)
        if len(masks) > 3:
            v |= field(masks[3], (x * 60 + 128) & 255)
        return v

    return head, table, rows_bytes(width, height, bits, value, top_down)


def rle_head(width, height, bits, data, entries=None, image_size=None, **kw):
    entries = entries or (1 << bits)
    compression = BI_RLE8 if bits == 8 else BI_RLE4
    kw.setdefault("colors_used", 0 if entries == 1 << bits else entries)
    head = info(width, height, bits, compression=compression,
                image_size=len(data) if image_size is None else image_size, **kw)
    return head, quads(entries), data


# RLE codes: (count, value) encoded runs, 0 0 end of line, 0 1 end of bitmap,
# 0 2 dx dy delta, 0 n absolute run of n (n >= 3) padded to a 16-bit boundary.
EOL, EOB = b"\x00\x00", b"\x00\x01"


def run(count, value):
    return bytes((count, value))


def absolute8(values):
    out = bytes((0, len(values))) + bytes(values)
    return out + (b"\x00" if len(values) % 2 else b"")


def absolute4(values):
    packed = bytes((values[i] << 4 | (values[i + 1] if i + 1 < len(values) else 0))
                   for i in range(0, len(values), 2))
    out = bytes((0, len(values))) + packed
    return out + (b"\x00" if len(packed) % 2 else b"")


def delta(dx, dy):
    return bytes((0, 2, dx, dy))


def rle8_cases():
    w, h = 8, 4
    # Every code: runs, an odd and an even absolute run, a delta, end of line and bitmap.
    every = (run(3, 1) + absolute8([2, 3, 4]) + run(2, 5) + EOL +
             absolute8([6, 7, 8, 9]) + run(4, 10) + EOL +
             run(2, 11) + delta(3, 0) + run(3, 12) + EOL +
             run(8, 13) + EOL + EOB)
    yield "rle8_every_code", rle_head(w, h, 8, every), "RLE8 runs, absolute runs, delta, EOL, EOB"
    rows = b"".join(run(2, y * 4 + 1) + run(3, y * 4 + 2) + run(3, y * 4 + 3) + EOL
                    for y in range(h)) + EOB
    yield "rle8_runs", rle_head(w, h, 8, rows), "RLE8 encoded runs only"
    yield "rle8_no_final_eol", rle_head(w, h, 8, rows[:-4] + EOB), "EOB right after the last run"
    yield "rle8_early_eob", rle_head(w, h, 8, run(8, 20) + EOL + run(5, 21) + EOB), \
        "EOB after a row and a half: the rest unset"
    yield "rle8_no_eob", rle_head(w, h, 8, run(8, 22) + EOL + run(8, 23) + EOL), \
        "data ends without EOB"
    yield "rle8_delta_down", rle_head(w, h, 8, run(2, 30) + delta(2, 2) + run(2, 31) + EOB), \
        "delta across rows"
    yield "rle8_delta_past_image", rle_head(w, h, 8, run(4, 32) + delta(1, 9) + run(4, 33) + EOB), \
        "delta beyond the last row"
    yield "rle8_delta_past_row", rle_head(w, h, 8, run(4, 34) + delta(9, 0) + run(2, 35) + EOL +
                                          run(8, 36) + EOB), "delta beyond the row's end"
    yield "rle8_run_past_row", rle_head(w, h, 8, run(12, 40) + run(3, 41) + EOL + run(8, 42) +
                                        EOB), "encoded run longer than the row"
    yield "rle8_absolute_past_row", rle_head(w, h, 8, absolute8(list(range(50, 61))) + EOL +
                                             run(8, 43) + EOB), "absolute run longer than the row"
    yield "rle8_rows_past_image", rle_head(w, 2, 8, (run(8, 44) + EOL) * 5 + EOB), \
        "more rows than the height"
    yield "rle8_truncated_absolute", rle_head(w, h, 8, run(8, 45) + EOL + bytes((0, 8, 1, 2, 3))), \
        "data ends inside an absolute run"
    yield "rle8_truncated_run", rle_head(w, h, 8, run(8, 46) + EOL + b"\x05"), \
        "data ends inside a run code"
    yield "rle8_zero_runs", rle_head(w, h, 8, run(0, 47) + run(8, 48) + EOL + run(0, 49) + EOB), \
        "runs of count 0"
    yield "rle8_image_size_0", rle_head(w, h, 8, every, image_size=0), "biSizeImage 0"
    yield "rle8_image_size_large", rle_head(w, h, 8, every, image_size=4096), \
        "biSizeImage beyond the file"
    yield "rle8_image_size_small", rle_head(w, h, 8, every, image_size=6), \
        "biSizeImage shorter than the codes"
    yield "rle8_16_colors", rle_head(w, h, 8, every, entries=16), "RLE8 with biClrUsed 16"
    head, table, data = rle_head(w, h, 8, every)
    yield "rle8_top_down", (head[:8] + struct.pack("<i", -h) + head[12:], table, data), \
        "RLE8 with a negative height"
    yield "rle8_odd_width", rle_head(5, 3, 8, run(5, 60) + EOL + absolute8([61, 62, 63, 64, 65]) +
                                     EOL + run(2, 66) + run(3, 67) + EOB), "width 5"
    yield "rle8_empty", rle_head(w, h, 8, b""), "no codes at all"


def rle4_cases():
    w, h = 8, 4
    every = (run(3, 0x12) + absolute4([3, 4, 5]) + run(2, 0x66) + EOL +
             absolute4([7, 8, 9, 10]) + run(4, 0xBC) + EOL +
             run(2, 0xDE) + delta(3, 0) + run(3, 0xF1) + EOL +
             run(8, 0x23) + EOL + EOB)
    yield "rle4_every_code", rle_head(w, h, 4, every), "RLE4 runs, absolute runs, delta, EOL, EOB"
    rows = b"".join(run(3, 0x12 + y) + run(5, 0x34 + y) + EOL for y in range(h)) + EOB
    yield "rle4_runs", rle_head(w, h, 4, rows), "RLE4 alternating runs"
    yield "rle4_absolute_odd", rle_head(w, h, 4, absolute4([1, 2, 3, 4, 5]) + run(3, 0x67) + EOL +
                                        absolute4([8, 9, 10, 11, 12, 13, 14]) + run(1, 0xF0) +
                                        EOB), "absolute runs of 5 and 7 with padding"
    yield "rle4_early_eob", rle_head(w, h, 4, run(8, 0x45) + EOL + run(3, 0x67) + EOB), \
        "EOB after a row and a half"
    yield "rle4_delta", rle_head(w, h, 4, run(2, 0x11) + delta(3, 1) + run(3, 0x22) + EOB), \
        "delta across a row"
    yield "rle4_run_past_row", rle_head(w, h, 4, run(11, 0x9A) + EOL + run(8, 0xBC) + EOB), \
        "run longer than the row"
    yield "rle4_absolute_past_row", rle_head(w, h, 4, absolute4(list(range(1, 12))) + EOL +
                                             run(8, 0xCD) + EOB), "absolute run past the row"
    yield "rle4_no_eob", rle_head(w, h, 4, run(8, 0x13) + EOL + run(8, 0x57)), "no EOB"
    yield "rle4_truncated_absolute", rle_head(w, h, 4, run(8, 0x13) + EOL + bytes((0, 9, 0x12))), \
        "data ends inside an absolute run"
    yield "rle4_odd_width", rle_head(5, 3, 4, run(5, 0x1E) + EOL + absolute4([2, 3, 4, 5, 6]) +
                                     EOL + run(5, 0x7F) + EOB), "width 5"
    yield "rle4_8_colors", rle_head(w, h, 4, every, entries=8), "RLE4 with biClrUsed 8"


def uncompressed_cases():
    for bits in (1, 4, 8):
        for top in (False, True):
            order = "top_down" if top else "bottom_up"
            yield f"rgb{bits}_{order}", indexed(7, 5, bits, top_down=top), f"{bits}-bit {order}"
    for bits in (24, 32):
        for top in (False, True):
            order = "top_down" if top else "bottom_up"
            yield f"rgb{bits}_{order}", truecolor(7, 5, bits, top_down=top), f"{bits}-bit {order}"
    yield "rgb8_width_1", indexed(1, 6, 8), "a single column"
    yield "rgb24_width_5", truecolor(5, 3, 24), "24-bit rows with padding"
    yield "rgb1_width_33", indexed(33, 2, 1), "1-bit rows of more than 32 pixels"


def deep_cases():
    for top in (False, True):
        order = "top_down" if top else "bottom_up"
        yield f"rgb16_{order}", masked(7, 5, 16, (0x7C00, 0x03E0, 0x001F), compression=BI_RGB,
                                       write_masks=False, top_down=top), f"16-bit 5-5-5 {order}"
    yield "rgb16_high_bit", (lambda h, t, p: (h, t, bytes(b | 0x80 if i % 2 else b
                                                         for i, b in enumerate(p))))(
        *masked(6, 3, 16, (0x7C00, 0x03E0, 0x001F), compression=BI_RGB, write_masks=False)), \
        "16-bit 5-5-5 with the unused top bit set"
    masks16 = {
        "565": (0xF800, 0x07E0, 0x001F),
        "555": (0x7C00, 0x03E0, 0x001F),
        "444": (0x0F00, 0x00F0, 0x000F),
        "bgr565": (0x001F, 0x07E0, 0xF800),
        "one_bit": (0x8000, 0x4000, 0x2000),
        "red_only": (0xFFFF, 0, 0),
        "zero": (0, 0, 0),
        "overlap": (0xFF00, 0x0FF0, 0x00FF),
        "gaps": (0xA000, 0x0500, 0x0009),
    }
    masks32 = {
        "888": (0xFF0000, 0x00FF00, 0x0000FF),
        "bgr888": (0x0000FF, 0x00FF00, 0xFF0000),
        "high_888": (0xFF000000, 0x00FF0000, 0x0000FF00),
        "101010": (0x3FF00000, 0x000FFC00, 0x000003FF),
        "565": (0xF800, 0x07E0, 0x001F),
        "12_12_8": (0xFFF00000, 0x000FFF00, 0x000000FF),
        "444": (0x0F00, 0x00F0, 0x000F),
        "zero": (0, 0, 0),
    }
    # Each depth's masks, then one of them top-down.
    for bits, masks, top_down, top_down_says in (
            (16, masks16, "565", "16-bit 5-6-5 top-down"),
            (32, masks32, "888", "32-bit bit fields top-down")):
        for name, fields in masks.items():
            yield f"bf{bits}_{name}", masked(7, 4, bits, fields), f"{bits}-bit bit fields {name}"
        yield f"bf{bits}_{top_down}_top_down", masked(7, 4, bits, masks[top_down],
                                                      top_down=True), top_down_says
    alpha = (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    for header in (56, 108, 124):
        yield f"v{header}_bf32_alpha", masked(6, 4, 32, alpha, header=header), \
            f"32-bit bit fields with an alpha mask, {header}-byte header"
        yield f"v{header}_bf16_565", masked(6, 4, 16, masks16["565"] + (0,), header=header), \
            f"16-bit 5-6-5 masks in a {header}-byte header"
    yield "v108_bf32_bgr_alpha", masked(6, 4, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000),
                                        header=108), "swapped masks with alpha in the V4 header"
    yield "v108_rgb32_masks", masked(6, 4, 32, (0xFF, 0xFF00, 0xFF0000, 0), header=108,
                                     compression=BI_RGB), \
        "V4 header with BI_RGB: masks present but not in force"
    yield "v108_bf32_zero_masks", masked(6, 4, 32, (0, 0, 0, 0), header=108), \
        "V4 header, BI_BITFIELDS, all masks 0"
    yield "v108_rgb16", masked(6, 4, 16, (0x7C00, 0x03E0, 0x001F, 0), header=108,
                               compression=BI_RGB), "V4 header, 16-bit BI_RGB"
    head, table, pixels = masked(6, 4, 16, masks16["565"])
    yield "bf16_masks_missing", (head, b"", b""), "16-bit bit fields, file ends after the header"
    yield "bf16_masks_short", (head, table[:6], b""), "16-bit bit fields, file ends in the masks"
    yield "bf24", masked(5, 3, 24, (0xFF0000, 0xFF00, 0xFF)), "24-bit with BI_BITFIELDS"
    yield "bf8", (info(4, 2, 8, compression=BI_BITFIELDS), quads(256), bytes(8)), \
        "8-bit with BI_BITFIELDS"
    head, table, pixels = truecolor(5, 3, 32)
    yield "rgb32_alpha_set", (head, table, bytes(b | 0xFF if i % 4 == 3 else b
                                                 for i, b in enumerate(pixels))), \
        "32-bit BI_RGB with the fourth byte set"
    head, table, pixels = truecolor(5, 3, 32)
    yield "rgb32_colors_used", (info(5, 3, 32, colors_used=3), quads(3), pixels), \
        "32-bit with an optional 3-entry table"


def core_cases():
    for bits in (1, 4, 8):
        w, h = 7, 5
        pixels = rows_bytes(w, h, bits, lambda x, y: index_at(x, y, 1 << bits))
        yield f"core{bits}", (core(w, h, bits), triples(1 << bits), pixels), \
            f"12-byte header, {bits}-bit, 3-byte entries"
    head, table, pixels = truecolor(7, 5, 24)
    yield "core24", (core(7, 5, 24), b"", pixels), "12-byte header, 24-bit"
    pixels = rows_bytes(7, 5, 8, lambda x, y: index_at(x, y, 256))
    yield "core8_quads", (core(7, 5, 8), quads(256), pixels), \
        "12-byte header with 4-byte entries (a writer's mistake)"
    yield "core8_short_table", (core(7, 5, 8), triples(20), pixels[:10]), \
        "12-byte header, file ends in the table"
    yield "core8_planes_2", (core(7, 5, 8, planes=2), triples(256), pixels), "core, 2 planes"
    head, table, pixels = truecolor(4, 3, 32)
    yield "core32", (core(4, 3, 32), b"", pixels), "12-byte header, 32-bit"
    head, table, pixels = masked(4, 3, 16, (0x7C00, 0x03E0, 0x001F), compression=BI_RGB,
                                 write_masks=False)
    yield "core16", (core(4, 3, 16), b"", pixels), "12-byte header, 16-bit"
    pixels = rows_bytes(6, 4, 8, lambda x, y: index_at(x, y, 256))
    yield "core8_off_bits_table", (core(6, 4, 8), triples(256), pixels), "core, bfOffBits honest"
    for size in (16, 64):
        head = info(6, 4, 8, size=size)
        yield f"header{size}_8", (head, quads(256), pixels), f"{size}-byte header (OS/2 2.x)"
    for size in (20, 44, 52, 200):
        yield f"header{size}_8", (info(6, 4, 8, size=size), quads(256), pixels), \
            f"{size}-byte info header"
    yield "header11_8", (info(6, 4, 8)[:11], quads(256), pixels), "11-byte header"


def table_cases():
    yield "table4_20", indexed(6, 4, 4, entries=20, pixel_entries=16), \
        "4-bit with biClrUsed 20"
    yield "table1_256", indexed(6, 4, 1, entries=256, pixel_entries=2), "1-bit with 256 entries"
    yield "table8_300", indexed(6, 4, 8, entries=300, pixel_entries=256), \
        "8-bit with biClrUsed 300"
    yield "table8_1000000", (info(6, 4, 8, colors_used=1000000), quads(256),
                             rows_bytes(6, 4, 8, lambda x, y: index_at(x, y, 256))), \
        "8-bit with biClrUsed 1000000"
    yield "table8_4_wide_indices", indexed(6, 4, 8, entries=4, pixel_entries=12), \
        "8-bit with 4 entries and indices up to 11"
    yield "table4_3_wide_indices", indexed(6, 4, 4, entries=3, pixel_entries=16), \
        "4-bit with 3 entries and indices up to 15"
    yield "table8_reserved_set", (lambda h, t, p: (h, quads(256, 0x5A), p))(*indexed(6, 4, 8)), \
        "reserved bytes of the table set"
    yield "table24_colors_used", (info(5, 3, 24, colors_used=2), quads(2),
                                  truecolor(5, 3, 24)[2]), "24-bit with an optional table"
    yield "table8_important", (lambda h, t, p: (h[:36] + struct.pack("<I", 7) + h[40:], t, p))(
        *indexed(6, 4, 8)), "biClrImportant 7"


def layout_cases():
    head, table, pixels = indexed(6, 4, 8)
    yield "short_1_byte", (head, table, pixels[:-1]), "pixel data a byte short"
    yield "short_1_row", (head, table, pixels[:-8]), "pixel data a row short"
    yield "short_half", (head, table, pixels[:12]), "half the pixel data"
    yield "short_no_pixels", (head, table, b""), "no pixel data"
    h24, t24, p24 = truecolor(5, 3, 24)
    yield "short24_1_byte", (h24, t24, p24[:-1]), "24-bit a byte short"
    yield "short24_top_down_row", (lambda h, t, p: (h, t, p[:-16]))(*truecolor(5, 3, 24, True)), \
        "24-bit top-down a row short"
    h1, t1, p1 = indexed(9, 3, 1)
    yield "short1_1_byte", (h1, t1, p1[:-1]), "1-bit a byte short"
    yield "off_bits_in_table", (head, table, pixels, 14 + 40 + 512), "bfOffBits in the table"
    yield "off_bits_in_header", (head, table, pixels, 20), "bfOffBits in the info header"
    yield "off_bits_0", (head, table, pixels, 0), "bfOffBits 0"
    yield "off_bits_gap", (head, table, bytes(10) + pixels, 14 + 40 + 1024 + 10), \
        "bfOffBits after a gap"
    yield "off_bits_past_end", (head, table, pixels, 5000), "bfOffBits beyond the file"
    yield "off_bits_short", (head, table, pixels, 14 + 40 + 1024 + 4), \
        "bfOffBits 4 bytes late, the data short"
    yield "file_size_0", (head, table, pixels, None, 0), "bfSize 0"
    yield "file_size_huge", (head, table, pixels, None, 0x7FFFFFFF), "bfSize beyond the file"
    yield "image_size_wrong", (info(6, 4, 8, image_size=3), table, pixels), "biSizeImage 3"
    yield "magic_ba", (head, table, pixels, None, None, b"BA"), "signature BA"
    yield "magic_zero", (head, table, pixels, None, None, b"\0\0"), "signature zero"


def side_cases():
    # Large sides: distinctive pixels at the start of the rows, runs after them.
    wide_rows = bytes(b & 0xF0 for b in range(64)) + bytes(stride(40000, 1) - 64)
    yield "wide_1bit_40000", (info(40000, 2, 1), quads(2), wide_rows + bytes(reversed(wide_rows))), \
        "40000 x 2, 1-bit"
    tall_rows = b"".join(bytes((y % 3, 3, 0, 0)) if y < 16 else bytes((y // 4096 % 4,) * 2 + (0, 0))
                         for y in range(33000))
    yield "tall_8bit_33000", (info(2, 33000, 8, colors_used=4), quads(4), tall_rows), \
        "2 x 33000, 8-bit"
    yield "width_0", (info(0, 4, 8), quads(256), bytes(16)), "width 0"
    yield "height_0", (info(4, 0, 8), quads(256), bytes(16)), "height 0"
    yield "width_negative", (info(-4, 4, 8), quads(256), bytes(16)), "negative width"
    yield "height_min", (info(4, -2**31, 8), quads(256), bytes(16)), "height -2^31"


def refused_cases():
    head, table, pixels = indexed(6, 4, 8)
    for planes in (0, 2):
        yield f"planes_{planes}", (info(6, 4, 8, planes=planes), table, pixels), f"{planes} planes"
    for bits in (0, 2, 3, 5, 7, 64):
        yield f"bits_{bits}", (info(6, 4, bits), quads(16), bytes(128)), f"biBitCount {bits}"
    for compression in (4, 5, 6, 11):
        yield f"compression_{compression}", (info(6, 4, 8, compression=compression), table,
                                             pixels), f"compression {compression}"
    yield "rle8_with_4_bits", (info(8, 4, 4, compression=BI_RLE8), quads(16), run(8, 1) + EOB), \
        "BI_RLE8 at 4 bits"
    yield "rle4_with_8_bits", (info(8, 4, 8, compression=BI_RLE4), quads(256), run(8, 1) + EOB), \
        "BI_RLE4 at 8 bits"
    yield "header_only", (head, b"", b""), "the info header alone"
    yield "truncated_header", (head[:30], b"", b""), "file ends inside the info header"
    yield "header_size_0", (info(6, 4, 8)[:0] + struct.pack("<I", 0) + head[4:], table, pixels), \
        "biSize 0"
    yield "header_size_huge", (struct.pack("<I", 1 << 30) + head[4:], table, pixels), \
        "biSize 2^30"


# Cases about the file header alone: a resource has none.
FILE_ONLY = ("off_bits", "file_size", "magic")


def cases():
    for family in (uncompressed_cases, rle8_cases, rle4_cases, deep_cases, core_cases,
                   table_cases, layout_cases, side_cases, refused_cases):
        yield from family()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = []
    for name, parts, what in cases():
        data = bmp(*parts)
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(data)
        in_resource = not name.startswith(FILE_ONLY)
        lines.append(f"{name}\t{'r' if in_resource else '-'}\t{what}\n")
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
