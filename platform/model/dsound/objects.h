// The DirectSound objects of the host: the device and its static secondary buffers,
// with real reference counts. Each buffer is a voice of the mixer. The game writes into
// its own bytes between Lock and Unlock; Unlock hands what it wrote to the copy the
// mixer reads, so a backend's audio thread never reads memory the game is writing. The
// mixer's state is shared with that thread: every touch of it holds soundMutex.
#pragma once

#include "counted.h"
#include "mixer/mixer.h"

#include <dsound.h>

#include <mutex>
#include <vector>

namespace host {

class SoundDevice;

class SoundBuffer final : public IDirectSoundBuffer, public Counted<SoundBuffer> {
  public:
    SoundBuffer(SoundDevice *device, DWORD caps, const WAVEFORMATEX &format, DWORD size);
    ~SoundBuffer();

    ULONG AddRef() override {
        return AddReference();
    }
    ULONG Release() override {
        return ReleaseReference();
    }
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID *part1, LPDWORD bytes1, LPVOID *part2,
                 LPDWORD bytes2, DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;
    HRESULT Restore() override;
    void Free(); // the buffer, then its reference on the device

    // The play position in bytes, from the mixer (soundMutex held).
    DWORD PlayByte() const;
    template <typename Apply>
    HRESULT SetControl(Op operation, DWORD control, bool inRange, Apply apply);

    SoundDevice *device;
    DWORD caps;
    WAVEFORMATEX format;
    std::vector<std::uint8_t> bytes; // the game's, through Lock
    std::vector<std::uint8_t> mixed; // the mixer's copy, from Unlock
    mixer::Voice voice;              // reads `mixed`
    bool lost = false;
    bool locked = false;
    std::uint8_t *lockedPart1 = nullptr;
    DWORD lockedBytes1 = 0;
    std::uint8_t *lockedPart2 = nullptr;
    DWORD lockedBytes2 = 0;
};

// Every buffer holds a reference on its device. The first device opens the backend's
// sound device, the last one gone closes it.
class SoundDevice final : public IDirectSound, public Counted<SoundDevice> {
  public:
    SoundDevice();
    ~SoundDevice();

    ULONG AddRef() override {
        return AddReference();
    }
    ULONG Release() override {
        return ReleaseReference();
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER *buffer,
                              LPUNKNOWN outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    void Free();

    DWORD level = 0;
};

extern std::mutex soundMutex;
extern std::vector<SoundBuffer *> liveSoundBuffers; // soundMutex held to change or mix
extern std::vector<SoundDevice *> liveSoundDevices;
// The backend's device: open (for its rate), and whether it is there now (not lost).
extern bool soundOpen;
extern std::uint32_t soundRate;
extern bool soundPresent;

SoundBuffer *FindSoundBuffer(const void *buffer); // null unless it is a live buffer
void ResetDirectSound();                          // frees every object without callbacks

} // namespace host
