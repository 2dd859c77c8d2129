// The mixer's loop: a piece of the output at a time, every playing voice rendered as
// 16-bit stereo scaled by its gains (render.h), the voices' parts summed eight at a time
// into 32 bits, and the sum clipped to 16 bits once.
#include "mixer/mixer.h"
#include "render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace mixer {

namespace {

// Voices' parts summed in one pass over the sum.
constexpr std::size_t FOLDED = 8;
constexpr std::size_t PIECE_SAMPLES = PIECE_FRAMES * OUTPUT_CHANNELS;

std::int32_t PartSample(const std::uint8_t *part, std::size_t i) {
    std::int16_t sample;
    std::memcpy(&sample, part + i * sizeof sample, sizeof sample);
    return sample;
}

// Adds the parts' `count` samples to `sum` (or to nothing, the first time in a piece),
// and keeps the total in `sum` or, the last time, writes it clipped to 16 bits to `out`.
template <bool First, bool Last, std::size_t... K>
void Fold(const std::uint8_t *const *parts, std::int32_t *sum, std::int16_t *out,
          std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t total = (First ? 0 : sum[i]) + (PartSample(parts[K], i) + ... + 0);
        if constexpr (Last) {
            out[i] = static_cast<std::int16_t>(std::clamp(total, -32768, 32767));
        } else {
            sum[i] = total;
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
    std::int32_t sum[PIECE_SAMPLES];
    std::int16_t pieces[FOLDED][PIECE_SAMPLES];
    const std::uint8_t *parts[FOLDED];
    for (std::size_t done = 0; done < frames;) {
        const std::size_t piece = std::min(PIECE_FRAMES, frames - done);
        const std::size_t samples = piece * OUTPUT_CHANNELS;
        std::int16_t *to = out + done * OUTPUT_CHANNELS;
        bool first = true;
        std::size_t held = 0;
        for (std::size_t v = 0; v < count && outputRate > 0; ++v) {
            if (!Mixable(*voices[v])) {
                continue;
            }
            if (held == FOLDED) {
                (first ? FOLDS<true, false> : FOLDS<false, false>)[held](parts, sum, to, samples);
                first = false;
                held = 0;
            }
            parts[held] = Render(*voices[v], pieces[held], piece, outputRate);
            ++held;
        }
        (first ? FOLDS<true, true> : FOLDS<false, true>)[held](parts, sum, to, samples);
        done += piece;
    }
}

} // namespace mixer
