// End-to-end checks of the page in a real headless Chromium, driven as a person
// would: keys from the DevTools protocol, the canvas read back at its own 640 x 480
// with getImageData and compared pixel for pixel with the frames composed from the
// asset files (expected_frames.py, which also gives the layout numbers, the caption
// and the start-up trace lines looked for), the trace lines from the page's console, the exit
// code from the page once the program has ended.
//   node e2e.mjs --page DIR --notitle-page DIR --expected FILE [--host-frames-tool EXE]
//                [--artifacts DIR] CHECK
import {spawnSync} from "node:child_process";
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {parseArgs} from "node:util";

import {withBrowser} from "./browser.mjs";

const SKIPPED = 77; // the tests' SKIP_RETURN_CODE

const {values: options, positionals} = parseArgs({
    options: {
        "page": {type: "string"},
        "notitle-page": {type: "string"},
        "expected": {type: "string"},
        "host-frames-tool": {type: "string"},
        "artifacts": {type: "string"},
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

// The canvas as RGB, rows top-down, read at its own size.
async function shownFrame(page) {
    const encoded = await page.evaluate(() => {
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
        return {width, height, pixels: btoa(text)};
    });
    if (encoded.width !== WIDTH || encoded.height !== HEIGHT) {
        throw new Failure(`the canvas is ${encoded.width} x ${encoded.height}`);
    }
    return Buffer.from(encoded.pixels, "base64");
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

async function startToTitle(session) {
    const page = await session.newPage();
    await page.goto(session.url);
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

async function expectExitZero(page) {
    const code = await waitFor(() => exitCode(page), "the end of the program");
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

// The x of the character on its starting row, where the canvas is exactly the
// background with the character's cell keyed over it; null when it is not so.
function charaX(shown) {
    const background = frame("background");
    const chara = frame("chara");
    const size = LAYOUT.CHARA_SIZE;
    const top = LAYOUT.CHARA_START_Y;
    const columns = [];
    for (let y = top; y < top + size; ++y) {
        for (let x = 0; x < WIDTH; ++x) {
            const at = (y * WIDTH + x) * 3;
            if (shown.compare(background, at, at + 3, at, at + 3) !== 0) {
                columns.push(x);
            }
        }
    }
    if (columns.length === 0) {
        return null;
    }
    const left = Math.min(...columns);
    for (let x = Math.max(LAYOUT.PLAY_FIELD[0], left - size + 1); x <= left; ++x) {
        const wanted = Buffer.from(background);
        for (let row = 0; row < size; ++row) {
            for (let column = 0; column < size; ++column) {
                const from = (row * size + column) * 4;
                if (chara[from + 3] !== 0) {
                    chara.copy(wanted, ((top + row) * WIDTH + x + column) * 3, from, from + 3);
                }
            }
        }
        if (differences(shown, wanted)[0] === 0) {
            return x;
        }
    }
    return null;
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
