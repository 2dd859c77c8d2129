// The mixer's loops for runs of a voice at the output's rate and for clipping, shared by its
// portable build (mixer.cpp) and its AVX2 one (in_step_avx2.cpp): the same integer arithmetic, so
// both add the same sums. Everything here has internal linkage, so that each file's copy keeps the
// instructions it was compiled for.
#pragma once

#include "mixer/mixer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mixer {

// Interpolation and gains work in 15-bit fractions, so that no product leaves 32 bits.
inline constexpr int FRACTION_SHIFT = 15;

// The loops built once for each instruction set. `addInStep` adds `count` frames of 8-
// or 16-bit, mono or stereo PCM at `from` into `sum` (left, right, ...), each channel by
// its gain (0 to UNITY_GAIN); `clip` writes `count` sums clipped to 16 bits.
struct Loops {
    void (*addInStep)(int bits, int channels, const std::uint8_t *from, std::int32_t *sum,
                      std::size_t count, std::int32_t leftGain, std::int32_t rightGain);
    void (*clip)(const std::int32_t *sum, std::int16_t *out, std::size_t count);
};

// The loops built for AVX2, for processors that have it; null in a build without them.
const Loops *Avx2Loops();

namespace {

template <int Bits, int Channels> constexpr std::size_t FrameBytes() {
    return Channels * (Bits / 8);
}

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

// One channel's sample scaled by its gain: the same product as Add's, from 16-bit
// operands so that the compiler widens it to 16-bit multiplies; a gain of 1 adds the
// sample as it is, which is what the product gives for it.
template <bool Unity> std::int32_t Scaled(std::int16_t sample, std::int16_t gain) {
    if constexpr (Unity) {
        return sample;
    } else {
        return (std::int32_t{sample} * gain) >> FRACTION_SHIFT;
    }
}

template <int Bits, int Channels, bool LeftUnity, bool RightUnity>
void AddInStepScaled(const std::uint8_t *from, std::int32_t *sum, std::size_t count,
                     std::int16_t leftGain, std::int16_t rightGain) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *at = from + i * FrameBytes<Bits, Channels>();
        const auto left = static_cast<std::int16_t>(SampleAt<Bits>(at));
        std::int16_t right = left;
        if constexpr (Channels == 2) {
            right = static_cast<std::int16_t>(SampleAt<Bits>(at + Bits / 8));
        }
        sum[2 * i] += Scaled<LeftUnity>(left, leftGain);
        sum[2 * i + 1] += Scaled<RightUnity>(right, rightGain);
    }
}

// `count` frames at the output's rate from a whole frame on: the frames as they are,
// the same sums as interpolation at fraction 0, in a loop the compiler can widen, made
// for whether each gain is 1 (every gain below 1 fits 16 bits).
template <int Bits, int Channels>
void AddInStepLoop(const std::uint8_t *from, std::int32_t *sum, std::size_t count,
                   std::int32_t leftGain, std::int32_t rightGain) {
    const bool leftUnity = leftGain == UNITY_GAIN;
    const bool rightUnity = rightGain == UNITY_GAIN;
    const auto left = static_cast<std::int16_t>(leftUnity ? 0 : leftGain);
    const auto right = static_cast<std::int16_t>(rightUnity ? 0 : rightGain);
    if (leftUnity && rightUnity) {
        AddInStepScaled<Bits, Channels, true, true>(from, sum, count, left, right);
    } else if (leftUnity) {
        AddInStepScaled<Bits, Channels, true, false>(from, sum, count, left, right);
    } else if (rightUnity) {
        AddInStepScaled<Bits, Channels, false, true>(from, sum, count, left, right);
    } else {
        AddInStepScaled<Bits, Channels, false, false>(from, sum, count, left, right);
    }
}

// The loop for the voice's format.
inline void AddInStepAny(int bits, int channels, const std::uint8_t *from, std::int32_t *sum,
                         std::size_t count, std::int32_t leftGain, std::int32_t rightGain) {
    if (bits == 8) {
        (channels == 2 ? AddInStepLoop<8, 2> : AddInStepLoop<8, 1>)(from, sum, count, leftGain,
                                                                    rightGain);
    } else {
        (channels == 2 ? AddInStepLoop<16, 2> : AddInStepLoop<16, 1>)(from, sum, count, leftGain,
                                                                      rightGain);
    }
}

inline void ClipAny(const std::int32_t *sum, std::int16_t *out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    }
}

} // namespace

} // namespace mixer
