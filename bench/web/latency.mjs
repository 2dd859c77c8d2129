// The delay from a key to the picture in the page, in a headless Chromium: in play,
// with the character at rest, Right is sent at a random moment through the DevTools
// protocol's key events (Input.dispatchKeyEvent), and the time is taken from the
// page's keydown (its event time) to the first putImageData whose frame shows the
// character's first step (its row differs from the resting picture); Left then
// brings it to rest again. The compositor shows that frame at the next refresh.
// Then, with the character gliding, the times between putImageData calls give the
// frame interval's jitter (standard deviation) and the refreshes missed.
//   node bench/web/latency.mjs [PAGE_DIR] [PRESSES] [SECONDS]
//   (default build/web/page, 200 presses, 60 s)
import {execFileSync} from "node:child_process";
import {fileURLToPath} from "node:url";
import {withBrowser} from "../../tests/e2e/web/browser.mjs";

const folder = process.argv[2] ?? "build/web/page";
const presses = Number(process.argv[3] ?? 200);
const seconds = Number(process.argv[4] ?? 60);
const FRAME_MS = 1000 / 60;
// The character's rows on the play field, from the game's layout header through the
// end-to-end package's reader.
const {CHARA_START_Y, CHARA_SIZE} = JSON.parse(execFileSync(
    "python3", ["-B", "-m", "brinto_e2e.layout", "CHARA_START_Y", "CHARA_SIZE"],
    {cwd: fileURLToPath(new URL("../../tests/e2e", import.meta.url)), encoding: "utf8"}));

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));

// Before the page loads: every putImageData is timed, with its frame's character row
// kept, and the time of the latest that changed that row; and every keydown's time.
// The page puts only the rows a frame changed, none while nothing moves.
function watchFrames(row, rows) {
    window.shownFrames = [];
    window.keysDown = [];
    window.bandChangedAt = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
        put.call(this, image, ...rest);
        const width = image.width * 4;
        const band = image.data.slice(row * width, (row + rows) * width);
        const last = window.shownFrames[window.shownFrames.length - 1];
        if (!last || band.some((value, i) => value !== last.band[i])) {
            window.bandChangedAt = performance.now();
        }
        window.shownFrames.push({at: performance.now(), band});
        if (window.glide) {
            window.glide.push(performance.now());
        }
        if (window.shownFrames.length > 4096) {
            window.shownFrames.splice(0, 2048);
        }
    };
    window.addEventListener("keydown", event => window.keysDown.push(event.timeStamp), true);
}

async function measure(session) {
    const page = await session.newPage();
    await page.evaluateOnNewDocument(watchFrames, CHARA_START_Y, CHARA_SIZE);
    await page.goto(session.url);
    await page.waitForFunction(() => Module.frameStats?.frames > 30);
    await page.keyboard.press("Space");
    await sleep(500);
    const delays = [];
    // Nothing of the benchmark runs in the page while a press is on its way: its figures
    // are read once the press is over.
    const atRest = () => page.evaluate(restFor => window.shownFrames.length > 0 &&
        performance.now() - window.bandChangedAt >= restFor, 6 * FRAME_MS);
    for (let n = 0; n < presses; ++n) {
        await sleep(250);
        while (!await atRest()) {
            await sleep(100);
        }
        await sleep(Math.random() * 2 * FRAME_MS);
        await page.keyboard.press("ArrowRight");
        await sleep(150);
        const delay = await page.evaluate(() => {
            const down = window.keysDown[window.keysDown.length - 1];
            const frames = window.shownFrames;
            const rest = frames.findLast(frame => frame.at < down);
            const moved = frames.find(frame => frame.at >= down &&
                frame.band.some((value, i) => value !== rest.band[i]));
            return moved ? moved.at - down : null;
        });
        if (delay === null) {
            throw new Error("Right did not move the character within 150 ms");
        }
        delays.push(delay);
        await page.keyboard.press("ArrowLeft");
    }
    await page.keyboard.press("ArrowRight");
    await sleep(300);
    const gaps = await page.evaluate(async milliseconds => {
        window.glide = [];
        await new Promise(done => setTimeout(done, milliseconds));
        const times = window.glide;
        window.glide = null;
        return times.slice(1).map((at, i) => at - times[i]);
    }, seconds * 1000);
    return {delays, gaps};
}

let result;
await withBrowser(folder, async session => {
    result = await measure(session);
});
const delays = [...result.delays].sort((a, b) => a - b);
const median = delays[Math.floor(delays.length / 2)];
const p95 = delays[Math.floor(delays.length * 0.95)];
const mean = result.gaps.reduce((sum, gap) => sum + gap, 0) / result.gaps.length;
const jitter = Math.sqrt(result.gaps.reduce((sum, gap) => sum + (gap - mean) ** 2, 0) /
                         result.gaps.length);
const missed = result.gaps.filter(gap => gap >= 1.5 * FRAME_MS).length;
const frames = value => (value / FRAME_MS).toFixed(2);
console.log("| program | median ms (frames) | 95th percentile ms (frames) | frame interval " +
            "jitter ms | refreshes missed | flips / s |");
console.log("|---|---:|---:|---:|---:|---:|");
console.log(`| the page | ${median.toFixed(1)} (${frames(median)}) | ${p95.toFixed(1)} ` +
            `(${frames(p95)}) | ${jitter.toFixed(2)} | ${missed} in ${seconds} s | ` +
            `${(1000 / mean).toFixed(1)} |`);
console.log("targets: median <= 38.3 ms (2 frames + 5 ms)");
