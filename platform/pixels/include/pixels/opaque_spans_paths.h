// The parts of the opaque spans that each instruction-set path builds on, and the
// paths' own loops (opaque_spans_*.cpp) that opaque_spans.cpp chooses among:
// describing 8-bit rows from a mask of 64 pixels at a time, and the copy over the
// spans, both inlined into each path so that its mask or blend is inlined too.
#pragma once

#include "pixels/cpu_features.h"
#include "pixels/opaque_spans.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pixels {

// 8-bit runs closer than this many pixels are one holed run.
constexpr int JOINED_GAP = 64;
constexpr int BLEND_BLOCK = 32;

// Follows an 8-bit row 64 pixels at a time, from the mask of its opaque pixels: a
// gap inside a mask is always shorter than JOINED_GAP, so only the gap before a mask's
// first opaque pixel decides whether a run goes on or a new one opens.
class MaskWalk {
  public:
    MaskWalk(std::vector<Span> &spans, int width) : spans(spans), width(width) {}

    // `opaque` (not 0) holds the opaque pixels from column x on, bit i for x + i.
    [[gnu::always_inline]] void Mask(int x, std::uint64_t opaque) {
        const int first = std::countr_zero(opaque);
        const int begin = x + first;
        if (open && begin - span.end < JOINED_GAP) {
            span.solid = span.solid && begin == span.end;
        } else {
            End();
            span = {begin, begin, true};
            open = true;
        }
        // The opaque pixels from the first on are one run when they form no hole.
        const std::uint64_t run = opaque >> first;
        span.solid = span.solid && (run & (run + 1)) == 0;
        span.end = x + 64 - std::countl_zero(opaque);
    }
    // Closes the open run; a holed one widens to whole blocks of the blend (its keyed
    // pixels change nothing), and runs stay more than a block apart.
    void End() {
        if (!open) {
            return;
        }
        if (!span.solid) {
            span.begin &= ~(BLEND_BLOCK - 1);
            span.end = std::min(width, (span.end + BLEND_BLOCK - 1) & ~(BLEND_BLOCK - 1));
        }
        spans.push_back(span);
        open = false;
    }

  private:
    std::vector<Span> &spans;
    int width;
    Span span{};
    bool open = false;
};

// The 8-bit rows, 64 pixels a mask (mask(pixels, key): bit i set where pixel i of the
// 64 is opaque). Inlined into each caller, so that the mask of the caller's
// instruction set is inlined too.
template <typename Mask>
[[gnu::always_inline]] inline void DescribeRowsByMask(OpaqueSpans &opaque, const std::uint8_t *bits,
                                                      int pitch, int width, int height,
                                                      std::uint8_t key, const Mask &mask) {
    for (int y = 0; y < height; ++y) {
        opaque.rowStart.push_back(opaque.spans.size());
        const std::uint8_t *row = bits + static_cast<std::ptrdiff_t>(y) * pitch;
        MaskWalk walk(opaque.spans, width);
        int x = 0;
        for (; x + 64 <= width; x += 64) {
            const std::uint64_t opaquePixels = mask(row + x, key);
            if (opaquePixels != 0) {
                walk.Mask(x, opaquePixels);
            }
        }
        std::uint64_t tail = 0;
        for (int i = 0; x + i < width; ++i) {
            tail |= std::uint64_t{row[x + i] != key} << i;
        }
        if (tail != 0) {
            walk.Mask(x, tail);
        }
        walk.End();
    }
}

template <std::size_t N> void Move(std::uint8_t *to, const std::uint8_t *from) {
    std::memcpy(to, from, N);
}

// Moves `size` (at least 1) bytes; the two moves of a size class may overlap.
inline void MoveRun(std::uint8_t *to, const std::uint8_t *from, std::size_t size) {
    constexpr std::size_t LONG_RUN = 128;
    if (size > LONG_RUN) {
        std::memcpy(to, from, size);
    } else if (size >= 32) {
        std::size_t i = 0;
        for (; i + 32 <= size; i += 32) {
            Move<32>(to + i, from + i);
        }
        if (i < size) {
            Move<32>(to + size - 32, from + size - 32);
        }
    } else if (size >= 16) {
        Move<16>(to, from);
        Move<16>(to + size - 16, from + size - 16);
    } else if (size >= 8) {
        Move<8>(to, from);
        Move<8>(to + size - 8, from + size - 8);
    } else if (size >= 4) {
        Move<4>(to, from);
        Move<4>(to + size - 4, from + size - 4);
    } else {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

// The copy over the spans of rows [top, bottom), columns [left, right): solid runs
// moved, holed ones given to `blend` (to, from, pixels). Inlined into each caller, so
// that the blend of the caller's instruction set is inlined too.
template <typename Blend>
[[gnu::always_inline]] inline void CopySpans(PixelRect destination, const std::uint8_t *source,
                                             int sourcePitch, const OpaqueSpans &opaque, int left,
                                             int top, int right, int bottom, int bytesPerPixel,
                                             const Blend &blend) {
    const auto bytes = static_cast<std::ptrdiff_t>(bytesPerPixel);
    for (int y = top; y < bottom; ++y) {
        const Span *span = opaque.spans.data() + opaque.rowStart[static_cast<std::size_t>(y)];
        const Span *last = opaque.spans.data() + opaque.rowStart[static_cast<std::size_t>(y) + 1];
        // The first span that reaches into the rectangle.
        if (left > 0) {
            span =
                std::partition_point(span, last, [left](const Span &s) { return s.end <= left; });
        }
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(y) * sourcePitch;
        std::uint8_t *to =
            destination.bits + static_cast<std::ptrdiff_t>(y - top) * destination.pitch;
        for (; span != last && span->begin < right; ++span) {
            const int begin = std::max(span->begin, left);
            const int end = std::min(span->end, right);
            std::uint8_t *at = to + (begin - left) * bytes;
            const std::uint8_t *pixels = from + begin * bytes;
            if (span->solid) {
                MoveRun(at, pixels, static_cast<std::size_t>(end - begin) * bytesPerPixel);
            } else {
                blend(at, pixels, end - begin);
            }
        }
    }
}

// Each path's description of 8-bit rows, as DescribeRowsByMask with its own mask.
#ifdef BRINTO_PIXELS_X86
namespace sse2 {
void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key);
} // namespace sse2
#endif
#ifdef BRINTO_PIXELS_NEON
namespace neon {
void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key);
} // namespace neon
#endif
#ifdef BRINTO_PIXELS_WASM
namespace wasm {
void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width, int height,
                   std::uint8_t key);
} // namespace wasm
#endif

} // namespace pixels
