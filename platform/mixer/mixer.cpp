// The mixer's loop: each playing voice added into a 32-bit sum a piece of the output at
// a time, by a loop made for its format, then the sum clipped to 16 bits.
#include "in_step.h"
#include "mixer/mixer.h"

#include <algorithm>

namespace mixer {

namespace {

// Output frames summed at a time: the sum stays on the stack.
constexpr std::size_t PIECE_FRAMES = 256;

bool HasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Perhaps asked while static objects are made, before the processor was read.
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
#else
    return false;
#endif
}

constexpr Loops PORTABLE_LOOPS = {AddInStepAny, ClipAny};

const Loops *WidestLoops() {
    return HasAvx2() && Avx2Loops() != nullptr ? Avx2Loops() : &PORTABLE_LOOPS;
}

const Loops *loops = WidestLoops();

constexpr int INTERPOLATION_SHIFT = POSITION_FRACTION_BITS - FRACTION_SHIFT;
constexpr std::uint64_t INTERPOLATION_MASK = (std::uint64_t{1} << FRACTION_SHIFT) - 1;

std::int32_t Between(std::int32_t from, std::int32_t to, std::int32_t fraction) {
    return from + (((to - from) * fraction) >> FRACTION_SHIFT);
}

template <int Bits, int Channels> struct Frame {
    static constexpr std::size_t BYTES = FrameBytes<Bits, Channels>();
    // The left and right samples between the frames at `from` and `to`.
    static void Read(const std::uint8_t *from, const std::uint8_t *to, std::int32_t fraction,
                     std::int32_t *left, std::int32_t *right) {
        *left = Between(SampleAt<Bits>(from), SampleAt<Bits>(to), fraction);
        *right = *left;
        if constexpr (Channels == 2) {
            *right =
                Between(SampleAt<Bits>(from + Bits / 8), SampleAt<Bits>(to + Bits / 8), fraction);
        }
    }
};

void Add(std::int32_t *sum, std::int32_t left, std::int32_t right, std::int32_t leftGain,
         std::int32_t rightGain) {
    sum[0] += (left * leftGain) >> FRACTION_SHIFT;
    sum[1] += (right * rightGain) >> FRACTION_SHIFT;
}

// `count` frames whose next frame is inside the sound: no wrap or hold among them.
template <int Bits, int Channels>
void AddBetween(const std::uint8_t *bytes, std::uint64_t position, std::uint64_t step,
                std::int32_t *sum, std::size_t count, std::int32_t leftGain,
                std::int32_t rightGain) {
    using F = Frame<Bits, Channels>;
    for (std::size_t i = 0; i < count; ++i, position += step) {
        const std::uint8_t *from = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
        std::int32_t left;
        std::int32_t right;
        F::Read(from, from + F::BYTES,
                static_cast<std::int32_t>((position >> INTERPOLATION_SHIFT) & INTERPOLATION_MASK),
                &left, &right);
        Add(sum + 2 * i, left, right, leftGain, rightGain);
    }
}

// Adds `frames` output frames of the voice into `sum` (left, right, ...), advancing it:
// runs of frames clear of the sound's last frame, and that frame on its own, whose next
// is the first of a loop or, played once, itself.
template <int Bits, int Channels>
void AddVoice(Voice &voice, std::int32_t *sum, std::size_t frames, std::uint64_t step,
              std::int32_t leftGain, std::int32_t rightGain) {
    using F = Frame<Bits, Channels>;
    constexpr std::uint64_t ONE = std::uint64_t{1} << POSITION_FRACTION_BITS;
    const std::uint64_t end = std::uint64_t{voice.frames} << POSITION_FRACTION_BITS;
    const std::uint64_t last = end - ONE;
    const std::uint8_t *bytes = voice.bytes;
    std::uint64_t position = voice.position;
    for (std::size_t i = 0; i < frames;) {
        const std::size_t clear =
            position < last ? static_cast<std::size_t>((last - 1 - position) / step + 1) : 0;
        const std::size_t run = std::min(frames - i, clear);
        if (run > 0 && step == ONE && (position & (ONE - 1)) == 0) {
            loops->addInStep(Bits, Channels,
                             bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES, sum + 2 * i,
                             run, leftGain, rightGain);
        } else if (run > 0) {
            AddBetween<Bits, Channels>(bytes, position, step, sum + 2 * i, run, leftGain,
                                       rightGain);
        } else {
            const std::uint8_t *from = bytes + (position >> POSITION_FRACTION_BITS) * F::BYTES;
            std::int32_t left;
            std::int32_t right;
            F::Read(
                from, voice.looping ? bytes : from,
                static_cast<std::int32_t>((position >> INTERPOLATION_SHIFT) & INTERPOLATION_MASK),
                &left, &right);
            Add(sum + 2 * i, left, right, leftGain, rightGain);
        }
        const std::size_t done = std::max<std::size_t>(run, 1);
        position += done * step;
        i += done;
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

void UseWideLoops(bool wide) {
    loops = wide ? WidestLoops() : &PORTABLE_LOOPS;
}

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
        loops->clip(sum, out + done * OUTPUT_CHANNELS, piece * OUTPUT_CHANNELS);
        done += piece;
    }
}

} // namespace mixer
