// The SDL backend's sound on SDL's dummy audio driver: DirectSoundCreate opens it and
// SDL's thread pulls the mix (a looping buffer's position moves); a driver that is not
// there leaves the game silent; the device removed loses the buffers, and added again
// lets Restore bring them back; with no such event (a server that stopped and started
// again) the pump looks for the device at its modest rate and finds it.
#include "pcm_format.h"
#include "saved_environment.h"
#include "sdl_backend_fixture.h"
#include "sdl/sdl_sound.h"

#include <dsound.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr Uint32 MOVE_WAIT_MS = 10000;

class SdlSoundTest : public SdlBackendTest {
  protected:
    void UseDriver(const char *name) {
        setenv("SDL_AUDIODRIVER", name, 1);
    }

    // A second of silence at 22,050 frames a second, 16-bit mono, looping.
    IDirectSoundBuffer *PlayLoop() {
        WAVEFORMATEX format = PcmFormat(1, 16, 22050);
        DSBUFFERDESC desc = BufferDescription(DSBCAPS_STATIC, 44100, &format);
        IDirectSoundBuffer *buffer = nullptr;
        EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer != nullptr) {
            EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        }
        return buffer;
    }

    // The device on SDL's dummy driver and a buffer looping on it: null on a failure.
    IDirectSoundBuffer *LoopOnTheDummyDriver() {
        UseDriver("dummy");
        if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK) {
            ADD_FAILURE() << "DirectSoundCreate failed on the dummy driver";
            return nullptr;
        }
        EXPECT_EQ(sound->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
        return PlayLoop();
    }

    // Waits until SDL's thread has mixed some of the buffer.
    static bool PositionMoves(IDirectSoundBuffer *buffer) {
        const Uint32 start = SDL_GetTicks();
        DWORD play = 0;
        DWORD write = 0;
        while (SDL_GetTicks() - start < MOVE_WAIT_MS) {
            EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
            if (play != 0) {
                return true;
            }
            SDL_Delay(5);
        }
        return false;
    }

    void PushSoundEvent(Uint32 type, Uint32 which) {
        SDL_Event event{};
        event.type = type;
        event.adevice.type = type;
        event.adevice.which = which;
        Push(event);
    }

    SavedEnvironment environment{"SDL_AUDIODRIVER"};
    IDirectSound *sound = nullptr;
};

TEST_F(SdlSoundTest, TheDummyDriverPullsTheMix) {
    UseDriver("dummy");
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    ASSERT_NE(SdlSoundDevice(), 0u);
    ASSERT_EQ(sound->SetCooperativeLevel(window, DSSCL_PRIORITY), DS_OK);
    IDirectSoundBuffer *buffer = PlayLoop();
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(PositionMoves(buffer));
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(sound->Release(), 0u);
    EXPECT_EQ(SdlSoundDevice(), 0u);
}

TEST_F(SdlSoundTest, NoDriverLeavesTheGameSilent) {
    UseDriver("no-such-driver");
    IDirectSound *none = reinterpret_cast<IDirectSound *>(this);
    EXPECT_EQ(DirectSoundCreate(nullptr, &none, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(SdlSoundDevice(), 0u);
}

TEST_F(SdlSoundTest, ADeviceRemovedLosesTheBuffersUntilOneIsAdded) {
    IDirectSoundBuffer *buffer = LoopOnTheDummyDriver();
    ASSERT_NE(buffer, nullptr);
    // Another device's removal is not ours.
    PushSoundEvent(SDL_AUDIODEVICEREMOVED, SdlSoundDevice() + 1);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});

    PushSoundEvent(SDL_AUDIODEVICEREMOVED, SdlSoundDevice());
    EXPECT_EQ(SdlSoundDevice(), 0u);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DWORD{DSBSTATUS_BUFFERLOST});
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);

    PushSoundEvent(SDL_AUDIODEVICEADDED, 0);
    EXPECT_NE(SdlSoundDevice(), 0u);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(PositionMoves(buffer));
}

TEST_F(SdlSoundTest, ALostDeviceIsLookedForAgainByThePump) {
    IDirectSoundBuffer *buffer = LoopOnTheDummyDriver();
    ASSERT_NE(buffer, nullptr);
    const Uint64 removed = SDL_GetTicks64();
    PushSoundEvent(SDL_AUDIODEVICEREMOVED, SdlSoundDevice());
    // Pumped at once, the device is not looked for yet: the look waits its period.
    Drain();
    if (SDL_GetTicks64() - removed < SDL_SOUND_RETRY_MS) {
        EXPECT_EQ(SdlSoundDevice(), 0u);
        EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    }
    const Uint64 start = SDL_GetTicks64();
    while (SdlSoundDevice() == 0 && SDL_GetTicks64() - start < MOVE_WAIT_MS) {
        SDL_Delay(20);
        Drain();
    }
    ASSERT_NE(SdlSoundDevice(), 0u);
    EXPECT_GE(SDL_GetTicks64() - removed, SDL_SOUND_RETRY_MS);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(PositionMoves(buffer));
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(sound->Release(), 0u);
    EXPECT_EQ(SdlSoundDevice(), 0u);
}

} // namespace
