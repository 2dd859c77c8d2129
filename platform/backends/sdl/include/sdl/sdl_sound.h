// The SDL backend's sound device: SDL's audio device (the driver SDL_AUDIODRIVER names,
// or SDL's choice), 16-bit stereo pulled from the core's mix by SDL's audio thread.
// No driver or device leaves the game silent. A device removed loses every buffer; a
// device added while it is lost, or found again by a look now and then, is opened at the
// same rate, and the buffers can be restored.
#pragma once

#include <SDL_audio.h>
#include <SDL_events.h>

#include <cstdint>

// The frames a second asked of the device (it may give another), and the frames of the
// device's own buffer, which SDL's thread fills at a time.
constexpr int SDL_SOUND_RATE = 44100;
constexpr int SDL_SOUND_FRAMES = 512;
// How often a lost device is looked for: SDL's audio started afresh, a millisecond or
// two when the server is there, less when it is not.
constexpr Uint64 SDL_SOUND_RETRY_MS = 500;

// False when there is no driver or no device; the device's rate in *rate.
bool SdlOpenSound(std::uint32_t *rate);
void SdlCloseSound();
// SDL_AUDIODEVICEADDED and SDL_AUDIODEVICEREMOVED, from the pump of events.
void SdlHandleSoundEvent(const SDL_AudioDeviceEvent &event);
// From the pump of events: while the device is lost, at most every SDL_SOUND_RETRY_MS,
// SDL's audio is started again and the device opened; found, the buffers can be
// restored.
void SdlLookForLostSound();
// The open device's SDL number (0: none), for the tests' events.
SDL_AudioDeviceID SdlSoundDevice();
