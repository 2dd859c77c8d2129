// The sharp scaling, portable C++, and the choice of the path its enlarged rows take.
// A destination row that lies within one source row is made once and copied to the
// rows below it that lie within the same source row.
// - Enlarged: each source row a destination row needs is expanded across once
//   (sharp_scale_paths.h) and kept while the rows below need it: a row inside it
//   rounds it, a row across its edge with the next mixes the two expansions, loops
//   over the row's 16-bit lanes that compilers vectorise.
// - Shrunk: a destination pixel sums its source pixels' bytes times their shared area
//   and divides once, exactly, by a multiplication.
#include "pixels/sharp_scale.h"

#include "pixels/indexed_to_argb.h"
#include "pixels/sharp_scale_paths.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pixels {

namespace {

void BuildAxis(SharpAxis &axis, int source, int dest) {
    axis.source = source;
    axis.dest = dest;
    axis.first.assign(static_cast<std::size_t>(dest), 0);
    axis.count.assign(static_cast<std::size_t>(dest), 0);
    axis.offset.assign(static_cast<std::size_t>(dest), 0);
    axis.weights.clear();
    axis.firstDest.assign(static_cast<std::size_t>(source), dest);
    axis.endDest.assign(static_cast<std::size_t>(source), 0);
    const long long s = source;
    const long long d = dest;
    for (int i = 0; i < dest; ++i) {
        const long long start = i * s;
        const long long end = start + s;
        const int first = static_cast<int>(start / d);
        const int last = static_cast<int>((end - 1) / d);
        axis.first[static_cast<std::size_t>(i)] = first;
        axis.count[static_cast<std::size_t>(i)] = last - first + 1;
        axis.offset[static_cast<std::size_t>(i)] = static_cast<int>(axis.weights.size());
        for (int j = first; j <= last; ++j) {
            const long long shared = std::min(end, (j + 1) * d) - std::max(start, j * d);
            axis.weights.push_back(static_cast<std::uint32_t>(shared));
            axis.firstDest[static_cast<std::size_t>(j)] =
                std::min(axis.firstDest[static_cast<std::size_t>(j)], i);
            axis.endDest[static_cast<std::size_t>(j)] = i + 1;
        }
    }
}

// The enlarged tables of one side: the second source pixel and the first one's share.
void BuildShares(SharpAxis &axis) {
    axis.second.assign(axis.first.size(), 0);
    axis.firstShare.assign(axis.first.size(), WHOLE_SHARE);
    const std::uint64_t source = static_cast<std::uint64_t>(axis.source);
    for (std::size_t i = 0; i < axis.first.size(); ++i) {
        const int first = axis.first[i];
        axis.second[i] = first;
        if (axis.count[i] == 2) {
            axis.second[i] = first + 1;
            const std::uint64_t weight = axis.weights[static_cast<std::size_t>(axis.offset[i])];
            // The nearest 32768th, kept off both ends, so that the share fits 16 bits
            // (and is within 1/32768 of the exact one).
            const std::uint64_t share = (weight * WHOLE_SHARE * 2 + source) / (2 * source);
            axis.firstShare[i] =
                static_cast<std::uint32_t>(std::clamp<std::uint64_t>(share, 1, WHOLE_SHARE - 1));
        }
    }
}

// The tables by which the paths expand a row: the AVX-512 path's a block at a time, the
// portable and AVX2 paths' a lane at a time.
void BuildBlocks(SharpTables &t) {
    const SharpAxis &across = t.across;
    const int blocks = SharpBlocks(across.dest);
    const std::size_t pixels = static_cast<std::size_t>(blocks) * SHARP_BLOCK;
    t.blockBase.assign(static_cast<std::size_t>(blocks), 0);
    t.blockPick.assign(pixels, 0);
    t.blockShares.assign(pixels, 0);
    for (std::size_t lane = 0; lane < pixels; ++lane) {
        const int base = across.first[lane / SHARP_BLOCK * SHARP_BLOCK];
        t.blockBase[lane / SHARP_BLOCK] = base;
        const std::size_t x = std::min(lane, static_cast<std::size_t>(across.dest) - 1);
        t.blockPick[lane] = static_cast<std::uint16_t>(4 * (across.first[x] - base) |
                                                       4 * (across.second[x] - base) << 8);
        // A whole share (inside one pixel, weighing no difference) wraps in 16 bits.
        t.blockShares[lane] = static_cast<std::int16_t>(across.firstShare[x] & 0xFFFF);
    }
    const std::size_t lanes = static_cast<std::size_t>(blocks) * EXPANDED_BLOCK;
    t.expanded[0].assign(lanes, 0);
    t.expanded[1].assign(lanes, 0);
    t.firstPixels.assign(pixels + 1, 0);
    t.laneShares.assign(4 * pixels, 0);
    for (std::size_t lane = 0; lane < 4 * static_cast<std::size_t>(across.dest); ++lane) {
        t.laneShares[lane] = static_cast<std::int16_t>(WHOLE_SHARE - across.firstShare[lane / 4]);
    }
    t.sourcePixels.assign(static_cast<std::size_t>(across.source) + 2 * SHARP_BLOCK, 0);
}

// The rows are written byte by byte: byte k of a pixel is its lane k.
static_assert(std::endian::native == std::endian::little, "pixels are written little-endian");

void InsideRowPortable(const std::int16_t *expanded, int width, std::uint32_t *out) {
    auto *bytes = reinterpret_cast<std::uint8_t *>(out);
    for (int i = 0; i < 4 * width; ++i) {
        bytes[i] = static_cast<std::uint8_t>(expanded[i] >> MIX_BITS);
    }
}

// The first step of expanding source row `row` across, the same on the portable path
// and the AVX2 one: the pixel of each destination pixel's first source pixel, through
// the lookup, into `firstPixels` (one more past the end).
void PickFirstPixels(SharpTables &t, const std::uint8_t *row, const std::uint32_t *lookup) {
    const int width = t.across.dest;
    const int *first = t.across.first.data();
    std::uint32_t *picked = t.firstPixels.data();
    for (int x = 0; x < width; ++x) {
        picked[x] = lookup[row[first[x]]];
    }
    picked[width] = picked[width - 1];
}

// The rest, the portable path's way, four lanes a destination pixel: the next
// destination pixel's first source pixel is this one's second where it crosses an
// edge. 128 b + Q(128 (a - b), s) + 64 is 128 a + Q(128 (b - a), 32768 - s) + 64 (both
// are (a s + b (32768 - s) + 128) / 256 + 64, rounded down), whose share of b is 0
// inside a source pixel: so each lane weighs its pixel's byte against the next
// pixel's, in one straight loop that compilers vectorise. Where `inside` is given, the
// destination row inside the source row is made there too.
void ExpandRowPortable(const SharpTables &t, std::int16_t *expanded, std::uint32_t *inside) {
    const int width = t.across.dest;
    const auto *a = reinterpret_cast<const std::uint8_t *>(t.firstPixels.data());
    const std::int16_t *shares = t.laneShares.data();
    const int lanes = 4 * width;
    for (int i = 0; i < lanes; ++i) {
        const auto difference = static_cast<std::int16_t>((a[i + 4] - a[i]) << MIX_BITS);
        expanded[i] = static_cast<std::int16_t>((a[i] << MIX_BITS | ROUNDING) +
                                                ShareOf(difference, shares[i]));
    }
    if (inside != nullptr) {
        InsideRowPortable(expanded, width, inside);
    }
}

void EdgeRowPortable(const std::int16_t *top, const std::int16_t *bottom, std::uint32_t topShare,
                     int width, std::uint32_t *out) {
    const auto share = static_cast<std::int16_t>(topShare);
    auto *bytes = reinterpret_cast<std::uint8_t *>(out);
    for (int i = 0; i < 4 * width; ++i) {
        const auto difference = static_cast<std::int16_t>(top[i] - bottom[i]);
        const int mixed = bottom[i] + ShareOf(difference, share);
        bytes[i] = static_cast<std::uint8_t>(mixed >> MIX_BITS);
    }
}

#ifdef BRINTO_PIXELS_X86
// The AVX2 rows, on the AVX2 path and on the AVX-512 one without VBMI.
bool TakesAvx2() {
    return (CurrentPath() == Path::Avx2 || CurrentPath() == Path::Avx512) && HasAvx2();
}
#endif

// Source row `source` expanded across, in the room kept for it (the rows' parity picks
// the room, so a row and the next are kept together); made only where it is not kept.
// Where `inside` is given, the destination row inside the source row is made there
// too, on the way where the row is expanded now.
const std::int16_t *Expanded(SharpTables &t, const std::uint8_t *indices, int pitch,
                             const std::uint32_t *lookup, int source,
                             std::uint32_t *inside = nullptr) {
    const int slot = source & 1;
    std::int16_t *expanded = t.expanded[slot].data();
    const bool kept = t.expandedRow[slot] == source;
    t.expandedRow[slot] = source;
    const std::uint8_t *row = indices + static_cast<std::ptrdiff_t>(source) * pitch;
#ifdef BRINTO_PIXELS_X86
    if (CurrentPath() == Path::Avx512 && HasAvx512Vbmi()) {
        if (kept) {
            if (inside != nullptr) {
                avx512::InsideRow(expanded, t.across.dest, inside);
            }
            return expanded;
        }
        ConvertIndexedToArgb(row, pitch, lookup, t.sourcePixels.data(), t.across.source * 4,
                             t.across.source, 1);
        avx512::ExpandRow(t, t.sourcePixels.data(), expanded, inside);
        return expanded;
    }
    if (TakesAvx2()) {
        if (!kept) {
            PickFirstPixels(t, row, lookup);
            avx2::ExpandRow(t, expanded, inside);
        } else if (inside != nullptr) {
            avx2::InsideRow(expanded, t.across.dest, inside);
        }
        return expanded;
    }
#endif
    if (!kept) {
        PickFirstPixels(t, row, lookup);
        ExpandRowPortable(t, expanded, inside);
    } else if (inside != nullptr) {
        InsideRowPortable(expanded, t.across.dest, inside);
    }
    return expanded;
}

void EdgeRow(const std::int16_t *top, const std::int16_t *bottom, std::uint32_t topShare, int width,
             std::uint32_t *out) {
#ifdef BRINTO_PIXELS_X86
    if (CurrentPath() == Path::Avx512 && HasAvx512Vbmi()) {
        avx512::EdgeRow(top, bottom, topShare, width, out);
        return;
    }
    if (TakesAvx2()) {
        avx2::EdgeRow(top, bottom, topShare, width, out);
        return;
    }
#endif
    EdgeRowPortable(top, bottom, topShare, width, out);
}

// One destination row: `row` lists the source rows under it (their weights in
// rowWeights), and each pixel mixes the source pixels under it.
void MixRow(const SharpTables &t, const std::uint8_t *indices, int pitch,
            const std::uint32_t *lookup, std::uint32_t *out, int firstRow, int rowCount,
            const std::uint32_t *rowWeights) {
    const SharpAxis &across = t.across;
    const std::uint64_t total =
        static_cast<std::uint64_t>(across.source) * static_cast<std::uint64_t>(t.down.source);
    const std::uint8_t *top = indices + static_cast<std::ptrdiff_t>(firstRow) * pitch;
    for (int x = 0; x < across.dest; ++x) {
        const int first = across.first[static_cast<std::size_t>(x)];
        const int count = across.count[static_cast<std::size_t>(x)];
        if (count == 1 && rowCount == 1) {
            out[x] = lookup[top[first]];
            continue;
        }
        const std::uint32_t *columnWeights =
            across.weights.data() + across.offset[static_cast<std::size_t>(x)];
        std::uint32_t sums[4] = {0, 0, 0, 0};
        for (int r = 0; r < rowCount; ++r) {
            const std::uint8_t *source = top + static_cast<std::ptrdiff_t>(r) * pitch + first;
            for (int c = 0; c < count; ++c) {
                const std::uint32_t weight = rowWeights[r] * columnWeights[c];
                const std::uint32_t pixel = lookup[source[c]];
                sums[0] += (pixel & 0xFF) * weight;
                sums[1] += (pixel >> 8 & 0xFF) * weight;
                sums[2] += (pixel >> 16 & 0xFF) * weight;
                sums[3] += (pixel >> 24) * weight;
            }
        }
        std::uint32_t mixed = 0;
        for (int k = 0; k < 4; ++k) {
            // (2 * sum + total) / (2 * total): the nearest, halves up.
            const std::uint64_t n = 2 * std::uint64_t{sums[k]} + total;
            mixed |= static_cast<std::uint32_t>((n * t.multiplier) >> t.shift) << (8 * k);
        }
        out[x] = mixed;
    }
}

} // namespace

bool BuildSharpTables(SharpTables &tables, int sourceWidth, int sourceHeight, int destWidth,
                      int destHeight) {
    tables = SharpTables{};
    if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0 ||
        static_cast<long long>(sourceWidth) * sourceHeight > LARGEST_SHARP_SOURCE) {
        return false;
    }
    BuildAxis(tables.across, sourceWidth, destWidth);
    BuildAxis(tables.down, sourceHeight, destHeight);
    tables.enlarged = destWidth >= sourceWidth && destHeight >= sourceHeight;
    if (tables.enlarged) {
        BuildShares(tables.across);
        BuildShares(tables.down);
        BuildBlocks(tables);
    }
    // A destination pixel's weights add up to total = sourceWidth * sourceHeight, so a
    // byte's sum is at most 255 * total and the rounded numerator below 2^31. With
    // l = ceil(log2(2 * total)), m = floor(2^(31 + l) / (2 * total)) + 1 gives
    // floor(n / (2 * total)) = (n * m) >> (31 + l) for every n below 2^31.
    const std::uint64_t divisor =
        2 * static_cast<std::uint64_t>(sourceWidth) * static_cast<std::uint64_t>(sourceHeight);
    int l = 0;
    while ((std::uint64_t{1} << l) < divisor) {
        ++l;
    }
    tables.shift = 31 + l;
    tables.multiplier = (std::uint64_t{1} << tables.shift) / divisor + 1;
    return true;
}

bool KeepSharpTables(SharpTables &tables, int sourceWidth, int sourceHeight, int destWidth,
                     int destHeight) {
    if (!tables.across.first.empty() && tables.across.source == sourceWidth &&
        tables.down.source == sourceHeight && tables.across.dest == destWidth &&
        tables.down.dest == destHeight) {
        return true;
    }
    return BuildSharpTables(tables, sourceWidth, sourceHeight, destWidth, destHeight);
}

RowRange SharpRowsOf(const SharpTables &tables, RowRange rows) {
    const SharpAxis &down = tables.down;
    const int first = std::max(rows.first, 0);
    const int end = std::min(rows.end, down.source);
    if (first >= end) {
        return {0, 0};
    }
    return {down.firstDest[static_cast<std::size_t>(first)],
            down.endDest[static_cast<std::size_t>(end - 1)]};
}

void ConvertIndexedSharp(SharpTables &tables, const std::uint8_t *indices, int pitch,
                         const std::uint32_t *lookup, void *dest, int destPitch, RowRange rows) {
    const SharpAxis &down = tables.down;
    const int first = std::max(rows.first, 0);
    const int end = std::min(rows.end, down.dest);
    auto *row = static_cast<std::uint8_t *>(dest);
    const std::size_t rowBytes = static_cast<std::size_t>(tables.across.dest) * 4;
    // Kept expansions are of the rows of another call's picture.
    tables.expandedRow[0] = tables.expandedRow[1] = -1;
    int copyable = -1; // the source row of the row above, where it lay within one
    int made = -1;     // a destination row below made already, on the way
    for (int y = first; y < end; ++y, row += destPitch) {
        const int source = down.first[static_cast<std::size_t>(y)];
        const int count = down.count[static_cast<std::size_t>(y)];
        if (count == 1 && source == copyable) {
            std::memcpy(row, row - destPitch, rowBytes);
            continue;
        }
        copyable = count == 1 ? source : -1;
        if (y == made) {
            continue;
        }
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        if (tables.enlarged && count == 1) {
            Expanded(tables, indices, pitch, lookup, source, out);
        } else if (tables.enlarged) {
            // The row below, where it lies inside the lower source row, made as that row
            // is expanded.
            const std::size_t below = static_cast<std::size_t>(y) + 1;
            std::uint32_t *inside = nullptr;
            if (y + 1 < end && down.count[below] == 1 && down.first[below] == source + 1) {
                inside = reinterpret_cast<std::uint32_t *>(row + destPitch);
                made = y + 1;
            }
            const std::int16_t *upper = Expanded(tables, indices, pitch, lookup, source);
            const std::int16_t *lower =
                Expanded(tables, indices, pitch, lookup, source + 1, inside);
            EdgeRow(upper, lower, down.firstShare[static_cast<std::size_t>(y)], tables.across.dest,
                    out);
        } else {
            MixRow(tables, indices, pitch, lookup, out, source, count,
                   down.weights.data() + down.offset[static_cast<std::size_t>(y)]);
        }
    }
}

} // namespace pixels
