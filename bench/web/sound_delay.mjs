// The delay from a key to the sound's first sample in the page, in a headless Chromium:
// the tone page (build/web/tone, from tests/e2e/web/tone_on_key.cpp) plays its sound
// on P; P is sent at a random moment through the DevTools protocol's key events, and
// the delay runs from the context's frame at the page's keydown to the frame where the
// sound starts at a tap between the page's mix and the destination (found by
// correlation, tests/e2e/web/sound_tap.mjs). Beside it: the queue the program keeps
// ahead of the worklet, and Web Audio's own buffer after the tap (the context's
// baseLatency and outputLatency), which the speaker adds.
//   node bench/web/sound_delay.mjs [PAGE_DIR] [PRESSES]   (default build/web/tone, 40)
import {withBrowser} from "../../tests/e2e/web/browser.mjs";
import {findSound, insertTap, readTap, readWave, resample} from "../../tests/e2e/web/sound_tap.mjs";

const folder = process.argv[2] ?? "build/web/tone";
const presses = Number(process.argv[3] ?? 40);
const FRAME_MS = 1000 / 60;
const SEARCH_MS = 500;

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));
const sorted = values => [...values].sort((a, b) => a - b);
const quantile = (values, q) => sorted(values)[Math.min(values.length - 1,
                                                        Math.floor(q * values.length))];

await withBrowser(folder, async ({url, newPage}) => {
    const page = await newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.title === "Tone on P", {timeout: 15000});
    await insertTap(page);
    const bytes = await page.evaluate(() => Array.from(Module.FS.readFile("/tone.wav")));
    const wave = readWave(Uint8Array.from(bytes));
    await sleep(500);
    await readTap(page, {clear: true});
    const delays = [];
    let figures = null;
    for (let press = 0; press < presses; ++press) {
        await sleep(100 + Math.random() * 100);
        await page.keyboard.press("KeyP");
        await sleep(SEARCH_MS + 300);
        const tap = await readTap(page, {clear: true});
        figures = tap;
        const sound = resample(wave.samples, wave.rate, tap.rate);
        const key = tap.keys[0] - tap.first;
        const found = findSound(tap.left, sound, key, key + SEARCH_MS * tap.rate / 1000);
        if (found.correlation < 0.95) {
            console.log(`press ${press}: not heard (best correlation ${found.correlation.toFixed(3)})`);
            continue;
        }
        delays.push((found.start - key) * 1000 / tap.rate);
    }
    const ms = value => `${value.toFixed(1)} ms`;
    const deviceMs = 1000 * (figures.baseLatency + figures.outputLatency);
    console.log(`key to the sound's first sample at the tap, ${delays.length} of ${presses} presses:`);
    console.log(`  median ${ms(quantile(delays, 0.5))}, 90th percentile ${
        ms(quantile(delays, 0.9))}, most ${ms(Math.max(...delays))}`);
    console.log(`  target: at most 2 frames (${ms(2 * FRAME_MS)}) + the queue ahead of the worklet (${
        figures.aheadMs} ms) = ${ms(2 * FRAME_MS + figures.aheadMs)}`);
    console.log(`  the device's own buffer after the tap: ${ms(deviceMs)} (baseLatency ${
        ms(1000 * figures.baseLatency)}, outputLatency ${ms(1000 * figures.outputLatency)}), at ${
        figures.rate} frames a second`);
}, {args: ["--autoplay-policy=no-user-gesture-required"]});
