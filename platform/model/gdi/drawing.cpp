// Drawing between device contexts: StretchBlt (nearest-neighbour, converting every
// colour into the destination's format) and single pixels. At depths up to 8 bits the
// destination's table is the one matched against: on a surface, the palette in force.
#include "gdi/gdi_state.h"

#include "control.h"
#include "pixels/cpu_features.h"
#include "memory/written_pages.h"

#ifdef BRINTO_PIXELS_X86
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Source index -> destination index, once per call: an entry equal in both tables
// keeps its index, any other goes to the nearest destination entry.
void BuildIndexMap(const host::Canvas &source, const host::Canvas &destination, std::uint8_t *map) {
    int sourceEntries = 1 << source.bitCount;
    for (int i = 0; i < sourceEntries; ++i) {
        std::uint32_t color = i < source.colorCount ? source.colors[i] : 0;
        if (i < destination.colorCount && destination.colors[i] == color) {
            map[i] = static_cast<std::uint8_t>(i);
        } else {
            map[i] = static_cast<std::uint8_t>(
                host::NearestIndex(destination.colors, destination.colorCount, color));
        }
    }
}

// Whether the rectangle at (x, y) lies wholly inside the canvas.
bool Covers(const host::Canvas &canvas, int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && width <= canvas.width - x && height <= canvas.height - y;
}

// The few entries a bitmap's table does not share with the destination's, and the
// entries they become. With SSE2 each is held once as sixteen copies, for the rows.
struct MovedEntries {
    static constexpr int FEW = 4;
    int count = 0; // may exceed FEW: then there are too many to copy in blocks
    std::uint8_t from[FEW];
#if defined(__SSE2__)
    __m128i fromBlocks[FEW];
    __m128i toBlocks[FEW];
#endif
};

MovedEntries FindMoved(const std::uint8_t *map) {
    MovedEntries moved;
    for (int i = 0; i < 256 && moved.count <= MovedEntries::FEW; ++i) {
        if (map[i] != i) {
            if (moved.count < MovedEntries::FEW) {
                moved.from[moved.count] = static_cast<std::uint8_t>(i);
#if defined(__SSE2__)
                moved.fromBlocks[moved.count] = _mm_set1_epi8(static_cast<char>(i));
                moved.toBlocks[moved.count] = _mm_set1_epi8(static_cast<char>(map[i]));
#endif
            }
            ++moved.count;
        }
    }
    return moved;
}

// The AVX2 path builds on the SSE2 blocks of MovedEntries.
#if defined(__SSE2__) && defined(BRINTO_PIXELS_X86)
#define BRINTO_REMAP_AVX2 1

// The row's blocks of 32 with AVX2, for `Count` moved entries held in registers;
// answers where the blocks end.
template <int Count>
BRINTO_AVX2 int RemapBlocksAvx2(std::uint8_t *out, const std::uint8_t *in, int width,
                                const MovedEntries &moved) {
    __m256i from[Count];
    __m256i to[Count];
    for (int k = 0; k < Count; ++k) {
        from[k] = _mm256_broadcastsi128_si256(moved.fromBlocks[k]);
        to[k] = _mm256_broadcastsi128_si256(moved.toBlocks[k]);
    }
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + x));
        for (int k = 0; k < Count; ++k) {
            pixels = _mm256_blendv_epi8(pixels, to[k], _mm256_cmpeq_epi8(pixels, from[k]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), pixels);
    }
    return x;
}

int CopyRemappingMovedAvx2(std::uint8_t *out, const std::uint8_t *in, int width,
                           const MovedEntries &moved) {
    static_assert(MovedEntries::FEW == 4);
    switch (moved.count) {
    case 1:
        return RemapBlocksAvx2<1>(out, in, width, moved);
    case 2:
        return RemapBlocksAvx2<2>(out, in, width, moved);
    case 3:
        return RemapBlocksAvx2<3>(out, in, width, moved);
    default:
        return RemapBlocksAvx2<4>(out, in, width, moved);
    }
}
#endif

// Copies a row, turning the bytes that are among the moved entries into theirs:
// 32 at a time with AVX2 and sixteen with SSE2 where the processor has them, else
// eight at a time, skipped where none of them occurs.
void CopyRemappingMoved(std::uint8_t *out, const std::uint8_t *in, int width,
                        const MovedEntries &moved, const std::uint8_t *map) {
    int x = 0;
#ifdef BRINTO_REMAP_AVX2
    if (pixels::HasAvx2()) {
        x = CopyRemappingMovedAvx2(out, in, width, moved);
    }
#endif
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        for (int k = 0; k < moved.count; ++k) {
            const __m128i equal = _mm_cmpeq_epi8(pixels, moved.fromBlocks[k]);
            pixels = _mm_or_si128(_mm_and_si128(equal, moved.toBlocks[k]),
                                  _mm_andnot_si128(equal, pixels));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), pixels);
    }
#else
    constexpr std::uint64_t ONES = 0x0101010101010101;
    constexpr std::uint64_t HIGHS = 0x8080808080808080;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + x, sizeof word);
        bool found = false;
        for (int k = 0; k < moved.count; ++k) {
            const std::uint64_t differences = word ^ (ONES * moved.from[k]); // zero where equal
            found = found || ((differences - ONES) & ~differences & HIGHS) != 0;
        }
        if (found) {
            for (int i = x; i < x + 8; ++i) {
                out[i] = map[in[i]];
            }
        } else {
            std::memcpy(out + x, &word, sizeof word);
        }
    }
#endif
    for (; x < width; ++x) {
        out[x] = map[in[x]];
    }
}

// The unscaled 8-bit copy of a rectangle inside both canvases, the way a bitmap
// reaches a surface. A bitmap whose table is the destination's has its rows copied
// as they are; one that differs in a few entries (the system's black and white, say)
// has them copied in wide blocks with those entries turned into theirs; any other
// goes byte by byte through the index map.
void CopyMapped(host::Canvas &destination, int x, int y, int width, int height,
                const host::Canvas &source, int sourceX, int sourceY, const std::uint8_t *map) {
    const MovedEntries moved = FindMoved(map);
    // Whole rows are written whole: their pages are asked for at once.
    if (width == destination.width) {
        PrepareWrittenPages(destination.bits + static_cast<std::intptr_t>(y) * destination.pitch,
                            static_cast<std::size_t>(height) * destination.pitch);
    }
    for (int j = 0; j < height; ++j) {
        const std::uint8_t *in =
            source.bits + static_cast<std::intptr_t>(sourceY + j) * source.pitch + sourceX;
        std::uint8_t *out =
            destination.bits + static_cast<std::intptr_t>(y + j) * destination.pitch + x;
        if (moved.count == 0) {
            std::memcpy(out, in, static_cast<std::size_t>(width));
        } else if (moved.count <= MovedEntries::FEW) {
            CopyRemappingMoved(out, in, width, moved, map);
        } else {
            for (int i = 0; i < width; ++i) {
                out[i] = map[in[i]];
            }
        }
    }
}

void Stretch(host::Canvas &destination, int x, int y, int width, int height,
             const host::Canvas &source, int sourceX, int sourceY, int sourceWidth,
             int sourceHeight) {
    bool indexed = source.bitCount <= 8 && destination.bitCount <= 8;
    std::uint8_t map[256];
    if (indexed) {
        BuildIndexMap(source, destination, map);
    }
    // Only destination pixels inside the destination whose source pixel lies inside
    // the source are written.
    int firstColumn = std::max(0, -x);
    int lastColumn = std::min(width, destination.width - x);
    int firstRow = std::max(0, -y);
    int lastRow = std::min(height, destination.height - y);
    if (indexed && source.bitCount == 8 && destination.bitCount == 8 && width == sourceWidth &&
        height == sourceHeight && Covers(destination, x, y, width, height) &&
        Covers(source, sourceX, sourceY, width, height)) {
        CopyMapped(destination, x, y, width, height, source, sourceX, sourceY, map);
        return;
    }
    for (int j = firstRow; j < lastRow; ++j) {
        auto sy = static_cast<std::int64_t>(sourceY) +
                  static_cast<std::int64_t>(j) * sourceHeight / height;
        if (sy < 0 || sy >= source.height) {
            continue;
        }
        for (int i = firstColumn; i < lastColumn; ++i) {
            auto sx = static_cast<std::int64_t>(sourceX) +
                      static_cast<std::int64_t>(i) * sourceWidth / width;
            if (sx < 0 || sx >= source.width) {
                continue;
            }
            if (indexed) {
                host::StoreIndex(
                    destination, x + i, y + j,
                    map[host::IndexAt(source, static_cast<int>(sx), static_cast<int>(sy))]);
            } else {
                host::StoreColor(destination, x + i, y + j,
                                 host::ColorAt(source, static_cast<int>(sx), static_cast<int>(sy)));
            }
        }
    }
}

} // namespace

extern "C" {

BOOL WINAPI StretchBlt(HDC destinationDC, int x, int y, int width, int height, HDC sourceDC,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (host::Refused(host::Op::StretchBlt)) {
        return FALSE;
    }
    // Static: a canvas carries a 256-entry table, too large to want twice on the stack.
    static host::Canvas destination;
    static host::Canvas source;
    // Mirroring (negative extents) and raster operations other than a copy are not offered.
    if (rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        !host::CanvasOf(destinationDC, &destination) || !host::CanvasOf(sourceDC, &source)) {
        return host::RecordValue<BOOL>(host::Op::StretchBlt, FALSE);
    }
    Stretch(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight);
    return host::RecordValue<BOOL>(host::Op::StretchBlt, TRUE);
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    HRESULT fault;
    if (host::Intercept(host::Op::GetPixel, nullptr, &fault)) {
        host::Record(host::Op::GetPixel, nullptr, 0);
        return CLR_INVALID;
    }
    host::Canvas canvas;
    if (!host::CanvasOf(dc, &canvas) || !host::Inside(canvas, x, y)) {
        host::Record(host::Op::GetPixel, nullptr, 0);
        return CLR_INVALID;
    }
    host::Record(host::Op::GetPixel, nullptr, 1);
    return host::SwapRedBlue(host::ColorAt(canvas, x, y));
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
    HRESULT fault;
    if (host::Intercept(host::Op::SetPixel, nullptr, &fault)) {
        host::Record(host::Op::SetPixel, nullptr, 0);
        return static_cast<COLORREF>(-1);
    }
    host::Canvas canvas;
    if (!host::CanvasOf(dc, &canvas) || !host::Inside(canvas, x, y)) {
        host::Record(host::Op::SetPixel, nullptr, 0);
        return static_cast<COLORREF>(-1);
    }
    host::Record(host::Op::SetPixel, nullptr, 1);
    return host::SwapRedBlue(host::StoreColor(canvas, x, y, host::SwapRedBlue(color)));
}

} // extern "C"
