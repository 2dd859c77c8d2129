// The page's speed in a headless Chromium, measured in the page itself, each figure
// beside its reference in the same page: the time of one whole frame (the loop's
// work from the end of one wait to the next: scene, frame-rate line, flip, the
// palette conversion and putImageData, the wait for the display's refresh left out)
// against the floor, putImageData of a ready 640 x 480 RGBA frame on the same canvas,
// once per refresh as the game does it. Also the frames per second, the time from
// navigation to the first title frame, and the sizes of the script and the wasm.
//   node bench/web/speed.mjs [PAGE_DIR] [RUNS]   (default build/web/page, 3 runs)
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {withBrowser} from "../../tests/e2e/web/browser.mjs";

const folder = process.argv[2] ?? "build/web/page";
const runs = Number(process.argv[3] ?? 3);
const SECONDS = 4;

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const stats = page => page.evaluate(() => ({...Module.frameStats, now: performance.now()}));

// Frames and work over SECONDS of the scene on show, after a second to settle.
async function sceneFigures(page) {
    await sleep(1000);
    const start = await stats(page);
    await sleep(SECONDS * 1000);
    const end = await stats(page);
    const frames = end.frames - start.frames;
    return {workMs: (end.workMs - start.workMs) / frames,
            fps: frames / ((end.now - start.now) / 1000)};
}

// putImageData of the canvas's own last frame, once per refresh, `count` times.
const floorMs = (page, count) => page.evaluate(count => new Promise(done => {
    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d");
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    let total = 0;
    let left = count;
    const put = () => {
        const start = performance.now();
        context.putImageData(image, 0, 0);
        total += performance.now() - start;
        if (--left > 0) {
            requestAnimationFrame(put);
        } else {
            done(total / count);
        }
    };
    requestAnimationFrame(put);
}), count);

async function measure(session) {
    const page = await session.newPage();
    await page.goto(session.url);
    await page.waitForFunction(() => Module.frameStats?.frames > 0);
    const firstFrameMs = await page.evaluate(() => Module.frameStats.firstFrameAt);
    const title = await sceneFigures(page);
    await page.keyboard.press("Space");
    const play = await sceneFigures(page);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.exitCode !== undefined);
    const floor = await floorMs(page, 240);
    await page.close();
    return {firstFrameMs, title, play, floor};
}

const results = await withBrowser(folder, async session => {
    const all = [];
    for (let run = 0; run < runs; ++run) {
        all.push(await measure(session));
    }
    return all;
});

const size = name => {
    const bytes = readFileSync(join(folder, name));
    return `${(bytes.length / 1024).toFixed(1)} KiB (gzip -9: ${(gzipSync(bytes, {level: 9}).length / 1024).toFixed(1)} KiB)`;
};
const row = (what, value, target = "") => console.log(`| ${what} | ${value} | ${target} |`);
const floor = median(results.map(r => r.floor));
console.log(`median of ${runs} runs, ${SECONDS} s of each scene per run`);
console.log("| figure | median | target |\n|---|---:|---:|");
for (const scene of ["title", "play"]) {
    const work = median(results.map(r => r[scene].workMs));
    row(`${scene} frame, ms (work of one frame)`, work.toFixed(3));
    row(`${scene} frame, time / putImageData floor`, (work / floor).toFixed(2), "<= 1.5");
    row(`${scene} scene, frames per second`, median(results.map(r => r[scene].fps)).toFixed(1));
}
row("floor: putImageData of a ready 640 x 480 RGBA frame, ms", floor.toFixed(3));
row("navigation to the first title frame, ms", median(results.map(r => r.firstFrameMs)).toFixed(0));
console.log(`brinto.wasm: ${size("brinto.wasm")}; brinto.js: ${size("brinto.js")}; ` +
            `page.js: ${size("page.js")}; index.html: ${size("index.html")}`);
