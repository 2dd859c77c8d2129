// The page's sound in a headless Chromium: the tone page (tone_on_key.cpp) plays its
// sound drawn by code on P, and the page's output, read from a tap between the
// program's worklet and the destination, holds the sound's samples (found by
// correlation, at their own level) within a bounded time of the key, and silence before
// it. `sound` with the context running from the start; `gesture` with it suspended,
// as a browser that asks for a gesture leaves it: it waits until the key, which starts
// it and is heard; `lost` with it suspended from outside after it was heard: the
// program's buffer is lost, and the next key brings the context and the sound back;
// `wait` with the program asleep while the sound plays.
//   node sound.mjs --page DIR CHECK
import {parseArgs} from "node:util";

import {withBrowser} from "./browser.mjs";
import {BUDGET} from "./page_checks.mjs";
import {findSound, insertTap, readTap, readWave, resample} from "./sound_tap.mjs";

const {values: options, positionals} = parseArgs({
    options: {page: {type: "string"}},
    allowPositionals: true,
});

// From the key to the sound's first sample at the tap: a frame or two before the
// program plays it, the queue ahead of the worklet, and room for a loaded machine.
const MOST_DELAY_MS = 250;
// The sound's shape and level through the mix and its resampling to the device's rate.
const LEAST_CORRELATION = 0.95;
const GAIN_TOLERANCE = 0.05;
const SILENCE = 1 / 32768;

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));

class Failure extends Error {}

function expect(condition, what) {
    if (!condition) {
        throw new Failure(what);
    }
}

// The tap put in, then the sound heard after the key `press` sends.
async function heardAfterKey(page, press = () => page.keyboard.press("KeyP")) {
    await page.waitForFunction(() => document.title === "Tone on P", {timeout: BUDGET.event});
    await insertTap(page);
    await sleep(300);
    return heardAfterPress(page, press);
}

// The sound heard within MOST_DELAY_MS of the key `press` sends, at its own level, and
// silence before the key in what the tap has kept.
async function heardAfterPress(page, press) {
    await press();
    await sleep(MOST_DELAY_MS + 500);
    const tap = await readTap(page);
    const bytes = await page.evaluate(() => Array.from(Module.FS.readFile("/tone.wav")));
    const wave = readWave(Uint8Array.from(bytes));
    const sound = resample(wave.samples, wave.rate, tap.rate);
    expect(tap.keys.length >= 1, "no keydown seen");
    const key = tap.keys[0] - tap.first;
    expect(key >= 0, "the tap kept nothing from before the key");
    const before = tap.left.subarray(0, key);
    const loudest = before.reduce((most, sample) => Math.max(most, Math.abs(sample)), 0);
    expect(loudest <= SILENCE, `sound before the key (a sample of ${loudest})`);
    const bound = Math.round(MOST_DELAY_MS * tap.rate / 1000);
    const found = findSound(tap.left, sound, key, key + bound);
    expect(found.start >= 0 && found.correlation >= LEAST_CORRELATION,
           `the sound not found within ${MOST_DELAY_MS} ms of the key (best correlation ${
               found.correlation.toFixed(3)})`);
    expect(Math.abs(found.gain - 1) <= GAIN_TOLERANCE,
           `the sound heard at ${found.gain.toFixed(3)} of its level`);
    const delayMs = (found.start - key) * 1000 / tap.rate;
    console.log(`heard ${delayMs.toFixed(1)} ms after the key (correlation ${
        found.correlation.toFixed(3)}, ${tap.rate} frames a second, queue ${tap.aheadMs} ms)`);
    return tap;
}

// The tone program's lines on the console so far.
const programLines = page => page.consoleLines.map(line => line.text.trim())
                                 .filter(text => text.startsWith("tone: "));

async function waitForLine(page, wanted) {
    const start = Date.now();
    while (!programLines(page).includes(wanted)) {
        expect(Date.now() - start < BUDGET.event,
               `no line "${wanted}" (the program wrote ${JSON.stringify(programLines(page))})`);
        await sleep(20);
    }
}

// Both where the browser lets a page play without a gesture, since a headless
// Chromium does not hold every context back until one; `gesture` suspends the context
// itself first, as such a browser leaves it.
const NO_GESTURE_NEEDED = ["--autoplay-policy=no-user-gesture-required"];

const CHECKS = {
    sound: heardAfterKey,
    gesture: async page => {
        await page.waitForFunction(() => globalThis.Module?.sound?.node, {timeout: BUDGET.event});
        await page.evaluate(() => Module.sound.context.suspend());
        await sleep(300);
        const state = await page.evaluate(() => Module.sound.context.state);
        expect(state === "suspended", `the context ${state} before any gesture`);
        const tap = await heardAfterKey(page);
        expect(tap.state === "running", `the context ${tap.state} after the key`);
    },
    // The context suspended from outside after it ran, as a browser or the system
    // takes the device away: the program's buffer is lost; the next key runs the
    // context again, and the program restores its buffer and is heard.
    lost: async page => {
        await heardAfterKey(page);
        await page.evaluate(() => Module.sound.context.suspend());
        await waitForLine(page, "tone: lost");
        const state = await page.evaluate(() => Module.sound.context.state);
        expect(state === "suspended", `the context ${state} once suspended`);
        expect(!programLines(page).includes("tone: restored"),
               "the buffer restored before any key");
        await readTap(page, {clear: true});
        const tap = await heardAfterPress(page, () => page.keyboard.press("KeyP"));
        expect(tap.state === "running", `the context ${tap.state} after the key`);
        const lines = programLines(page);
        expect(lines.includes("tone: restored") && !lines.includes("tone: still lost"),
               `the key did not restore the buffer at once: ${JSON.stringify(lines)}`);
    },
    // W straight after P: the program sleeps while the sound plays, and the queue is
    // fed from the worklet's reports meanwhile, the sound heard whole.
    wait: page => heardAfterKey(page, async () => {
        await page.keyboard.down("KeyP");
        await page.keyboard.down("KeyW");
        await page.keyboard.up("KeyP");
        await page.keyboard.up("KeyW");
    }),
};

const check = CHECKS[positionals[0]];
if (!check) {
    console.error(`no such check: ${positionals[0]} (${Object.keys(CHECKS).join(", ")})`);
    process.exit(2);
}
try {
    await withBrowser(options.page, async ({url, newPage}) => {
        const page = await newPage();
        await page.goto(url);
        try {
            await check(page);
        } finally {
            for (const line of page.consoleLines.filter(line => line.type === "pageerror")) {
                console.error(`page error: ${line.text}`);
            }
        }
    }, {args: NO_GESTURE_NEEDED});
} catch (error) {
    console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
    process.exit(1);
}
