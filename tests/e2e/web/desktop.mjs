// The page on a desktop in a headless Chromium, driven by keys and clicks from the
// DevTools protocol: the start-up, the title and play frames, the keys the game reads,
// the box shown without TITLE, a hidden page and a lost canvas, the full-screen button,
// F10's picture read as a PNG file, and the frames of the host build's frame writer.
//   node desktop.mjs --page DIR --notitle-page DIR --expected FILE --python EXE --assets DIR
//       [--host-frames-tool EXE] [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, readdirSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";

import {readPng, rgbOf} from "./png.mjs";
import {CAPTION, Failure, GAME, HEIGHT, LAYOUT, SKIPPED, STARTUP_LINES, TOUCH_CONTROLS, WIDTH,
        canvasPlace, charaX, control, differences, escapeToExit, exitCode, expectExitZero,
        expectScreen, expectStartupLines, frame, options, presents, runChecks, save, shownFrame,
        sleep, startToPlay, startToTitle, waitFor, wholeScale} from "./game_page.mjs";

const checks = {
    async startup(session) {
        const page = await startToTitle(session);
        expectStartupLines(page, STARTUP_LINES);
        const title = await page.title();
        if (title !== CAPTION) {
            throw new Failure(`the page's title is ${JSON.stringify(title)}`);
        }
        const files = readdirSync(options.page);
        for (const name of [`${GAME}.js`, `${GAME}.wasm`, "index.html", "page.js"]) {
            if (!files.includes(name)) {
                throw new Failure(`the page's folder holds ${files.join(", ")}, without ${name}`);
            }
        }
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

    // F10 downloads <game>-YYYYMMDD-HHMMSS.png, an indexed PNG of the frame shown, one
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
            // The file name has letters, digits and hyphens only (the top CMakeLists.txt).
            const named = new RegExp(`^${GAME}-\\d{8}-\\d{6}\\.png$`);
            const downloaded = () => readdirSync(folder).filter(name => named.test(name));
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

await runChecks(checks);
