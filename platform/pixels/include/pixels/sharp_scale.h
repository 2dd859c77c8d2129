// The sharp scaling of an 8-bit palettised picture into 32-bit pixels of any size: each
// destination pixel shows the source pixels under it, mixed by the share of its area
// each covers. Inside one source pixel it is exactly that pixel's colour; across an
// edge each of its four bytes is the bytes of the pixels under it mixed by area and
// rounded to the nearest (halves up). At a whole-number scale that is exactly the
// picture ConvertIndexedScaled makes. The mixing works byte by byte, so the lookup may
// hold pixels of any 32-bit layout.
//
// Enlarged (each destination pixel over at most two source pixels each way), the
// shares are taken in 32768ths of a pixel each way and the mix in 128ths of a level,
// so that a byte is within 1/64 of a level of the exact mix before its rounding
// (sharp_scale_paths.h); shrunk, the shares are exact.
//
// The weights are tables made once for a source and destination size (SharpTables),
// per column and per row; a present converts only the destination rows its changed
// source rows reach (SharpRowsOf). Nothing is allocated while converting.
#pragma once

#include "pixels/changed_rows.h"

#include <cstdint>
#include <vector>

namespace pixels {

// The destination pixels the enlarged rows are made by at once.
constexpr int SHARP_BLOCK = 16;

// The source pixels under each destination pixel along one side: destination pixel i
// spans [i * source, (i + 1) * source) in units where source pixel j spans
// [j * dest, (j + 1) * dest); the weight of each source pixel under it is the length
// they share, so that the weights of one destination pixel add up to `source`.
struct SharpAxis {
    int source = 0;
    int dest = 0;
    std::vector<int> first;  // per destination pixel: the first source pixel under it
    std::vector<int> count;  // and how many
    std::vector<int> offset; // where their weights start in `weights`
    std::vector<std::uint32_t> weights;
    std::vector<int> firstDest; // per source pixel: the first destination pixel over it
    std::vector<int> endDest;   // and one past the last
    // Enlarged: per destination pixel the second source pixel under it (the first where
    // it lies inside one) and the first one's share in 32768ths: a whole 32768 where it
    // lies inside one, otherwise 1 to 32767.
    std::vector<int> second;
    std::vector<std::uint32_t> firstShare;
};

struct SharpTables {
    SharpAxis across;
    SharpAxis down;
    // floor(n / (2 * across.source * down.source)) as (n * multiplier) >> shift, exact
    // for every n the mixing makes.
    std::uint64_t multiplier = 0;
    int shift = 0;
    bool enlarged = false; // every destination pixel over at most two source pixels each way
    // Enlarged, per block of SHARP_BLOCK destination pixels across: the first source
    // column under it; for each of its pixels the byte offsets, from that column's
    // pixel, of its first source pixel (bits 0-7) and of its second (8-15), and the
    // first one's share, as the instruction-set paths pick and weigh them.
    std::vector<int> blockBase;
    std::vector<std::uint16_t> blockPick;
    std::vector<std::int16_t> blockShares;
    // Enlarged, per byte of each destination pixel across (four lanes a pixel, 0 past
    // the last): the share of its second source pixel in 32768ths, 0 where it lies
    // inside one, as the portable and AVX2 paths weigh them.
    std::vector<std::int16_t> laneShares;
    // The conversion's own room: two source rows expanded across (sharp_scale_paths.h),
    // each kept with the source row it holds, one source row's pixels, and the pixel of
    // each destination pixel's first source pixel (as many as the blocks hold, and one
    // more).
    std::vector<std::int16_t> expanded[2];
    int expandedRow[2] = {-1, -1};
    std::vector<std::uint32_t> sourcePixels;
    std::vector<std::uint32_t> firstPixels;
};

// The largest source picture (width x height) the tables take: the mixing's sums stay
// within 31 bits.
constexpr long long LARGEST_SHARP_SOURCE = 1 << 22;

// Makes the tables for a source of sourceWidth x sourceHeight shown as destWidth x
// destHeight. False (and the tables left empty) for an empty size or a source larger
// than LARGEST_SHARP_SOURCE.
bool BuildSharpTables(SharpTables &tables, int sourceWidth, int sourceHeight, int destWidth,
                      int destHeight);

// The tables for these sizes, made again only where they are not the sizes the tables
// have; false as BuildSharpTables.
bool KeepSharpTables(SharpTables &tables, int sourceWidth, int sourceHeight, int destWidth,
                     int destHeight);

// The destination rows that source rows [rows.first, rows.end) are under.
RowRange SharpRowsOf(const SharpTables &tables, RowRange rows);

// Makes destination rows [rows.first, rows.end) from the source indices (rows `pitch`
// bytes apart, the whole source picture) through `lookup` (256 pixels), into `dest`,
// the first pixel of destination row rows.first, rows destPitch bytes apart.
void ConvertIndexedSharp(SharpTables &tables, const std::uint8_t *indices, int pitch,
                         const std::uint32_t *lookup, void *dest, int destPitch, RowRange rows);

} // namespace pixels
