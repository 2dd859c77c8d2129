// The page with a game pad in a headless Chromium: a pad of the standard layout
// through a navigator.getGamepads replaced before the page loads.
//   node pads.mjs --page DIR --notitle-page DIR --expected FILE --python EXE --assets DIR
//       [--host-frames-tool EXE] [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {Failure, differences, expectDrift, expectExitZero, expectScreen, frame, runChecks,
        shownFrame, sleep} from "./game_page.mjs";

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

const checks = {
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
};

await runChecks(checks);
