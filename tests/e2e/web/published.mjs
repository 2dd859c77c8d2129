// The page as a host publishes it: the web package (the zip `cpack --preset web` makes)
// unpacked into games/<file name>/ of a static server's root and played in an iframe of
// a host's page, of another origin (a game host's, with and without allow="fullscreen")
// or of the same (a maker's own site). The zip holds the build's page files and nothing
// else, at its top; a click into the frame brings the keys to the game; the Full screen
// button shows only where the frame allows it; the page kept for play with no network
// from its subfolder; and, for a game with a touch button that pauses (--pause-button
// NAME), that button tapped on a phone pauses the game and goes on.
//   node published.mjs --page DIR --zip FILE --expected FILE --python EXE --assets DIR
//       --game FILE_NAME [--pause-button NAME] frame|fullscreen|offline|pause
import {spawnSync} from "node:child_process";
import {mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {tmpdir} from "node:os";
import {join, relative} from "node:path";

import {Failure, GAME, control, differences, expectDrift, expectScreen, exitCode, fingers, frame,
        hold, options, phonePage, pointOn, readCanvas, runChecks, sleep, tap,
        waitFor} from "./game_page.mjs";
import {expectKept, offlinePage, takeNetworkAway, workerActive} from "./kept_page.mjs";

// Where the game lies under the server's root.
const GAME_PATH = `games/${GAME}/`;

// A host's page that frames the game at `source`, allowing it full screen or not.
const hostPage = (source, allow) => `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>A game host</title></head>
<body style="margin: 0; background: #333">
<p style="color: #fff; margin: 8px">Played here:</p>
<iframe src="${source}" width="720" height="540" style="border: 0"${allow ? ' allow="fullscreen"' : ""}></iframe>
</body></html>
`;

// Every file under `folder`, by its path from it, sorted.
const filesUnder = folder => readdirSync(folder, {recursive: true, withFileTypes: true})
    .filter(entry => entry.isFile())
    .map(entry => relative(folder, join(entry.path, entry.name))).sort();

// The game hosts' servers, closed as the process ends.
const hostServers = [];

// The server's root: the zip unpacked into its subfolder, which then holds exactly the
// build's page files, and a host's page of the same origin (a maker's own site).
let root = null;

function publish() {
    root = mkdtempSync(join(tmpdir(), "brinto-published-"));
    const folder = join(root, GAME_PATH);
    mkdirSync(folder, {recursive: true});
    const unpacked = spawnSync(options.python, ["-m", "zipfile", "-e", options.zip, folder]);
    if (unpacked.error || unpacked.status !== 0) {
        throw new Failure(`${options.zip} cannot be unpacked: ${unpacked.error ?? unpacked.stderr.toString().trim()}`);
    }
    const held = filesUnder(folder);
    const built = filesUnder(options.page);
    if (JSON.stringify(held) !== JSON.stringify(built)) {
        throw new Failure(`${options.zip} holds ${JSON.stringify(held)}, not the page's files at its top ${JSON.stringify(built)}`);
    }
    console.log(`${options.zip} holds at its top ${held.join(" ")}`);
    writeFileSync(join(root, "index.html"), hostPage(`${GAME_PATH}index.html`, false));
    return root;
}

// A game host's page of an origin of its own (a server of its own, on another port of
// 127.0.0.1), framing the game at `source`: resolved with its address and close().
function serveHostPage(source, allow) {
    const body = hostPage(source, allow);
    const server = createServer((request, response) => {
        response.writeHead(200, {"Content-Type": "text/html; charset=utf-8"}).end(body);
    });
    return new Promise((done, fail) => {
        server.once("error", fail);
        server.unref();
        server.listen(0, "127.0.0.1", () => done({
            url: `http://127.0.0.1:${server.address().port}/`,
            close: () => {
                server.closeAllConnections();
                server.close();
            },
        }));
    });
}

// The game framed by a host's page in a tab, and the frame once the game shows the
// title in it: the host's page of the root (`allow` null), or a game host's of another
// origin, allowing full screen or not.
async function framedGame(session, allow = null) {
    const page = await session.newPage();
    if (allow === null) {
        await page.goto(session.url);
    } else {
        const host = await serveHostPage(`${session.url}${GAME_PATH}index.html`, allow);
        hostServers.push(host);
        await page.goto(host.url);
    }
    const element = await page.waitForSelector("iframe");
    const game = await waitFor(async () => {
        const inside = await element.contentFrame();
        return inside?.url().startsWith(`${session.url}${GAME_PATH}`) &&
            await inside.evaluate(() => document.getElementById("screen") !== null) && inside;
    }, "the game's page in the host's frame");
    await expectScreen(game, frame("title"), "the title frame in the host's frame");
    return {page, element, game};
}

// The canvas read until two readings a little apart are the same outside the frame-rate
// line, then still so for a second.
async function expectStill(page, what) {
    let still = await waitFor(async () => {
        const first = await readCanvas(page);
        await sleep(100);
        const second = await readCanvas(page);
        return differences(second.shown, first.shown)[0] === 0 && second;
    }, what);
    for (let reading = 0; reading < 5; ++reading) {
        await sleep(200);
        const now = await readCanvas(page);
        const [count] = differences(now.shown, still.shown);
        if (count !== 0) {
            throw new Failure(`${what}: ${count} pixels changed ${(reading + 1) * 200} ms after it seemed still`);
        }
        still = now;
    }
    console.log(`${what}: the picture stays the same for a second`);
    return still.shown;
}

const checks = {
    // In the frame without allow="fullscreen": no Full screen button; a click into the
    // frame away from the picture gives the game the focus, and the keys reach it:
    // Space starts play, Esc ends the program.
    async frame(session) {
        const {page, element, game} = await framedGame(session, false);
        if (await control(game, "Full screen")) {
            throw new Failure("the Full screen button shows in a frame that does not allow full screen");
        }
        const box = await element.boundingBox();
        await page.mouse.click(box.x + 4, box.y + box.height - 4);
        const focused = await game.evaluate(() => document.hasFocus() && document.activeElement.id);
        if (focused !== "screen") {
            throw new Failure(`after a click into the frame the focus is on ${JSON.stringify(focused)}, not the game`);
        }
        await page.keyboard.press("Space");
        await expectScreen(game, frame("play"), "the first play frame after Space in the frame");
        await page.keyboard.press("Escape");
        const code = await waitFor(() => exitCode(game), "the end of the program after Esc in the frame");
        if (code !== "0") {
            throw new Failure(`exit code ${code}`);
        }
        console.log("no Full screen button; keys after a click into the frame; exit code 0");
    },

    // In a frame that allows it the Full screen button shows and takes the game to full
    // screen.
    async fullscreen(session) {
        const {game} = await framedGame(session, true);
        const button = await control(game, "Full screen");
        if (!button) {
            throw new Failure("no Full screen button in a frame that allows full screen");
        }
        await button.click();
        await waitFor(() => game.evaluate(() => document.fullscreenElement !== null),
                      "the game in full screen from its frame");
        console.log("the Full screen button shows and takes the framed game to full screen");
    },

    // Loaded once in the host's frame: its worker registered for the game's subfolder
    // and keeping every file there; with the network away the game's page loads again
    // from the subfolder and plays.
    async offline(session) {
        const {page, game} = await framedGame(session);
        const scope = await workerActive(game);
        if (scope !== `${session.url}${GAME_PATH}`) {
            throw new Failure(`the service worker's scope is ${scope}, not the game's subfolder`);
        }
        await expectKept(page, join(root, GAME_PATH), `/${GAME_PATH}`);
        await takeNetworkAway(session);
        for (const rest of ["", "index.html"]) {
            const offline = await offlinePage(session, GAME_PATH + rest);
            await expectScreen(offline, frame("title"), `offline, ${GAME_PATH}${rest}: the title frame`);
            await offline.keyboard.press("Space");
            await expectScreen(offline, frame("play"), `offline, ${GAME_PATH}${rest}: the first play frame`);
            await offline.close();
        }
    },

    // On a phone, from the game's subfolder: Start, Right held to set the character
    // gliding, then the pause button tapped: the picture stays still; tapped again, the
    // character goes on.
    async pause(session) {
        const name = options["pause-button"];
        if (!name) {
            throw new Failure("the pause check needs --pause-button, the touch button's name");
        }
        const page = await phonePage(session, "upright", null, `${GAME_PATH}index.html`);
        const hand = fingers(page);
        await expectScreen(page, frame("title"), "the title frame");
        await tap(page, hand, "Start");
        await expectScreen(page, frame("play"), "the first play frame after Start");
        await hold(page, hand, await pointOn(page, "Right"));
        await expectDrift(page, [1, 0], "after holding Right");
        await tap(page, hand, name);
        const paused = await expectStill(page, `after ${name}`);
        await tap(page, hand, name);
        await waitFor(async () => differences((await readCanvas(page)).shown, paused)[0] !== 0,
                      `the picture to change after ${name} again`);
        console.log(`${name} pauses the gliding character and goes on`);
    },
};

if (!options.zip || !options.page) {
    console.error(`usage: ${process.argv[1]} --page DIR --zip FILE --expected FILE --python EXE ` +
                  "--assets DIR --game FILE_NAME [--pause-button NAME] CHECK");
    process.exit(2);
}
// A failed check ends the process at once: the root goes then too.
process.on("exit", () => {
    for (const host of hostServers) {
        host.close();
    }
    if (root) {
        rmSync(root, {recursive: true, force: true});
    }
});
await runChecks(checks, publish);
