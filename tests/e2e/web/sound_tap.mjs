// The page's sound as it leaves the page's mix: a recording worklet put between the
// program's worklet (Module.sound.node) and the destination, the frames it passed kept
// with the context's frame count, and the sound a program plays found in them by
// normalised cross-correlation. Shared by the sound checks and the delay benchmark.

// Puts the tap in once the program has opened its sound device; from then on every
// quantum's left channel is kept in the page (window.soundTap).
export async function insertTap(page) {
    await page.waitForFunction(() => globalThis.Module?.sound?.node, {timeout: 15000});
    await page.evaluate(async () => {
        const {context, node} = Module.sound;
        const recorder = () => {
            class Tap extends AudioWorkletProcessor {
                process(inputs, outputs) {
                    const input = inputs[0];
                    for (let channel = 0; channel < outputs[0].length; ++channel) {
                        if (input[channel]) {
                            outputs[0][channel].set(input[channel]);
                        }
                    }
                    this.port.postMessage({frame: currentFrame,
                                           left: input[0] ? input[0].slice() : null});
                    return true;
                }
            }
            registerProcessor("sound-tap", Tap);
        };
        const url = URL.createObjectURL(new Blob([`(${recorder})();`],
                                                 {type: "text/javascript"}));
        await context.audioWorklet.addModule(url);
        const tap = new AudioWorkletNode(context, "sound-tap",
                                         {numberOfInputs: 1, numberOfOutputs: 1,
                                          outputChannelCount: [2]});
        const kept = globalThis.soundTap = {blocks: [], keys: []};
        tap.port.onmessage = event => kept.blocks.push(event.data);
        node.disconnect();
        node.connect(tap);
        tap.connect(context.destination);
        // The context's frame at each keydown, before the program sees the key.
        window.addEventListener("keydown", () => {
            kept.keys.push(Math.round(context.currentTime * context.sampleRate));
        }, true);
    });
}

// What the tap has kept: the left channel from its first frame on (a quantum the tap
// was given no input for is silence), the keys' frames, and the context's figures;
// with `clear`, the tap starts keeping afresh.
export async function readTap(page, {clear = false} = {}) {
    const kept = await page.evaluate(clear => {
        const {blocks, keys} = globalThis.soundTap;
        if (clear) {
            globalThis.soundTap.blocks = [];
            globalThis.soundTap.keys = [];
        }
        const {context} = Module.sound;
        return {first: blocks.length > 0 ? blocks[0].frame : 0,
                blocks: blocks.map(block => ({frame: block.frame,
                                              left: block.left ? Array.from(block.left) : null})),
                keys, rate: context.sampleRate, state: context.state,
                baseLatency: context.baseLatency ?? 0, outputLatency: context.outputLatency ?? 0,
                aheadMs: Module.sound.aheadMs};
    }, clear);
    const last = kept.blocks.at(-1);
    const length = last ? last.frame + 128 - kept.first : 0;
    const left = new Float32Array(length);
    for (const block of kept.blocks) {
        if (block.left) {
            left.set(block.left.slice(0, length - (block.frame - kept.first)),
                     block.frame - kept.first);
        }
    }
    return {...kept, left};
}

// The samples of a canonical 16-bit PCM RIFF/WAVE file (the first channel), as floats,
// and its rate; chunks found by their ids and sizes, every read inside the file.
export function readWave(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const id = at => String.fromCharCode(...bytes.subarray(at, at + 4));
    if (bytes.length < 12 || id(0) !== "RIFF" || id(8) !== "WAVE") {
        throw new Error("not a RIFF/WAVE file");
    }
    let format = null;
    for (let at = 12; at + 8 <= bytes.length;) {
        const size = view.getUint32(at + 4, true);
        if (at + 8 + size > bytes.length) {
            throw new Error(`the ${id(at)} chunk runs past the file's end`);
        }
        if (id(at) === "fmt " && size >= 16) {
            format = {channels: view.getUint16(at + 10, true), rate: view.getUint32(at + 12, true),
                      bits: view.getUint16(at + 22, true)};
        } else if (id(at) === "data" && format && format.bits === 16) {
            const frames = Math.floor(size / (2 * format.channels));
            const samples = new Float32Array(frames);
            for (let i = 0; i < frames; ++i) {
                samples[i] = view.getInt16(at + 8 + 2 * i * format.channels, true) / 32768;
            }
            return {rate: format.rate, samples};
        }
        at += 8 + size + (size & 1);
    }
    throw new Error("no 16-bit PCM data in the file");
}

// The samples at another rate, read between two of them linearly.
export function resample(samples, fromRate, toRate) {
    const out = new Float32Array(Math.floor(samples.length * toRate / fromRate));
    for (let i = 0; i < out.length; ++i) {
        const at = i * fromRate / toRate;
        const whole = Math.floor(at);
        const next = Math.min(whole + 1, samples.length - 1);
        out[i] = samples[whole] + (samples[next] - samples[whole]) * (at - whole);
    }
    return out;
}

// Where in `recording` (frames [from, to) as the sound's start) `sound` matches best:
// the start, the normalised correlation there (1 for the same shape), and the gain
// the recording has the sound at (1 for the same samples).
export function findSound(recording, sound, from, to) {
    let soundEnergy = 0;
    for (const sample of sound) {
        soundEnergy += sample * sample;
    }
    const squares = new Float64Array(recording.length + 1);
    for (let i = 0; i < recording.length; ++i) {
        squares[i + 1] = squares[i] + recording[i] * recording[i];
    }
    let best = {start: -1, correlation: 0, gain: 0};
    const last = Math.min(to, recording.length - sound.length);
    for (let start = Math.max(0, from); start < last; ++start) {
        let product = 0;
        for (let i = 0; i < sound.length; ++i) {
            product += sound[i] * recording[start + i];
        }
        const energy = squares[start + sound.length] - squares[start];
        const correlation = energy > 0 ? product / Math.sqrt(soundEnergy * energy) : 0;
        if (correlation > best.correlation) {
            best = {start, correlation, gain: product / soundEnergy};
        }
    }
    return best;
}
