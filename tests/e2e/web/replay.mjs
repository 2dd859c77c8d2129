// Recordings in the page in a headless Chromium: the committed run replayed to the
// frame hashes it was recorded with, and a run recorded, downloaded, replayed in
// another page and dropped on one.
//   node replay.mjs --page DIR --notitle-page DIR --expected FILE --python EXE --assets DIR
//       [--host-frames-tool EXE] [--artifacts DIR] [--recording FILE --hashes FILE] CHECK
import {readFileSync} from "node:fs";

import {BUDGET, Failure, GAME, SKIPPED, escapeToExit, exitCode, expectExitZero, expectHashes,
        expectScreen, frame, hashLines, options, pageServing, ranOut, runChecks, sleep,
        waitFor} from "./game_page.mjs";

const checks = {
    // The committed run replayed in the page (?replay=URL&hashes): the same frame hashes
    // as the list it was recorded with on the Linux game.
    async replay(session) {
        const recording = readFileSync(options.recording);
        const want = readFileSync(options.hashes, "utf8").split("\n").filter(Boolean);
        const page = await pageServing(session, "/player.brec", recording);
        await page.goto(`${session.url}?replay=player.brec&hashes`);
        await waitFor(() => exitCode(page), "the end of the program", BUDGET.replay);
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
        if (!link || link.download !== `${GAME}.brec`) {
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
        const start = await Promise.race([replayLinesStart, sleep(BUDGET.event).then(() => {
            throw new Failure(ranOut("the page to open again for the dropped recording", BUDGET.event));
        })]);
        await expectExitZero(dropping);
        expectHashes(hashLines({consoleLines: dropping.consoleLines.slice(start)}), recorded,
                     "the recording dropped on the page");
        console.log(`${recorded.length} frames recorded (${recording.length} bytes), ` +
                    "replayed in another page to the same hashes, and dropped on a page");
    },
};

await runChecks(checks);
