// The headless Chromium the browser checks and the speed run drive: the system's
// chromium (on PATH, or BRINTO_CHROMIUM), a fresh profile, no network of its own,
// the page served from its folder on 127.0.0.1 by the run itself.
import {accessSync, constants} from "node:fs";
import {delimiter, join} from "node:path";

import puppeteer from "puppeteer-core";

import {serveFolder} from "../../../scripts/web_server.mjs";

export function findChromium() {
    if (process.env.BRINTO_CHROMIUM) {
        return process.env.BRINTO_CHROMIUM;
    }
    for (const folder of (process.env.PATH ?? "").split(delimiter)) {
        for (const name of ["chromium", "chromium-browser"]) {
            try {
                accessSync(join(folder, name), constants.X_OK);
                return join(folder, name);
            } catch {
                // not in this folder
            }
        }
    }
    throw new Error("no chromium on PATH (or set BRINTO_CHROMIUM)");
}

// Chromium's sandbox cannot start as root; only then is it turned off. Without a GPU,
// WebGL (the page's sharp picture) is Chromium's software renderer, asked for by name.
function launchArguments(extra) {
    const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic",
                  "--no-first-run", "--disable-dev-shm-usage",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--window-size=800,600", ...extra];
    if (process.getuid?.() === 0) {
        args.push("--no-sandbox");
    }
    return args;
}

// Serves `folder`, starts the browser and gives `work` a session of both: the
// browser, the page's address, newPage(), a tab whose console is recorded
// (page.consoleLines: {type, text, url}, url the script that wrote it), and
// stopServer(), which takes the server away for good (resolved once it is closed).
// Everything stops when `work` ends. `args` are more of the browser's switches.
export async function withBrowser(folder, work, {args = []} = {}) {
    const {server, url} = await serveFolder(folder);
    let browser = null;
    try {
        browser = await puppeteer.launch({executablePath: findChromium(), headless: true,
                                          args: launchArguments(args)});
        const newPage = async () => {
            const page = await browser.newPage();
            page.consoleLines = [];
            page.on("console", message => {
                page.consoleLines.push({type: message.type(), text: message.text(),
                                        url: message.location()?.url ?? ""});
            });
            page.on("pageerror", error => {
                page.consoleLines.push({type: "pageerror", text: error.message, url: ""});
            });
            return page;
        };
        const stopServer = () => new Promise(done => {
            server.close(() => done());
            server.closeAllConnections();
        });
        return await work({browser, url, newPage, stopServer});
    } finally {
        if (browser) {
            await browser.close();
        }
        server.close();
    }
}
