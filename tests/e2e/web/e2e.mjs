// End-to-end checks of the page in a real headless Chromium, driven as a person
// would: keys, touches and clicks from the DevTools protocol, a game pad through a
// navigator.getGamepads replaced before the page loads, the canvas read back at its own
// 640 x 480 with getImageData and compared pixel for pixel with the frames composed
// from the asset files (expected_frames.py, which also gives the layout numbers, the
// caption and the start-up trace lines looked for), the trace lines from the page's
// console, the controls found by their accessible names, screenshots and the picture
// F10 downloads read as PNG files, the exit code from the page once the program has
// ended.
//   node e2e.mjs --page DIR --notitle-page DIR --expected FILE [--host-frames-tool EXE]
//                [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {spawnSync} from "node:child_process";
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {parseArgs} from "node:util";

import {withBrowser} from "./browser.mjs";
import {readPng, rgbOf} from "./png.mjs";

const SKIPPED = 77; // the tests' SKIP_RETURN_CODE

const {values: options, positionals} = parseArgs({
    options: {
        "page": {type: "string"},
        "notitle-page": {type: "string"},
        "expected": {type: "string"},
        "host-frames-tool": {type: "string"},
        "artifacts": {type: "string"},
        "recording": {type: "string"},
        "hashes": {type: "string"},
    },
    allowPositionals: true,
});

class Failure extends Error {}

const expected = JSON.parse(readFileSync(options.expected, "utf8"));
const WIDTH = expected.width;
const HEIGHT = expected.height;
const LAYOUT = expected.layout;
const STARTUP_LINES = expected.startupLines;
const CAPTION = expected.caption;
const frame = name => Buffer.from(expected[name], "base64");

const sleep = milliseconds => new Promise(done => setTimeout(done, milliseconds));

async function waitFor(condition, what, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value) {
            return value;
        }
        if (Date.now() > end) {
            throw new Failure(`timed out waiting for ${what}`);
        }
        await sleep(50);
    }
}

// The canvas as RGB, rows top-down, read at its own size, and how many frames the
// program had shown then (read at the same moment: the program does not run while the
// page evaluates this), and the page's clock as the reading began and ended.
async function readCanvas(page) {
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

async function shownFrame(page) {
    return (await readCanvas(page)).shown;
}

const outsideFpsLine = (x, y) => !(y < expected.fpsRows && x < expected.fpsColumns);

// [count, the first few differing pixels] over the pixels `include` keeps.
function differences(shown, wanted, include = outsideFpsLine) {
    let count = 0;
    const first = [];
    for (let y = 0; y < HEIGHT; ++y) {
        const row = y * WIDTH * 3;
        if (shown.compare(wanted, row, row + WIDTH * 3, row, row + WIDTH * 3) === 0) {
            continue;
        }
        for (let x = 0; x < WIDTH; ++x) {
            const at = row + x * 3;
            if (include(x, y) && shown.compare(wanted, at, at + 3, at, at + 3) !== 0) {
                ++count;
                if (first.length < 5) {
                    first.push([x, y, [...shown.subarray(at, at + 3)], [...wanted.subarray(at, at + 3)]]);
                }
            }
        }
    }
    return [count, first];
}

function save(name, rgb) {
    if (options.artifacts) {
        mkdirSync(options.artifacts, {recursive: true});
        writeFileSync(join(options.artifacts, `${positionals[0]}-${name}.rgb`), rgb);
    }
}

// Waits until the canvas shows `wanted` outside the frame-rate line.
async function expectScreen(page, wanted, what, timeout = 10000) {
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
            throw new Failure(`${what}: ${count} pixels differ, first ${JSON.stringify(first)}`);
        }
        await sleep(100);
    }
}

// The program's standard error reaches the console as warnings from its script; the
// browser's own warnings come from elsewhere.
const traceLines = page => page.consoleLines
    .filter(line => line.type === "warn" && line.url.endsWith("/brinto.js"))
    .map(line => line.text);
const presents = page => page.evaluate(() => Module.frameStats?.frames ?? 0);
const exitCode = page => page.evaluate(() => document.body.dataset.exitCode ?? null);
// The frames' hash lines the program printed (?hashes), in order.
const hashLines = page => page.consoleLines.map(line => line.text)
    .filter(text => /^\d+ [0-9a-f]{16}$/.test(text));

// A page that is given `bytes` at `path` of its own address, and what it prints.
async function pageServing(session, path, bytes) {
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
function expectHashes(got, want, what) {
    const differs = got.findIndex((line, i) => line !== want[i]);
    if (differs >= 0 || got.length !== want.length) {
        const at = differs >= 0 ? differs : Math.min(got.length, want.length);
        throw new Failure(`${what}: frame ${at + 1} differs (${got.length} frames, the list ` +
                          `${want.length}): got ${got[at] ?? "none"}, the list ${want[at] ?? "none"}`);
    }
}

async function startToTitle(session, query = "") {
    const page = await session.newPage();
    await page.goto(session.url + query);
    await expectScreen(page, frame("title"), "the title frame");
    return page;
}

// Space on the title gives the first play frame.
async function startToPlay(session) {
    const page = await startToTitle(session);
    await page.keyboard.press("Space");
    await expectScreen(page, frame("play"), "the first play frame");
    return page;
}

async function expectExitZero(page, timeout = 15000) {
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

async function escapeToExit(page) {
    await page.keyboard.press("Escape");
    await expectExitZero(page);
}

function expectStartupLines(page, lines) {
    const shown = traceLines(page);
    if (JSON.stringify(shown) !== JSON.stringify(lines)) {
        throw new Failure(`trace lines ${JSON.stringify(shown)}, expected ${JSON.stringify(lines)}`);
    }
    console.log(`the ${lines.length} start-up trace lines, in order`);
}

// The frame-rate line, glyph by glyph over the title's fill ('?' for a cell that
// shows no glyph).
function readFpsLine(shown) {
    const glyphs = Object.entries(expected.glyphs).map(([c, cell]) => [c, Buffer.from(cell, "base64")]);
    const columns = LAYOUT.GLYPH_WIDTH;
    let text = "";
    for (let i = 0; i < WIDTH / columns; ++i) {
        const cell = Buffer.concat(Array.from({length: LAYOUT.GLYPH_BOTTOM - LAYOUT.GLYPH_TOP}, (_, y) => {
            const at = (LAYOUT.FPS_LINE_Y + y) * WIDTH + LAYOUT.FPS_LINE_X + i * columns;
            return shown.subarray(at * 3, (at + columns) * 3);
        }));
        text += glyphs.find(([, picture]) => picture.equals(cell))?.[0] ?? "?";
    }
    return text.replace(/\?+$/, "").trimEnd();
}

// Where the character is, {x, y} of its cell's top-left, where the canvas is exactly
// the background with the character's cell keyed over it; null when it is not so.
function charaAt(shown) {
    const background = frame("background");
    const chara = frame("chara");
    const size = LAYOUT.CHARA_SIZE;
    let left = WIDTH;
    let top = HEIGHT;
    for (let y = 0; y < HEIGHT; ++y) {
        const row = y * WIDTH * 3;
        if (shown.compare(background, row, row + WIDTH * 3, row, row + WIDTH * 3) === 0) {
            continue;
        }
        for (let x = 0; x < WIDTH; ++x) {
            const at = row + x * 3;
            if (outsideFpsLine(x, y) && shown.compare(background, at, at + 3, at, at + 3) !== 0) {
                left = Math.min(left, x);
                top = Math.min(top, y);
            }
        }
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
function charaX(shown) {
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

async function expectDrift(page, wanted, what) {
    const seen = await drift(page);
    if (seen[0] !== wanted[0] || seen[1] !== wanted[1]) {
        throw new Failure(`${what}: the character drifts ${JSON.stringify(seen)}, not ${JSON.stringify(wanted)}`);
    }
    console.log(`${what}: the character drifts ${JSON.stringify(seen)}`);
}

// A phone: 390 x 844 CSS pixels upright (or lying), three device pixels to one, touch.
const PHONE = {upright: {width: 390, height: 844}, lying: {width: 844, height: 390}};

async function phonePage(session, orientation, insets = null, query = "") {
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
function fingers(page) {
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

// The phone upright, from the title to the first play frame through Start.
async function phoneToPlay(session) {
    const page = await phonePage(session, "upright");
    const hand = fingers(page);
    await expectScreen(page, frame("title"), "the title frame");
    await tap(page, hand, "Start");
    await expectScreen(page, frame("play"), "the first play frame after Start");
    return {page, hand};
}

// Quit tapped, and its question shown.
async function askToQuit(page, hand) {
    await tap(page, hand, "Quit");
    await waitFor(() => page.evaluate(() => document.getElementById("quit-box").open), "the quit box");
}

// A control found by its accessible name (a button's), null where none is shown.
const control = (page, name) => page.$(`::-p-aria([name="${name}"][role="button"])`);

// The centre of the control named `name`.
async function pointOn(page, name) {
    const element = await control(page, name);
    const box = element && await element.boundingBox();
    if (!box) {
        throw new Failure(`no control named ${JSON.stringify(name)} shown`);
    }
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// A point on the d-pad `degrees` clockwise from the right, most of the way from its
// centre to its edge.
async function dpadPoint(page, degrees) {
    const up = await pointOn(page, "Up");
    const down = await pointOn(page, "Down");
    const left = await pointOn(page, "Left");
    const radius = 0.8 * (down.y - up.y) / 2;
    const angle = degrees * Math.PI / 180;
    return {x: up.x + radius * Math.cos(angle), y: left.y + radius * Math.sin(angle)};
}

async function tap(page, hand, name) {
    await hand.down(0, await pointOn(page, name));
    await sleep(50);
    await hand.up(0);
}

// Holds the control with finger 0 for a while.
async function hold(page, hand, point) {
    await hand.down(0, point);
    await sleep(150);
    await hand.up(0);
}

const heldControls = page => page.evaluate(() => [...document.querySelectorAll("#touch .held")]
    .map(button => button.getAttribute("aria-label") ?? button.textContent));

async function expectHeld(page, wanted, what) {
    const held = (await heldControls(page)).sort();
    if (JSON.stringify(held) !== JSON.stringify([...wanted].sort())) {
        throw new Failure(`${what}: the controls shown held are ${JSON.stringify(held)}`);
    }
}

const TOUCH_CONTROLS = ["Up", "Down", "Left", "Right", "Start", "Back", "Quit"];

// A game pad of the standard layout that navigator.getGamepads, replaced before the
// page loads, reports while it is plugged in (window.padPlugged); the checks press its
// buttons and move its stick through window.testPad.
function padInReach() {
    const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
    window.testPad = {id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: false,
                      mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0], buttons};
    window.padPlugged = false;
    Object.defineProperty(Navigator.prototype, "getGamepads", {
        value: () => [window.padPlugged ? window.testPad : null, null, null, null],
    });
}

// Plugs the pad in or pulls it out, with the event the browser sends.
const plugPad = (page, plugged) => page.evaluate(plugged => {
    window.padPlugged = plugged;
    window.testPad.connected = plugged;
    window.dispatchEvent(new Event(plugged ? "gamepadconnected" : "gamepaddisconnected"));
}, plugged);

const PAD = {A: 0, B: 1, BACK: 8, START: 9, UP: 12};

const setPadButton = (page, button, pressed) => page.evaluate((button, pressed) => {
    window.testPad.buttons[button] = {pressed, touched: pressed, value: pressed ? 1 : 0};
}, button, pressed);

async function pressPadButton(page, button) {
    await setPadButton(page, button, true);
    await sleep(100);
    await setPadButton(page, button, false);
}

const setStick = (page, x, y) => page.evaluate((x, y) => {
    window.testPad.axes = [x, y, 0, 0];
}, x, y);

// Where the canvas shows on the page, in CSS pixels, and the page's size.
const canvasPlace = page => page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return {left: box.left, top: box.top, width: box.width, height: box.height,
            ratio: window.devicePixelRatio, pageWidth: window.innerWidth,
            pageHeight: window.innerHeight};
});

// The scale in device pixels of a game pixel, checked whole, and the picture checked on
// whole device pixels.
function wholeScale(place) {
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

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function saveScreenshot(name, png) {
    if (options.artifacts) {
        mkdirSync(options.artifacts, {recursive: true});
        writeFileSync(join(options.artifacts, `${name}.png`), png);
    }
}

// The phone's page on the title: the picture whole-number scaled, on device pixels and
// inside the page; every touch control and the full-screen button shown, inside the
// safe area and off the play field; the screenshot's picture the title frame, each game
// pixel a square of the scale's device pixels.
async function checkPhoneLayout(session, orientation, insets) {
    const page = await phonePage(session, orientation, insets, "?scaling=whole");
    await expectScreen(page, frame("title"), "the title frame");
    const place = await canvasPlace(page);
    const scale = wholeScale(place);
    const safe = {left: insets.left, top: insets.top, right: place.pageWidth - insets.right,
                  bottom: place.pageHeight - insets.bottom};
    const inside = box => box.left >= safe.left - 0.01 && box.top >= safe.top - 0.01 &&
                          box.right <= safe.right + 0.01 && box.bottom <= safe.bottom + 0.01;
    const picture = {left: place.left, top: place.top, right: place.left + place.width,
                     bottom: place.top + place.height};
    if (!inside(picture)) {
        throw new Failure(`${orientation}: the picture ${JSON.stringify(picture)} leaves the safe area ${JSON.stringify(safe)}`);
    }
    const cssScale = place.width / WIDTH;
    const [fieldLeft, fieldTop, fieldRight, fieldBottom] = LAYOUT.PLAY_FIELD;
    const field = {left: place.left + fieldLeft * cssScale, top: place.top + fieldTop * cssScale,
                   right: place.left + fieldRight * cssScale, bottom: place.top + fieldBottom * cssScale};
    for (const name of [...TOUCH_CONTROLS, "Full screen"]) {
        const element = await control(page, name);
        const box = element && await element.boundingBox();
        if (!box) {
            throw new Failure(`${orientation}: no control named ${JSON.stringify(name)} shown`);
        }
        const rect = {left: box.x, top: box.y, right: box.x + box.width, bottom: box.y + box.height};
        if (!inside(rect) || overlaps(rect, field)) {
            throw new Failure(`${orientation}: ${name} at ${JSON.stringify(rect)}: outside the safe area ${JSON.stringify(safe)} or over the play field ${JSON.stringify(field)}`);
        }
    }
    const screenshot = await page.screenshot({type: "png"});
    saveScreenshot(`phone-${orientation}`, screenshot);
    const shot = readPng(screenshot);
    const shotRgb = rgbOf(shot);
    const title = frame("title");
    const x0 = Math.round(place.left * place.ratio);
    const y0 = Math.round(place.top * place.ratio);
    let wrong = 0;
    for (let y = 0; y < HEIGHT * scale; ++y) {
        for (let x = 0; x < WIDTH * scale; ++x) {
            const gx = Math.floor(x / scale);
            const gy = Math.floor(y / scale);
            const at = ((y0 + y) * shot.width + x0 + x) * 3;
            const from = (gy * WIDTH + gx) * 3;
            if (outsideFpsLine(gx, gy) && title.compare(shotRgb, at, at + 3, from, from + 3) !== 0) {
                ++wrong;
            }
        }
    }
    if (wrong !== 0) {
        throw new Failure(`${orientation}: ${wrong} device pixels of the screenshot differ from the title frame scaled by ${scale}`);
    }
    console.log(`${orientation} ${place.pageWidth} x ${place.pageHeight}: the picture ${place.width} x ${place.height} at (${place.left}, ${place.top}), ${scale} device pixels a game pixel, crisp; the controls inside the safe area and off the play field`);
    await askToQuit(page, fingers(page));
    await page.keyboard.press("Escape");
    await waitFor(() => page.evaluate(() => !document.getElementById("quit-box").open), "the quit box to close");
    await sleep(300);
    if (await exitCode(page) !== null) {
        throw new Failure("Esc in the quit box reached the game");
    }
    await escapeToExit(page);
}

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
    }, "a frame-rate line that reads as digits and FPS", 5000);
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
    async startup(session) {
        const page = await startToTitle(session);
        expectStartupLines(page, STARTUP_LINES);
        const title = await page.title();
        if (title !== CAPTION) {
            throw new Failure(`the page's title is ${JSON.stringify(title)}`);
        }
        await escapeToExit(page);
    },

    async fps(session) {
        const page = await startToTitle(session);
        const line = await waitFor(async () => {
            const text = readFpsLine(await shownFrame(page));
            return /^\d{4,} FPS$/.test(text) ? text : null;
        }, "a frame-rate line that reads as digits and FPS", 5000);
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

    async play(session) {
        const page = await startToPlay(session);
        await escapeToExit(page);
    },

    async move(session) {
        const page = await startToPlay(session);
        await page.keyboard.down("ArrowRight");
        await sleep(300);
        await page.keyboard.up("ArrowRight");
        // The character keeps its speed once the key is up: two readings differ.
        const first = await waitFor(async () => charaX(await shownFrame(page)), "the character");
        const second = await waitFor(async () => {
            const x = charaX(await shownFrame(page));
            return x !== null && x !== first ? x : null;
        }, "the character to move on");
        if (first === LAYOUT.CHARA_START_X) {
            throw new Failure(`after holding Right the character is still at x ${first}`);
        }
        console.log(`the character at x ${first}, then ${second}`);
        await escapeToExit(page);
    },

    async back(session) {
        const page = await startToPlay(session);
        await page.keyboard.press("s");
        await expectScreen(page, frame("title"), "the title frame again after S");
        await escapeToExit(page);
    },

    async escape(session) {
        const page = await startToTitle(session);
        await escapeToExit(page);
    },

    async f12(session) {
        const page = await startToPlay(session);
        await page.keyboard.press("F12");
        await expectExitZero(page);
    },

    // The page holds back the browser's own action for the keys the game has read
    // (polled: Space on the title, the arrows and S in play) while the game runs, for no
    // other key (Esc and F12 reach the game as messages), and for none once the game
    // has ended.
    async keys(session) {
        const page = await startToPlay(session);
        await page.evaluate(() => {
            window.keysSeen = [];
            window.addEventListener("keydown", event => {
                window.keysSeen.push([event.code, event.defaultPrevented]);
            });
        });
        for (const key of ["ArrowDown", "KeyA", "Enter", "Space", "ArrowLeft", "KeyS", "Escape"]) {
            await page.keyboard.press(key);
        }
        await expectExitZero(page);
        await page.keyboard.press("F12");
        const seen = await page.evaluate(() => window.keysSeen);
        const wanted = [["ArrowDown", true], ["KeyA", false], ["Enter", false], ["Space", true],
                        ["ArrowLeft", true], ["KeyS", true], ["Escape", false], ["F12", false]];
        if (JSON.stringify(seen) !== JSON.stringify(wanted)) {
            throw new Failure(`keys and whether their browser action was held back: ${JSON.stringify(seen)}`);
        }
        console.log("the keys the game read held back from the browser while it ran, no others");
    },

    async notitle(session) {
        const page = await session.newPage();
        // Count the boxes the page opens.
        await page.evaluateOnNewDocument(() => {
            const showModal = HTMLDialogElement.prototype.showModal;
            window.boxesShown = 0;
            HTMLDialogElement.prototype.showModal = function() {
                window.boxesShown += 1;
                return showModal.call(this);
            };
        });
        await page.goto(session.url);
        const box = await waitFor(() => page.evaluate(() => {
            const dialog = document.getElementById("message-box");
            return dialog.open && {
                caption: document.getElementById("message-caption").textContent,
                text: document.getElementById("message-text").textContent,
            };
        }), "the message box");
        if (box.caption !== CAPTION || box.text !== "DDLoadBitmap Title FAILED") {
            throw new Failure(`the message box ${JSON.stringify(box)}`);
        }
        await sleep(300);
        if (await exitCode(page) !== null) {
            throw new Failure("the program ended while its message box was open");
        }
        await page.keyboard.press("Enter");
        await expectExitZero(page);
        const boxes = await page.evaluate(() => window.boxesShown);
        if (boxes !== 1) {
            throw new Failure(`${boxes} message boxes`);
        }
        expectStartupLines(page, STARTUP_LINES.slice(0, 9));
        if (await presents(page) !== 0) {
            throw new Failure("frames ran");
        }
        console.log(`one message box ${JSON.stringify(box)}, closed with Return; no frame ran`);
    },

    // Another tab in front hides the page and takes its focus: the game is minimised
    // (its surfaces lost), shows nothing, and is whole again when the page is back.
    async hidden(session) {
        const page = await startToPlay(session);
        const other = await session.newPage();
        await other.bringToFront();
        await waitFor(() => page.evaluate(() => document.hidden), "the page to be hidden");
        const before = await presents(page);
        await sleep(500);
        const during = await presents(page);
        if (during > before + 1) {
            throw new Failure(`${during - before} frames while hidden`);
        }
        await page.bringToFront();
        await waitFor(async () => await presents(page) > during + 5, "frames again");
        await expectScreen(page, frame("play"), "the play frame after the page came back");
        await page.keyboard.press("s");
        await expectScreen(page, frame("title"), "the title frame after the page came back");
        await escapeToExit(page);
    },

    // The page puts only the rows a frame changed; a canvas whose context was lost and
    // restored holds nothing of the frames put before, and gets the whole frame again
    // though none of its rows changed (the title's, but the frame-rate line).
    async restored(session) {
        const page = await startToTitle(session);
        await page.evaluate(() => {
            const canvas = document.getElementById("screen");
            canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
            canvas.dispatchEvent(new Event("contextrestored"));
        });
        await expectScreen(page, frame("title"), "the title frame after the context came back");
        await escapeToExit(page);
    },

    // On a phone: Start gives the first play frame, the d-pad steers, Back gives the
    // title, Quit asks once and its answer ends the program.
    async touch(session) {
        const {page, hand} = await phoneToPlay(session);
        await hold(page, hand, await pointOn(page, "Right"));
        await expectDrift(page, [1, 0], "after holding Right");
        await tap(page, hand, "Back");
        await expectScreen(page, frame("title"), "the title frame after Back");
        await askToQuit(page, hand);
        const before = await presents(page);
        await sleep(300);
        if (await exitCode(page) !== null || await presents(page) <= before) {
            throw new Failure("the game did not go on while the quit box asked");
        }
        await tap(page, hand, "Keep playing");
        await expectScreen(page, frame("title"), "the title frame after keeping on playing");
        await askToQuit(page, hand);
        await tap(page, hand, "Quit the game");
        await expectExitZero(page);
    },

    // The d-pad's diagonals by the finger's angle, and several fingers at once: a key is
    // held while any finger holds it.
    async fingers(session) {
        const {page, hand} = await phoneToPlay(session);
        // Down and to the left of the d-pad's centre, between the Down and Left buttons.
        await hand.down(0, await dpadPoint(page, 135));
        await expectHeld(page, ["Down", "Left"], "a finger down and left of the centre");
        await sleep(150);
        await hand.up(0);
        await expectHeld(page, [], "the finger lifted");
        await expectDrift(page, [-1, 1], "after holding the d-pad down and left");
        await tap(page, hand, "Back");
        await expectScreen(page, frame("title"), "the title frame");
        await tap(page, hand, "Start");
        await expectScreen(page, frame("play"), "the first play frame again");
        await hand.down(1, await pointOn(page, "Right"));
        await hand.down(2, await pointOn(page, "Up"));
        await expectHeld(page, ["Right", "Up"], "one finger on Right, another on Up");
        await sleep(150);
        await hand.up(2);
        await expectHeld(page, ["Right"], "the finger on Up lifted");
        await hand.up(1);
        await expectHeld(page, [], "both lifted");
        await expectDrift(page, [1, -1], "after holding Right and Up with two fingers");
        await tap(page, hand, "Back");
        await expectScreen(page, frame("title"), "the title frame after Back");
        await escapeToExit(page);
    },

    // A pad of the standard layout, plugged in once the game runs: Start and A give
    // play, the stick steers beyond its dead zone only, the d-pad steers, B gives the
    // title; pulled out, it lets go of what it held; plugged in again, Back ends the
    // program.
    async pad(session) {
        const page = await session.newPage();
        await page.evaluateOnNewDocument(padInReach);
        await page.goto(session.url);
        await expectScreen(page, frame("title"), "the title frame");
        await plugPad(page, true);
        await pressPadButton(page, PAD.START);
        await expectScreen(page, frame("play"), "the first play frame after Start");
        await setStick(page, 0.15, 0.15);
        await sleep(400);
        const [moved] = differences(await shownFrame(page), frame("play"));
        if (moved !== 0) {
            throw new Failure(`the stick inside its dead zone moved the character (${moved} pixels differ)`);
        }
        console.log("the stick inside its dead zone: the first play frame still");
        await setStick(page, 1, 0);
        await sleep(150);
        await setStick(page, 0, 0);
        await expectDrift(page, [1, 0], "after the stick held right");
        await pressPadButton(page, PAD.B);
        await expectScreen(page, frame("title"), "the title frame after B");
        await pressPadButton(page, PAD.A);
        await expectScreen(page, frame("play"), "the first play frame after A");
        await setPadButton(page, PAD.UP, true);
        await sleep(150);
        await setPadButton(page, PAD.UP, false);
        await expectDrift(page, [0, -1], "after the d-pad held up");
        // B held gives the title and stays down while the pad is pulled out: had the
        // pad kept S, play would go back to the title at once.
        await setPadButton(page, PAD.B, true);
        await expectScreen(page, frame("title"), "the title frame with B held");
        await plugPad(page, false);
        await sleep(100);
        await page.keyboard.press("Space");
        await expectScreen(page, frame("play"), "the first play frame after the pad was pulled out");
        await sleep(300);
        const [changed] = differences(await shownFrame(page), frame("play"));
        if (changed !== 0) {
            throw new Failure(`the pulled-out pad's S still held: ${changed} pixels differ from the first play frame`);
        }
        console.log("the pad pulled out let go of S");
        await setPadButton(page, PAD.B, false);
        await plugPad(page, true);
        await pressPadButton(page, PAD.BACK);
        await expectExitZero(page);
    },

    // The desktop page: no touch control, the picture whole-number scaled, the
    // full-screen button, which asks for full screen and there says how to leave.
    async desktop(session) {
        const page = await startToTitle(session, "?scaling=whole");
        for (const name of TOUCH_CONTROLS) {
            if (await control(page, name)) {
                throw new Failure(`the desktop page shows the touch control ${name}`);
            }
        }
        const place = await canvasPlace(page);
        const scale = wholeScale(place);
        console.log(`no touch controls; the picture ${place.width} x ${place.height}, ${scale} device pixels a game pixel`);
        const button = await control(page, "Full screen");
        if (!button) {
            throw new Failure("no Full screen button");
        }
        await button.click();
        const note = await waitFor(() => page.evaluate(() => {
            const shown = document.fullscreenElement !== null &&
                          !document.getElementById("fullscreen-note").hidden;
            return shown && {pressed: document.getElementById("fullscreen").getAttribute("aria-pressed"),
                             text: document.getElementById("fullscreen-note").textContent};
        }), "full screen and its note");
        if (note.pressed !== "true" || !/Esc/.test(note.text)) {
            throw new Failure(`in full screen: ${JSON.stringify(note)}`);
        }
        console.log(`in full screen, the page says: ${note.text}`);
        await button.click();
        await waitFor(() => page.evaluate(() => document.fullscreenElement === null &&
                                                document.getElementById("fullscreen-note").hidden),
                      "the page out of full screen");
        await expectScreen(page, frame("title"), "the title frame after full screen");
        await escapeToExit(page);
    },

    async upright(session) {
        await checkPhoneLayout(session, "upright", {top: 47, bottom: 34, left: 0, right: 0});
    },

    async lying(session) {
        await checkPhoneLayout(session, "lying", {top: 0, bottom: 21, left: 47, right: 47});
    },

    // F10 downloads brinto-YYYYMMDD-HHMMSS.png, an indexed PNG of the frame shown, one
    // a press; the page keeps the key from the browser.
    async picture(session) {
        const folder = mkdtempSync(join(tmpdir(), "brinto-picture-"));
        try {
            const browserProtocol = await session.browser.target().createCDPSession();
            await browserProtocol.send("Browser.setDownloadBehavior",
                                       {behavior: "allow", downloadPath: folder});
            const page = await startToTitle(session);
            await page.evaluate(() => {
                window.f10Held = [];
                window.addEventListener("keydown", event => {
                    if (event.code === "F10") {
                        window.f10Held.push(event.defaultPrevented);
                    }
                });
            });
            const downloaded = () => readdirSync(folder).filter(name => /^brinto-\d{8}-\d{6}\.png$/.test(name));
            // The frame-rate line may change between two readings: the picture is taken
            // between two equal ones.
            for (let attempt = 0; ; ++attempt) {
                const before = await shownFrame(page);
                await page.keyboard.press("F10");
                const name = (await waitFor(() => downloaded().length > 0 && downloaded(), "the picture's download"))[0];
                const after = await shownFrame(page);
                const png = readPng(readFileSync(join(folder, name)));
                if (png.width !== WIDTH || png.height !== HEIGHT || png.colourType !== 3 ||
                    png.palette.length !== 256 * 3) {
                    throw new Failure(`${name}: ${png.width} x ${png.height}, colour type ${png.colourType}, ${png.palette.length / 3} colours`);
                }
                if (!before.equals(after)) {
                    if (attempt === 3) {
                        throw new Failure("the frame changed around every F10");
                    }
                    rmSync(join(folder, name));
                    continue;
                }
                const [count, first] = differences(rgbOf(png), after, () => true);
                if (count !== 0) {
                    save("picture", rgbOf(png));
                    throw new Failure(`${name}: ${count} pixels differ from the canvas, first ${JSON.stringify(first)}`);
                }
                const stamp = name.match(/(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})/).slice(1).map(Number);
                const taken = new Date(stamp[0], stamp[1] - 1, stamp[2], stamp[3], stamp[4], stamp[5]);
                if (Math.abs(Date.now() - taken.getTime()) > 60000) {
                    throw new Failure(`${name} is not named for the time it was taken`);
                }
                await sleep(300);
                if (downloaded().length !== 1) {
                    throw new Failure(`one F10, ${downloaded().length} pictures`);
                }
                console.log(`${name}: 640 x 480, indexed, equal to the canvas pixel for pixel`);
                break;
            }
            const held = await page.evaluate(() => window.f10Held);
            if (held.length === 0 || !held.every(prevented => prevented)) {
                throw new Failure(`F10 left to the browser: ${JSON.stringify(held)}`);
            }
            await expectScreen(page, frame("title"), "the title frame after F10");
            await escapeToExit(page);
        } finally {
            rmSync(folder, {recursive: true, force: true});
        }
    },

    // The committed run replayed in the page (?replay=URL&hashes): the same frame hashes
    // as the list it was recorded with on the Linux game.
    async replay(session) {
        const recording = readFileSync(options.recording);
        const want = readFileSync(options.hashes, "utf8").split("\n").filter(Boolean);
        const page = await pageServing(session, "/player.brec", recording);
        await page.goto(`${session.url}?replay=player.brec&hashes`);
        await waitFor(() => exitCode(page), "the end of the program", 180000);
        const otherAssets = page.consoleLines.find(line => line.text.includes("with other assets"));
        if (otherAssets) {
            console.log(`SKIP: ${otherAssets.text}: this game's pictures are its own`);
            process.exit(SKIPPED);
        }
        await expectExitZero(page);
        expectHashes(hashLines(page), want, "the page's replay");
        console.log(`${want.length} frames replayed in the page, each as the list holds it`);
    },

    // ?record keeps the run and offers it for download at the end; replayed in another
    // page (?replay) it gives the frames of the run that was recorded.
    async record(session) {
        const page = await session.newPage();
        await page.goto(`${session.url}?record&hashes`);
        await expectScreen(page, frame("title"), "the title frame");
        await page.keyboard.press("Space");
        await expectScreen(page, frame("play"), "the first play frame");
        await page.keyboard.down("ArrowRight");
        await sleep(300);
        await page.keyboard.up("ArrowRight");
        await sleep(500);
        await escapeToExit(page);
        const link = await page.evaluate(() => {
            const anchor = document.getElementById("recording");
            return anchor && {download: anchor.download, text: anchor.textContent};
        });
        if (!link || link.download !== "brinto.brec") {
            throw new Failure(`the page offers ${JSON.stringify(link)} for download`);
        }
        const encoded = await page.evaluate(async () => {
            const bytes = new Uint8Array(
                await (await fetch(document.getElementById("recording").href)).arrayBuffer());
            let text = "";
            for (const byte of bytes) {
                text += String.fromCharCode(byte);
            }
            return btoa(text);
        });
        const recording = Buffer.from(encoded, "base64");
        if (recording.subarray(0, 8).toString() !== "BRINTREC") {
            throw new Failure("the download is not a recording");
        }
        const recorded = hashLines(page);
        const replaying = await pageServing(session, "/run.brec", recording);
        await replaying.goto(`${session.url}?replay=run.brec&hashes`);
        await expectExitZero(replaying);
        expectHashes(hashLines(replaying), recorded, "the recording replayed");
        // Dropped on a page that plays, the file replays from its start.
        const dropping = await session.newPage();
        await dropping.goto(`${session.url}?hashes`);
        await expectScreen(dropping, frame("title"), "the title frame before the drop");
        // Lines from the time the page opened again are the replay's.
        const replayLinesStart = new Promise(resolve => dropping.once(
            "framenavigated", () => resolve(dropping.consoleLines.length)));
        await dropping.evaluate(encodedFile => {
            const bytes = Uint8Array.from(atob(encodedFile), character => character.charCodeAt(0));
            const dropped = new DataTransfer();
            dropped.items.add(new File([bytes], "run.brec"));
            document.getElementById("screen").dispatchEvent(
                new DragEvent("drop", {dataTransfer: dropped, bubbles: true, cancelable: true}));
        }, encoded);
        const start = await Promise.race([replayLinesStart, sleep(15000).then(() => {
            throw new Failure("the page did not open again for the dropped recording");
        })]);
        await expectExitZero(dropping);
        expectHashes(hashLines({consoleLines: dropping.consoleLines.slice(start)}), recorded,
                     "the recording dropped on the page");
        console.log(`${recorded.length} frames recorded (${recording.length} bytes), ` +
                    "replayed in another page to the same hashes, and dropped on a page");
    },

    // The page's frames equal the frames the host build's headless run writes.
    async parity(session) {
        const tool = options["host-frames-tool"];
        const work = mkdtempSync(join(tmpdir(), "brinto-parity-"));
        try {
            const run = tool ? spawnSync(tool, [work], {stdio: "inherit"}) : {error: true};
            if (run.error || run.status !== 0) {
                console.log(`SKIP: no host frame writer at ${JSON.stringify(tool)}: build the host preset first`);
                process.exit(SKIPPED);
            }
            const host = name => readFileSync(join(work, `${name}.rgb`));
            const page = await startToTitle(session);
            await expectScreen(page, host("title"), "the host build's title frame");
            await page.keyboard.press("Space");
            await expectScreen(page, host("play"), "the host build's first play frame");
            await escapeToExit(page);
        } finally {
            rmSync(work, {recursive: true, force: true});
        }
    },
};

const check = checks[positionals[0]];
if (!check || positionals.length !== 1 || !options.page) {
    console.error(`usage: e2e.mjs --page DIR --expected FILE [options] ${Object.keys(checks).join("|")}`);
    process.exit(2);
}
// The check without TITLE is served the page of that build.
const folder = positionals[0] === "notitle" ? options["notitle-page"] : options.page;
try {
    await withBrowser(folder, check);
} catch (error) {
    console.error(`FAILED ${positionals[0]}: ${error instanceof Failure ? error.message : error.stack}`);
    process.exit(1);
}
