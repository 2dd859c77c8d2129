// SDL's audio device behind the core's sound: opened for the first DirectSound device,
// its callback handing SDL's buffer to the core's mix. A device lost with its server is
// looked for again now and then from the pump, SDL's audio started afresh each time,
// since a driver whose server went away keeps no connection to open a device on.
#include "sdl/sdl_sound.h"

#include "model/video.h"

#include <SDL.h>

namespace {

SDL_AudioDeviceID device = 0;
int openRate = 0;
bool audioStarted = false; // SDL's audio subsystem, as this file started it
bool lost = false;
Uint64 lastTryMs = 0;

void Pull(void *, Uint8 *stream, int length) {
    host::MixSound(reinterpret_cast<std::int16_t *>(stream),
                   static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t)));
}

bool StartAudio() {
    audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audioStarted;
}

void StopAudio() {
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
}

// The device at `rate`, SDL converting to what it plays; another rate only when
// `rateGiven` allows it.
bool Open(int rate, bool rateGiven) {
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = SDL_SOUND_FRAMES;
    wanted.callback = Pull;
    SDL_AudioSpec given{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given,
                                 rateGiven ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (device == 0) {
        return false;
    }
    openRate = given.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Found() {
    lost = false;
    host::SoundBack();
}

} // namespace

bool SdlOpenSound(std::uint32_t *rate) {
    lost = false;
    if (!StartAudio()) {
        return false;
    }
    if (!Open(SDL_SOUND_RATE, true)) {
        StopAudio();
        return false;
    }
    *rate = static_cast<std::uint32_t>(openRate);
    return true;
}

void SdlCloseSound() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    lost = false;
    StopAudio();
}

void SdlHandleSoundEvent(const SDL_AudioDeviceEvent &event) {
    if (event.iscapture != 0) {
        return;
    }
    if (event.type == SDL_AUDIODEVICEREMOVED && device != 0 && event.which == device) {
        SDL_CloseAudioDevice(device);
        device = 0;
        lost = true;
        lastTryMs = SDL_GetTicks64();
        host::LoseSound();
    } else if (event.type == SDL_AUDIODEVICEADDED && lost && audioStarted &&
               Open(openRate, false)) {
        Found();
    }
}

void SdlLookForLostSound() {
    const Uint64 now = SDL_GetTicks64();
    if (!lost || now - lastTryMs < SDL_SOUND_RETRY_MS) {
        return;
    }
    lastTryMs = now;
    StopAudio();
    if (StartAudio() && Open(openRate, false)) {
        Found();
    }
}

SDL_AudioDeviceID SdlSoundDevice() {
    return device;
}
