// The page's speed in a headless Chromium, measured in the page itself: the time of
// one whole frame (the loop's work from the end of one wait to the next: scene,
// frame-rate line, flip, the palette conversion and putImageData of the rows that
// changed; the wait for the display's refresh left out) against its floor,
// putImageData of a whole ready 640 x 480 RGBA frame into a canvas of that size, done
// once per refresh in the same frames while the game runs, so that both see the same
// machine. The title, play with the character at rest, and play with it gliding
// (Right tapped). Medians over the frames; also the frames per second, the time from
// navigation to the first title frame, and the sizes of the page's files.
//   node bench/web/speed.mjs [PAGE_DIR] [RUNS]   (default build/web/page, 3 runs)
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

import {withBrowser} from "../../tests/e2e/web/browser.mjs";

const folder = process.argv[2] ?? "build/web/page";
const runs = Number(process.argv[3] ?? 3);
const FRAMES = 240; // of each scene per run, after a second to settle

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// FRAMES frames of the scene on show, with a floor put in each refresh: the medians
// of the game's work and of the floor, and the frames per second.
const sceneFigures = page => page.evaluate(count => new Promise(done => {
    const stats = Module.frameStats;
    const floor = document.createElement("canvas");
    floor.width = Module.canvas.width;
    floor.height = Module.canvas.height;
    const context = floor.getContext("2d");
    const image = Module.canvas.getContext("2d").getImageData(0, 0, floor.width, floor.height);
    const floorMs = [];
    const firstFrame = stats.frames;
    const start = performance.now();
    const put = () => {
        const before = performance.now();
        context.putImageData(image, 0, 0);
        floorMs.push(performance.now() - before);
        if (stats.frames - firstFrame < count) {
            requestAnimationFrame(put);
            return;
        }
        const seconds = (performance.now() - start) / 1000;
        const frames = stats.frames - firstFrame;
        const work = [];
        for (let n = stats.frames - count; n < stats.frames; ++n) {
            work.push(stats.recentWorkMs[n % stats.recentWorkMs.length]);
        }
        const middle = values => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
        done({workMs: middle(work), floorMs: middle(floorMs), fps: frames / seconds});
    };
    requestAnimationFrame(put);
}), FRAMES);

async function measure(session) {
    const page = await session.newPage();
    await page.goto(session.url);
    await page.waitForFunction(() => Module.frameStats?.frames > 0);
    const firstFrameMs = await page.evaluate(() => Module.frameStats.firstFrameAt);
    await sleep(1000);
    const title = await sceneFigures(page);
    await page.keyboard.press("Space");
    await sleep(1000);
    const play = await sceneFigures(page);
    await page.keyboard.press("ArrowRight");
    await sleep(300);
    const glide = await sceneFigures(page);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.exitCode !== undefined);
    await page.close();
    return {firstFrameMs, title, play, glide};
}

const results = await withBrowser(folder, async session => {
    const all = [];
    for (let run = 0; run < runs; ++run) {
        all.push(await measure(session));
    }
    return all;
});

const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB`;
const size = name => {
    const bytes = readFileSync(join(folder, name));
    return `${name} ${kib(bytes.length)} (gzip -9: ${kib(gzipSync(bytes, {level: 9}).length)})`;
};
const row = (what, value, target = "") => console.log(`| ${what} | ${value} | ${target} |`);
const of = (scene, figure) => median(results.map(result => result[scene][figure]));
console.log(`median of ${runs} runs of ${FRAMES} frames of each scene`);
console.log("| figure | median | target |\n|---|---:|---:|");
for (const scene of ["title", "play", "glide"]) {
    row(`${scene} frame, time / putImageData floor`,
        median(results.map(r => r[scene].workMs / r[scene].floorMs)).toFixed(2), "<= 1.2");
    row(`${scene} frame, ms`, of(scene, "workMs").toFixed(3));
    row(`${scene} frame's floor, ms`, of(scene, "floorMs").toFixed(3));
    row(`${scene} scene, frames per second`, of(scene, "fps").toFixed(1));
}
row("navigation to the first title frame, ms", median(results.map(r => r.firstFrameMs)).toFixed(0));
// The program's files are named for the game (index.html's data-game-file).
const game = readFileSync(join(folder, "index.html"), "utf8").match(/data-game-file="([^"]+)"/)[1];
console.log([`${game}.wasm`, `${game}.js`, "page.js", "index.html"].map(size).join("; "));
