// What a game relies on of DirectSound, on the host and under Wine alike: a static
// buffer made, its status through play and stop, a lock that wraps giving both parts,
// the bytes written read back through a lock of the whole buffer, the position set on a
// stopped buffer read back, and a control the buffer was not made with refused. Where
// the system has no sound device (none to open, the creation refused) the cases are
// skipped.
#include "tests/conformance/display_session.h"

#include "pcm_format.h"

#include <windows.h>
#include <dsound.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

class SoundConformance : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a device the platform answers DSERR_NODRIVER, Wine without a sound
        // driver DSERR_INVALIDPARAM: either way the game plays on silent.
        const HRESULT created = DirectSoundCreate(nullptr, &sound, nullptr);
        if (created != DS_OK) {
            ASSERT_EQ(sound, nullptr);
            GTEST_SKIP() << "no sound device (DirectSoundCreate answered 0x" << std::hex
                         << static_cast<std::uint32_t>(created) << ")";
        }
        ASSERT_EQ(sound->SetCooperativeLevel(Display().window, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override {
        if (buffer != nullptr) {
            buffer->Release();
        }
        if (sound != nullptr) {
            sound->Release();
        }
    }

    // A static buffer of 16-bit mono at 22,050 frames a second.
    void Make(DWORD bytes, DWORD caps) {
        WAVEFORMATEX format = PcmFormat(1, 16, 22050);
        DSBUFFERDESC desc = BufferDescription(DSBCAPS_STATIC | caps, bytes, &format);
        ASSERT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        ASSERT_NE(buffer, nullptr);
    }

    DWORD Status() {
        DWORD status = 0xDEAD;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }

    LPDIRECTSOUND sound = nullptr;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
};

TEST_F(SoundConformance, StatusFollowsPlayAndStop) {
    Make(44100, 0);
    EXPECT_EQ(Status(), 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Status(), 0u);
}

TEST_F(SoundConformance, AWrappedLockGivesBothPartsAndWhatIsWrittenStays) {
    Make(16, 0);
    LockedParts parts;
    ASSERT_EQ(LockParts(buffer, 12, 8, &parts), DS_OK);
    ASSERT_EQ(parts.bytes1, 4u);
    ASSERT_EQ(parts.bytes2, 4u);
    std::memset(parts.part1, 0x11, parts.bytes1);
    std::memset(parts.part2, 0x22, parts.bytes2);
    ASSERT_EQ(UnlockParts(buffer, parts), DS_OK);

    LPVOID whole = nullptr;
    DWORD wholeBytes = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &whole, &wholeBytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER),
              DS_OK);
    ASSERT_EQ(wholeBytes, 16u);
    const auto *bytes = static_cast<const std::uint8_t *>(whole);
    EXPECT_EQ(static_cast<const std::uint8_t *>(parts.part1), bytes + 12);
    EXPECT_EQ(parts.part2, whole);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t expected = i < 4 ? 0x22 : i >= 12 ? 0x11 : bytes[i];
        EXPECT_EQ(bytes[i], expected) << "byte " << i;
    }
    EXPECT_EQ(buffer->Unlock(whole, wholeBytes, nullptr, 0), DS_OK);
}

TEST_F(SoundConformance, APositionSetOnAStoppedBufferReadsBack) {
    Make(4410, 0);
    ASSERT_EQ(buffer->SetCurrentPosition(1000), DS_OK);
    DWORD play = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 1000u);
}

TEST_F(SoundConformance, ControlsAreThoseTheBufferWasMadeWith) {
    Make(4410, DSBCAPS_CTRLPAN);
    EXPECT_EQ(buffer->SetVolume(-600), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetPan(-600), DS_OK);
    EXPECT_EQ(buffer->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
}

} // namespace
