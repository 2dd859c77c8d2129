#!/usr/bin/env python3
"""Held-back BMP files, made apart from the corpus and never used to shape the reader: a
seeded random walk over header forms, depths, compressions, tables, masks and damage,
with random pixel bytes. Read by read_bitmaps on both platforms and compared with
`table.py compare`, they check that the reader's agreement holds beyond the corpus.

    make_holdout.py OUT_DIR"""
import os, random, struct, sys
rng = random.Random(20261218)
out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def rle_stream(bits, w, h):
    s = bytearray()
    for _ in range(rng.randint(1, 3 * h)):
        k = rng.random()
        if k < 0.45:
            s += bytes((rng.randint(1, w + 3), rng.randint(0, 255)))
        elif k < 0.7:
            n = rng.randint(3, w + 2)
            nbytes = n if bits == 8 else (n + 1) // 2
            s += bytes((0, n)) + bytes(rng.randint(0, 255) for _ in range(nbytes))
            if nbytes % 2:
                s += b"\0"
        elif k < 0.85:
            s += b"\0\0"
        elif k < 0.93:
            s += bytes((0, 2, rng.randint(0, 4), rng.randint(0, 2)))
        else:
            s += b"\0\1"
    if rng.random() < 0.6:
        s += b"\0\1"
    return bytes(s)

lines = []
for n in range(140):
    w, h = rng.randint(1, 23), rng.randint(1, 17)
    form = rng.choice(["info", "info", "info", "core", "v4", "v5"])
    bits = rng.choice([1, 4, 8, 8, 16, 24, 32, 32])
    comp = 0
    if bits in (16, 32) and rng.random() < 0.6 and form != "core":
        comp = 3
    if bits in (4, 8) and rng.random() < 0.4 and form != "core":
        comp = 2 if bits == 4 else 1
    if rng.random() < 0.05:
        comp = rng.choice([1, 2, 3, 4, 5, 7])
    top = form != "core" and rng.random() < 0.15
    used = 0
    if bits <= 8 and rng.random() < 0.4:
        used = rng.choice([1, 2, 3, 7, 15, 16, 17, 100, 255, 256, 257, 999])
    elif bits > 8 and rng.random() < 0.1:
        used = rng.choice([1, 4])
    masks = None
    if comp == 3:
        if bits == 16:
            masks = rng.choice([(0xF800, 0x7E0, 0x1F), (0x7C00, 0x3E0, 0x1F), (0xF00, 0xF0, 0xF),
                                (0x1F, 0x7E0, 0xF800), (0xC000, 0x3000, 0x0C00)])
        else:
            masks = rng.choice([(0xFF0000, 0xFF00, 0xFF), (0xFF, 0xFF00, 0xFF0000),
                                (0x3FF00000, 0xFFC00, 0x3FF), (0xF800, 0x7E0, 0x1F),
                                (0xFF000000, 0xFF0000, 0xFF00), (0x3F, 0xFC0, 0x3F000)])
    if form == "core":
        if bits == 32 and rng.random() < 0.5:
            bits = 24
        head = struct.pack("<IHHHH", 12, w, h, 1, bits)
        entry = 3
    else:
        size = {"info": 40, "v4": 108, "v5": 124}[form]
        head = struct.pack("<IiiHHIIiiII", size, w, -h if top else h, 1, bits, comp, 0, 0, 0, used, 0)
        if size > 40:
            extra = struct.pack("<IIII", *(masks + (0xFF000000 if bits == 32 else 0,))) if masks else bytes(16)
            head += extra + bytes(size - 56)
        entry = 4
    table = b""
    if comp == 3 and form == "info":
        table += struct.pack("<III", *masks)
    if bits <= 8:
        count = used if used and form != "core" else 1 << bits
        count = min(count, 300)
        table += bytes(rng.randint(0, 255) for _ in range(count * entry))
    elif used:
        table += bytes(rng.randint(0, 255) for _ in range(used * 4))
    stride = (w * bits + 31) // 32 * 4
    if comp in (1, 2) and bits in (4, 8):
        pixels = rle_stream(bits, w, h)
        if form != "core":
            head = head[:20] + struct.pack("<I", len(pixels) if rng.random() < 0.85 else rng.choice([0, 3, 9999])) + head[24:]
    else:
        pixels = bytes(rng.randint(0, 255) for _ in range(stride * h))
    off = 14 + len(head) + len(table)
    damage = rng.random()
    note = "whole"
    if damage < 0.1:
        pixels = pixels[:rng.randint(0, len(pixels))]; note = "short pixels"
    elif damage < 0.14:
        off = rng.choice([0, off - 4, off + 2]); note = "offset %d" % off
    elif damage < 0.16:
        head = bytes((rng.choice([16, 64, 52]),)) + head[1:]; note = "header size"
    data = head + table + pixels
    blob = b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, off) + data
    if damage > 0.97:
        blob = blob[:rng.randint(15, len(blob))]; note = "truncated"
    name = "h%03d" % n
    with open(os.path.join(out, name + ".bmp"), "wb") as f:
        f.write(blob)
    lines.append(f"{name}\t-\t{form} {bits}-bit comp {comp} {w}x{h}{' top' if top else ''} used {used} {note}\n")
with open(os.path.join(out, "cases.txt"), "w") as f:
    f.writelines(lines)
