// Drawing between device contexts: StretchBlt (nearest-neighbour, converting every
// colour into the destination's format) and single pixels. At depths up to 8 bits the
// destination's table is the one matched against: on a surface, the palette in force.
#include "gdi/gdi_state.h"

#include "control.h"
#include "memory/written_pages.h"
#include "pixels/remap.h"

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

// The entries a bitmap's table does not share with the destination's and the entries
// they become, while they are few (count beyond FEW: too many to copy in blocks).
struct MovedEntries {
    int count = 0;
    pixels::MovedIndices indices;
};

MovedEntries FindMoved(const std::uint8_t *map) {
    MovedEntries moved;
    for (int i = 0; i < 256 && moved.count <= pixels::MovedIndices::FEW; ++i) {
        if (map[i] != i) {
            if (moved.count < pixels::MovedIndices::FEW) {
                moved.indices.from[moved.count] = static_cast<std::uint8_t>(i);
                moved.indices.to[moved.count] = map[i];
            }
            ++moved.count;
        }
    }
    moved.indices.count = moved.count;
    return moved;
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
        } else if (moved.count <= pixels::MovedIndices::FEW) {
            pixels::CopyRemapping(out, in, width, moved.indices);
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
