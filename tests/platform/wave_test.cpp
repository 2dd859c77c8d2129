// The WAV reader on its own: files of every format of the list and the chunk layouts
// real files have (other chunks before and after, odd sizes padded, a longer format
// chunk, bytes past the RIFF) give their samples; a table of broken ones gives the
// line that says what is wrong, and no sound.
#include "wave/wave.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF files store numbers, and drops anything above 16 bits: 0xFFFE
// becomes FE FF.
void Put16(Bytes &bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first, which keeps all four bytes in little-endian order: 22050 (0x5622)
// becomes 22 56 00 00.
void Put32(Bytes &bytes, std::uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// The name must have at least four characters, as exactly four are copied. The size written is the
// body's own, never counting the pad.
Bytes Chunk(const char *name, const Bytes &body, bool pad = true) {
    Bytes chunk(name, name + 4);
    Put32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. A body of 3 bytes says 3 in its size but takes 12 bytes
    // with header and pad. Passing false leaves the pad out, as in a file that ends right after
    // odd data.
    if (pad && body.size() % 2 == 1) {
        chunk.push_back(0);
    }
    return chunk;
}

// The rows fill this by position, so the order of the members matters: {1, 2, 11025, 8} is tag,
// channels, rate and bits, and {3} changes the tag alone. What is left out makes 16-bit mono at
// 22050.
struct Format {
    std::uint32_t tag = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint32_t bits = 16;
    int blockAlignOff = 0; // added to the right block size
    int byteRateOff = 0;   // added to the right byte rate
    std::size_t extra = 0; // bytes after the 16 of the format
};

// Works out a block size and byte rate that fit the other values, then shifts them by the two
// offsets, so a row can make just one of them wrong.
Bytes FormatChunk(const Format &f) {
    Bytes body;
    // The bytes of one frame over all channels: 2 channels of 16 bits give 4.
    const std::uint32_t block = f.channels * f.bits / 8;
    Put16(body, f.tag);
    Put16(body, f.channels);
    Put32(body, f.rate);
    // A negative offset wraps when cast, and the unsigned sum wraps back: 22050 with -1 gives
    // 22049.
    Put32(body, f.rate * block + static_cast<std::uint32_t>(f.byteRateOff));
    Put16(body, block + static_cast<std::uint32_t>(f.blockAlignOff));
    Put16(body, f.bits);
    body.insert(body.end(), f.extra, 0);
    return Chunk("fmt ", body);
}

// Eight bytes are a whole number of frames in each format the good rows pair them with, and need
// no pad.
const Bytes SAMPLES = {1, 2, 3, 4, 5, 6, 7, 8};

// RIFF, its size (the chunks' bytes plus 4, adjusted by `sizeOff`), WAVE, the chunks.
Bytes Riff(const std::vector<Bytes> &chunks, int sizeOff = 0, const char *kind = "WAVE") {
    Bytes body(kind, kind + 4);
    for (const Bytes &chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    Bytes file = {'R', 'I', 'F', 'F'};
    // The sum is made in int so that the offset can go below zero. For riff_size_largest the
    // offset converts to -45; with a body of 44 bytes the sum is -1, which is written as
    // 0xFFFFFFFF.
    Put32(file, static_cast<std::uint32_t>(static_cast<int>(body.size()) + sizeOff));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct GoodCase {
    const char *name;
    Bytes file;
    std::uint16_t channels;
    std::uint16_t bits;
    std::uint32_t rate;
    // Counted from the start of the file to the first sample. The plain layout gives 44: 12 for
    // the RIFF header, 24 for the format chunk and 8 for the data chunk's header.
    std::size_t dataAt;
    // The size without the pad: 5 for the odd data, whether or not a pad follows it.
    std::uint32_t bytes;
};

class GoodWave : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodWave, GivesItsFormatAndSamples) {
    const GoodCase &c = GetParam();
    wave::Sound sound;
    std::string error;
    // Stops here on a refusal, since the sound's members would say nothing about the file.
    ASSERT_TRUE(wave::Read(c.file.data(), c.file.size(), &sound, &error)) << error;
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.bits, c.bits);
    EXPECT_EQ(sound.rate, c.rate);
    EXPECT_EQ(sound.blockAlign, c.channels * c.bits / 8);
    // The samples are not copied: the pointer must lie inside the buffer that was read, so that
    // buffer has to outlive the sound.
    EXPECT_EQ(sound.data - c.file.data(), static_cast<std::ptrdiff_t>(c.dataAt));
    EXPECT_EQ(sound.bytes, c.bytes);
}

// The offset moves with what stands before the data. Two extra format bytes turn 44 into 46. In
// odd_chunks_padded_before, the LIST chunk takes 12 bytes and the fact chunk 10, both with their
// pads, which gives 66. What comes after the data leaves the offset and the size as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodWave,
    ::testing::Values(
        GoodCase{"mono16", Riff({FormatChunk({}), Chunk("data", SAMPLES)}), 1, 16, 22050, 44, 8},
        GoodCase{"stereo8_lowest_rate",
                 Riff({FormatChunk({1, 2, 11025, 8}), Chunk("data", SAMPLES)}), 2, 8, 11025, 44, 8},
        GoodCase{"stereo16_highest_rate",
                 Riff({FormatChunk({1, 2, 48000, 16}), Chunk("data", SAMPLES)}), 2, 16, 48000, 44,
                 8},
        GoodCase{"format_chunk_with_its_extra_size",
                 Riff({FormatChunk({1, 1, 22050, 8, 0, 0, 2}), Chunk("data", SAMPLES)}), 1, 8,
                 22050, 46, 8},
        GoodCase{"odd_chunks_padded_before",
                 Riff({Chunk("LIST", {1, 2, 3}), FormatChunk({}), Chunk("fact", {9}),
                       Chunk("data", SAMPLES)}),
                 1, 16, 22050, 66, 8},
        GoodCase{"odd_data_with_its_pad",
                 Riff({FormatChunk({1, 1, 22050, 8}), Chunk("data", {1, 2, 3, 4, 5})}), 1, 8,
                 22050, 44, 5},
        GoodCase{"odd_data_last_without_its_pad",
                 Riff({FormatChunk({1, 1, 22050, 8}), Chunk("data", {1, 2, 3, 4, 5}, false)}), 1,
                 8, 22050, 44, 5},
        GoodCase{"chunks_after_the_data",
                 Riff({FormatChunk({}), Chunk("data", SAMPLES), Chunk("LIST", SAMPLES)}), 1, 16,
                 22050, 44, 8},
        GoodCase{"bytes_past_the_riff", [] {
                     Bytes file = Riff({FormatChunk({}), Chunk("data", SAMPLES)});
                     // Added after Riff has written the size, so the RIFF still claims only its
                     // own 52 bytes and the reader must ignore these 7.
                     file.insert(file.end(), 7, 0xEE);
                     return file;
                 }(),
                 1, 16, 22050, 44, 8}),
    CaseName());

struct BrokenCase {
    const char *name;
    Bytes file;
    // The complete message, compared word for word, with the offsets and numbers in it.
    const char *says;
};

class BrokenWave : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWave, SaysWhatIsWrong) {
    const BrokenCase &c = GetParam();
    wave::Sound sound;
    // Starts with a pointer into the file, so that the null found at the end shows that a failed
    // read clears it. Only the empty row may start with null, as an empty vector can have no
    // buffer.
    sound.data = c.file.data();
    std::string error;
    EXPECT_FALSE(wave::Read(c.file.data(), c.file.size(), &sound, &error));
    EXPECT_EQ(error, c.says);
    EXPECT_EQ(sound.data, nullptr);
}

// The plain file of 52 bytes that two rows cut or change. It uses SAMPLES and is used by the table
// below, so it has to stay between them: these objects are built in the order of definition.
const Bytes GOOD = Riff({FormatChunk({}), Chunk("data", SAMPLES)});

// The sizes named for a RIFF include the 8 bytes of its tag and size field: a size field of 45 is
// reported as 53. Offsets count from the start of the file, so whatever follows one plain format
// chunk is at 12 + 24 = 36. Most rows break one thing in an otherwise good file, so that the
// expected line is the one the reader reaches.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenWave,
    ::testing::Values(
        BrokenCase{"empty", {}, "not a RIFF file"},
        BrokenCase{"shorter_than_the_header", Bytes(GOOD.begin(), GOOD.begin() + 11),
                   "not a RIFF file"},
        BrokenCase{"a_bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF file"},
        BrokenCase{"riff_of_another_kind", Riff({FormatChunk({})}, 0, "AVI "),
                   "a RIFF file of kind 'AVI ', not WAVE"},
        BrokenCase{"riff_size_lies", Riff({FormatChunk({}), Chunk("data", SAMPLES)}, 1),
                   "the RIFF size claims 53 bytes, but there are 52"},
        BrokenCase{
            "riff_size_largest",
            Riff({FormatChunk({}), Chunk("data", SAMPLES)}, static_cast<int>(0xFFFFFFFFu - 44)),
            "the RIFF size claims 4294967303 bytes, but there are 52"},
        BrokenCase{"data_size_lies",
                   [] {
                       Bytes file = GOOD;
                       // Byte 40 is the low byte of the data chunk's size, after its name at 36.
                       // It goes from 8 to 9 while only 8 bytes follow.
                       file[40] = 9;
                       return file;
                   }(),
                   "chunk 'data' at byte 36 claims 9 bytes, past the end"},
        BrokenCase{"chunk_size_largest",
                   Riff({Bytes{'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0xFF}, FormatChunk({})}),
                   "chunk 'LIST' at byte 12 claims 4294967295 bytes, past the end"},
        BrokenCase{"chunk_header_cut_off", Riff({FormatChunk({}), Bytes{'d', 'a', 't', 'a'}}),
                   "a chunk header cut off at byte 36"},
        BrokenCase{"no_format", Riff({Chunk("LIST", SAMPLES)}), "no format chunk"},
        BrokenCase{"no_data", Riff({FormatChunk({})}), "no data chunk"},
        BrokenCase{"data_before_format", Riff({Chunk("data", SAMPLES), FormatChunk({})}),
                   "the data chunk comes before the format chunk"},
        BrokenCase{"two_formats", Riff({FormatChunk({}), FormatChunk({}), Chunk("data", SAMPLES)}),
                   "a second format chunk at byte 36"},
        BrokenCase{"format_too_short", Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", SAMPLES)}),
                   "the format chunk is 4 bytes, shorter than 16"},
        BrokenCase{"not_pcm", Riff({FormatChunk({3}), Chunk("data", SAMPLES)}),
                   "format 3 is not PCM (1)"},
        BrokenCase{"extensible", Riff({FormatChunk({0xFFFE}), Chunk("data", SAMPLES)}),
                   "format 65534 is not PCM (1)"},
        BrokenCase{"six_channels", Riff({FormatChunk({1, 6}), Chunk("data", SAMPLES)}),
                   "6 channels (1 or 2 are taken)"},
        BrokenCase{"no_channels", Riff({FormatChunk({1, 0}), Chunk("data", SAMPLES)}),
                   "0 channels (1 or 2 are taken)"},
        BrokenCase{"twenty_four_bits",
                   Riff({FormatChunk({1, 1, 22050, 24}), Chunk("data", SAMPLES)}),
                   "24 bits a sample (8 or 16 are taken)"},
        BrokenCase{"rate_too_low", Riff({FormatChunk({1, 1, 8000}), Chunk("data", SAMPLES)}),
                   "8000 frames a second (11025 to 48000 are taken)"},
        BrokenCase{"rate_too_high", Riff({FormatChunk({1, 1, 96000}), Chunk("data", SAMPLES)}),
                   "96000 frames a second (11025 to 48000 are taken)"},
        BrokenCase{"block_size_lies",
                   Riff({FormatChunk({1, 2, 22050, 16, 1}), Chunk("data", SAMPLES)}),
                   "the block size 5 does not match the format (4)"},
        BrokenCase{"byte_rate_lies",
                   Riff({FormatChunk({1, 1, 22050, 8, 0, -1}), Chunk("data", SAMPLES)}),
                   "the byte rate 22049 does not match the format (22050)"},
        BrokenCase{"data_too_short", Riff({FormatChunk({}), Chunk("data", {1, 2, 3})}),
                   "the data chunk holds 3 bytes, fewer than 4"}),
    CaseName());

} // namespace
