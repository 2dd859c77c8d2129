// The queue's size and the conversion of the mix for Web Audio.
#include "web/web_sound_queue.h"

// Rounds a part of a frame up to a whole one; the 64-bit product keeps a high rate from wrapping.
std::size_t SoundQueueFrames(std::uint32_t rate) {
    return static_cast<std::size_t>((std::uint64_t{rate} * SOUND_AHEAD_MS + 999) / 1000);
}

std::size_t FramesToQueue(std::uint64_t sent, std::uint64_t played, std::uint32_t rate) {
    // Played past sent counts as an empty queue, since the unsigned difference would wrap.
    const std::uint64_t queued = played < sent ? sent - played : 0;
    const std::uint64_t target = SoundQueueFrames(rate);
    // Never more than SoundQueueFrames, the size WebOpenSound gives its buffers.
    return queued < target ? static_cast<std::size_t>(target - queued) : 0;
}

void SplitToFloat(const std::int16_t *interleaved, std::size_t frames, float *left, float *right) {
    // Maps -32768 to -1.0 and 32767 to just under 1.0.
    constexpr float SCALE = 1.0f / 32768.0f;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        left[frame] = static_cast<float>(interleaved[2 * frame]) * SCALE;
        right[frame] = static_cast<float>(interleaved[2 * frame + 1]) * SCALE;
    }
}
