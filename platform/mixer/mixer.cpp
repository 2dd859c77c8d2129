// The mixer's loop: a piece of the output at a time, every playing voice rendered as
// 16-bit stereo scaled by its gains (render.h), the voices' parts summed eight at a time
// (into 32 bits when more than eight play), and the sum clipped to 16 bits once.
#include "mixer/mixer.h"
#include "render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace mixer {

namespace {

// Voices' parts summed in one pass over the sum.
constexpr std::size_t FOLDED = 8;

// A part's frame as one word, its left and right samples as the processor holds them.
constexpr int LEFT_SHIFT = std::endian::native == std::endian::little ? 0 : 16;
constexpr int RIGHT_SHIFT = 16 - LEFT_SHIFT;

std::uint32_t FrameWord(const std::uint8_t *part, std::size_t i) {
    std::uint32_t word;
    std::memcpy(&word, part + i * sizeof word, sizeof word);
    return word;
}

// The word's sample at `shift`, its sign extended: halves taken apart by shifts, which
// the compiler keeps to the word's own lanes.
std::int32_t Half(std::uint32_t word, int shift) {
    return static_cast<std::int32_t>(word << (16 - shift)) >> 16;
}

std::uint32_t Clipped(std::int32_t total, int shift) {
    return std::uint32_t{static_cast<std::uint16_t>(std::clamp(total, -32768, 32767))} << shift;
}

// A part's sample `i`, left and right samples alternating.
std::int16_t SampleOf(const std::uint8_t *part, std::size_t i) {
    std::int16_t sample;
    std::memcpy(&sample, part + i * sizeof sample, sizeof sample);
    return sample;
}

// The sum of up to FOLDED samples clipped to 16 bits, in 16-bit lanes: their high bytes
// (signed) and low bytes (unsigned) summed apart, which cannot overflow, the low
// bytes' carry moved into the high ones, and the clip done on the high bytes' sum.
template <typename... Samples> std::int16_t Bytewise(Samples... samples) {
    static_assert(sizeof...(samples) <= FOLDED);
    const auto high = static_cast<std::int16_t>(((samples >> 8) + ... + 0));
    const auto low = static_cast<std::int16_t>(((samples & 0xFF) + ... + 0));
    const auto carried = static_cast<std::int16_t>(high + (low >> 8));
    const auto clipped = std::clamp<std::int16_t>(carried, -128, 127);
    const std::int16_t rest = carried > 127 ? 0xFF : carried < -128 ? 0 : low & 0xFF;
    return static_cast<std::int16_t>(clipped * 256 + rest);
}

// Adds the parts' `frames` frames to the sum (the left samples' totals, then from
// PIECE_FRAMES on the right ones'; or to nothing, the first time in a piece), and keeps
// the totals there or, the last time, writes them clipped to 16 bits to `out`. Parts that
// are the whole piece's are summed and clipped bytewise, the sum left alone.
template <bool First, bool Last, std::size_t... K>
void Fold(const std::uint8_t *const *parts, std::int32_t *sum, std::int16_t *out,
          std::size_t frames) {
    // Held apart from `parts`, which the writes to `out` could otherwise change.
    [[maybe_unused]] const std::array<const std::uint8_t *, sizeof...(K)> held = {parts[K]...};
    if constexpr (First && Last) {
        for (std::size_t i = 0; i < frames * OUTPUT_CHANNELS; ++i) {
            out[i] = Bytewise(SampleOf(held[K], i)...);
        }
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int32_t left =
            (First ? 0 : sum[i]) + (Half(FrameWord(held[K], i), LEFT_SHIFT) + ... + 0);
        const std::int32_t right = (First ? 0 : sum[PIECE_FRAMES + i]) +
                                   (Half(FrameWord(held[K], i), RIGHT_SHIFT) + ... + 0);
        if constexpr (Last) {
            const std::uint32_t word = Clipped(left, LEFT_SHIFT) | Clipped(right, RIGHT_SHIFT);
            std::memcpy(out + OUTPUT_CHANNELS * i, &word, sizeof word);
        } else {
            sum[i] = left;
            sum[PIECE_FRAMES + i] = right;
        }
    }
}

using FoldLoop = void (*)(const std::uint8_t *const *, std::int32_t *, std::int16_t *, std::size_t);

template <bool First, bool Last, std::size_t... K>
constexpr FoldLoop FoldOf(std::index_sequence<K...>) {
    return Fold<First, Last, K...>;
}

// The folds of 0 to FOLDED parts.
template <bool First, bool Last, std::size_t... Held>
constexpr std::array<FoldLoop, FOLDED + 1> FoldsOf(std::index_sequence<Held...>) {
    return {FoldOf<First, Last>(std::make_index_sequence<Held>())...};
}

template <bool First, bool Last>
constexpr std::array<FoldLoop, FOLDED + 1>
    FOLDS = FoldsOf<First, Last>(std::make_index_sequence<FOLDED + 1>());

bool Mixable(const Voice &voice) {
    return voice.playing && voice.bytes != nullptr && voice.frames > 0 && voice.frequency > 0 &&
           (voice.format.bits == 8 || voice.format.bits == 16) &&
           (voice.format.channels == 1 || voice.format.channels == 2) &&
           voice.position < (std::uint64_t{voice.frames} << POSITION_FRACTION_BITS);
}

} // namespace

void ChannelGains(const Voice &voice, std::int32_t *left, std::int32_t *right) {
    const std::int32_t pan = std::clamp<std::int32_t>(voice.pan, -10000, 10000);
    const std::int32_t volume = std::clamp<std::int32_t>(voice.volume, ATTENUATION_SILENT, 0);
    *left = GainOf(volume - std::max<std::int32_t>(pan, 0));
    *right = GainOf(volume + std::min<std::int32_t>(pan, 0));
}

void Mix(Voice *const *voices, std::size_t count, std::int16_t *out, std::size_t frames,
         std::uint32_t outputRate) {
    std::int32_t sum[PIECE_FRAMES * OUTPUT_CHANNELS];
    std::int16_t pieces[FOLDED][PIECE_FRAMES * OUTPUT_CHANNELS];
    const std::uint8_t *parts[FOLDED];
    for (std::size_t done = 0; done < frames;) {
        const std::size_t piece = std::min(PIECE_FRAMES, frames - done);
        std::int16_t *to = out + done * OUTPUT_CHANNELS;
        bool first = true;
        std::size_t held = 0;
        for (std::size_t v = 0; v < count && outputRate > 0; ++v) {
            if (!Mixable(*voices[v])) {
                continue;
            }
            if (held == FOLDED) {
                (first ? FOLDS<true, false> : FOLDS<false, false>)[held](parts, sum, to, piece);
                first = false;
                held = 0;
            }
            parts[held] = Render(*voices[v], pieces[held], piece, outputRate);
            ++held;
        }
        (first ? FOLDS<true, true> : FOLDS<false, true>)[held](parts, sum, to, piece);
        done += piece;
    }
}

} // namespace mixer
