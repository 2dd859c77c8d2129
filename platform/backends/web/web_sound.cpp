// The page's sound device. The context, its worklet and the gesture that starts it are
// the page's script (EM_JS); the program mixes what the queue lacks and posts it to the
// worklet, which plays the chunks in order (silence when none is left) and reports how
// many frames it has played. A report that arrives while the program waits tops the
// queue up from the page, so a long wait (a sleep, GetMessageA) does not starve it.
#include "web/web_sound.h"

#include "model/video.h"
#include "web/web_sound_queue.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace {

bool soundOpen = false;
bool soundLost = false;
std::uint32_t soundRate = 0;
std::uint64_t framesSent = 0;
std::vector<std::int16_t> mixed;
std::vector<float> leftSamples;
std::vector<float> rightSamples;

} // namespace

// The bodies are the page's script, not C++: the formatter leaves them alone. The
// worklet's processor is a function of the page's script made into the worklet's own
// module, with the report's period given to it.
// clang-format off
EM_ASYNC_JS(int, JsWebPageOpenSound, (int reportFrames, int aheadMs), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context || !globalThis.AudioWorkletNode) {
        return 0;
    }
    const processor = (period) => {
        class Mix extends AudioWorkletProcessor {
            constructor() {
                super();
                this.chunks = [];
                this.offset = 0;
                this.played = 0;
                this.rendered = 0;
                this.port.onmessage = event => { this.chunks.push(event.data); };
            }
            process(inputs, outputs) {
                const left = outputs[0][0];
                const right = outputs[0][1];
                let at = 0;
                while (at < left.length && this.chunks.length > 0) {
                    const chunk = this.chunks[0];
                    const take = Math.min(left.length - at, chunk.left.length - this.offset);
                    left.set(chunk.left.subarray(this.offset, this.offset + take), at);
                    right.set(chunk.right.subarray(this.offset, this.offset + take), at);
                    at += take;
                    this.offset += take;
                    if (this.offset === chunk.left.length) {
                        this.chunks.shift();
                        this.offset = 0;
                    }
                }
                this.played += at;
                this.rendered += left.length;
                if (this.rendered >= period) {
                    this.rendered -= period;
                    this.port.postMessage(this.played);
                }
                return true;
            }
        }
        registerProcessor("brinto-mix", Mix);
    };
    let context = null;
    try {
        context = new Context({latencyHint: "interactive"});
        const url = URL.createObjectURL(new Blob(["(" + processor + ")(" + reportFrames + ");"],
                                                 {type: "text/javascript"}));
        await context.audioWorklet.addModule(url);
        URL.revokeObjectURL(url);
    } catch (error) {
        if (context) {
            context.close().catch(() => {});
        }
        return 0;
    }
    const node = new AudioWorkletNode(context, "brinto-mix",
                                      {numberOfInputs: 0, numberOfOutputs: 1,
                                       outputChannelCount: [2]});
    node.connect(context.destination);
    const sound = Module.sound = {context, node, played: 0, aheadMs};
    node.port.onmessage = event => {
        sound.played = event.data;
        _WebPullSound();
    };
    // Lost: the context stopped running (suspended, interrupted or closed by the browser
    // or the system) or failed after it had run. A gesture asks it to run again and
    // takes it for back at once, so that the key that brought it back can play; a
    // refusal loses it again.
    sound.ran = context.state === "running";
    sound.lost = false;
    context.onstatechange = () => {
        if (context.state === "running") {
            sound.ran = true;
            sound.lost = false;
        } else if (sound.ran) {
            sound.lost = true;
        }
    };
    context.onerror = () => { sound.lost = true; };
    sound.resume = () => {
        if (context.state === "closed" || (context.state === "running" && !sound.lost)) {
            return;
        }
        sound.lost = false;
        context.resume().catch(() => { sound.lost = sound.ran; });
    };
    sound.gestures = ["keydown", "mousedown", "pointerdown", "touchstart"];
    for (const type of sound.gestures) {
        window.addEventListener(type, sound.resume, true);
    }
    return context.sampleRate;
});

EM_JS(void, WebPageCloseSound, (), {
    const sound = Module.sound;
    if (!sound) {
        return;
    }
    for (const type of sound.gestures) {
        window.removeEventListener(type, sound.resume, true);
    }
    sound.context.onstatechange = null;
    sound.context.onerror = null;
    sound.node.port.onmessage = null;
    sound.node.disconnect();
    sound.context.close().catch(() => {});
    Module.sound = null;
});

EM_JS(bool, WebPageSoundRunning, (), { return Module.sound.context.state === "running"; });

EM_JS(double, WebPageSoundPlayed, (), { return Module.sound.played; });

EM_JS(bool, WebPageSoundLost, (), { return Module.sound.lost; });

EM_JS(void, WebPageQueueSound, (const float *left, const float *right, int frames), {
    const chunk = {left: HEAPF32.slice(left >> 2, (left >> 2) + frames),
                   right: HEAPF32.slice(right >> 2, (right >> 2) + frames)};
    Module.sound.node.port.postMessage(chunk, [chunk.left.buffer, chunk.right.buffer]);
});
// clang-format on

// The opening waits for the worklet's module (ASYNCIFY's import of its own).
bool WebOpenSound(std::uint32_t *rate) {
    const int given = JsWebPageOpenSound(SOUND_REPORT_FRAMES, SOUND_AHEAD_MS);
    if (given <= 0) {
        return false;
    }
    soundRate = static_cast<std::uint32_t>(given);
    framesSent = 0;
    const std::size_t most = SoundQueueFrames(soundRate);
    mixed.assign(2 * most, 0);
    leftSamples.assign(most, 0.0f);
    rightSamples.assign(most, 0.0f);
    soundOpen = true;
    soundLost = false;
    *rate = soundRate;
    return true;
}

void WebCloseSound() {
    if (soundOpen) {
        WebPageCloseSound();
        soundOpen = false;
    }
}

void WebWatchSound() {
    if (!soundOpen || WebPageSoundLost() == soundLost) {
        return;
    }
    soundLost = !soundLost;
    if (soundLost) {
        host::LoseSound();
    } else {
        host::SoundBack();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebPullSound() {
    if (!soundOpen || !WebPageSoundRunning()) {
        return;
    }
    const std::uint64_t played = static_cast<std::uint64_t>(WebPageSoundPlayed());
    const std::size_t frames = FramesToQueue(framesSent, played, soundRate);
    if (frames == 0) {
        return;
    }
    host::MixSound(mixed.data(), frames);
    SplitToFloat(mixed.data(), frames, leftSamples.data(), rightSamples.data());
    WebPageQueueSound(leftSamples.data(), rightSamples.data(), static_cast<int>(frames));
    framesSent += frames;
}
