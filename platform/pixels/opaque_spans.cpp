// Describing the opaque runs of a keyed surface's rows (at 8 bits from a mask of 64
// pixels at a time: SSE2, AVX2 or AVX-512 compares where the processor has them), and the keyed
// copy over them: a solid run's bytes moved with fixed-size moves of 4 to 32 bytes (the last one of
// a run may reach back over bytes already moved), long runs by memcpy; a holed run blended.
#include "pixels/opaque_spans.h"

#include "pixels/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace host {

namespace {

// 32-bit pixels are X8R8G8B8: the unused top byte takes no part in the key.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFF;

// 8-bit runs closer than this many pixels are one holed run.
constexpr int JOINED_GAP = 64;
constexpr int BLEND_BLOCK = 32;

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

// Bit i set where pixel i of the 64 at `pixels` is opaque: SSE2 compares where the
// processor has it.
struct OpaqueMask {
    std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
#if defined(__SSE2__)
        const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
        std::uint64_t keyed = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i block =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + 16 * i));
            const auto bits =
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, keys)));
            keyed |= std::uint64_t{bits} << (16 * i);
        }
        return ~keyed;
#else
        std::uint64_t opaque = 0;
        for (int i = 0; i < 64; ++i) {
            opaque |= std::uint64_t{pixels[i] != key} << i;
        }
        return opaque;
#endif
    }
};

#if defined(__x86_64__) || defined(__i386__)
// The same mask from two AVX2 compares.
struct OpaqueMaskAvx2 {
    __attribute__((target("avx2"))) std::uint64_t operator()(const std::uint8_t *pixels,
                                                             std::uint8_t key) const {
        const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + 32));
        const auto lowBits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, keys)));
        const auto highBits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, keys)));
        return ~(std::uint64_t{lowBits} | (std::uint64_t{highBits} << 32));
    }
};

// The same mask from one AVX-512 compare.
struct OpaqueMaskAvx512 {
    BRINTO_AVX512 std::uint64_t operator()(const std::uint8_t *pixels, std::uint8_t key) const {
        return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(pixels),
                                       _mm512_set1_epi8(static_cast<char>(key)));
    }
};
#endif

// The 8-bit rows, 64 pixels a mask. Inlined into each caller, so that the mask of the
// caller's instruction set is inlined too.
template <typename Mask>
[[gnu::always_inline]] inline void DescribeRows8(OpaqueSpans &opaque, const std::uint8_t *bits,
                                                 int pitch, int width, int height, std::uint8_t key,
                                                 const Mask &mask) {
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

void DescribeRows8Common(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                         int height, std::uint8_t key) {
    DescribeRows8(opaque, bits, pitch, width, height, key, OpaqueMask{});
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void DescribeRows8Avx2(OpaqueSpans &opaque,
                                                       const std::uint8_t *bits, int pitch,
                                                       int width, int height, std::uint8_t key) {
    DescribeRows8(opaque, bits, pitch, width, height, key, OpaqueMaskAvx2{});
}

BRINTO_AVX512 void DescribeRows8Avx512(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch,
                                       int width, int height, std::uint8_t key) {
    DescribeRows8(opaque, bits, pitch, width, height, key, OpaqueMaskAvx512{});
}
#endif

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

template <std::size_t N> void Move(std::uint8_t *to, const std::uint8_t *from) {
    std::memcpy(to, from, N);
}

// Moves `size` (at least 1) bytes; the two moves of a size class may overlap.
void MoveRun(std::uint8_t *to, const std::uint8_t *from, std::size_t size) {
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
// that the blend of the AVX2 caller is inlined too.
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

struct HoledRun8 {
    std::uint8_t key;
    void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        CopyRowsKeyed8({to, 0}, from, 0, width, 1, key);
    }
};

struct HoledRun32 {
    std::uint32_t key;
    void operator()(std::uint8_t *to, const std::uint8_t *from, int width) const {
        CopyRowsKeyed32({to, 0}, from, 0, width, 1, key);
    }
};

#if defined(__x86_64__) || defined(__i386__)
// A holed 8-bit run, 32 pixels at a time (the last block may reach back over pixels
// already blended, which changes nothing); runs narrower than a block go to the
// common keyed copy.
struct HoledRun8Avx2 {
    std::uint8_t key;
    __attribute__((target("avx2"))) void operator()(std::uint8_t *to, const std::uint8_t *from,
                                                    int width) const {
        if (width < 32) {
            CopyRowsKeyed8({to, 0}, from, 0, width, 1, key);
            return;
        }
        const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
        auto blend32 = [&](int x) __attribute__((target("avx2"))) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + x));
            const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(to + x));
            const __m256i keyed = _mm256_cmpeq_epi8(pixels, keys);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + x),
                                _mm256_blendv_epi8(pixels, under, keyed));
        };
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            blend32(x);
        }
        if (x < width) {
            blend32(width - 32);
        }
    }
};

__attribute__((target("avx2"))) void CopySpans8Avx2(PixelRect destination,
                                                    const std::uint8_t *source, int sourcePitch,
                                                    const OpaqueSpans &opaque, int left, int top,
                                                    int right, int bottom, std::uint8_t key) {
    const HoledRun8Avx2 blend{key};
    CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 1, blend);
}
#endif

} // namespace

void DescribeOpaqueSpans(OpaqueSpans &opaque, const std::uint8_t *bits, int pitch, int width,
                         int height, int bytesPerPixel, std::uint32_t key) {
    opaque.rowStart.clear();
    opaque.spans.clear();
    opaque.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    if (bytesPerPixel == 1) {
        const auto key8 = static_cast<std::uint8_t>(key);
#if defined(__x86_64__) || defined(__i386__)
        if (HasAvx512()) {
            DescribeRows8Avx512(opaque, bits, pitch, width, height, key8);
        } else if (HasAvx2()) {
            DescribeRows8Avx2(opaque, bits, pitch, width, height, key8);
        } else {
            DescribeRows8Common(opaque, bits, pitch, width, height, key8);
        }
#else
        DescribeRows8Common(opaque, bits, pitch, width, height, key8);
#endif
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
#if defined(__x86_64__) || defined(__i386__)
        if (HasAvx2()) {
            CopySpans8Avx2(destination, source, sourcePitch, opaque, left, top, right, bottom,
                           static_cast<std::uint8_t>(key));
            return;
        }
#endif
        const HoledRun8 blend{static_cast<std::uint8_t>(key)};
        CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 1, blend);
        return;
    }
    const HoledRun32 blend{key};
    CopySpans(destination, source, sourcePitch, opaque, left, top, right, bottom, 4, blend);
}

} // namespace host
