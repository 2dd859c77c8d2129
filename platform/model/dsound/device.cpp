// The DirectSound device: creation (the first device opens the backend's sound device,
// and none there makes DirectSoundCreate fail), the cooperative level, and static
// buffers of 8- or 16-bit PCM, mono or stereo, 11,025 to 48,000 frames a second.
#include "dsound/objects.h"

#include "replay/answers.h"
#include "user/windows_state.h"
#include "model/video.h"

#include <algorithm>
#include <cstdlib>

namespace host {

std::vector<SoundDevice *> liveSoundDevices;
bool soundOpen = false;
std::uint32_t soundRate = 0;
bool soundPresent = false;

namespace {

constexpr DWORD BUFFER_CAPS = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                              DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                              DSBCAPS_GETCURRENTPOSITION2;
// Larger buffers are refused rather than allocated: the game's and the mixer's copies.
constexpr DWORD MAX_BUFFER_BYTES = DWORD{64} << 20;
constexpr DWORD MIN_RATE = 11025;
constexpr DWORD MAX_RATE = 48000;

// A program may end with its sound device still held (WinMain returning without
// Release, a replay's end calling exit): the backend's device is closed before the
// model's objects and lists go, so that no audio thread mixes from them meanwhile.
// Registered at the first open, it runs before those statics are destroyed.
bool closeAtExitSet = false;

void CloseSoundAtExit() {
    if (soundOpen) {
        video::CloseSound();
        soundOpen = false;
    }
}

bool PcmFormatTaken(const WAVEFORMATEX &format) {
    const bool shape = format.wFormatTag == WAVE_FORMAT_PCM &&
                       (format.nChannels == 1 || format.nChannels == 2) &&
                       (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
                       format.nSamplesPerSec >= MIN_RATE && format.nSamplesPerSec <= MAX_RATE;
    return shape && format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

} // namespace

SoundDevice::SoundDevice() {
    liveSoundDevices.push_back(this);
}

SoundDevice::~SoundDevice() {
    std::erase(liveSoundDevices, this);
    if (liveSoundDevices.empty() && soundOpen) {
        video::CloseSound();
        soundOpen = false;
    }
}

void SoundDevice::Free() {
    delete this;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    HRESULT fault;
    if (Intercept(Op::SetCooperativeLevel, this, &fault)) {
        return Record(Op::SetCooperativeLevel, this, fault);
    }
    if (!IsLiveWindow(window) || (flags != DSSCL_NORMAL && flags != DSSCL_PRIORITY)) {
        return Record(Op::SetCooperativeLevel, this, DSERR_INVALIDPARAM);
    }
    level = flags;
    return Record(Op::SetCooperativeLevel, this, DS_OK);
}

HRESULT SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER *buffer,
                                       LPUNKNOWN outer) {
    if (buffer != nullptr) {
        *buffer = nullptr;
    }
    HRESULT fault;
    if (Intercept(Op::CreateSoundBuffer, this, &fault)) {
        return Record(Op::CreateSoundBuffer, this, fault);
    }
    if (outer != nullptr) {
        return Record(Op::CreateSoundBuffer, this, DSERR_NOAGGREGATION);
    }
    if (buffer == nullptr || desc == nullptr || desc->dwSize != sizeof(DSBUFFERDESC) ||
        (desc->dwFlags & ~BUFFER_CAPS) != 0 || desc->lpwfxFormat == nullptr ||
        desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) {
        return Record(Op::CreateSoundBuffer, this, DSERR_INVALIDPARAM);
    }
    if (!PcmFormatTaken(*desc->lpwfxFormat)) {
        return Record(Op::CreateSoundBuffer, this, DSERR_BADFORMAT);
    }
    if (desc->dwBufferBytes > MAX_BUFFER_BYTES) {
        return Record(Op::CreateSoundBuffer, this, DSERR_OUTOFMEMORY);
    }
    *buffer = new SoundBuffer(this, desc->dwFlags, *desc->lpwfxFormat, desc->dwBufferBytes);
    return Record(Op::CreateSoundBuffer, this, DS_OK);
}

void ResetDirectSound() {
    const std::vector<SoundBuffer *> buffers = liveSoundBuffers;
    for (SoundBuffer *buffer : buffers) {
        delete buffer;
    }
    const std::vector<SoundDevice *> devices = liveSoundDevices;
    for (SoundDevice *device : devices) {
        delete device;
    }
    soundPresent = false;
}

} // namespace host

// Only the default device is offered.
extern "C" HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND *directSound,
                                            LPUNKNOWN outer) {
    using namespace host;
    if (directSound != nullptr) {
        *directSound = nullptr;
    }
    HRESULT fault;
    if (Intercept(Op::DirectSoundCreate, nullptr, &fault)) {
        return Record(Op::DirectSoundCreate, nullptr, fault);
    }
    if (directSound == nullptr) {
        return Record(Op::DirectSoundCreate, nullptr, DSERR_INVALIDPARAM);
    }
    if (outer != nullptr) {
        return Record(Op::DirectSoundCreate, nullptr, DSERR_NOAGGREGATION);
    }
    if (device != nullptr) {
        return Record(Op::DirectSoundCreate, nullptr, DSERR_NODRIVER);
    }
    if (liveSoundDevices.empty()) {
        std::uint32_t rate = 0;
        bool opened = false;
        const bool present = AnswerSoundDevice(&rate, &opened);
        if (opened && !present) {
            video::CloseSound();
        }
        if (!present) {
            return Record(Op::DirectSoundCreate, nullptr, DSERR_NODRIVER);
        }
        if (!closeAtExitSet) {
            std::atexit(CloseSoundAtExit);
            closeAtExitSet = true;
        }
        const std::lock_guard<std::mutex> lock(soundMutex);
        soundOpen = opened;
        soundRate = rate;
        soundPresent = true;
    }
    *directSound = new SoundDevice();
    return Record(Op::DirectSoundCreate, nullptr, DS_OK);
}
