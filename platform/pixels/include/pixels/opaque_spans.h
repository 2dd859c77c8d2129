// The opaque spans of a keyed surface: for every row, the runs that hold its opaque
// pixels (those that differ from the colour key), so that a keyed copy skips the keyed
// stretches between them without reading them. A solid run holds only opaque pixels
// and is moved as it is; at 8 bits, runs less than a wide stretch apart are joined
// into one holed run, blended pixel by pixel against the key, since many short moves
// cost more than one blend over the short gaps between them.
// They are described when the surface's pixels or key change off the frame path
// (Unlock, ReleaseDC, SetColorKey, Restore); a change on the frame path (a copy or
// fill into the surface, a flip) marks them stale, and keyed copies from it blend
// every pixel until they are described again.
// Described and copied on the path the kernels take (cpu_features.h).
#pragma once

#include "pixels/blit.h"

#include <cstdint>
#include <vector>

namespace pixels {

struct Span {
    std::int32_t begin; // the first opaque column
    std::int32_t end;   // one past the last opaque column
    bool solid;         // no keyed pixel in between
};

struct OpaqueSpans {
    bool current = false;
    std::vector<std::size_t> rowStart; // row r's spans are spans[rowStart[r] .. rowStart[r + 1])
    std::vector<Span> spans;
};

// Describes `width` x `height` pixels of `bytesPerPixel` (1, or 4 for X8R8G8B8 where
// the top byte takes no part in the key), rows `pitch` bytes apart.
void DescribeOpaqueSpans(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                         int height, int bytesPerPixel, std::uint32_t key);

// Copies the opaque pixels of the source columns [left, right) and rows [top, bottom),
// neither empty, to `destination`; `source` is the source surface's pixel (0, 0) and `key` the key
// the spans were described with. The spans must be current, and source and destination must not
// overlap.
void CopyOpaqueSpans(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                     const OpaqueSpans &opaque, int left, int top, int right, int bottom,
                     int bytesPerPixel, std::uint32_t key);

} // namespace pixels
