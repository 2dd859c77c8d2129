// DirectSound: creation with and without a sound device, the buffers' formats and
// sizes, reference counts, locks (both parts of one that wraps), play once and
// looping as the headless device mixes them, position and status, volume, pan and
// frequency, the device lost and Restore once it is back, and the test control.
#include "case_name.h"
#include "pcm_format.h"
#include "host/session.h"
#include "platform_fixture.h"
#include "wave/wave.h"

#include <dsound.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture behind the tests here: a window for the cooperative level, one sound device and helpers
// to fill a buffer and read back the mix. Nothing sounds by itself; a test makes a buffer, plays
// it, then pulls frames, and playback moves on just as far as the pull. MakeBuffer goes through
// `sound`, so Open or DirectSoundCreate must have set it first.
class DirectSoundTest : public PlatformTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first; the window made after it is the one Open hands to
        // SetCooperativeLevel.
        PlatformTest::SetUp();
        MakeWindow();
    }

    // Sets a cooperative level as well as creating the device, because Play is refused without
    // one. A failed ASSERT ends this helper, not the test that called it.
    void Open() {
        ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
        ASSERT_EQ(sound->SetCooperativeLevel(window, DSSCL_PRIORITY), DS_OK);
    }

    // A 16-bit mono buffer at the device's rate holding `samples`.
    IDirectSoundBuffer *MakeBuffer(const std::vector<std::int16_t> &samples,
                                   DWORD caps = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME |
                                                DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY,
                                   DWORD rate = TEST_SOUND_RATE) {
        // The description points at this member, and a later MakeBuffer overwrites it.
        format = PcmFormat(1, 16, rate);
        // Sizes are in bytes, two to a sample: three samples ask for a buffer of 6 bytes.
        DSBUFFERDESC desc =
            BufferDescription(caps, static_cast<DWORD>(samples.size() * 2), &format);
        IDirectSoundBuffer *buffer = nullptr;
        // An EXPECT rather than an ASSERT, as an ASSERT may stand only in a function returning
        // void. The null check below takes over its job of stopping early.
        EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer == nullptr) {
            return nullptr;
        }
        Write(buffer, 0, samples);
        return buffer;
    }

    // Copies the samples in through one lock, which may run over the buffer's end. Four samples at
    // byte 8 of a 12-byte buffer come back as 4 bytes at the end and 4 at the start, so the source
    // is split after `bytes1`.
    static void Write(IDirectSoundBuffer *buffer, DWORD offset,
                      const std::vector<std::int16_t> &samples) {
        LockedParts parts;
        const auto bytes = static_cast<DWORD>(samples.size() * 2);
        ASSERT_EQ(LockParts(buffer, offset, bytes, &parts), DS_OK);
        // The copies trust the lock's sizes, so their sum is checked before anything is read from
        // `samples`.
        ASSERT_EQ(parts.bytes1 + parts.bytes2, bytes);
        std::memcpy(parts.part1, samples.data(), parts.bytes1);
        // Without a wrap the second pointer is null, and memcpy may not be given null even for
        // zero bytes.
        if (parts.bytes2 > 0) {
            std::memcpy(parts.part2,
                        reinterpret_cast<const std::uint8_t *>(samples.data()) + parts.bytes1,
                        parts.bytes2);
        }
        ASSERT_EQ(UnlockParts(buffer, parts), DS_OK);
    }

    // The left samples of the next `frames` frames of the mix.
    static std::vector<std::int16_t> Left(std::size_t frames) {
        // Clearing first leaves just the frames pulled here in the mix. The pull also moves the
        // playing buffers on, so a second call goes on where the first ended.
        TestClearSoundMix();
        TestPullSound(frames);
        std::vector<std::int16_t> left;
        // The mix is interleaved, left then right, hence the step of two. With no device open it
        // stays empty and so does the result, which tells a closed device from a silent one.
        for (std::size_t i = 0; i < TestSoundMix().size(); i += 2) {
            left.push_back(TestSoundMix()[i]);
        }
        return left;
    }

    static DWORD Status(IDirectSoundBuffer *buffer) {
        // A value no test expects, so a GetStatus that returned DS_OK without writing its answer
        // would show.
        DWORD status = 0xDEAD;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }

    static DWORD Position(IDirectSoundBuffer *buffer) {
        DWORD play = 0xDEAD;
        DWORD write = 0xDEAD;
        EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
        // The headless device keeps the write cursor on the play cursor, so one number, a byte
        // offset, stands for both.
        EXPECT_EQ(play, write);
        return play;
    }

    IDirectSound *sound = nullptr;
    WAVEFORMATEX format{};
};

TEST_F(DirectSoundTest, NoDeviceFailsCreationAndTheGameGoesOnSilent) {
    TestSetSoundDevice(false);
    // Starts as a pointer that is not null and is not dereferenced, so the null check after the
    // failed call proves that the call cleared it.
    IDirectSound *device = reinterpret_cast<IDirectSound *>(this);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    // No frames at all, not four silent ones, as nothing is open to mix.
    EXPECT_EQ(Left(4), std::vector<std::int16_t>{});
    TestSetSoundDevice(true);
    Open();
    // The same pull with a device open but no buffer playing gives four frames of silence.
    EXPECT_EQ(Left(4), std::vector<std::int16_t>(4, 0));
}

TEST_F(DirectSoundTest, CreationRefusesWhatItDoesNotOffer) {
    GUID other{};
    // Stands for an outer object; it just has to differ from null for aggregation to be refused.
    IUnknown *outer = reinterpret_cast<IUnknown *>(this);
    IDirectSound *device = reinterpret_cast<IDirectSound *>(this);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    // Asking for a device by this GUID, not by null, is answered as a missing driver, and the out
    // pointer is cleared as well.
    EXPECT_EQ(DirectSoundCreate(&other, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, outer), DSERR_NOAGGREGATION);
    Open();
    EXPECT_EQ(sound->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    // A level outside those taken is refused even with a good window; the call after it shows the
    // same window accepted at DSSCL_NORMAL.
    EXPECT_EQ(sound->SetCooperativeLevel(window, 3), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
}

// One row of the creation table: what goes into the description, and the result expected.
struct BufferCase {
    const char *name;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX format;
    HRESULT result;
};

class BufferCreation : public DirectSoundTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(BufferCreation, TakesTheListedFormatsAndSizes) {
    const BufferCase &c = GetParam();
    Open();
    // The parameter is const while the description wants a pointer it could write through, so the
    // format is copied.
    WAVEFORMATEX given = c.format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = c.flags;
    desc.dwBufferBytes = c.bytes;
    desc.lpwfxFormat = &given;
    // Not null at the start, so a refused creation has to clear it for the last check to pass.
    IDirectSoundBuffer *buffer = reinterpret_cast<IDirectSoundBuffer *>(this);
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), c.result);
    EXPECT_EQ(buffer != nullptr, c.result == DS_OK);
}

// Takes the format by value and returns it with one field replaced, so a row can spoil a single
// field while the rest still agree: 0 picks the format tag, 1 the block align, any other number
// the byte rate.
WAVEFORMATEX Changed(WAVEFORMATEX format, int field, DWORD value) {
    switch (field) {
    case 0:
        format.wFormatTag = static_cast<WORD>(value);
        break;
    case 1:
        format.nBlockAlign = static_cast<WORD>(value);
        break;
    default:
        format.nAvgBytesPerSec = value;
        break;
    }
    return format;
}

// The rows sit on both sides of the limits: 4 bytes pass and 3 do not, rates 11025 and 48000 pass,
// 11024 and 48001 do not. A size of 7 bytes is taken though a frame is 4. Too large has two
// answers: 0x10000000 bytes is an invalid parameter, while two bytes over 64 MiB is out of memory.
// The lying rows contradict their own format: 16-bit stereo needs a block of 4, not 2, and 8-bit
// mono at 22050 has a byte rate of 22050, not 44100.
INSTANTIATE_TEST_SUITE_P(
    Table, BufferCreation,
    ::testing::Values(
        BufferCase{"mono8_lowest_rate", DSBCAPS_STATIC, 4, PcmFormat(1, 8, 11025), DS_OK},
        BufferCase{"stereo16_highest_rate", DSBCAPS_STATIC, 4096, PcmFormat(2, 16, 48000), DS_OK},
        BufferCase{"every_control",
                   DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                       DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2,
                   64, PcmFormat(2, 8, 22050), DS_OK},
        BufferCase{"size_not_whole_frames", 0, 7, PcmFormat(2, 16, 22050), DS_OK},
        BufferCase{"primary_buffer", 0x1, 64, PcmFormat(1, 16, 22050), DSERR_INVALIDPARAM},
        BufferCase{"too_small", 0, 3, PcmFormat(1, 8, 22050), DSERR_INVALIDPARAM},
        BufferCase{"over_the_largest", 0, 0x10000000, PcmFormat(1, 8, 22050), DSERR_INVALIDPARAM},
        BufferCase{"over_the_model_cap", 0, (64u << 20) + 2, PcmFormat(1, 16, 22050),
                   DSERR_OUTOFMEMORY},
        BufferCase{"not_pcm", 0, 64, Changed(PcmFormat(1, 16, 22050), 0, 3), DSERR_BADFORMAT},
        BufferCase{"three_channels", 0, 64, PcmFormat(3, 16, 22050), DSERR_BADFORMAT},
        BufferCase{"twelve_bits", 0, 64, PcmFormat(1, 12, 22050), DSERR_BADFORMAT},
        BufferCase{"rate_too_low", 0, 64, PcmFormat(1, 16, 11024), DSERR_BADFORMAT},
        BufferCase{"rate_too_high", 0, 64, PcmFormat(1, 16, 48001), DSERR_BADFORMAT},
        BufferCase{"block_align_lies", 0, 64, Changed(PcmFormat(2, 16, 22050), 1, 2),
                   DSERR_BADFORMAT},
        BufferCase{"byte_rate_lies", 0, 64, Changed(PcmFormat(1, 8, 22050), 2, 44100),
                   DSERR_BADFORMAT}),
    CaseName());

TEST_F(DirectSoundTest, BufferCreationChecksItsDescription) {
    Open();
    WAVEFORMATEX pcm = PcmFormat(1, 16, 22050);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 64;
    IDirectSoundBuffer *buffer = nullptr;
    // The format pointer is still null here, the one thing wrong with the description.
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.lpwfxFormat = &pcm;
    desc.dwSize = sizeof desc - 16;
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    // Put right again, so the calls below fail for their own arguments and not for the size.
    desc.dwSize = sizeof desc;
    EXPECT_EQ(sound->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, reinterpret_cast<IUnknown *>(this)),
              DSERR_NOAGGREGATION);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(DirectSoundTest, BuffersHoldTheirDeviceUntilTheyGo) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({1000, 2000});
    ASSERT_NE(buffer, nullptr);
    // AddRef and Release return the new count, so a fresh buffer stands at 1.
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    // The buffer's reference on the device counts, as a surface's on its DirectDraw
    // device: the game's last Release leaves it alive, and the buffer still plays.
    EXPECT_EQ(sound->AddRef(), 3u);
    EXPECT_EQ(sound->Release(), 2u);
    // This gives up the test's own reference; the one left belongs to the buffer, so `sound` is
    // not used from here on.
    EXPECT_EQ(sound->Release(), 1u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Left(3), (std::vector<std::int16_t>{1000, 2000, 1000}));
    // Frees the buffer and with it the last reference on the device, after which neither pointer
    // may be used.
    EXPECT_EQ(buffer->Release(), 0u);
    // The last device gone closes the sound device.
    EXPECT_EQ(Left(3), std::vector<std::int16_t>{});
}

TEST_F(DirectSoundTest, PlayWantsACooperativeLevel) {
    // Created without Open, so no cooperative level is set. Making and filling a buffer works all
    // the same; Play is what needs the level.
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    IDirectSoundBuffer *buffer = MakeBuffer({1, 2});
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(sound->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
    // With the level set, the three calls each have one bad argument: the two reserved values must
    // be zero, and 2 is not a play flag. The plain call at the end shows that the refusals left
    // the buffer playable.
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 1, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
}

TEST_F(DirectSoundTest, PlayedOnceItStopsAtItsEndBackAtTheStart) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({100, 200, 300});
    // Positions are in bytes: 2 is the second 16-bit sample, so 100 is skipped.
    ASSERT_EQ(buffer->SetCurrentPosition(2), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(buffer), DWORD{DSBSTATUS_PLAYING});
    // The buffer runs out in the middle of the pull, and the rest of the four frames is silence.
    EXPECT_EQ(Left(4), (std::vector<std::int16_t>{200, 300, 0, 0}));
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(Position(buffer), 0u);
}

TEST_F(DirectSoundTest, LoopingItWrapsAndStopKeepsItsPlace) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({100, 200, 300});
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(buffer), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
    EXPECT_EQ(Left(5), (std::vector<std::int16_t>{100, 200, 300, 100, 200}));
    // Five frames through a loop of three end on frame 2, which is byte 4.
    EXPECT_EQ(Position(buffer), 4u);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(Position(buffer), 4u);
    // Play does not rewind: it goes on from byte 4, so 300 comes first and then the loop wraps to
    // 100.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{300, 100}));
}

TEST_F(DirectSoundTest, AFlipMixesASixtiethOfASecond) {
    BringUpDisplay();
    Open();
    // Long enough to outlast the flip; a buffer that ended within it would leave silence in the
    // mix and its position back at 0.
    IDirectSoundBuffer *buffer = MakeBuffer(std::vector<std::int16_t>(1000, 77));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    TestClearSoundMix();
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // A mono sample goes to both sides at full level, so there are two values of 77 for each frame
    // mixed.
    EXPECT_EQ(TestSoundMix(), std::vector<std::int16_t>(2 * TEST_SOUND_RATE / 60, 77));
    // Here the factor 2 is the bytes in a 16-bit mono sample, not the two channels of the line
    // before.
    EXPECT_EQ(Position(buffer), 2 * (TEST_SOUND_RATE / 60));
}

// One lock to try and where its parts should lie, in bytes. For a refused lock the last three
// fields are not looked at.
struct LockCase {
    const char *name;
    DWORD offset;
    DWORD bytes;
    DWORD flags;
    bool secondPart; // the caller asks for both parts
    HRESULT result;
    DWORD firstAt; // where the first part starts
    DWORD bytes1;
    DWORD bytes2; // the second part starts at the buffer's start
};

class Locks : public DirectSoundTest, public ::testing::WithParamInterface<LockCase> {};

// A buffer of 8 frames (16 bytes), played to frame 3 (byte 6) first.
TEST_P(Locks, GiveThePartsOfTheBuffer) {
    const LockCase &c = GetParam();
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer(std::vector<std::int16_t>(8, 0));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Three frames of two bytes put the cursor at byte 6, which the row locking from the write
    // cursor counts on.
    TestPullSound(3);
    // Pointers and sizes start with values a right answer would not hold, so an output the lock
    // left unwritten shows.
    LPVOID part1 = this;
    LPVOID part2 = this;
    DWORD bytes1 = 99;
    DWORD bytes2 = 99;
    const HRESULT result =
        buffer->Lock(c.offset, c.bytes, &part1, &bytes1, c.secondPart ? &part2 : nullptr,
                     c.secondPart ? &bytes2 : nullptr, c.flags);
    ASSERT_EQ(result, c.result);
    if (result != DS_OK) {
        // A refused lock still writes its outputs: null and zero, so a caller that ignored the
        // result has no stale pointer to write through.
        EXPECT_EQ(part1, nullptr);
        EXPECT_EQ(bytes1, 0u);
        return;
    }
    // Where the parts lie, from a lock of the whole buffer.
    ASSERT_EQ(buffer->Unlock(part1, 0, part2, 0), DS_OK);
    // The first lock had to be closed before this one, since a buffer takes one at a time; its
    // unlock named zero bytes, so nothing was taken over. The parts can be measured from this
    // pointer because both locks give addresses in the same memory.
    LPVOID whole = nullptr;
    DWORD wholeBytes = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, &wholeBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER),
              DS_OK);
    ASSERT_EQ(wholeBytes, 16u);
    auto *base = static_cast<std::uint8_t *>(whole);
    EXPECT_EQ(static_cast<std::uint8_t *>(part1) - base, static_cast<std::ptrdiff_t>(c.firstAt));
    EXPECT_EQ(bytes1, c.bytes1);
    if (c.secondPart) {
        EXPECT_EQ(bytes2, c.bytes2);
        // A second part begins at the very start of the buffer; when the range did not wrap the
        // pointer is null.
        EXPECT_EQ(part2, c.bytes2 > 0 ? whole : nullptr);
    }
}

// The buffer has 16 bytes. Locking 8 from 12 gives 4 to the end and 4 from the start; a caller who
// asks for no second part gets the first 4 alone. DSBLOCK_ENTIREBUFFER ignores the size but keeps
// the offset, so from 5 the parts are 11 and 5. DSBLOCK_FROMWRITECURSOR ignores the offset: 12
// bytes from byte 6 are 10 and 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Locks,
    ::testing::Values(LockCase{"inside", 2, 8, 0, true, DS_OK, 2, 8, 0},
                      LockCase{"to_the_end", 8, 8, 0, true, DS_OK, 8, 8, 0},
                      LockCase{"wraps", 12, 8, 0, true, DS_OK, 12, 4, 4},
                      LockCase{"wraps_without_a_second_part", 12, 8, 0, false, DS_OK, 12, 4, 0},
                      LockCase{"whole_buffer", 5, 1, DSBLOCK_ENTIREBUFFER, true, DS_OK, 5, 11, 5},
                      LockCase{"from_the_write_cursor", 0, 12, DSBLOCK_FROMWRITECURSOR, true, DS_OK,
                               6, 10, 2},
                      LockCase{"offset_past_the_end", 16, 1, 0, true, DSERR_INVALIDPARAM, 0, 0, 0},
                      LockCase{"no_bytes", 0, 0, 0, true, DSERR_INVALIDPARAM, 0, 0, 0},
                      LockCase{"more_than_the_buffer", 0, 17, 0, true, DSERR_INVALIDPARAM, 0, 0, 0},
                      LockCase{"unknown_flag", 0, 4, 4, true, DSERR_INVALIDPARAM, 0, 0, 0}),
    CaseName());

TEST_F(DirectSoundTest, AWrappedLockWritesBothParts) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer(std::vector<std::int16_t>(6, 0));
    // The buffer is 12 bytes long, so from byte 8 the samples 11 and 22 fill frames 4 and 5, and
    // 33 and 44 land in frames 0 and 1. Played from the start, the later pair is heard first.
    Write(buffer, 8, {11, 22, 33, 44});
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Left(6), (std::vector<std::int16_t>{33, 44, 0, 0, 11, 22}));
}

TEST_F(DirectSoundTest, OneLockAtATime) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer(std::vector<std::int16_t>(4, 0));
    EXPECT_EQ(buffer->Unlock(nullptr, 0, nullptr, 0), DSERR_INVALIDCALL);
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(4, 2, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    LPVOID again = nullptr;
    DWORD againBytes = 0;
    // Bytes 0 and 1 do not overlap the locked 4 and 5, yet the lock is refused: the limit is one
    // for the whole buffer, not one for a range.
    EXPECT_EQ(buffer->Lock(0, 2, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    EXPECT_EQ(buffer->Lock(0, 2, &again, &againBytes, nullptr, nullptr, 0), DS_OK);
}

TEST_F(DirectSoundTest, UnlockRefusesPartsOrSizesItDidNotLock) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer(std::vector<std::int16_t>(4, 0));
    LockedParts parts;
    // Six bytes from byte 4 of an 8-byte buffer wrap, giving parts of 4 and 2, so both pointers
    // and both sizes can be got wrong in turn.
    ASSERT_EQ(LockParts(buffer, 4, 6, &parts), DS_OK);
    ASSERT_EQ(parts.bytes1, 4u);
    ASSERT_EQ(parts.bytes2, 2u);
    auto *first = static_cast<std::uint8_t *>(parts.part1);
    LPVOID part2 = parts.part2;
    // In order: a first part that starts late, a first size one byte too long, a second size one
    // byte too long, and a second pointer that is really the first.
    EXPECT_EQ(buffer->Unlock(first + 2, 2, part2, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, 5, part2, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, 4, part2, 3), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(first, 4, first, 2), DSERR_INVALIDPARAM);
    // Succeeds because the refused unlocks left the lock open; once it is closed, the same call is
    // out of turn.
    EXPECT_EQ(UnlockParts(buffer, parts), DS_OK);
    EXPECT_EQ(UnlockParts(buffer, parts), DSERR_INVALIDCALL);
}

TEST_F(DirectSoundTest, WhatIsWrittenPlaysOnlyOnceUnlocked) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({5, 5});
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, 4, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    const std::int16_t written[2] = {9, 9};
    std::memcpy(part1, written, sizeof written);
    // The new samples are already in the locked memory, but the mix still plays the old ones until
    // Unlock takes them over. Pulling two frames of a two-frame loop leaves the cursor at the
    // start for the next pull.
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{5, 5}));
    // Names 2 of the 4 bytes locked, so the first 9 is taken and the second is dropped.
    ASSERT_EQ(buffer->Unlock(part1, 2, nullptr, 0), DS_OK);
    // Only the bytes the unlock names are taken.
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{9, 5}));
}

// One row: a setter to call on the buffer, its result, and what each side of the mix should then
// hold. `set` is a plain function pointer, so the lambdas in the table may capture nothing.
struct ControlCase {
    const char *name;
    DWORD caps;
    HRESULT (*set)(IDirectSoundBuffer *);
    HRESULT result;
    std::vector<std::int16_t> left; // of a buffer of 16000, 0, 16000, 0 looping
    std::vector<std::int16_t> right;
};

class Controls : public DirectSoundTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Controls, ChangeTheMixOnlyWhereTheBufferHasThem) {
    const ControlCase &c = GetParam();
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({16000, 0, 16000, 0}, c.caps);
    // The setter runs before Play. Rows that expect a refusal go on to play too, which proves that
    // the refused call changed nothing.
    ASSERT_EQ(c.set(buffer), c.result);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    TestClearSoundMix();
    // The length of the expected list sets how many frames are pulled, so `left` and `right` in a
    // row must be equally long.
    TestPullSound(c.left.size());
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
    for (std::size_t i = 0; i < TestSoundMix().size(); i += 2) {
        left.push_back(TestSoundMix()[i]);
        right.push_back(TestSoundMix()[i + 1]);
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
}

constexpr DWORD ALL_CONTROLS = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
// Loud and silent samples take turns, so a shifted position or a changed rate shows as clearly as
// a changed level.
const std::vector<std::int16_t> UNCHANGED = {16000, 0, 16000, 0};

// Volume and pan count hundredths of a decibel: -600 is a factor of 10^(-0.3), about 0.5012, and
// 16000 becomes 8019. A pan to the right lowers the left side and leaves the right as it was. At
// half frequency the cursor moves half a frame at a time and blends neighbours, giving 16000,
// 8000, 0, 8000. Byte 3 lies in frame 1, so play starts there with 0; byte 8 is the buffer's size
// and already past its end.
INSTANTIATE_TEST_SUITE_P(
    Table, Controls,
    ::testing::Values(
        ControlCase{"volume_down_six_decibels",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetVolume(-600); },
                    DS_OK,
                    {8019, 0, 8019, 0},
                    {8019, 0, 8019, 0}},
        ControlCase{"volume_silent",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetVolume(DSBVOLUME_MIN); },
                    DS_OK,
                    {0, 0, 0, 0},
                    {0, 0, 0, 0}},
        ControlCase{"volume_out_of_range", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetVolume(1); }, DSERR_INVALIDPARAM,
                    UNCHANGED, UNCHANGED},
        ControlCase{"volume_without_its_control", DSBCAPS_CTRLPAN,
                    [](IDirectSoundBuffer *b) { return b->SetVolume(-600); }, DSERR_CONTROLUNAVAIL,
                    UNCHANGED, UNCHANGED},
        ControlCase{"pan_left",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetPan(DSBPAN_LEFT); },
                    DS_OK,
                    UNCHANGED,
                    {0, 0, 0, 0}},
        ControlCase{"pan_right_six_decibels",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetPan(600); },
                    DS_OK,
                    {8019, 0, 8019, 0},
                    UNCHANGED},
        ControlCase{"pan_out_of_range", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetPan(10001); }, DSERR_INVALIDPARAM,
                    UNCHANGED, UNCHANGED},
        ControlCase{"pan_without_its_control", DSBCAPS_CTRLVOLUME,
                    [](IDirectSoundBuffer *b) { return b->SetPan(600); }, DSERR_CONTROLUNAVAIL,
                    UNCHANGED, UNCHANGED},
        ControlCase{"half_frequency",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetFrequency(TEST_SOUND_RATE / 2); },
                    DS_OK,
                    {16000, 8000, 0, 8000},
                    {16000, 8000, 0, 8000}},
        ControlCase{"original_frequency", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) {
                        // Moves the frequency away first, so that DSBFREQUENCY_ORIGINAL has
                        // something to undo.
                        b->SetFrequency(1000);
                        return b->SetFrequency(DSBFREQUENCY_ORIGINAL);
                    },
                    DS_OK, UNCHANGED, UNCHANGED},
        ControlCase{"frequency_too_low", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetFrequency(DSBFREQUENCY_MIN - 1); },
                    DSERR_INVALIDPARAM, UNCHANGED, UNCHANGED},
        ControlCase{"frequency_too_high", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetFrequency(DSBFREQUENCY_MAX + 1); },
                    DSERR_INVALIDPARAM, UNCHANGED, UNCHANGED},
        ControlCase{"frequency_without_its_control", DSBCAPS_CTRLPAN,
                    [](IDirectSoundBuffer *b) { return b->SetFrequency(22050); },
                    DSERR_CONTROLUNAVAIL, UNCHANGED, UNCHANGED},
        ControlCase{"position_past_the_end", ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetCurrentPosition(8); },
                    DSERR_INVALIDPARAM, UNCHANGED, UNCHANGED},
        ControlCase{"position_inside_a_frame_takes_its_frame",
                    ALL_CONTROLS,
                    [](IDirectSoundBuffer *b) { return b->SetCurrentPosition(3); },
                    DS_OK,
                    {0, 16000, 0, 16000},
                    {0, 16000, 0, 16000}}),
    CaseName());

TEST_F(DirectSoundTest, LostWithTheDeviceAndRestoredWhenItReturns) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({300, 300});
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    TestLoseSound();
    // The lost flag stands alone: the playing and looping flags went with the device.
    EXPECT_EQ(Status(buffer), DWORD{DSBSTATUS_BUFFERLOST});
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    EXPECT_EQ(buffer->Lock(0, 2, &part1, &bytes1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    // Restore cannot succeed while the device is still away; the test has to bring it back first.
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    // Losing the device does not close it: frames still come, but silent.
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{0, 0}));
    TestSoundBack();
    EXPECT_EQ(buffer->Restore(), DS_OK);
    // A restored buffer is stopped and has to be played again; its samples are still there without
    // being written anew.
    EXPECT_EQ(Status(buffer), 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Left(2), (std::vector<std::int16_t>{300, 300}));
    // Restoring a buffer that is not lost does no harm and returns DS_OK, even after it has been
    // played.
    EXPECT_EQ(buffer->Restore(), DS_OK);
}

TEST_F(DirectSoundTest, TheTestControlFailsAndLogsSoundCalls) {
    Open();
    IDirectSoundBuffer *buffer = MakeBuffer({1, 1});
    // The failure is set for this buffer and used up by one call, so the second Play goes through.
    TestFail("Play", buffer, DSERR_GENERIC);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_GENERIC);
    // The failed call did not start the buffer.
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    TestFail("DirectSoundCreate", nullptr, DSERR_OUTOFMEMORY);
    IDirectSound *second = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_OUTOFMEMORY);
    // The log holds the forced failure as well as the real call, in the order they were made.
    const std::vector<TestCall> plays = TestCallsOf("Play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].result, DSERR_GENERIC);
    EXPECT_EQ(plays[1].result, DS_OK);
}

// What the game read of the mix, and the device's coming and going, come back from the
// recording in a replay, whatever the backend's device does then.
TEST_F(DirectSoundTest, ARecordingKeepsWhatTheGameReadOfTheSound) {
    const std::string path = ::testing::TempDir() + "sound_answers.brec";
    std::string error;
    MSG msg;
    // The answers the game got in one run, gathered so that the recorded and the replayed run can
    // be compared field by field.
    struct Read {
        DWORD created, playing, position, lost, restored;
    };
    // Plays the game's part in both runs with the same calls in the same order. `pull` adds what
    // happens outside the game, the mixing and the device's loss and return; the replay leaves
    // these out, so their effects have to come from the recording.
    auto play = [&](bool pull) {
        Read read{};
        read.created = static_cast<DWORD>(DirectSoundCreate(nullptr, &sound, nullptr));
        // Ends the run before `sound` is used. The replay has no sound device, so it gets past
        // this point only if the recorded success is given back.
        if (read.created != DS_OK) {
            return read;
        }
        EXPECT_EQ(sound->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
        IDirectSoundBuffer *buffer = MakeBuffer({1, 2, 3, 4, 5});
        EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        if (pull) {
            TestPullSound(7);
            TestLoseSound();
        }
        // In both runs the reads follow a message peek, so what the device did before it while
        // recording must show after the same peek in the replay.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        read.playing = Status(buffer);
        read.position = Position(buffer);
        if (pull) {
            TestSoundBack();
        }
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        // Read once the device is back but before Restore; its value is not fixed here, just
        // compared between the runs.
        read.lost = Status(buffer);
        read.restored = static_cast<DWORD>(buffer->Restore());
        return read;
    };
    ASSERT_TRUE(host::StartRecording(path.c_str(), &error)) << error;
    const Read recorded = play(true);
    ASSERT_EQ(host::EndSession(0), 0);
    EXPECT_EQ(recorded.created, DWORD{DS_OK});
    EXPECT_EQ(recorded.playing, DWORD{DSBSTATUS_BUFFERLOST});
    // Seven frames through a loop of five end on frame 2, byte 4, and the loss keeps that place.
    EXPECT_EQ(recorded.position, 4u);
    EXPECT_EQ(recorded.restored, DWORD{DS_OK});

    // The replay starts afresh with a new window, and with the sound device switched off, so an
    // answer taken from the real device would differ from the recorded one.
    TestReset();
    MakeWindow();
    TestSetSoundDevice(false);
    ASSERT_TRUE(host::StartReplay(path.c_str(), &error)) << error;
    const Read replayed = play(false);
    EXPECT_EQ(host::EndSession(0), 0);
    EXPECT_EQ(replayed.created, recorded.created);
    EXPECT_EQ(replayed.playing, recorded.playing);
    EXPECT_EQ(replayed.position, recorded.position);
    EXPECT_EQ(replayed.lost, recorded.lost);
    EXPECT_EQ(replayed.restored, recorded.restored);
    std::remove(path.c_str());
}

// A fixed scene of every format, control and a clip, mixed on the headless device: its
// hash is the same on every build and processor.
TEST_F(DirectSoundTest, TheMixIsTheSameOnEveryBuild) {
    Open();
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 500; ++i) {
        ramp.push_back(static_cast<std::int16_t>(i * 131 - 32000));
    }
    // The two buffers differ in rate, level, pan and looping, so their sum runs through rate
    // conversion and both kinds of attenuation at once. The frequency set below replaces the 22050
    // this one was created with.
    IDirectSoundBuffer *loud = MakeBuffer(ramp, ALL_CONTROLS, 22050);
    IDirectSoundBuffer *quiet = MakeBuffer(ramp, ALL_CONTROLS, 48000);
    ASSERT_EQ(loud->SetFrequency(31337), DS_OK);
    ASSERT_EQ(loud->SetPan(-2500), DS_OK);
    ASSERT_EQ(quiet->SetVolume(-1234), DS_OK);
    ASSERT_EQ(quiet->SetPan(4321), DS_OK);
    ASSERT_EQ(loud->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(quiet->Play(0, 0, 0), DS_OK);
    TestPullSound(2000);
    // Sixteen hex digits, padded with zeros, and the terminating null.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(TestSoundMixHash()));
    // The hash stands for this exact scene: changing the ramp, a setting, the number of frames or
    // the mixer's rounding changes it.
    EXPECT_STREQ(hash, "4945ca3fb182d485");
}

// The way a game's loader takes a sound: the WAV read, a static buffer of its format
// and size, its samples through one lock; it plays what the file holds.
TEST_F(DirectSoundTest, AWaveReadIntoABufferPlaysItsSamples) {
    // A small PCM WAV: 16-bit stereo at 44100, with 8 bytes of data, two frames. The sizes depend
    // on each other: the RIFF size of 44 is 4 for the WAVE tag, 24 for the format chunk and 16 for
    // the data chunk.
    const std::uint8_t file[] = {
        'R', 'I', 'F', 'F', 44, 0, 0,    0,    'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ', 16, 0,
        0,   0,   1,   0,   2,  0, 0x44, 0xAC, 0,    0,    0x10, 0xB1, 2,    0,    4,    0,   16, 0,
        'd', 'a', 't', 'a', 8,  0, 0,    0,    0x10, 0x00, 0xF0, 0xFF, 0x20, 0x00, 0xE0, 0xFF};
    wave::Sound read;
    std::string error;
    ASSERT_TRUE(wave::Read(file, sizeof file, &read, &error)) << error;
    Open();
    // Format and size come from what the reader found, so a wrong field in its answer would spoil
    // the buffer or the mix checked below.
    WAVEFORMATEX pcm = PcmFormat(read.channels, read.bits, read.rate);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = read.bytes;
    desc.lpwfxFormat = &pcm;
    IDirectSoundBuffer *buffer = nullptr;
    ASSERT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    // A lock from byte 0 for the buffer's whole size cannot wrap, so no second part is asked for.
    ASSERT_EQ(buffer->Lock(0, read.bytes, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    std::memcpy(part1, read.data, bytes1);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    TestClearSoundMix();
    TestPullSound(3);
    // The samples come out one for one, left and right in turn, as the file's rate is the
    // device's; the third frame is past the end of a buffer played once, hence the two zeros.
    EXPECT_EQ(TestSoundMix(), (std::vector<std::int16_t>{16, -16, 32, -32, 0, 0}));
}

} // namespace
