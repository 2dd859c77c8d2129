// The sharp scaling, portable C++. A destination row that lies within one source row
// is made once and copied to the rows below it that lie within the same source row.
// - Enlarged: each row first mixes its two source rows (or takes its one) across the
//   whole width at the source's resolution, each pixel's bytes spread into two 64-bit
//   words of two 32-bit lanes, so that one multiplication weighs two bytes; each
//   destination pixel then mixes the two columns under it, and a pixel inside one
//   column only shifts. Shares in 4096ths each way keep every lane below 2^32.
// - Shrunk: a destination pixel sums its source pixels' bytes times their shared area
//   and divides once, exactly, by a multiplication.
#include "pixels/sharp_scale.h"

#include <algorithm>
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

constexpr int SHARE_BITS = 12;
constexpr std::uint32_t WHOLE_SHARE = 1u << SHARE_BITS;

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
}

using Spread = SpreadPixel;

Spread SpreadOf(std::uint32_t pixel) {
    return {(pixel & 0xFFu) | std::uint64_t{pixel & 0xFF0000u} << 16,
            (pixel >> 8 & 0xFFu) | std::uint64_t{pixel & 0xFF000000u} << 8};
}

// The pixel of lanes holding bytes `shift` bits up.
std::uint32_t Packed(std::uint64_t low, std::uint64_t high, int shift) {
    constexpr std::uint64_t BYTES = 0x000000FF000000FFu;
    const std::uint64_t l = low >> shift & BYTES;
    const std::uint64_t h = high >> shift & BYTES;
    return static_cast<std::uint32_t>(l | l >> 16 | (h | h >> 16) << 8);
}

constexpr std::uint64_t HALF_ONE =
    std::uint64_t{1} << (SHARE_BITS - 1) | std::uint64_t{1} << (SHARE_BITS - 1 + 32);
constexpr std::uint64_t HALF_BOTH =
    std::uint64_t{1} << (2 * SHARE_BITS - 1) | std::uint64_t{1} << (2 * SHARE_BITS - 1 + 32);

// One enlarged destination row inside source row `source`: a column inside one source
// pixel is its colour, one across an edge mixes the two.
void EnlargedRow(const SharpTables &t, const std::uint8_t *source, const std::uint32_t *lookup,
                 std::uint32_t *out) {
    const SharpAxis &across = t.across;
    const Spread *spread = t.spread.data();
    for (int x = 0; x < across.dest; ++x) {
        const std::size_t i = static_cast<std::size_t>(x);
        const std::uint32_t share = across.firstShare[i];
        const std::uint8_t first = source[across.first[i]];
        if (share == WHOLE_SHARE) {
            out[x] = lookup[first];
            continue;
        }
        const Spread a = spread[first];
        const Spread b = spread[source[across.second[i]]];
        const std::uint32_t rest = WHOLE_SHARE - share;
        out[x] = Packed(a.low * share + b.low * rest + HALF_ONE,
                        a.high * share + b.high * rest + HALF_ONE, SHARE_BITS);
    }
}

// One enlarged destination row across the edge of source rows `top` (share topShare)
// and `bottom`: the two rows mixed at the source's width first, then each column.
void EnlargedEdgeRow(SharpTables &t, const std::uint8_t *top, const std::uint8_t *bottom,
                     std::uint32_t topShare, std::uint32_t *out) {
    const SharpAxis &across = t.across;
    const Spread *spread = t.spread.data();
    Spread *mixed = t.mixed.data();
    const std::uint32_t bottomShare = WHOLE_SHARE - topShare;
    for (int x = 0; x < across.source; ++x) {
        const Spread a = spread[top[x]];
        const Spread b = spread[bottom[x]];
        mixed[x] = {a.low * topShare + b.low * bottomShare,
                    a.high * topShare + b.high * bottomShare};
    }
    for (int x = 0; x < across.dest; ++x) {
        const std::size_t i = static_cast<std::size_t>(x);
        const std::uint32_t share = across.firstShare[i];
        const Spread a = mixed[across.first[i]];
        if (share == WHOLE_SHARE) {
            out[x] = Packed(a.low + HALF_ONE, a.high + HALF_ONE, SHARE_BITS);
            continue;
        }
        const Spread b = mixed[across.second[i]];
        const std::uint32_t rest = WHOLE_SHARE - share;
        out[x] = Packed(a.low * share + b.low * rest + HALF_BOTH,
                        a.high * share + b.high * rest + HALF_BOTH, 2 * SHARE_BITS);
    }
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
        tables.mixed.assign(static_cast<std::size_t>(sourceWidth), {});
        tables.spread.assign(256, {});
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
    if (tables.enlarged) {
        for (int i = 0; i < 256; ++i) {
            tables.spread[static_cast<std::size_t>(i)] = SpreadOf(lookup[i]);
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
        const std::uint8_t *top = indices + static_cast<std::ptrdiff_t>(source) * pitch;
        if (tables.enlarged && count == 1) {
            EnlargedRow(tables, top, lookup, out);
        } else if (tables.enlarged) {
            const std::uint8_t *bottom =
                indices +
                static_cast<std::ptrdiff_t>(down.second[static_cast<std::size_t>(y)]) * pitch;
            EnlargedEdgeRow(tables, top, bottom, down.firstShare[static_cast<std::size_t>(y)], out);
        } else {
            MixRow(tables, indices, pitch, lookup, out, source, count,
                   down.weights.data() + down.offset[static_cast<std::size_t>(y)]);
        }
        copyable = count == 1 ? source : -1;
    }
}

} // namespace pixels
