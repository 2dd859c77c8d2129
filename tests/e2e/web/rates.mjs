// The page's frame rate in a headless Chromium: the frame-rate line, and the game's
// pace on displays of 60, 120 and 144 Hz (requestAnimationFrame replaced before the
// page loads).
//   node rates.mjs --page DIR --notitle-page DIR --expected FILE --python EXE --assets DIR
//       [--host-frames-tool EXE] [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {BUDGET, Failure, charaX, escapeToExit, expectScreen, frame, presents, readCanvas,
        readFpsLine, runChecks, shownFrame, sleep, startToTitle, waitFor} from "./game_page.mjs";

// A display refreshing `hz` times a second: requestAnimationFrame replaced before the
// page loads, its callbacks run at each refresh with that refresh's time.
async function onDisplayOf(session, hz) {
    const page = await session.newPage();
    await page.evaluateOnNewDocument(rate => {
        const period = 1000 / rate;
        const origin = performance.now();
        let waiting = [];
        const refresh = () => {
            const count = Math.floor((performance.now() - origin) / period);
            const callbacks = waiting;
            waiting = [];
            for (const callback of callbacks) {
                callback(origin + count * period);
            }
            setTimeout(refresh, origin + (count + 1) * period - performance.now());
        };
        setTimeout(refresh, period);
        window.requestAnimationFrame = callback => waiting.push(callback);
    }, hz);
    await page.goto(session.url);
    await expectScreen(page, frame("title"), "the title frame");
    return page;
}

// On a display of `hz`: 60 flips a second, the frame-rate line 0060 (+- 1), and the
// character's speed after three taps of Right is 3 pixels a frame at 60 frames a second.
async function flipsAtTheModesRate(session, hz) {
    const page = await onDisplayOf(session, hz);
    const before = await presents(page);
    await sleep(2000);
    const perSecond = (await presents(page) - before) / 2;
    const line = await waitFor(async () => {
        const text = readFpsLine(await shownFrame(page));
        return /^\d{4,} FPS$/.test(text) ? text : null;
    }, "a frame-rate line that reads as digits and FPS", BUDGET.picture);
    const count = Number(line.split(" ")[0]);
    if (perSecond < 57 || perSecond > 61 || count < 59 || count > 61) {
        throw new Failure(`at ${hz} Hz: ${perSecond} flips a second, the line reads ${line}`);
    }
    await page.keyboard.press("Space");
    await expectScreen(page, frame("play"), "the first play frame");
    for (let tap = 0; tap < 3; ++tap) {
        await page.keyboard.press("ArrowRight");
        await sleep(100);
    }
    // The place and the frame count of one moment; the program runs only between the
    // readings (from the end of the first to the start of the second), not while the
    // page reads its canvas.
    const reading = () => waitFor(async () => {
        const canvas = await readCanvas(page);
        const x = charaX(canvas.shown);
        return x === null ? null : {x, ...canvas};
    }, "the character");
    const first = await reading();
    await sleep(400);
    const second = await reading();
    const perFrame = (second.x - first.x) / (second.frames - first.frames);
    const perSecondX = (second.x - first.x) / ((second.began - first.ended) / 1000);
    if (Math.abs(perFrame - 3) > 0.5 || perSecondX < 150 || perSecondX > 210) {
        throw new Failure(`at ${hz} Hz the character moved ${second.x - first.x} pixels in ` +
                          `${second.frames - first.frames} frames and ` +
                          `${Math.round(second.began - first.ended)} ms`);
    }
    console.log(`at ${hz} Hz: ${perSecond} flips a second, ${line}, the character at ` +
                `${Math.round(perSecondX)} pixels a second`);
    await escapeToExit(page);
}

const checks = {
    async fps(session) {
        const page = await startToTitle(session);
        const line = await waitFor(async () => {
            const text = readFpsLine(await shownFrame(page));
            return /^\d{4,} FPS$/.test(text) ? text : null;
        }, "a frame-rate line that reads as digits and FPS", BUDGET.picture);
        // A window's count: at least its last frame, at most every frame shown so far.
        const count = Number(line.split(" ")[0]);
        const shown = await presents(page);
        if (count < 1 || count > shown) {
            throw new Failure(`the frame-rate line reads ${line} after ${shown} frames`);
        }
        console.log(`frame-rate line: ${line}`);
        await escapeToExit(page);
    },

    async rate60(session) {
        await flipsAtTheModesRate(session, 60);
    },

    async rate120(session) {
        await flipsAtTheModesRate(session, 120);
    },

    async rate144(session) {
        await flipsAtTheModesRate(session, 144);
    },
};

await runChecks(checks);
