// Frame-path pixel loops: memmove for plain copies and memset for 8-bit fills (one
// call when the rows lie back to back), 32, 16 or 8 pixels at a time for 8-bit keyed
// copies (compare with the key, keep the destination where equal): AVX2 where the
// processor has it (x86 only), and for rows under 32 pixels AVX-512 masked stores,
// else SSE2 (on wasm, through its 128-bit vectors).
#include "pixels/blit.h"

#include "pixels/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#define BRINTO_AVX2_PATH 1
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include <cstring>

namespace host {

namespace {

// 32-bit pixels are X8R8G8B8: the unused top byte takes no part in the key.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFF;

std::uint32_t Load32(const std::uint8_t *p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// One block of 8-bit pixels: where the source holds the key the destination keeps
// its pixel, elsewhere it takes the source's.
__m128i Blend(__m128i under, __m128i pixels, __m128i keys) {
    __m128i keyed = _mm_cmpeq_epi8(pixels, keys);
    return _mm_or_si128(_mm_and_si128(keyed, under), _mm_andnot_si128(keyed, pixels));
}

void Blend16(std::uint8_t *to, const std::uint8_t *from, __m128i keys) {
    __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), Blend(under, pixels, keys));
}

void Blend8(std::uint8_t *to, const std::uint8_t *from, __m128i keys) {
    __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from));
    __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(to));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(to), Blend(under, pixels, keys));
}

#ifdef BRINTO_AVX2_PATH
// Rows of 32 pixels or more, 32 at a time, where the processor has AVX2.
__attribute__((target("avx2"))) void Blend32(std::uint8_t *to, const std::uint8_t *from,
                                             __m256i keys) {
    __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
    __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(to));
    __m256i keyed = _mm256_cmpeq_epi8(pixels, keys);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), _mm256_blendv_epi8(pixels, under, keyed));
}

// `width` is at least 32; the last block may reach back, as in CopyRowsKeyed8.
__attribute__((target("avx2"))) void CopyRowsKeyedWide(PixelRect destination,
                                                       const std::uint8_t *source, int sourcePitch,
                                                       int width, int rows, std::uint8_t key) {
    const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            Blend32(to + x, from + x, keys);
        }
        if (x < width) {
            Blend32(to + width - 32, from + width - 32, keys);
        }
    }
}

// Rows narrower than 32 pixels (glyphs, sprite cells) with AVX-512: each row read
// and written once, the opaque pixels alone stored through a mask; the masked load
// reads nothing past the row.
BRINTO_AVX512 void CopyRowsKeyedNarrow(PixelRect destination, const std::uint8_t *source,
                                       int sourcePitch, int width, int rows, std::uint8_t key) {
    const auto row = static_cast<__mmask32>((std::uint64_t{1} << width) - 1);
    const __m256i keys = _mm256_set1_epi8(static_cast<char>(key));
    for (int y = 0; y < rows; ++y) {
        const __m256i pixels =
            _mm256_maskz_loadu_epi8(row, source + static_cast<std::ptrdiff_t>(y) * sourcePitch);
        _mm256_mask_storeu_epi8(destination.bits +
                                    static_cast<std::ptrdiff_t>(y) * destination.pitch,
                                _mm256_mask_cmpneq_epi8_mask(row, pixels, keys), pixels);
    }
}
#endif

} // namespace

void CopyRows(PixelRect destination, const std::uint8_t *source, int sourcePitch, int rowBytes,
              int rows) {
    auto size = static_cast<std::size_t>(rowBytes);
    // Rows back to back on both sides are one block: one move.
    if (destination.pitch == rowBytes && sourcePitch == rowBytes) {
        std::memmove(destination.bits, source, size * static_cast<std::size_t>(rows));
        return;
    }
    // Going down would overwrite source rows not yet copied when the destination lies
    // below an overlapping source: then go up.
    bool upward = destination.bits > source;
    for (int i = 0; i < rows; ++i) {
        int row = upward ? rows - 1 - i : i;
        std::memmove(destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch,
                     source + static_cast<std::ptrdiff_t>(row) * sourcePitch, size);
    }
}

void CopyRowsKeyed8(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                    int rows, std::uint8_t key) {
#ifdef BRINTO_AVX2_PATH
    if (width >= 32 && HasAvx2()) {
        CopyRowsKeyedWide(destination, source, sourcePitch, width, rows, key);
        return;
    }
    if (width < 32 && HasAvx512()) {
        CopyRowsKeyedNarrow(destination, source, sourcePitch, width, rows, key);
        return;
    }
#endif
    const __m128i keys = _mm_set1_epi8(static_cast<char>(key));
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        if (width >= 16) {
            int x = 0;
            for (; x + 16 <= width; x += 16) {
                Blend16(to + x, from + x, keys);
            }
            // The last block may reach back over pixels already done: blending them
            // again changes nothing, since source and destination do not overlap.
            if (x < width) {
                Blend16(to + width - 16, from + width - 16, keys);
            }
        } else if (width >= 8) {
            Blend8(to, from, keys);
            if (width > 8) {
                Blend8(to + width - 8, from + width - 8, keys);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                if (from[x] != key) {
                    to[x] = from[x];
                }
            }
        }
    }
}

void CopyRowsKeyed32(PixelRect destination, const std::uint8_t *source, int sourcePitch, int width,
                     int rows, std::uint32_t key) {
    key &= RGB_MASK;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int x = 0; x < width; ++x) {
            if ((Load32(from + 4 * x) & RGB_MASK) != key) {
                std::memcpy(to + 4 * x, from + 4 * x, 4);
            }
        }
    }
}

void CopyRowsKeyedOverlapping(PixelRect destination, const std::uint8_t *source, int sourcePitch,
                              int width, int rows, int bytesPerPixel, std::uint32_t key) {
    std::uint32_t mask = bytesPerPixel == 1 ? 0xFF : RGB_MASK;
    key &= mask;
    // Pixel by pixel, away from the direction of the move, so no source pixel is
    // overwritten before it is read.
    bool upward = destination.bits > source;
    for (int i = 0; i < rows; ++i) {
        int row = upward ? rows - 1 - i : i;
        const std::uint8_t *from = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int j = 0; j < width; ++j) {
            int x = (upward ? width - 1 - j : j) * bytesPerPixel;
            std::uint32_t pixel = bytesPerPixel == 1 ? from[x] : Load32(from + x);
            if ((pixel & mask) != key) {
                std::memcpy(to + x, from + x, static_cast<std::size_t>(bytesPerPixel));
            }
        }
    }
}

void FillRows8(PixelRect destination, int width, int rows, std::uint8_t value) {
    if (destination.pitch == width) {
        std::memset(destination.bits, value,
                    static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
        return;
    }
    for (int row = 0; row < rows; ++row) {
        std::memset(destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch, value,
                    static_cast<std::size_t>(width));
    }
}

void FillRows32(PixelRect destination, int width, int rows, std::uint32_t value) {
    for (int row = 0; row < rows; ++row) {
        std::uint8_t *to = destination.bits + static_cast<std::ptrdiff_t>(row) * destination.pitch;
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + 4 * x, &value, 4);
        }
    }
}

} // namespace host
