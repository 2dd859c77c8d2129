// The WAV reader's walk over the RIFF chunks, each size checked against what is left
// before anything behind it is read.
#include "wave/wave.h"

#include <cstring>

namespace wave {

namespace {

// Checks a RIFF/WAVE image in memory and points a Sound at its samples. Read validates the outer
// header, then walks the chunks: ReadFormat fills in and checks the format fields, and the first
// data chunk after them ends the walk with success. Failures go through Fail, which sets the
// message and returns false. The samples are not copied, so the input bytes must outlive the
// Sound's use.
constexpr std::size_t RIFF_HEADER = 12;
constexpr std::size_t CHUNK_HEADER = 8;
constexpr std::uint32_t FORMAT_BYTES = 16;
constexpr std::uint16_t FORMAT_PCM = 1;

// Little-endian, widened to 32 bits so that U32 can shift the upper half without overflowing a
// signed int. The bytes 44 AC 00 00 (hex) read through U32 as 0xAC44, or 44100.
std::uint32_t U16(const std::uint8_t *at) {
    return at[0] | (std::uint32_t{at[1]} << 8);
}

std::uint32_t U32(const std::uint8_t *at) {
    return U16(at) | (U16(at + 2) << 16);
}

// Needs four readable bytes at `at`; the comparison is exact, so the trailing space in "fmt "
// counts.
bool Named(const std::uint8_t *at, const char *name) {
    return std::memcmp(at, name, 4) == 0;
}

// Four bytes of a chunk's name, printable or as '?'.
std::string NameOf(const std::uint8_t *at) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        // Names come from the file, so control and non-ASCII bytes are replaced to keep the error
        // a single readable line.
        name += at[i] >= 0x20 && at[i] < 0x7F ? static_cast<char>(at[i]) : '?';
    }
    return name;
}

bool Fail(std::string *error, const std::string &line) {
    *error = line;
    return false;
}

std::string N(unsigned long long number) {
    return std::to_string(number);
}

bool ReadFormat(const std::uint8_t *at, std::uint32_t size, Sound *sound, std::string *error) {
    // The fields read below end at byte 15. A longer chunk is accepted and its extra bytes are
    // ignored.
    if (size < FORMAT_BYTES) {
        return Fail(error, "the format chunk is " + N(size) + " bytes, shorter than 16");
    }
    const std::uint32_t tag = U16(at);
    // Stored before being checked, so after a failure the Sound may hold rejected values; its data
    // pointer is still null.
    sound->channels = static_cast<std::uint16_t>(U16(at + 2));
    sound->rate = U32(at + 4);
    const std::uint32_t byteRate = U32(at + 8);
    sound->blockAlign = static_cast<std::uint16_t>(U16(at + 12));
    sound->bits = static_cast<std::uint16_t>(U16(at + 14));
    if (tag != FORMAT_PCM) {
        return Fail(error, "format " + N(tag) + " is not PCM (1)");
    }
    if (sound->channels != 1 && sound->channels != 2) {
        return Fail(error, N(sound->channels) + " channels (1 or 2 are taken)");
    }
    if (sound->bits != 8 && sound->bits != 16) {
        return Fail(error, N(sound->bits) + " bits a sample (8 or 16 are taken)");
    }
    if (sound->rate < RATE_MIN || sound->rate > RATE_MAX) {
        return Fail(error, N(sound->rate) + " frames a second (11025 to 48000 are taken)");
    }
    // Channels and bits are already limited here, so a frame is 1, 2 or 4 bytes: 16-bit stereo
    // gives 2 x 16 / 8 = 4.
    const std::uint32_t frameBytes = sound->channels * sound->bits / 8u;
    if (sound->blockAlign != frameBytes) {
        return Fail(error, "the block size " + N(sound->blockAlign) +
                               " does not match the format (" + N(frameBytes) + ")");
    }
    // With the rate already in range the product is at most 48000 x 4 = 192000, well inside 32
    // bits.
    if (byteRate != sound->rate * frameBytes) {
        return Fail(error, "the byte rate " + N(byteRate) + " does not match the format (" +
                               N(std::uint64_t{sound->rate} * frameBytes) + ")");
    }
    return true;
}

} // namespace

bool Read(const std::uint8_t *bytes, std::size_t size, Sound *sound, std::string *error) {
    *sound = Sound{};
    // The size is tested first, so the header reads below stay inside the buffer.
    if (size < RIFF_HEADER || !Named(bytes, "RIFF")) {
        return Fail(error, "not a RIFF file");
    }
    if (!Named(bytes + 8, "WAVE")) {
        return Fail(error, "a RIFF file of kind '" + NameOf(bytes + 8) + "', not WAVE");
    }
    // The RIFF size leaves out its own first 8 bytes: a 44-byte file states 36. The sum is 64-bit
    // so that a size near the 32-bit limit cannot wrap and look small.
    const std::uint64_t riffEnd = std::uint64_t{U32(bytes + 4)} + 8;
    if (riffEnd > size) {
        return Fail(error,
                    "the RIFF size claims " + N(riffEnd) + " bytes, but there are " + N(size));
    }
    const auto end = static_cast<std::size_t>(riffEnd);
    bool formatRead = false;
    // Bytes after the RIFF's claimed end are ignored. A claim that ends within the header skips
    // the loop and is reported as having no format chunk.
    for (std::size_t at = RIFF_HEADER; at < end;) {
        if (end - at < CHUNK_HEADER) {
            return Fail(error, "a chunk header cut off at byte " + N(at));
        }
        const std::uint8_t *chunk = bytes + at;
        const std::uint32_t chunkSize = U32(chunk + 4);
        // Compared with the space left instead of adding to `at`, which could overflow; the check
        // above keeps the subtraction from going below zero.
        if (chunkSize > end - at - CHUNK_HEADER) {
            return Fail(error, "chunk '" + NameOf(chunk) + "' at byte " + N(at) + " claims " +
                                   N(chunkSize) + " bytes, past the end");
        }
        const std::uint8_t *body = chunk + CHUNK_HEADER;
        if (Named(chunk, "fmt ")) {
            if (formatRead) {
                return Fail(error, "a second format chunk at byte " + N(at));
            }
            if (!ReadFormat(body, chunkSize, sound, error)) {
                return false;
            }
            formatRead = true;
        } else if (Named(chunk, "data")) {
            // The format must come first, so a returned Sound always has checked fields to go with
            // its samples.
            if (!formatRead) {
                return Fail(error, "the data chunk comes before the format chunk");
            }
            if (chunkSize < DATA_MIN) {
                return Fail(error, "the data chunk holds " + N(chunkSize) + " bytes, fewer than 4");
            }
            sound->data = body;
            sound->bytes = chunkSize;
            // Chunks after the first data chunk are not examined.
            return true;
        }
        // A chunk of odd size is followed by a pad byte (the last one may lack it).
        at += CHUNK_HEADER + chunkSize + (chunkSize & 1);
    }
    return Fail(error, formatRead ? "no data chunk" : "no format chunk");
}

} // namespace wave
