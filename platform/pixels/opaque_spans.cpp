// Describing the opaque runs of a keyed surface's rows (at 8 bits from a mask of 64
// pixels at a time: here eight words of eight pixels, beside it SIMD compares on the
// path the kernels take, opaque_spans_*.cpp), and the keyed copy over them: a solid
// run's bytes moved with fixed-size moves of 4 to 32 bytes (the last one of a run may
// reach back over bytes already moved), long runs by memcpy; a holed run blended.
#include "pixels/opaque_spans.h"

#include "pixels/blit_paths.h"
#include "pixels/eight_pixels.h"
#include "pixels/opaque_spans_paths.h"

namespace pixels {

namespace {

// 32-bit pixels are X8R8G8B8: the unused top byte takes no part in the key.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFF;

// Follows a 32-bit row pixel by pixel: opens a span at the first opaque pixel and
// closes it at the next keyed one; every run stays exact, since a holed run would
// be blended pixel by pixel here.
class RowWalk {
  public:
    explicit RowWalk(std::vector<Span> &spans) : spans(spans) {}

    void Pixel(int x, bool opaque) {
        if (opaque) {
            if (begin < 0) {
                begin = x;
            }
        } else {
            End(x);
        }
    }
    void End(int x) {
        if (begin >= 0) {
            spans.push_back({begin, x, true});
            begin = -1;
        }
    }

  private:
    std::vector<Span> &spans;
    int begin = -1;
};

// Bit i set where pixel i of the 64 at `pixels` is opaque, eight pixels a word.
struct OpaqueMask {
    std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        const std::uint64_t keys = KeyBytes(key);
        std::uint64_t opaque = 0;
        for (int i = 0; i < 8; ++i) {
            opaque |= std::uint64_t{OpaqueBits(LoadEight(pixels + 8 * i), keys)} << (8 * i);
        }
        return opaque;
    }
};

void DescribeRows8Portable(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                           int height, std::uint8_t key) {
    DescribeRowsByMask(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

void DescribeRow32(std::vector<Span> &spans, const std::uint8_t *row, int width,
                   std::uint32_t key) {
    RowWalk walk(spans);
    for (int x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, sizeof pixel);
        walk.Pixel(x, (pixel & RGB_MASK) != (key & RGB_MASK));
    }
    walk.End(width);
}

// A holed run through the keyed copy of the path the kernels take.
struct HoledRun8 {
    std::uint8_t key;
    void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        CopyRowsKeyed8({to, 0}, from, 0, width, 1, key);
    }
};

// A holed run of at least 8 pixels straight through a path's own keyed copy (`Copy`),
// without asking for the path again; narrower ones through the keyed copy.
template <auto Copy> struct HoledRun8On {
    std::uint8_t key;
    void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        if (width >= 8) {
            Copy({to, 0}, from, 0, width, 1, key);
        } else {
            CopyRowsKeyed8({to, 0}, from, 0, width, 1, key);
        }
    }
};

void CopySpans8OnPath(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                      const OpaqueSpans &opaque, int left, int top, int right, int bottom,
                      std::uint8_t key) {
#ifdef BRINTO_PIXELS_WASM
    if (CurrentPath() == Path::WasmSimd) {
        CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 1,
                  HoledRun8On<wasm::CopyRowsKeyed8>{key});
        return;
    }
#endif
    CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 1,
              HoledRun8{key});
}

struct HoledRun32 {
    std::uint32_t key;
    void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        CopyRowsKeyed32({to, 0}, from, 0, width, 1, key);
    }
};

void DescribeRows8OnPath(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                         int height, std::uint8_t key) {
    switch (CurrentPath()) {
#ifdef BRINTO_PIXELS_X86
    case Path::Avx512:
    case Path::Avx2:
    case Path::Sse2:
        sse2::DescribeRows8(opaque, bits, pitch, width, height, key);
        return;
#endif
#ifdef BRINTO_PIXELS_NEON
    case Path::Neon:
        neon::DescribeRows8(opaque, bits, pitch, width, height, key);
        return;
#endif
#ifdef BRINTO_PIXELS_WASM
    case Path::WasmSimd:
        wasm::DescribeRows8(opaque, bits, pitch, width, height, key);
        return;
#endif
    default:
        DescribeRows8Portable(opaque, bits, pitch, width, height, key);
        return;
    }
}

} // namespace

void DescribeOpaqueSpans(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                         int height, int bytesPerPixel, std::uint32_t key) {
    opaque.rowStart.clear();
    opaque.spans.clear();
    opaque.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    if (bytesPerPixel == 1) {
        DescribeRows8OnPath(opaque, bits, pitch, width, height, static_cast<std::uint8_t>(key));
    } else {
        for (int y = 0; y < height; ++y) {
            opaque.rowStart.push_back(opaque.spans.size());
            DescribeRow32(opaque.spans, bits + static_cast<std::ptrdiff_t>(y) * pitch, width, key);
        }
    }
    opaque.rowStart.push_back(opaque.spans.size());
    opaque.current = true;
}

void CopyOpaqueSpans(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                     const OpaqueSpans &opaque, int left, int top, int right, int bottom,
                     int bytesPerPixel, std::uint32_t key) {
    if (bytesPerPixel == 1) {
        CopySpans8OnPath(destination, source, sourcePitch, opaque, left, top, right, bottom,
                         static_cast<std::uint8_t>(key));
        return;
    }
    const HoledRun32 blend{key};
    CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 4, blend);
}

} // namespace pixels
