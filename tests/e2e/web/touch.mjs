// The page on a phone in a headless Chromium: fingers on the touch controls from the
// DevTools protocol, the layout upright and lying within the safe area, the screenshot
// read as a PNG file.
//   node touch.mjs --page DIR --notitle-page DIR --expected FILE --python EXE --assets DIR
//       [--host-frames-tool EXE] [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {readPng, rgbOf} from "./png.mjs";
import {Failure, HEIGHT, LAYOUT, TOUCH_CONTROLS, WIDTH, canvasPlace, control, escapeToExit,
        exitCode, expectDrift, expectExitZero, expectScreen, fingers, frame, hold, options,
        outsideFpsLine, phonePage, pointOn, presents, runChecks, saveArtifact, sleep, tap,
        waitFor, wholeScale} from "./game_page.mjs";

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

const heldControls = page => page.evaluate(() => [...document.querySelectorAll("#touch .held")]
    .map(button => button.getAttribute("aria-label") ?? button.textContent));

async function expectHeld(page, wanted, what) {
    const held = (await heldControls(page)).sort();
    if (JSON.stringify(held) !== JSON.stringify([...wanted].sort())) {
        throw new Failure(`${what}: the controls shown held are ${JSON.stringify(held)}`);
    }
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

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
    saveArtifact(options, `phone-${orientation}.png`, screenshot);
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

const checks = {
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

    async upright(session) {
        await checkPhoneLayout(session, "upright", {top: 47, bottom: 34, left: 0, right: 0});
    },

    async lying(session) {
        await checkPhoneLayout(session, "lying", {top: 0, bottom: 21, left: 47, right: 47});
    },
};

await runChecks(checks);
