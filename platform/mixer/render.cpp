// A voice's part of a piece: a loop made for each format (8 or 16 bits, mono or stereo)
// and for whether each gain is 1, in step with the output or resampling, over runs
// whose length is known before they start, so that the loops have no branch and the
// compiler widens them.
#include "render.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace mixer {

namespace {

// Interpolation fractions and gains are 15-bit, so that every product is of two 16-bit
// numbers.
constexpr int FRACTION_SHIFT = 15;
constexpr int INTERPOLATION_SHIFT = POSITION_FRACTION_BITS - FRACTION_SHIFT;
constexpr std::uint64_t FRACTION_MASK = (std::uint64_t{1} << FRACTION_SHIFT) - 1;
constexpr std::uint64_t ONE = std::uint64_t{1} << POSITION_FRACTION_BITS;

template <int Bits> std::int16_t SampleAt(const std::uint8_t *at) {
    if constexpr (Bits == 8) {
        return static_cast<std::int16_t>((std::int32_t{at[0]} - 128) * 256);
    } else if constexpr (std::endian::native == std::endian::little) {
        std::int16_t sample;
        std::memcpy(&sample, at, sizeof sample);
        return sample;
    } else {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    }
}

template <int Bits, int Channels> struct Format {
    static constexpr std::size_t BYTES = Channels * (Bits / 8);
    static std::int16_t Left(const std::uint8_t *frame) {
        return SampleAt<Bits>(frame);
    }
    // A mono frame's one sample is both sides.
    static std::int16_t Right(const std::uint8_t *frame) {
        return SampleAt<Bits>(frame + (Channels - 1) * (Bits / 8));
    }
};

// The high and the low 16 bits of a product of two 16-bit numbers: a multiply-high and
// a multiply-low, each in 16-bit lanes, where the whole product would widen to 32 bits.
std::uint16_t HighOf(std::int16_t a, std::int16_t b) {
    return static_cast<std::uint16_t>((std::int32_t{a} * b) >> 16);
}

std::uint16_t LowOf(std::int16_t a, std::int16_t b) {
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) *
                                      static_cast<std::uint16_t>(b));
}

// The sample between `from` and `to` at `fraction` (of 2^15):
// from + ((to * fraction - from * fraction) >> 15), from the products' halves. Of the
// difference's low halves only the top bit and whether the bits below it borrow reach
// the shift; the sum wraps in 16 bits and lands on the sample, which fits them.
std::int16_t Interpolated(std::int16_t from, std::int16_t to, std::int16_t fraction) {
    const std::uint16_t lowTo = LowOf(to, fraction);
    const std::uint16_t lowFrom = LowOf(from, fraction);
    const std::uint16_t borrow = static_cast<std::int16_t>(lowFrom & FRACTION_MASK) >
                                         static_cast<std::int16_t>(lowTo & FRACTION_MASK)
                                     ? 0xFFFF
                                     : 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        from + 2 * (HighOf(to, fraction) - HighOf(from, fraction)) + (lowTo >> FRACTION_SHIFT) -
        (lowFrom >> FRACTION_SHIFT) + borrow));
}

// The gains below 1 (those at 1 are not read): every such gain fits 16 bits.
struct Gains {
    std::int16_t left;
    std::int16_t right;
};

// A frame's samples scaled by the gains, made for whether each is 1 (the sample as it
// is, which is what the product gives for it).
// The product (sample * gain) >> 15 is made of its high and low halves, (high << 1) |
// (low >> 15), so that it stays in 16-bit lanes.
template <bool LeftUnity, bool RightUnity> struct Scaled {
    static std::int16_t By(std::int16_t sample, std::int16_t gain, bool unity) {
        if (unity) {
            return sample;
        }
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(
            (HighOf(sample, gain) << 1) | (LowOf(sample, gain) >> FRACTION_SHIFT)));
    }
    static void Put(std::int16_t *out, std::int16_t left, std::int16_t right, Gains gains) {
        out[0] = By(left, gains.left, LeftUnity);
        out[1] = By(right, gains.right, RightUnity);
    }
};

// `count` frames in step with the output from `from` on.
template <typename F, typename S>
void InStep(const std::uint8_t *from, std::int16_t *out, std::size_t count, Gains gains) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *at = from + i * F::BYTES;
        S::Put(out + 2 * i, F::Left(at), F::Right(at), gains);
    }
}

std::int16_t FractionOf(std::uint64_t position) {
    return static_cast<std::int16_t>((position >> INTERPOLATION_SHIFT) & FRACTION_MASK);
}

// `count` frames from `position` on whose next frame is inside the sound, a batch at a
// time: first each frame's pair of source frames and fraction gathered, then a loop
// without gathers (which the compiler widens) between them.
template <typename F, typename S>
void Between(const std::uint8_t *bytes, std::uint64_t position, std::uint64_t step,
             std::int16_t *out, std::size_t count, Gains gains) {
    constexpr std::size_t BATCH = 64;
    constexpr std::size_t PAIR_BYTES = 2 * F::BYTES;
    std::uint8_t pairs[BATCH * PAIR_BYTES];
    std::int16_t fractions[BATCH];
    for (std::size_t done = 0; done < count;) {
        const std::size_t batch = std::min(BATCH, count - done);
        for (std::size_t i = 0; i < batch; ++i, position += step) {
            std::memcpy(pairs + i * PAIR_BYTES,
                        bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES, PAIR_BYTES);
            fractions[i] = FractionOf(position);
        }
        std::int16_t *at = out + 2 * done;
        for (std::size_t i = 0; i < batch; ++i) {
            const std::uint8_t *from = pairs + i * PAIR_BYTES;
            const std::uint8_t *to = from + F::BYTES;
            S::Put(at + 2 * i, Interpolated(F::Left(from), F::Left(to), fractions[i]),
                   Interpolated(F::Right(from), F::Right(to), fractions[i]), gains);
        }
        done += batch;
    }
}

// Output frames a source frame when the voice steps an exact half or quarter of a
// frame (or a whole one, from between two), as 11,025 and 22,050 into 44,100 do; 0 at
// any other step.
std::size_t FramesPerSourceFrame(std::uint64_t step) {
    for (const std::size_t frames : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
        if (step * frames == ONE) {
            return frames;
        }
    }
    return 0;
}

// Between for a step of ONE / N: once the position is at the first of a source frame's
// N output frames, every source frame gives N of them at the same N fractions, so the
// frames are made a source frame at a time from two frames read in order, with no
// gather. The frames before that point and after the last whole source frame are
// Between's.
template <typename F, typename S, std::size_t... K>
void Steady(const std::uint8_t *bytes, std::uint64_t position, std::uint64_t step,
            std::int16_t *out, std::size_t count, Gains gains, std::index_sequence<K...>) {
    constexpr std::size_t N = sizeof...(K);
    std::size_t lead = 0;
    while (lead < count && (position + lead * step) % ONE >= step) {
        ++lead;
    }
    Between<F, S>(bytes, position, step, out, lead, gains);
    position += lead * step;
    out += 2 * lead;
    const std::size_t blocks = (count - lead) / N;
    std::int16_t fractions[N];
    for (std::size_t n = 0; n < N; ++n) {
        fractions[n] = FractionOf(position + n * step);
    }
    const std::uint8_t *from = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
    for (std::size_t m = 0; m < blocks; ++m) {
        const std::uint8_t *at = from + m * F::BYTES;
        const std::int16_t fromLeft = F::Left(at);
        const std::int16_t fromRight = F::Right(at);
        const std::int16_t toLeft = F::Left(at + F::BYTES);
        const std::int16_t toRight = F::Right(at + F::BYTES);
        (S::Put(out + 2 * (N * m + K), Interpolated(fromLeft, toLeft, fractions[K]),
                Interpolated(fromRight, toRight, fractions[K]), gains),
         ...);
    }
    Between<F, S>(bytes, position + blocks * ONE, step, out + 2 * N * blocks,
                  count - lead - N * blocks, gains);
}

// Past the sound's end a loop wraps to its start, and one played once stops, its
// position back to 0. Whether the voice plays on.
bool PlaysOn(Voice &voice, std::uint64_t &position, std::uint64_t end) {
    if (position < end) {
        return true;
    }
    if (!voice.looping) {
        voice.playing = false;
        voice.position = 0;
        return false;
    }
    position %= end;
    return true;
}

// Runs of frames in step with the output up to the sound's end, or, resampling, runs
// clear of its last frame and that frame on its own, whose next is the first of a loop
// or, played once, itself; after a sound played once has stopped, silence.
template <int Bits, int Channels, bool LeftUnity, bool RightUnity>
const std::uint8_t *RenderAs(Voice &voice, std::int16_t *piece, std::size_t frames,
                             std::uint64_t step, Gains gains) {
    using F = Format<Bits, Channels>;
    using S = Scaled<LeftUnity, RightUnity>;
    const std::uint64_t end = std::uint64_t{voice.frames} << POSITION_FRACTION_BITS;
    const std::uint64_t last = end - ONE;
    const std::uint8_t *bytes = voice.bytes;
    std::uint64_t position = voice.position;
    // In step it stays: a wrap keeps a whole frame whole.
    const bool inStep = step == ONE && (position & (ONE - 1)) == 0;
    const std::size_t perSourceFrame = FramesPerSourceFrame(step);
    const std::uint8_t *samples = reinterpret_cast<const std::uint8_t *>(piece);
    if constexpr (Bits == 16 && Channels == 2 && LeftUnity && RightUnity &&
                  std::endian::native == std::endian::little) {
        if (inStep && (position >> POSITION_FRACTION_BITS) + frames <= voice.frames) {
            samples = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
            position += frames * ONE;
            if (PlaysOn(voice, position, end)) {
                voice.position = position;
            }
            return samples;
        }
    }
    for (std::size_t i = 0; i < frames;) {
        std::size_t run;
        if (inStep) {
            run = std::min<std::size_t>(frames - i,
                                        voice.frames - (position >> POSITION_FRACTION_BITS));
            InStep<F, S>(bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES, piece + 2 * i,
                         run, gains);
        } else {
            const std::size_t clear =
                position < last ? static_cast<std::size_t>((last - 1 - position) / step + 1) : 0;
            run = std::min(frames - i, clear);
            if (run > 0) {
                switch (perSourceFrame) {
                case 1:
                    Steady<F, S>(bytes, position, step, piece + 2 * i, run, gains,
                                 std::make_index_sequence<1>());
                    break;
                case 2:
                    Steady<F, S>(bytes, position, step, piece + 2 * i, run, gains,
                                 std::make_index_sequence<2>());
                    break;
                case 4:
                    Steady<F, S>(bytes, position, step, piece + 2 * i, run, gains,
                                 std::make_index_sequence<4>());
                    break;
                default:
                    Between<F, S>(bytes, position, step, piece + 2 * i, run, gains);
                }
            } else {
                const std::uint8_t *from = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
                const std::uint8_t *to = voice.looping ? bytes : from;
                const std::int16_t fraction = FractionOf(position);
                S::Put(piece + 2 * i, Interpolated(F::Left(from), F::Left(to), fraction),
                       Interpolated(F::Right(from), F::Right(to), fraction), gains);
                run = 1;
            }
        }
        position += run * step;
        i += run;
        if (!PlaysOn(voice, position, end)) {
            std::fill(piece + 2 * i, piece + 2 * frames, std::int16_t{0});
            return samples;
        }
    }
    voice.position = position;
    return samples;
}

using RenderLoop = const std::uint8_t *(*)(Voice &, std::int16_t *, std::size_t, std::uint64_t,
                                           Gains);

template <int Bits, int Channels> RenderLoop LoopFor(bool leftUnity, bool rightUnity) {
    if (leftUnity) {
        return rightUnity ? RenderAs<Bits, Channels, true, true>
                          : RenderAs<Bits, Channels, true, false>;
    }
    return rightUnity ? RenderAs<Bits, Channels, false, true>
                      : RenderAs<Bits, Channels, false, false>;
}

} // namespace

const std::uint8_t *Render(Voice &voice, std::int16_t *piece, std::size_t frames,
                           std::uint32_t outputRate) {
    const std::uint64_t step =
        (std::uint64_t{voice.frequency} << POSITION_FRACTION_BITS) / outputRate;
    std::int32_t left;
    std::int32_t right;
    ChannelGains(voice, &left, &right);
    const bool leftUnity = left == UNITY_GAIN;
    const bool rightUnity = right == UNITY_GAIN;
    const Gains gains = {static_cast<std::int16_t>(leftUnity ? 0 : left),
                         static_cast<std::int16_t>(rightUnity ? 0 : right)};
    const bool stereo = voice.format.channels == 2;
    RenderLoop loop;
    if (voice.format.bits == 8) {
        loop = stereo ? LoopFor<8, 2>(leftUnity, rightUnity) : LoopFor<8, 1>(leftUnity, rightUnity);
    } else {
        loop =
            stereo ? LoopFor<16, 2>(leftUnity, rightUnity) : LoopFor<16, 1>(leftUnity, rightUnity);
    }
    return loop(voice, piece, frames, step, gains);
}

} // namespace mixer
