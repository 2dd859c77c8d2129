// The page kept by its service worker, as the offline checks (offline.mjs, the app in
// its own folder; published.mjs, the page unpacked into a host's subfolder) see it: the
// stores the origin keeps, the worker active, the one store of a folder's files, the
// network taken away (the DevTools protocol's offline mode, which the worker's own
// fetches do not heed, and the server stopped) and a tab loaded without it.
import {readdirSync} from "node:fs";

import {Failure, waitFor} from "./page_checks.mjs";

// The names of the stores the page's origin keeps, each with the paths it holds.
export const stores = page => page.evaluate(async () => {
    const kept = {};
    for (const name of await caches.keys()) {
        const requests = await (await caches.open(name)).keys();
        kept[name] = requests.map(request => new URL(request.url).pathname).sort();
    }
    return kept;
});

// Waits until the service worker of the page in `context` (a tab or a frame) is active;
// resolves with the scope it was registered for.
export const workerActive = context => waitFor(() => context.evaluate(() => navigator.serviceWorker
    .getRegistration().then(registration => registration?.active && registration.scope)),
    "the page's service worker active");

// A page loaded at `query`, once its service worker is active.
export async function keptPage(session, query = "") {
    const page = await session.newPage();
    await page.goto(session.url + query);
    await workerActive(page);
    return page;
}

// The one store of the page's files, and its name, once the worker has filled it with
// every file of the folder but the worker itself, served at the path `at`.
export async function expectKept(page, folder, at = "/") {
    const wanted = [at, ...readdirSync(folder).filter(name => name !== "service_worker.js")
        .map(name => `${at}${name}`)].sort();
    const kept = await waitFor(async () => {
        const now = await stores(page);
        const names = Object.keys(now);
        return names.length === 1 && JSON.stringify(now[names[0]]) === JSON.stringify(wanted) && now;
    }, `one store holding ${JSON.stringify(wanted)}`).catch(async error => {
        throw new Failure(`${error.message}: the stores are ${JSON.stringify(await stores(page))}`);
    });
    const name = Object.keys(kept)[0];
    console.log(`the store ${name} keeps ${wanted.join(" ")}`);
    return name;
}

// Offline mode on, the server stopped: a file the worker does not keep cannot be had.
export async function takeNetworkAway(session) {
    await session.stopServer();
    const probe = await session.newPage();
    await probe.setOfflineMode(true);
    await probe.goto("about:blank");
    const reached = await probe.evaluate(url => fetch(`${url}not-kept.txt`).then(() => true, () => false),
                                         session.url);
    if (reached) {
        throw new Failure("a file the page does not keep was still fetched with the network away");
    }
    await probe.close();
}

// A tab with the network away, loaded at `query`.
export async function offlinePage(session, query = "") {
    const page = await session.newPage();
    await page.setOfflineMode(true);
    await page.goto(session.url + query);
    return page;
}
