// The page as an app: its manifest and icons as Chromium reads them, installable; the
// page kept by its service worker, so that with the network taken away (the DevTools
// protocol's offline mode, which the worker's own fetches do not heed, and the server
// stopped) it loads again and plays; a new build's files kept in place of the old ones.
//   node offline.mjs --page DIR --expected FILE --keep-script FILE --worker-template FILE
//                    --kept LIST --game FILE_NAME app|offline|update
import {spawnSync} from "node:child_process";
import {appendFileSync, cpSync, mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";

import {expectKept, keptPage, offlinePage, stores, takeNetworkAway} from "./kept_page.mjs";
import {Failure, expectFrame, readExpected, readOptions, runCheck, waitFor} from "./page_checks.mjs";
import {readPng} from "./png.mjs";

const command = readOptions(["keep-script", "worker-template", "kept", "game"]);
const {options} = command;
const expected = readExpected(options.expected);

// The folder the update check changes: a copy of the page's.
let copy = null;

const checks = {
    // The manifest Chromium reads from the page: the game's name, full screen, any
    // orientation, black; its icons PNG files of the sizes it names; the page
    // installable (manifest, icons and the worker's fetch handler as Chromium asks).
    async app(session) {
        const page = await keptPage(session);
        await expectFrame(page, expected, "title", "the title frame");
        const protocol = await page.createCDPSession();
        const manifest = await protocol.send("Page.getAppManifest");
        if (manifest.errors.length !== 0) {
            throw new Failure(`the manifest's errors: ${JSON.stringify(manifest.errors)}`);
        }
        const data = JSON.parse(manifest.data);
        const wanted = {name: expected.caption, display: "fullscreen", orientation: "any",
                        background_color: "#000000"};
        for (const [key, value] of Object.entries(wanted)) {
            if (data[key] !== value) {
                throw new Failure(`the manifest's ${key} is ${JSON.stringify(data[key])}, not ${JSON.stringify(value)}`);
            }
        }
        const sizes = data.icons.map(icon => icon.sizes).sort();
        if (JSON.stringify(sizes) !== JSON.stringify(["192x192", "512x512"])) {
            throw new Failure(`the manifest's icons are ${JSON.stringify(sizes)}`);
        }
        for (const icon of data.icons) {
            const bytes = await page.evaluate(async source => {
                const answer = await fetch(source);
                return answer.ok ? [...new Uint8Array(await answer.arrayBuffer())] : null;
            }, icon.src);
            const png = bytes && readPng(Buffer.from(bytes));
            const side = Number(icon.sizes.split("x")[0]);
            if (!png || png.width !== side || png.height !== side) {
                throw new Failure(`the icon ${icon.src} is ${png ? `${png.width} x ${png.height}` : "missing"}, not ${icon.sizes}`);
            }
        }
        const {installabilityErrors} = await protocol.send("Page.getInstallabilityErrors");
        if (installabilityErrors.length !== 0) {
            throw new Failure(`not installable: ${JSON.stringify(installabilityErrors)}`);
        }
        console.log(`the manifest names ${data.name}, full screen, any orientation, black, ` +
                    `icons ${sizes.join(" and ")}; installable`);
    },

    // Loaded once with the network, then loaded again without it: the title and the
    // first play frame as before, also with a part of the address the worker does not
    // keep a file for (?scaling=whole).
    async offline(session) {
        const first = await keptPage(session);
        await expectFrame(first, expected, "title", "online, the title frame");
        await expectKept(first, options.page);
        await takeNetworkAway(session);
        for (const query of ["", "?scaling=whole"]) {
            const page = await offlinePage(session, query);
            await expectFrame(page, expected, "title", `offline${query}, the title frame`);
            await page.keyboard.press("Space");
            await expectFrame(page, expected, "play", `offline${query}, the first play frame`);
            const errors = page.consoleLines.filter(line => line.type === "pageerror");
            if (errors.length) {
                throw new Failure(`script errors in the page offline: ${JSON.stringify(errors)}`);
            }
        }
    },

    // A new build (page.js changed, the worker written again by the build's script):
    // the visit that finds it keeps its files in place of the old ones, the visits
    // after it show it, with the network and without.
    async update(session) {
        const before = await keptPage(session);
        await expectFrame(before, expected, "title", "the first build's title frame");
        const oldStore = await expectKept(before, copy);
        const mark = () => window.newBuildMark ?? null;
        if (await before.evaluate(mark) !== null) {
            throw new Failure("the first build already carries the new build's mark");
        }
        if (!options.game) {
            throw new Failure("the update check needs --game, the game's file name");
        }
        appendFileSync(join(copy, "page.js"), '\nwindow.newBuildMark = "the new build";\n');
        const written = spawnSync("cmake", [`-DFOLDER=${copy}`, `-DTEMPLATE=${options["worker-template"]}`,
                                            `-DKEPT=${options.kept}`, `-DGAME_FILE=${options.game}`,
                                            "-P", options["keep-script"]],
                                  {stdio: "inherit"});
        if (written.status !== 0) {
            throw new Failure("the build's script did not write the worker again");
        }
        const finding = await session.newPage();
        await finding.goto(session.url);
        const newStore = await waitFor(async () => {
            const names = Object.keys(await stores(finding));
            return names.length === 1 && names[0] !== oldStore && names[0];
        }, "the new build's store in place of the old one");
        await expectKept(finding, copy);
        const after = await keptPage(session);
        if (await after.evaluate(mark) !== "the new build") {
            throw new Failure("the visit after the new build was kept shows the old build");
        }
        await expectFrame(after, expected, "title", "the new build's title frame");
        await takeNetworkAway(session);
        const offline = await offlinePage(session);
        if (await offline.evaluate(mark) !== "the new build") {
            throw new Failure("offline, the page shows the old build");
        }
        await expectFrame(offline, expected, "title", "offline, the new build's title frame");
        console.log(`the store ${oldStore} replaced by ${newStore}; the new build shown, also offline`);
    },
};

try {
    await runCheck(checks, command, name => {
        if (name !== "update") {
            return options.page;
        }
        copy = mkdtempSync(join(tmpdir(), "brinto-update-"));
        cpSync(options.page, copy, {recursive: true});
        return copy;
    });
} finally {
    if (copy) {
        rmSync(copy, {recursive: true, force: true});
    }
}
