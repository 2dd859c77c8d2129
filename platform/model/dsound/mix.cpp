// The mix the backend pulls, and the device going and coming back, as input from
// outside: every buffer is lost with it and stops.
#include "dsound/objects.h"

#include "replay/answers.h"
#include "model/video.h"

namespace host {

std::mutex soundMutex;
std::vector<SoundBuffer *> liveSoundBuffers;

namespace {

std::vector<mixer::Voice *> voices; // kept from one pull to the next

} // namespace

void MixSound(std::int16_t *out, std::size_t frames) {
    const std::lock_guard<std::mutex> lock(soundMutex);
    voices.clear();
    for (SoundBuffer *buffer : liveSoundBuffers) {
        if (!buffer->lost) {
            voices.push_back(&buffer->voice);
        }
    }
    mixer::Mix(voices.data(), voices.size(), out, frames, soundRate);
}

void LoseSound() {
    if (!TakeInput({StepKind::SoundLost})) {
        return;
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    soundPresent = false;
    for (SoundBuffer *buffer : liveSoundBuffers) {
        buffer->lost = true;
        buffer->voice.playing = false;
    }
}

void SoundBack() {
    if (!TakeInput({StepKind::SoundBack})) {
        return;
    }
    const std::lock_guard<std::mutex> lock(soundMutex);
    soundPresent = true;
}

} // namespace host
