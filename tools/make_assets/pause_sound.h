// The guide's pause sound, drawn from code like the pictures: a short two-note chime
// as a WAV file of 16-bit mono PCM, the same bytes on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::uint32_t PAUSE_SOUND_RATE = 44100;

// The chime's samples, PAUSE_SOUND_RATE a second.
std::vector<std::int16_t> DrawPauseSound();

// `samples` as a WAV file: the RIFF header, a 16-byte PCM format chunk and the data.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t> &samples, std::uint32_t rate);
