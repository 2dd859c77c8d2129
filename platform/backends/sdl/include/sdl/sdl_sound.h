// The SDL backend's sound device: SDL's audio device (the driver SDL_AUDIODRIVER names,
// or SDL's choice), 16-bit stereo pulled from the core's mix by SDL's audio thread.
// No driver or device leaves the game silent. A device removed loses every buffer; a
// device added while it is lost is opened again at the same rate, and the buffers can
// be restored.
#pragma once

#include <SDL_audio.h>
#include <SDL_events.h>

#include <cstdint>

// The frames a second asked of the device (it may give another), and the frames of the
// device's own buffer, which SDL's thread fills at a time.
constexpr int SDL_SOUND_RATE = 44100;
constexpr int SDL_SOUND_FRAMES = 512;

// False when there is no driver or no device; the device's rate in *rate.
bool SdlOpenSound(std::uint32_t *rate);
void SdlCloseSound();
// SDL_AUDIODEVICEADDED and SDL_AUDIODEVICEREMOVED, from the pump of events.
void SdlHandleSoundEvent(const SDL_AudioDeviceEvent &event);
// The open device's SDL number (0: none), for the tests' events.
SDL_AudioDeviceID SdlSoundDevice();
