// The sharp scaling, portable C++, and the choice of the path its enlarged rows take.
// A destination row that lies within one source row is made once and copied to the
// rows below it that lie within the same source row.
// - Enlarged: each source row a destination row needs is expanded across once
//   (sharp_scale_paths.h) and kept while the rows below need it: a row inside it
//   rounds it, a row across its edge with the next mixes the two expansions, a loop
//   over whole planes that compilers vectorise.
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
            axis.firstShare[i] =
                static_cast<std::uint32_t>((weight * WHOLE_SHARE * 2 + source) / (2 * source));
        }
    }
    axis.inside.assign(static_cast<std::size_t>(axis.source), 0);
    axis.edgeShare.assign(static_cast<std::size_t>(axis.source), WHOLE_SHARE);
    for (std::size_t i = 0; i < axis.first.size(); ++i) {
        const std::size_t first = static_cast<std::size_t>(axis.first[i]);
        if (axis.count[i] == 1) {
            ++axis.inside[first];
        } else {
            axis.edgeShare[first] = axis.firstShare[i];
        }
    }
}

// The tables by which the instruction-set paths expand a row, a block at a time.
void BuildBlocks(SharpTables &t) {
    const SharpAxis &across = t.across;
    const int blocks = SharpBlocks(across.dest);
    t.blockBase.assign(static_cast<std::size_t>(blocks), 0);
    t.blockPick.assign(static_cast<std::size_t>(blocks) * SHARP_BLOCK, 0);
    t.blockShares.assign(static_cast<std::size_t>(blocks) * SHARP_BLOCK, 0);
    for (int b = 0; b < blocks; ++b) {
        const int base = across.first[static_cast<std::size_t>(b * SHARP_BLOCK)];
        t.blockBase[static_cast<std::size_t>(b)] = base;
        for (int i = 0; i < SHARP_BLOCK; ++i) {
            const std::size_t x =
                static_cast<std::size_t>(std::min(b * SHARP_BLOCK + i, across.dest - 1));
            const std::size_t lane = static_cast<std::size_t>(b * SHARP_BLOCK + i);
            const auto first = static_cast<std::uint32_t>(across.first[x] - base);
            const auto second = static_cast<std::uint32_t>(across.second[x] - base);
            t.blockPick[lane] = 4 * first | (4 * second) << 16;
            t.blockShares[lane] = across.firstShare[x] | (WHOLE_SHARE - across.firstShare[x]) << 16;
        }
    }
    const std::size_t lanes = static_cast<std::size_t>(blocks) * EXPANDED_BLOCK;
    t.expanded[0].assign(lanes, 0);
    t.expanded[1].assign(lanes, 0);
    t.spread.assign(2 * 256, 0);
    t.sourcePixels.assign(static_cast<std::size_t>(across.source) + 2 * SHARP_BLOCK, 0);
}

// Source row `row` expanded across, the portable path's way: each destination pixel's
// four lanes in turn, as two 64-bit words of two lanes (bytes 0 and 1, 2 and 3) so that
// one multiplication weighs two bytes (no lane carries into the next, as each stays
// below 2^20); source pixel by source pixel, the destination pixels inside it its
// bytes shifted, the one across its edge with the next the two weighed.
void ExpandRowPortable(const SharpTables &t, const std::uint8_t *row, const std::uint64_t *spread,
                       std::uint32_t *expanded) {
    const SharpAxis &across = t.across;
    for (int x = 0; x < across.source; ++x) {
        const std::size_t j = static_cast<std::size_t>(x);
        const std::uint64_t *a = spread + 2 * row[x];
        const std::uint64_t inside[2] = {a[0] << SHARE_BITS, a[1] << SHARE_BITS};
        for (int n = across.inside[j]; n > 0; --n) {
            std::memcpy(expanded, inside, sizeof inside);
            expanded += 4;
        }
        const std::uint64_t share = across.edgeShare[j];
        if (share != WHOLE_SHARE) {
            const std::uint64_t *c = spread + 2 * row[x + 1];
            const std::uint64_t rest = WHOLE_SHARE - share;
            const std::uint64_t both[2] = {a[0] * share + c[0] * rest, a[1] * share + c[1] * rest};
            std::memcpy(expanded, both, sizeof both);
            expanded += 4;
        }
    }
}

// The rows are written byte by byte: byte k of a pixel is its lane k.
static_assert(std::endian::native == std::endian::little, "pixels are written little-endian");

void InsideRowPortable(const std::uint32_t *expanded, int width, std::uint32_t *out) {
    auto *bytes = reinterpret_cast<std::uint8_t *>(out);
    for (int i = 0; i < 4 * width; ++i) {
        bytes[i] = static_cast<std::uint8_t>((expanded[i] + (WHOLE_SHARE >> 1)) >> SHARE_BITS);
    }
}

void EdgeRowPortable(const std::uint32_t *top, const std::uint32_t *bottom, std::uint32_t topShare,
                     int width, std::uint32_t *out) {
    constexpr std::uint32_t HALF = 1u << (2 * SHARE_BITS - 1);
    auto *bytes = reinterpret_cast<std::uint8_t *>(out);
    for (int i = 0; i < 4 * width; ++i) {
        const std::uint32_t mixed = (bottom[i] << SHARE_BITS) + (top[i] - bottom[i]) * topShare;
        bytes[i] = static_cast<std::uint8_t>((mixed + HALF) >> (2 * SHARE_BITS));
    }
}

// Source row `source` expanded across, in the room kept for it (the rows' parity picks
// the room, so a row and the next are kept together); made only where it is not kept.
const std::uint32_t *Expanded(SharpTables &t, const std::uint8_t *indices, int pitch,
                              [[maybe_unused]] const std::uint32_t *lookup, int source) {
    const int slot = source & 1;
    std::uint32_t *expanded = t.expanded[slot].data();
    if (t.expandedRow[slot] == source) {
        return expanded;
    }
    t.expandedRow[slot] = source;
    const std::uint8_t *row = indices + static_cast<std::ptrdiff_t>(source) * pitch;
#ifdef BRINTO_PIXELS_X86
    if (CurrentPath() == Path::Avx512 && HasAvx512Vbmi()) {
        ConvertIndexedToArgb(row, pitch, lookup, t.sourcePixels.data(), t.across.source * 4,
                             t.across.source, 1);
        avx512::ExpandRow(t, t.sourcePixels.data(), expanded);
        return expanded;
    }
#endif
    ExpandRowPortable(t, row, t.spread.data(), expanded);
    return expanded;
}

void InsideRow(const std::uint32_t *expanded, int width, std::uint32_t *out) {
#ifdef BRINTO_PIXELS_X86
    if (CurrentPath() == Path::Avx512 && HasAvx512Vbmi()) {
        avx512::InsideRow(expanded, width, out);
        return;
    }
#endif
    InsideRowPortable(expanded, width, out);
}

void EdgeRow(const std::uint32_t *top, const std::uint32_t *bottom, std::uint32_t topShare,
             int width, std::uint32_t *out) {
#ifdef BRINTO_PIXELS_X86
    if (CurrentPath() == Path::Avx512 && HasAvx512Vbmi()) {
        avx512::EdgeRow(top, bottom, topShare, width, out);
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
    if (tables.enlarged) {
        for (std::size_t i = 0; i < 256; ++i) {
            tables.spread[2 * i] = (lookup[i] & 0xFFu) | std::uint64_t{lookup[i] >> 8 & 0xFFu}
                                                             << 32;
            tables.spread[2 * i + 1] = (lookup[i] >> 16 & 0xFFu) | std::uint64_t{lookup[i] >> 24}
                                                                       << 32;
        }
    }
    int copyable = -1; // the source row of the row above, where it lay within one
    for (int y = first; y < end; ++y, row += destPitch) {
        const int source = down.first[static_cast<std::size_t>(y)];
        const int count = down.count[static_cast<std::size_t>(y)];
        if (count == 1 && source == copyable) {
            std::memcpy(row, row - destPitch, rowBytes);
            continue;
        }
        auto *out = reinterpret_cast<std::uint32_t *>(row);
        if (tables.enlarged && count == 1) {
            InsideRow(Expanded(tables, indices, pitch, lookup, source), tables.across.dest, out);
        } else if (tables.enlarged) {
            const std::uint32_t *upper = Expanded(tables, indices, pitch, lookup, source);
            const std::uint32_t *lower = Expanded(tables, indices, pitch, lookup, source + 1);
            EdgeRow(upper, lower, down.firstShare[static_cast<std::size_t>(y)], tables.across.dest,
                    out);
        } else {
            MixRow(tables, indices, pitch, lookup, out, source, count,
                   down.weights.data() + down.offset[static_cast<std::size_t>(y)]);
        }
        copyable = count == 1 ? source : -1;
    }
}

} // namespace pixels
