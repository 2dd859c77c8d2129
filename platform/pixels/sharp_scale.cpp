// The sharp scaling, portable C++: a destination pixel inside one source pixel is that
// pixel's colour, looked up; one that straddles an edge sums its source pixels' bytes
// times their shared area and divides once, by a multiplication. A destination row that
// lies within one source row is made once and copied to the rows below it that lie
// within the same source row.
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

void ConvertIndexedSharp(const SharpTables &tables, const std::uint8_t *indices, int pitch,
                         const std::uint32_t *lookup, void *dest, int destPitch, RowRange rows) {
    const SharpAxis &down = tables.down;
    const int first = std::max(rows.first, 0);
    const int end = std::min(rows.end, down.dest);
    auto *row = static_cast<std::uint8_t *>(dest);
    const std::size_t rowBytes = static_cast<std::size_t>(tables.across.dest) * 4;
    int copyable = -1; // the source row of the row above, where it lay within one
    for (int y = first; y < end; ++y, row += destPitch) {
        const int source = down.first[static_cast<std::size_t>(y)];
        const int count = down.count[static_cast<std::size_t>(y)];
        if (count == 1 && source == copyable) {
            std::memcpy(row, row - destPitch, rowBytes);
            continue;
        }
        MixRow(tables, indices, pitch, lookup, reinterpret_cast<std::uint32_t *>(row), source,
               count, down.weights.data() + down.offset[static_cast<std::size_t>(y)]);
        copyable = count == 1 ? source : -1;
    }
}

} // namespace pixels
