// The mixer's loop: a piece of the output at a time, every playing voice's frames read
// at its position (between two frames by linear interpolation), scaled by its gains and
// added into a 32-bit sum, and the sum clipped to 16 bits.
#include "mixer/mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mixer {

namespace {

// Output frames summed at a time: the sum stays on the stack.
constexpr std::size_t PIECE_FRAMES = 256;

// Interpolation fractions and gains are 15-bit, so that no product leaves 32 bits.
constexpr int FRACTION_SHIFT = 15;
constexpr int INTERPOLATION_SHIFT = POSITION_FRACTION_BITS - FRACTION_SHIFT;
constexpr std::uint64_t INTERPOLATION_MASK = (std::uint64_t{1} << FRACTION_SHIFT) - 1;
constexpr std::uint64_t ONE = std::uint64_t{1} << POSITION_FRACTION_BITS;

template <int Bits> std::int32_t SampleAt(const std::uint8_t *at) {
    if constexpr (Bits == 8) {
        return (std::int32_t{at[0]} - 128) * 256;
    } else if constexpr (std::endian::native == std::endian::little) {
        std::int16_t sample;
        std::memcpy(&sample, at, sizeof sample);
        return sample;
    } else {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    }
}

std::int32_t Between(std::int32_t from, std::int32_t to, std::int32_t fraction) {
    return from + (((to - from) * fraction) >> FRACTION_SHIFT);
}

std::int32_t FractionOf(std::uint64_t position) {
    return static_cast<std::int32_t>((position >> INTERPOLATION_SHIFT) & INTERPOLATION_MASK);
}

template <int Bits, int Channels> struct Frame {
    static constexpr std::size_t BYTES = Channels * (Bits / 8);
    // Adds the left and right samples between the frames at `from` and `to`, scaled by
    // the gains, to sum[0] and sum[1]; a mono frame's one sample is both sides.
    static void Add(const std::uint8_t *from, const std::uint8_t *to, std::int32_t fraction,
                    std::int32_t *sum, std::int32_t leftGain, std::int32_t rightGain) {
        constexpr std::size_t RIGHT = (Channels - 1) * (Bits / 8);
        const std::int32_t left = Between(SampleAt<Bits>(from), SampleAt<Bits>(to), fraction);
        const std::int32_t right =
            Between(SampleAt<Bits>(from + RIGHT), SampleAt<Bits>(to + RIGHT), fraction);
        sum[0] += (left * leftGain) >> FRACTION_SHIFT;
        sum[1] += (right * rightGain) >> FRACTION_SHIFT;
    }
};

// Adds `frames` output frames of the voice into `sum` (left, right, ...), advancing it,
// a frame at a time; the last frame's next is the first of a loop or, played once,
// itself. Past the end a loop wraps to its start, and a sound played once stops, its
// position back to 0.
template <int Bits, int Channels>
void AddVoice(Voice &voice, std::int32_t *sum, std::size_t frames, std::uint64_t step,
              std::int32_t leftGain, std::int32_t rightGain) {
    using F = Frame<Bits, Channels>;
    const std::uint64_t end = std::uint64_t{voice.frames} << POSITION_FRACTION_BITS;
    const std::uint64_t last = end - ONE;
    const std::uint8_t *bytes = voice.bytes;
    std::uint64_t position = voice.position;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t *from = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
        const std::uint8_t *to = position < last ? from + F::BYTES : voice.looping ? bytes : from;
        F::Add(from, to, FractionOf(position), sum + 2 * i, leftGain, rightGain);
        position += step;
        if (position >= end) {
            if (!voice.looping) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            position %= end;
        }
    }
    voice.position = position;
}

bool Mixable(const Voice &voice) {
    return voice.playing && voice.bytes != nullptr && voice.frames > 0 && voice.frequency > 0 &&
           (voice.format.bits == 8 || voice.format.bits == 16) &&
           (voice.format.channels == 1 || voice.format.channels == 2) &&
           voice.position < (std::uint64_t{voice.frames} << POSITION_FRACTION_BITS);
}

void AddAny(Voice &voice, std::int32_t *sum, std::size_t frames, std::uint32_t outputRate) {
    const std::uint64_t step =
        (std::uint64_t{voice.frequency} << POSITION_FRACTION_BITS) / outputRate;
    std::int32_t left;
    std::int32_t right;
    ChannelGains(voice, &left, &right);
    const bool stereo = voice.format.channels == 2;
    if (voice.format.bits == 8) {
        (stereo ? AddVoice<8, 2> : AddVoice<8, 1>)(voice, sum, frames, step, left, right);
    } else {
        (stereo ? AddVoice<16, 2> : AddVoice<16, 1>)(voice, sum, frames, step, left, right);
    }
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
    for (std::size_t done = 0; done < frames;) {
        const std::size_t piece = std::min(PIECE_FRAMES, frames - done);
        std::fill_n(sum, piece * OUTPUT_CHANNELS, 0);
        for (std::size_t v = 0; v < count && outputRate > 0; ++v) {
            if (Mixable(*voices[v])) {
                AddAny(*voices[v], sum, piece, outputRate);
            }
        }
        std::int16_t *to = out + done * OUTPUT_CHANNELS;
        for (std::size_t i = 0; i < piece * OUTPUT_CHANNELS; ++i) {
            to[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        }
        done += piece;
    }
}

} // namespace mixer
