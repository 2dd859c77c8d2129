// The WAV reader: untrusted bytes of a RIFF/WAVE file or resource checked whole and
// their PCM sound found, in the formats a static sound buffer takes (8- or 16-bit PCM,
// mono or stereo, 11,025 to 48,000 frames a second). It allocates nothing: the sound's
// samples are a span of the bytes given, inside them whatever the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wave {

constexpr std::uint32_t RATE_MIN = 11025;
constexpr std::uint32_t RATE_MAX = 48000;
// The fewest sample bytes a sound buffer is made of.
constexpr std::uint32_t DATA_MIN = 4;

struct Sound {
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    const std::uint8_t *data = nullptr; // inside the bytes given
    std::uint32_t bytes = 0;
};

// The sound of `size` bytes at `bytes`: the RIFF header and its size, the chunks in
// turn (each inside the RIFF's claimed size, an odd one padded), one "fmt " chunk of a
// format of the list whose block size and byte rate agree with it, then a "data" chunk
// of at least DATA_MIN bytes. False, with one line in *error saying what is wrong, for
// anything else.
bool Read(const std::uint8_t *bytes, std::size_t size, Sound *sound, std::string *error);

} // namespace wave
