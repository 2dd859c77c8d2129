// A static file server for the page's folder, on 127.0.0.1 only: the play script
// runs it, and the browser tests start it on a free port of their own.
//   node scripts/web_server.mjs FOLDER [PORT]   serves FOLDER, prints the address
//                                              (another free port when PORT is taken)
import {createReadStream, statSync} from "node:fs";
import {createServer} from "node:http";
import {extname, join, normalize, resolve, sep} from "node:path";
import {fileURLToPath} from "node:url";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".css": "text/css; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
};

// Resolves with {server, url} once the server listens; port 0 takes a free one.
export function serveFolder(folder, port = 0) {
    const root = resolve(folder);
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        const file = normalize(join(root, path.endsWith("/") ? `${path}index.html` : path));
        let size = -1;
        try {
            size = (file === root || file.startsWith(root + sep)) && statSync(file).isFile()
                       ? statSync(file).size
                       : -1;
        } catch {
            size = -1;
        }
        if (size < 0) {
            response.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
            return;
        }
        response.writeHead(200, {
            "Content-Type": types[extname(file)] ?? "application/octet-stream",
            "Content-Length": size,
            "Cache-Control": "no-cache",
            // Cross-origin isolated (nothing here comes from elsewhere): the page's
            // clock then has microseconds, not a tenth of a millisecond.
            "Cross-Origin-Opener-Policy": "same-origin",
            "Cross-Origin-Embedder-Policy": "require-corp",
        });
        createReadStream(file).pipe(response);
    });
    return new Promise((done, fail) => {
        server.once("error", fail);
        server.listen(port, "127.0.0.1", () => {
            done({server, url: `http://127.0.0.1:${server.address().port}/`});
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port] = process.argv.slice(2);
    if (!folder) {
        console.error("usage: node scripts/web_server.mjs FOLDER [PORT]");
        process.exit(2);
    }
    const {url} = await serveFolder(folder, Number(port ?? 0)).catch(error => {
        if (error.code !== "EADDRINUSE") {
            throw error;
        }
        return serveFolder(folder, 0);
    });
    console.log(`Serving ${folder} at ${url} (Ctrl+C stops it)`);
}
