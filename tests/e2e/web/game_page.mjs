// What the game's checks (desktop, touch, pads, replay, rates) stand on, over
// page_checks.mjs: their command line, the frames composed from the asset files
// (expected_frames.py, which also gives the layout numbers, the caption and the
// start-up trace lines looked for), the canvas and the program's frame count read at
// one moment and compared pixel for pixel, the frame-rate line read by the end-to-end
// runs' own reader (read_fps_line.py), the trace lines and the exit code from the page,
// the character found on the canvas, the controls found by their accessible names, a
// phone's tab and the fingers on its touch controls, and runChecks(), which runs the
// check the command line names.
import {spawnSync} from "node:child_process";
import {fileURLToPath} from "node:url";

import {BUDGET, Failure, ranOut, readExpected, readOptions, runCheck, saveArtifact, sleep,
        waitFor} from "./page_checks.mjs";

export {BUDGET, Failure, ranOut, saveArtifact, sleep, waitFor};

export const SKIPPED = 77; // the tests' SKIP_RETURN_CODE

const command = readOptions(["notitle-page", "host-frames-tool", "recording", "hashes", "python",
                             "assets", "game", "zip", "pause-button"]);
export const {options} = command;
if (!options.expected || !options.python || !options.assets || !options.game) {
    console.error(`usage: ${process.argv[1]} --page DIR --expected FILE --python EXE --assets DIR ` +
                  "--game FILE_NAME [options] CHECK");
    process.exit(2);
}

const expected = readExpected(options.expected);
export const WIDTH = expected.width;
export const HEIGHT = expected.height;
export const LAYOUT = expected.layout;
export const STARTUP_LINES = expected.startupLines;
export const CAPTION = expected.caption;
// The program's file name, which names the page's script and wasm and what it hands out.
export const GAME = options.game;
export const {frame} = expected;

// The canvas as RGB, rows top-down, read at its own size, and how many frames the
// program had shown then (read at the same moment: the program does not run while the
// page evaluates this), and the page's clock as the reading began and ended.
export async function readCanvas(page) {
    const encoded = await page.evaluate(() => {
        const began = performance.now();
        const canvas = document.getElementById("screen");
        const {data, width, height} =
            canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        const rgb = new Uint8Array(width * height * 3);
        for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
            rgb[j] = data[i];
            rgb[j + 1] = data[i + 1];
            rgb[j + 2] = data[i + 2];
        }
        let text = "";
        for (let i = 0; i < rgb.length; i += 0x8000) {
            text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
        }
        return {width, height, pixels: btoa(text), frames: Module.frameStats?.frames ?? 0,
                began, ended: performance.now()};
    });
    if (encoded.width !== WIDTH || encoded.height !== HEIGHT) {
        throw new Failure(`the canvas is ${encoded.width} x ${encoded.height}`);
    }
    return {shown: Buffer.from(encoded.pixels, "base64"), frames: encoded.frames,
            began: encoded.began, ended: encoded.ended};
}

export async function shownFrame(page) {
    return (await readCanvas(page)).shown;
}

export const outsideFpsLine = (x, y) => !(y < expected.fpsRows && x < expected.fpsColumns);

// Each pixel `include` keeps where `shown` and `wanted` (RGB frames) differ, as
// [x, y, its offset], row by row; rows that are the same are passed over whole.
function* differingPixels(shown, wanted, include) {
    for (let y = 0; y < HEIGHT; ++y) {
        const row = y * WIDTH * 3;
        if (shown.compare(wanted, row, row + WIDTH * 3, row, row + WIDTH * 3) === 0) {
            continue;
        }
        for (let x = 0; x < WIDTH; ++x) {
            const at = row + x * 3;
            if (include(x, y) && shown.compare(wanted, at, at + 3, at, at + 3) !== 0) {
                yield [x, y, at];
            }
        }
    }
}

// [count, the first few differing pixels] over the pixels `include` keeps.
export function differences(shown, wanted, include = outsideFpsLine) {
    let count = 0;
    const first = [];
    for (const [x, y, at] of differingPixels(shown, wanted, include)) {
        ++count;
        if (first.length < 5) {
            first.push([x, y, [...shown.subarray(at, at + 3)], [...wanted.subarray(at, at + 3)]]);
        }
    }
    return [count, first];
}

export function save(name, rgb) {
    saveArtifact(options, `${command.name}-${name}.rgb`, rgb);
}

// Waits until the canvas shows `wanted` outside the frame-rate line.
export async function expectScreen(page, wanted, what, timeout = BUDGET.picture) {
    const end = Date.now() + timeout;
    for (;;) {
        const shown = await shownFrame(page);
        const [count, first] = differences(shown, wanted);
        if (count === 0) {
            console.log(`${what}: the canvas equals it outside the frame-rate line`);
            return shown;
        }
        if (Date.now() > end) {
            save("seen", shown);
            throw new Failure(`${ranOut(what, timeout)}: ${count} pixels differ, first ${JSON.stringify(first)}`);
        }
        await sleep(100);
    }
}

// The program's standard error reaches the console as warnings from its script; the
// browser's own warnings come from elsewhere.
const traceLines = page => page.consoleLines
    .filter(line => line.type === "warn" && line.url.endsWith(`/${GAME}.js`))
    .map(line => line.text);
export const presents = page => page.evaluate(() => Module.frameStats?.frames ?? 0);
export const exitCode = page => page.evaluate(() => document.body.dataset.exitCode ?? null);
// The frames' hash lines the program printed (?hashes), in order.
export const hashLines = page => page.consoleLines.map(line => line.text)
    .filter(text => /^\d+ [0-9a-f]{16}$/.test(text));

// A page that is given `bytes` at `path` of its own address, and what it prints.
export async function pageServing(session, path, bytes) {
    const page = await session.newPage();
    await page.setRequestInterception(true);
    page.on("request", request => {
        if (new URL(request.url()).pathname === path) {
            request.respond({status: 200, contentType: "application/octet-stream", body: bytes});
        } else {
            request.continue();
        }
    });
    return page;
}

// Fails at the first frame whose line differs from `want`.
export function expectHashes(got, want, what) {
    const differs = got.findIndex((line, i) => line !== want[i]);
    if (differs >= 0 || got.length !== want.length) {
        const at = differs >= 0 ? differs : Math.min(got.length, want.length);
        throw new Failure(`${what}: frame ${at + 1} differs (${got.length} frames, the list ` +
                          `${want.length}): got ${got[at] ?? "none"}, the list ${want[at] ?? "none"}`);
    }
}

export async function startToTitle(session, query = "") {
    const page = await session.newPage();
    await page.goto(session.url + query);
    await expectScreen(page, frame("title"), "the title frame");
    return page;
}

// Space on the title gives the first play frame.
export async function startToPlay(session) {
    const page = await startToTitle(session);
    await page.keyboard.press("Space");
    await expectScreen(page, frame("play"), "the first play frame");
    return page;
}

export async function expectExitZero(page, timeout = BUDGET.exit) {
    const code = await waitFor(() => exitCode(page), "the end of the program", timeout);
    if (code !== "0") {
        throw new Failure(`exit code ${code}`);
    }
    const shown = await page.evaluate(() => document.getElementById("ended").textContent);
    if (!shown.includes("exit code 0")) {
        throw new Failure(`the page shows ${JSON.stringify(shown)} at the end`);
    }
    const errors = page.consoleLines.filter(line => line.type === "pageerror");
    if (errors.length) {
        throw new Failure(`script errors in the page: ${JSON.stringify(errors)}`);
    }
    const before = await presents(page);
    await sleep(300);
    if (await presents(page) !== before) {
        throw new Failure("frames ran after the end");
    }
    console.log("the program ended with exit code 0");
}

export async function escapeToExit(page) {
    await page.keyboard.press("Escape");
    await expectExitZero(page);
}

export function expectStartupLines(page, lines) {
    const shown = traceLines(page);
    if (JSON.stringify(shown) !== JSON.stringify(lines)) {
        throw new Failure(`trace lines ${JSON.stringify(shown)}, expected ${JSON.stringify(lines)}`);
    }
    console.log(`the ${lines.length} start-up trace lines, in order`);
}

// The frame-rate line's text on a frame shown over the title ('?' for a place that
// shows none of its glyphs), read by the reader the Linux and Wine runs use.
const FPS_LINE_READER = fileURLToPath(new URL("read_fps_line.py", import.meta.url));

export function readFpsLine(shown) {
    const read = spawnSync(options.python, [FPS_LINE_READER, options.assets], {input: shown});
    if (read.error || read.status !== 0) {
        throw new Failure(`the frame-rate line's reader: ${read.error ?? read.stderr.toString().trim()}`);
    }
    return read.stdout.toString().trim();
}

// Where the character is, {x, y} of its cell's top-left, where the canvas is exactly
// the background with the character's cell keyed over it; null when it is not so.
function charaAt(shown) {
    const background = frame("background");
    const chara = frame("chara");
    const size = LAYOUT.CHARA_SIZE;
    let left = WIDTH;
    let top = HEIGHT;
    for (const [x, y] of differingPixels(shown, background, outsideFpsLine)) {
        left = Math.min(left, x);
        top = Math.min(top, y);
    }
    if (left === WIDTH) {
        return null;
    }
    for (let y = Math.max(0, top - size + 1); y <= top; ++y) {
        for (let x = Math.max(LAYOUT.PLAY_FIELD[0], left - size + 1); x <= left; ++x) {
            const wanted = Buffer.from(background);
            for (let row = 0; row < size; ++row) {
                for (let column = 0; column < size; ++column) {
                    const from = (row * size + column) * 4;
                    if (chara[from + 3] !== 0) {
                        chara.copy(wanted, ((y + row) * WIDTH + x + column) * 3, from, from + 3);
                    }
                }
            }
            if (differences(shown, wanted)[0] === 0) {
                return {x, y};
            }
        }
    }
    return null;
}

// The x of the character on its starting row; null when it is elsewhere or not seen.
export function charaX(shown) {
    const at = charaAt(shown);
    return at && at.y === LAYOUT.CHARA_START_Y ? at.x : null;
}

// The way the character drifts once its keys are up, [-1, 0 or 1 across, the same
// down], from two readings a few frames apart: at most MAX_STEP pixels a frame (the
// play scene's top speed), the character cannot have gone half round the play field,
// where it wraps, so each step is taken the short way round.
const MAX_STEP = 10;

async function drift(page) {
    const [left, top, right, bottom] = LAYOUT.PLAY_FIELD;
    const spans = [right - left - LAYOUT.CHARA_SIZE + 1, bottom - top - LAYOUT.CHARA_SIZE + 1];
    const step = (from, to, span) => {
        const d = to - from;
        return Math.sign(Math.abs(d) > span / 2 ? -d : d);
    };
    for (let attempt = 0; attempt < 20; ++attempt) {
        const first = await readCanvas(page);
        await sleep(50);
        const second = await readCanvas(page);
        const frames = second.frames - first.frames;
        const [from, to] = [charaAt(first.shown), charaAt(second.shown)];
        if (from && to && frames >= 1 && frames * MAX_STEP < Math.min(...spans) / 2) {
            return [step(from.x, to.x, spans[0]), step(from.y, to.y, spans[1])];
        }
    }
    throw new Failure("no two readings of the character a few frames apart");
}

export async function expectDrift(page, wanted, what) {
    const seen = await drift(page);
    if (seen[0] !== wanted[0] || seen[1] !== wanted[1]) {
        throw new Failure(`${what}: the character drifts ${JSON.stringify(seen)}, not ${JSON.stringify(wanted)}`);
    }
    console.log(`${what}: the character drifts ${JSON.stringify(seen)}`);
}

// A control found by its accessible name (a button's), null where none is shown.
export const control = (page, name) => page.$(`::-p-aria([name="${name}"][role="button"])`);

export const TOUCH_CONTROLS = ["Up", "Down", "Left", "Right", "Start", "Back", "Quit"];

// A phone: 390 x 844 CSS pixels upright (or lying), three device pixels to one, touch.
export const PHONE = {upright: {width: 390, height: 844}, lying: {width: 844, height: 390}};

// A tab of the phone (`orientation`: upright or lying), its safe area inset by `insets`
// where given, loaded at the address's rest `query`; page.protocol its DevTools session.
export async function phonePage(session, orientation, insets = null, query = "") {
    const page = await session.newPage();
    await page.setViewport({...PHONE[orientation], deviceScaleFactor: 3, isMobile: true,
                            hasTouch: true});
    page.protocol = await page.createCDPSession();
    if (insets) {
        await page.protocol.send("Emulation.setSafeAreaInsetsOverride", {insets});
    }
    await page.goto(session.url + query);
    return page;
}

// Fingers on the touch screen, each by its id: a finger comes down with every finger
// down named (the protocol finds the new one), and lifts alone.
export function fingers(page) {
    const down = new Map();
    const send = (type, points) => page.protocol.send("Input.dispatchTouchEvent", {
        type, touchPoints: points.map(([id, point]) => ({x: point.x, y: point.y, id})),
    });
    return {
        down: (id, point) => {
            down.set(id, point);
            return send("touchStart", [...down]);
        },
        up: id => {
            const point = down.get(id);
            down.delete(id);
            return send("touchEnd", [[id, point]]);
        },
    };
}

// The centre of the control named `name`.
export async function pointOn(page, name) {
    const element = await control(page, name);
    const box = element && await element.boundingBox();
    if (!box) {
        throw new Failure(`no control named ${JSON.stringify(name)} shown`);
    }
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// A finger down on the control named `name` and up again.
export async function tap(page, hand, name) {
    await hand.down(0, await pointOn(page, name));
    await sleep(50);
    await hand.up(0);
}

// Holds the control with finger 0 for a while.
export async function hold(page, hand, point) {
    await hand.down(0, point);
    await sleep(150);
    await hand.up(0);
}

// Where the canvas shows on the page, in CSS pixels, and the page's size.
export const canvasPlace = page => page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return {left: box.left, top: box.top, width: box.width, height: box.height,
            ratio: window.devicePixelRatio, pageWidth: window.innerWidth,
            pageHeight: window.innerHeight};
});

// The scale in device pixels of a game pixel, checked whole, and the picture checked on
// whole device pixels.
export function wholeScale(place) {
    const onDevicePixel = value => Math.abs(value * place.ratio - Math.round(value * place.ratio)) < 0.05;
    const scale = Math.round(place.width * place.ratio / WIDTH);
    if (scale < 1 || !onDevicePixel(place.width) || !onDevicePixel(place.height) ||
        Math.round(place.width * place.ratio) !== WIDTH * scale ||
        Math.round(place.height * place.ratio) !== HEIGHT * scale ||
        !onDevicePixel(place.left) || !onDevicePixel(place.top)) {
        throw new Failure(`the picture is not a whole number of device pixels a game pixel: ${JSON.stringify(place)}`);
    }
    return scale;
}

// Runs the check the command line names, one of `checks`, in a browser of its own
// serving the folder `folderFor(name)` gives: by default the page (the check without
// TITLE is served the page of that build).
export async function runChecks(checks, folderFor = name => name === "notitle" ? options["notitle-page"]
                                                                                : options.page) {
    await runCheck(checks, command, folderFor);
}
