// What every check file of the page shares: its command line, the frames composed from
// the asset files (expected_frames.py), waiting within one budget a kind of wait, the
// canvas read back at its own 640 x 480 and compared with a frame, and the run of one
// named check in a headless Chromium (browser.mjs). The game's own checks build on it
// through game_page.mjs.
//   node CHECKS.mjs --page DIR --expected FILE [--artifacts DIR] [other options] CHECK
import {mkdirSync, readFileSync, writeFileSync} from "node:fs";
import {join} from "node:path";
import {parseArgs} from "node:util";

import {withBrowser} from "./browser.mjs";

export class Failure extends Error {}

export const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));

// How long the checks wait, in milliseconds, each kind of wait's budget written once:
// enough for a machine of two processors with other tests beside it (a wait costs its
// budget only when what it waits for never comes). A wait that runs out says which it
// was and how long it waited.
export const BUDGET = {
    picture: 30000, // the canvas to show a frame, the character to be seen or to move
    event: 30000, // the page, a box, a download or a line to show
    exit: 30000, // the program to end once told to
    replay: 180000, // the committed run replayed whole (about a minute at 60 Hz)
};

export const ranOut = (what, timeout) => `waited ${timeout / 1000} s for ${what}: it did not come`;

export async function waitFor(condition, what, timeout = BUDGET.event) {
    const end = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value) {
            return value;
        }
        if (Date.now() > end) {
            throw new Failure(ranOut(what, timeout));
        }
        await sleep(50);
    }
}

// The options every check file takes, and `more` of its own (all strings).
export function readOptions(more = []) {
    const strings = ["page", "expected", "artifacts", ...more];
    try {
        const {values, positionals} = parseArgs({
            options: Object.fromEntries(strings.map(name => [name, {type: "string"}])),
            allowPositionals: true,
        });
        return {options: values, name: positionals[0], extra: positionals.length !== 1};
    } catch (error) {
        console.error(`${process.argv[1]}: ${error.message}`);
        process.exit(2);
    }
}

// The frames and numbers of expected_frames.py: {width, height, fpsRows, fpsColumns,
// caption, frame(name) as RGB bytes}.
export function readExpected(path) {
    const expected = JSON.parse(readFileSync(path, "utf8"));
    return {...expected, frame: name => Buffer.from(expected[name], "base64")};
}

// Outside the frame-rate line, whose figures change from run to run.
export const outsideFpsLine = (expected, x, y) => !(y < expected.fpsRows && x < expected.fpsColumns);

// The canvas as RGB, rows top-down, at its own size.
export async function readCanvas(page) {
    const read = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const {data, width, height} =
            canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        let text = "";
        for (let i = 0; i < data.length; i += 4) {
            text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        }
        return {width, height, pixels: btoa(text)};
    });
    return {width: read.width, height: read.height, rgb: Buffer.from(read.pixels, "base64")};
}

// Waits until the canvas shows the frame `name` outside the frame-rate line.
export async function expectFrame(page, expected, name, what, timeout = BUDGET.picture) {
    const wanted = expected.frame(name);
    const end = Date.now() + timeout;
    for (;;) {
        const shown = await readCanvas(page);
        let differing = shown.width === expected.width && shown.height === expected.height ? 0 : -1;
        for (let y = 0; differing >= 0 && y < expected.height; ++y) {
            for (let x = 0; x < expected.width; ++x) {
                const at = (y * expected.width + x) * 3;
                if (outsideFpsLine(expected, x, y) && shown.rgb.compare(wanted, at, at + 3, at, at + 3) !== 0) {
                    ++differing;
                }
            }
        }
        if (differing === 0) {
            console.log(`${what}: the canvas equals it outside the frame-rate line`);
            return;
        }
        if (Date.now() > end) {
            throw new Failure(`${ranOut(what, timeout)}: the canvas is ${shown.width} x ${shown.height}, ` +
                              `${differing} pixels differ`);
        }
        await sleep(100);
    }
}

export function saveArtifact(options, name, bytes) {
    if (options.artifacts) {
        mkdirSync(options.artifacts, {recursive: true});
        writeFileSync(join(options.artifacts, name), bytes);
    }
}

// Runs the check `name` of `checks` on the page in `folderFor(name)` (the page's folder
// unless given), in a browser started with the switches `browserArgsFor(name)` (none
// unless given), exiting 1 with the failure said, 2 for a bad command line.
export async function runCheck(checks, {options, name, extra}, folderFor = () => options.page,
                               browserArgsFor = () => []) {
    const check = checks[name];
    if (!check || extra || !options.page || !options.expected) {
        console.error(`usage: ${process.argv[1]} --page DIR --expected FILE [options] ${Object.keys(checks).join("|")}`);
        process.exit(2);
    }
    try {
        await withBrowser(await folderFor(name), check, {args: browserArgsFor(name)});
    } catch (error) {
        console.error(`FAILED ${name}: ${error instanceof Failure ? error.message : error.stack}`);
        process.exit(1);
    }
}
