// One voice's part of a piece of the output: its samples read at its position (between
// two frames by linear interpolation when it resamples), scaled by its gains, as
// interleaved 16-bit stereo in the processor's byte order, the voice advanced past them.
#pragma once

#include "mixer/mixer.h"

#include <cstddef>
#include <cstdint>

namespace mixer {

// Output frames rendered and summed at a time: every voice's part stays on the stack.
inline constexpr std::size_t PIECE_FRAMES = 256;

// Renders `frames` (at most PIECE_FRAMES) output frames of a mixable voice at
// `outputRate` into `piece` (frames * OUTPUT_CHANNELS samples; silence after a sound
// played once has ended) and returns where its samples are: `piece`, or the voice's own
// bytes where they already are that part as they stand (16-bit stereo at unity gains in
// step with the output, clear of its end, on a little-endian processor). Either is
// read a sample at a time through memcpy, since the voice's bytes have any alignment.
const std::uint8_t *Render(Voice &voice, std::int16_t *piece, std::size_t frames,
                           std::uint32_t outputRate);

} // namespace mixer
