// Two triangle-wave notes, a fifth apart, each with a short rise and a linear fall, in
// integer arithmetic only so that every machine draws the same samples.
#include "pause_sound.h"

namespace {

// Synthesizes a short chime and wraps 16-bit samples as a mono PCM WAV file held in memory.
// DrawPauseSound steps a 32-bit phase through Triangle for each note and scales the result by an
// envelope. EncodeWav then writes header and samples through the little-endian helpers, so the
// bytes don't depend on the host's byte order.
struct Note {
    std::uint32_t hertz;
    std::uint32_t samples;
};

constexpr Note NOTES[] = {{880, 4410}, {1320, 6615}};
constexpr std::int32_t PEAK = 12000;
constexpr std::uint32_t RISE = 220; // 5 ms

// A triangle of amplitude PEAK at the top 32 bits' phase.
std::int32_t Triangle(std::uint32_t phase) {
    const std::int64_t ramp = phase >> 15;                           // 0 .. 131071
    const std::int64_t folded = ramp < 65536 ? ramp : 131071 - ramp; // 0 .. 65535
    return static_cast<std::int32_t>((folded * 2 - 65535) * PEAK / 65535);
}

// Low byte first; count may be at most 4, since a shift by 32 is undefined.
void PutLe(std::vector<std::uint8_t> &bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t> &bytes, const char *tag) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

} // namespace

std::vector<std::int16_t> DrawPauseSound() {
    std::vector<std::int16_t> samples;
    for (const Note &note : NOTES) {
        // Phase advance per sample, where 2^32 is one cycle, so overflow wraps cleanly; 880 Hz
        // gives 85704562.
        const std::uint32_t step = static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(note.hertz) << 32) / PAUSE_SOUND_RATE);
        std::uint32_t phase = 0;
        for (std::uint32_t i = 0; i < note.samples; ++i) {
            const std::int64_t rise = i < RISE ? i : RISE;
            // Signed 64-bit keeps negative samples negative below. In the first note, i = 110
            // gives 110 * 4300 / 220 = 2150, about 49% of full level.
            const std::int64_t envelope = rise * (note.samples - i) / RISE; // up to samples
            samples.push_back(static_cast<std::int16_t>(Triangle(phase) * envelope / note.samples));
            phase += step;
        }
    }
    return samples;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t> &samples, std::uint32_t rate) {
    constexpr std::uint32_t CHANNELS = 1, BYTES_PER_SAMPLE = 2, FORMAT_PCM = 1;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * BYTES_PER_SAMPLE);
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "RIFF");
    // Counts everything after this field: 22086 for the chime's 22050 data bytes.
    PutLe(bytes, 4 + 8 + 16 + 8 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutLe(bytes, 16, 4);
    PutLe(bytes, FORMAT_PCM, 2);
    PutLe(bytes, CHANNELS, 2);
    PutLe(bytes, rate, 4);
    PutLe(bytes, rate * CHANNELS * BYTES_PER_SAMPLE, 4);
    PutLe(bytes, CHANNELS * BYTES_PER_SAMPLE, 2);
    PutLe(bytes, 8 * BYTES_PER_SAMPLE, 2);
    PutTag(bytes, "data");
    PutLe(bytes, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}
