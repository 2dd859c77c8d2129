// libFuzzer harness for the WAV reader: any bytes read as a WAV. A sound taken must lie
// inside the input, be of a format of the list with at least the fewest bytes a buffer
// holds, and mix through the mixer looping and played once at an odd rate; a refusal
// must say why.
#include "mixer/mixer.h"
#include "wave/wave.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t FRAMES = 64;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    wave::Sound sound;
    std::string error;
    if (!wave::Read(data, size, &sound, &error)) {
        Check(!error.empty() && sound.data == nullptr);
        return 0;
    }
    Check(sound.data > data && sound.data + sound.bytes <= data + size);
    Check(sound.bytes >= wave::DATA_MIN);
    Check((sound.channels == 1 || sound.channels == 2) && (sound.bits == 8 || sound.bits == 16));
    Check(sound.rate >= wave::RATE_MIN && sound.rate <= wave::RATE_MAX);
    Check(sound.blockAlign == sound.channels * sound.bits / 8);
    mixer::Voice voice;
    voice.bytes = sound.data;
    voice.frames = sound.bytes / sound.blockAlign;
    voice.format = {sound.rate, sound.channels, sound.bits};
    voice.frequency = sound.rate;
    voice.playing = true;
    for (const bool looping : {true, false}) {
        voice.looping = looping;
        voice.position = 0;
        voice.playing = true;
        std::int16_t out[FRAMES * mixer::OUTPUT_CHANNELS];
        mixer::Voice *voices[] = {&voice};
        mixer::Mix(voices, 1, out, FRAMES, 31337);
        Check(voice.position < (std::uint64_t{voice.frames} << mixer::POSITION_FRACTION_BITS));
    }
    return 0;
}
