// The present conversion of the SDL backend: the 8-bit back buffer through the
// palette into the 32-bit frame that goes to the screen, beside two floors: memcpy
// of that 32-bit frame's bytes, and the same traffic as the conversion (every index
// read and written widened to 32 bits, no lookup).
#include "beside.h"
#include "stage.h"

#include "display/display_mode.h"
#include "host/testing.h"
#include "pixels/indexed_to_argb.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

namespace {

// The same-traffic floor of a row: each index zero-extended to 32 bits, sixteen at a
// time where SSE2 is there, as wide as the conversion's own moves.
void WidenRow(const std::uint8_t *indices, std::uint32_t *out, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(indices + x));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        auto *to = reinterpret_cast<__m128i *>(out + x);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    }
#endif
    for (; x < width; ++x) {
        out[x] = indices[x];
    }
}

void BM_PresentConversion(benchmark::State &state) {
    const bench::Rows indices = bench::BackgroundInBackBuffer();
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    constexpr int WIDTH = SCREEN_WIDTH;
    constexpr int HEIGHT = SCREEN_HEIGHT;
    constexpr int ARGB_PITCH = WIDTH * 4;
    std::vector<std::uint32_t> lookup(256);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(WIDTH) * HEIGHT);
    std::vector<std::uint32_t> shown(frame.size());
    const std::size_t frameBytes = frame.size() * sizeof frame[0];
    // As each present does it: the lookup from the palette, then every pixel.
    auto subject = [&] {
        pixels::BuildArgbLookup(palette.data(), lookup.data());
        pixels::ConvertIndexedToArgb(indices.bits, indices.pitch, lookup.data(), frame.data(),
                                     ARGB_PITCH, WIDTH, HEIGHT);
    };
    subject();
    shown = frame;
    auto widen = [&] {
        for (int y = 0; y < HEIGHT; ++y) {
            WidenRow(indices.bits + static_cast<std::ptrdiff_t>(y) * indices.pitch,
                     frame.data() + static_cast<std::ptrdiff_t>(y) * WIDTH, WIDTH);
        }
    };
    benchmark::DoNotOptimize(frame.data());
    bench::MeasureBeside(
        state, static_cast<std::int64_t>(frameBytes), subject,
        bench::Floor("vs_memcpy", [&] { std::memcpy(frame.data(), shown.data(), frameBytes); }),
        bench::Floor("vs_widen", widen));
}

} // namespace

BENCHMARK(BM_PresentConversion)->UseManualTime();
