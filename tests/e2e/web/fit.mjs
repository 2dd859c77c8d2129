// The page's picture by the placing rule, in Chromium: at a phone upright and lying
// and at a desktop viewport, the picture as large as the room between the page's own
// controls allows, 4:3, centred between black bars, on device pixels, and each of its
// device pixels the game pixels under it mixed by the share of its area each covers
// (exactly the game pixel's colour inside one, within SHARP.edge at an edge), also
// after the phone is turned; the same page with ?scaling=whole for comparison; a bad
// ?scaling said on the page; at the desktop viewport and the phone upright in a browser
// without WebGL, the picture in the same place, its pixels within the bounds of the
// browser's own smoothing.
//   node fit.mjs --page DIR --expected FILE [--artifacts DIR]
//       desktop|upright|lying|turn|bad|nowebgl-desktop|nowebgl-upright
import {readPng, rgbOf} from "./png.mjs";
import {BUDGET, Failure, expectFrame, readCanvas, readExpected, readOptions, runCheck,
        saveArtifact, waitFor} from "./page_checks.mjs";

const command = readOptions();
const {options} = command;
const expected = readExpected(options.expected);
const WIDTH = expected.width;
const HEIGHT = expected.height;

// The largest departure from the rule, per channel, inside a game pixel and at an edge
// (where a screen pixel straddles game pixels), for a picture `rect`.
const SHARP = () => ({inside: 0, edge: 8});
// Without WebGL the browser reduces the frame enlarged by the next whole number above
// with its bilinear smoothing, by a factor 1 / s with s in [1, 2). Its two samples a side
// lie in one game pixel wherever the screen pixel does: exact there. Where the screen
// pixel straddles an edge, a sample's weight departs from the share of the area by at
// most (1 - 1 / s) / 2 a side, so the colour by at most 255 (1 - 1 / s) where both sides
// add theirs (the mean of the two sides' 1 - 1 / s), and one for the rounding.
const SMOOTHED = rect => {
    const scale = Math.ceil(Math.max(rect.width / WIDTH, rect.height / HEIGHT));
    const off = (shown, drawn) => 1 - shown / drawn;
    return {inside: 0,
            edge: Math.floor(255 * (off(rect.width, WIDTH * scale) + off(rect.height, HEIGHT * scale)) / 2) + 1};
};
// Chromium's switches that leave the page without WebGL.
const NO_WEBGL = ["--disable-webgl", "--disable-3d-apis"];
// The page's gap between the picture and its controls, and the room the touch controls
// keep at their smallest on each side of a lying screen (page.js: MARGIN, SMALLEST_PAD).
const GAP = 8;
const SIDE = 112 + 2 * GAP;

// The room each layout leaves the picture, in CSS pixels, measured on the page.
const ROOMS = {
    // Above the keys and the full-screen button.
    desktop: () => {
        const below = document.getElementById("below").getBoundingClientRect();
        const bar = document.getElementById("bar").getBoundingClientRect();
        return {left: 0, top: 0, width: innerWidth,
                height: innerHeight - below.height - bar.height - 2 * 8};
    },
    // Between the buttons along the top and the controls along the bottom.
    upright: () => {
        const bottomOf = id => document.getElementById(id).getBoundingClientRect().bottom;
        const topOf = id => document.getElementById(id).getBoundingClientRect().top;
        const top = Math.max(bottomOf("fullscreen"), bottomOf("top-controls")) + 8;
        return {left: 0, top, width: innerWidth, height: Math.min(topOf("dpad"), topOf("actions")) - 8 - top};
    },
    lying: side => ({left: side, top: 8, width: innerWidth - 2 * side, height: innerHeight - 16}),
};

const CASES = [
    {name: "desktop", viewport: {width: 1280, height: 800, deviceScaleFactor: 1}},
    {name: "upright", viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
     fills: "width"},
    {name: "lying", viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
     fills: "height"},
];

// The device pixels wholly inside a room given in CSS pixels.
function devicePixels(room, ratio) {
    const left = Math.ceil(room.left * ratio - 0.01);
    const top = Math.ceil(room.top * ratio - 0.01);
    return {left, top, width: Math.floor((room.left + room.width) * ratio + 0.01) - left,
            height: Math.floor((room.top + room.height) * ratio + 0.01) - top};
}

// The rule: as large as the room allows with the frame's shape kept, the other side
// rounded to the nearest pixel (halves up), centred, the left or top bar the smaller.
function ruleRect(room) {
    let width = room.width;
    let height = room.height;
    if (room.width * HEIGHT <= room.height * WIDTH) {
        height = Math.floor((2 * room.width * HEIGHT + WIDTH) / (2 * WIDTH));
    } else {
        width = Math.floor((2 * room.height * WIDTH + HEIGHT) / (2 * HEIGHT));
    }
    return {left: room.left + Math.floor((room.width - width) / 2),
            top: room.top + Math.floor((room.height - height) / 2), width, height};
}

// The game pixels under screen pixel i of n across a frame of `size`, with the share of
// the screen pixel's area each covers: [[game pixel, share], ...].
function shares(i, n, size) {
    const low = i * size;
    const high = (i + 1) * size;
    const under = [];
    for (let g = Math.floor(low / n); g * n < high; ++g) {
        const covered = Math.min(high, (g + 1) * n) - Math.max(low, g * n);
        if (covered > 0) {
            under.push([g, covered / size]);
        }
    }
    return under;
}

// The screenshot's picture against the rule applied to `frame` (RGB): the pixels inside a
// game pixel and at edges that depart from it by more than `bounds`, the largest
// departure of each kind, the first few beyond their bounds.
function comparePixels(shot, rect, frame, bounds) {
    const rgb = rgbOf(shot);
    const columns = Array.from({length: rect.width}, (_, i) => shares(i, rect.width, WIDTH));
    const rows = Array.from({length: rect.height}, (_, j) => shares(j, rect.height, HEIGHT));
    const beyond = {inside: 0, edge: 0};
    const largest = {inside: 0, edge: 0};
    const first = [];
    for (let j = 0; j < rect.height; ++j) {
        for (let i = 0; i < rect.width; ++i) {
            const under = rows[j].flatMap(([y, wy]) => columns[i].map(([x, wx]) => [x, y, wx * wy]));
            const at = ((rect.top + j) * shot.width + rect.left + i) * 3;
            let worst = 0;
            for (let c = 0; c < 3; ++c) {
                const want = Math.round(under.reduce((sum, [x, y, w]) => sum + w * frame[(y * WIDTH + x) * 3 + c], 0));
                worst = Math.max(worst, Math.abs(rgb[at + c] - want));
            }
            const kind = under.length > 1 ? "edge" : "inside";
            largest[kind] = Math.max(largest[kind], worst);
            if (worst > bounds[kind]) {
                ++beyond[kind];
                if (first.length < 5) {
                    first.push({i, j, shown: [...rgb.subarray(at, at + 3)], under});
                }
            }
        }
    }
    return {beyond, largest, first};
}

const within = (box, x, y) => x >= box.left && x < box.left + box.width && y >= box.top &&
                             y < box.top + box.height;

// Device pixels of the room outside the picture that are not black, where no control
// of the page's (`controls`, boxes in device pixels) lies.
function litBars(shot, room, rect, controls) {
    const rgb = rgbOf(shot);
    let lit = 0;
    for (let y = room.top; y < room.top + room.height; ++y) {
        for (let x = room.left; x < room.left + room.width; ++x) {
            const bar = !within(rect, x, y) && !controls.some(box => within(box, x, y));
            const at = (y * shot.width + x) * 3;
            if (bar && (rgb[at] | rgb[at + 1] | rgb[at + 2]) !== 0) {
                ++lit;
            }
        }
    }
    return lit;
}

// The boxes of the page's controls shown, in device pixels, a pixel wider each way
// for their smoothed edges.
const controlBoxes = page => page.evaluate(() => [...document.querySelectorAll("#touch button, #bar, #below")]
    .map(element => element.getBoundingClientRect())
    .filter(box => box.width > 0 && box.height > 0)
    .map(box => ({left: Math.floor(box.left * devicePixelRatio) - 1, top: Math.floor(box.top * devicePixelRatio) - 1,
                  width: Math.ceil(box.width * devicePixelRatio) + 3, height: Math.ceil(box.height * devicePixelRatio) + 3})));

// A screenshot of the page and the frame it shows: the canvas read before and after
// it, the same both times. Once the frame-rate line has changed since the first frame,
// the picture holds rows drawn again alone.
async function steadyScreenshot(page) {
    const first = await readCanvas(page);
    await waitFor(async () => !(await readCanvas(page)).rgb.equals(first.rgb),
                  "the frame-rate line changed", BUDGET.picture);
    for (let attempt = 0; attempt < 20; ++attempt) {
        const before = await readCanvas(page);
        const screenshot = await page.screenshot({type: "png"});
        const after = await readCanvas(page);
        if (before.rgb.equals(after.rgb)) {
            return {screenshot, frame: before.rgb};
        }
    }
    throw new Failure("the frame changed around every screenshot");
}

// Where the page shows the canvas (and, sharp, the picture drawn over it) in device pixels.
const shownBoxes = page => page.evaluate(() => {
    const box = id => {
        const element = document.getElementById(id);
        const rect = element.getBoundingClientRect();
        return element.hidden ? null : {left: rect.left * devicePixelRatio, top: rect.top * devicePixelRatio,
                                        width: rect.width * devicePixelRatio, height: rect.height * devicePixelRatio};
    };
    return {screen: box("screen"), picture: box("picture")};
});

const sameBox = (a, b) => a && ["left", "top", "width", "height"].every(key => Math.abs(a[key] - b[key]) < 0.05);
const share = (rect, viewport) => `${(100 * rect.width / (viewport.width * viewport.deviceScaleFactor)).toFixed(0)}% of the width, ` +
                                   `${(100 * rect.height / (viewport.height * viewport.deviceScaleFactor)).toFixed(0)}% of the height`;

async function openAt(session, viewport, query) {
    const page = await session.newPage();
    await page.setViewport(viewport);
    await page.goto(session.url + query);
    await expectFrame(page, expected, "title", `${query || "sharp"}: the title frame`);
    return page;
}

async function checkFit(session, {name, viewport, fills}) {
    const whole = await openAt(session, viewport, "?scaling=whole");
    const before = (await shownBoxes(whole)).screen;
    console.log(`?scaling=whole: the picture ${before.width} x ${before.height} device pixels, ${share(before, viewport)}`);
    await whole.close();

    await expectFitted(await openAt(session, viewport, ""), {name, viewport, fills});
}

// The sharp picture where the rule places it in the page's room, its pixels by the rule,
// the bars around it black.
async function expectFitted(page, {name, viewport, fills}, boundsFor = SHARP) {
    const ratio = viewport.deviceScaleFactor;
    const room = devicePixels(await page.evaluate(ROOMS[name], SIDE), ratio);
    const rect = ruleRect(room);
    const boxes = await shownBoxes(page);
    if (!sameBox(boxes.picture, rect) || !sameBox(boxes.screen, rect)) {
        throw new Failure(`${name}: the room ${JSON.stringify(room)} gives the picture ${JSON.stringify(rect)}; ` +
                          `the page shows ${JSON.stringify(boxes)}`);
    }
    const filled = {width: viewport.width * ratio, height: room.height}[fills ?? "height"];
    if (rect[fills ?? "height"] !== filled) {
        throw new Failure(`${name}: the picture's ${fills ?? "height"} ${rect[fills ?? "height"]} is not the room's ${filled}`);
    }
    const {screenshot, frame} = await steadyScreenshot(page);
    saveArtifact(options, `fit-${command.name}-${name}.png`, screenshot);
    const shot = readPng(screenshot);
    if (shot.width !== viewport.width * ratio || shot.height !== viewport.height * ratio) {
        throw new Failure(`${name}: the screenshot is ${shot.width} x ${shot.height}`);
    }
    const bounds = boundsFor(rect);
    const pixels = comparePixels(shot, rect, frame, bounds);
    if (pixels.beyond.inside !== 0 || pixels.beyond.edge !== 0) {
        throw new Failure(`${name}: ${pixels.beyond.inside} pixels inside a game pixel differ from it by more than ` +
                          `${bounds.inside}, ${pixels.beyond.edge} at edges by more than ${bounds.edge}; ` +
                          `first ${JSON.stringify(pixels.first)}`);
    }
    const lit = litBars(shot, room, rect, await controlBoxes(page));
    if (lit !== 0) {
        throw new Failure(`${name}: ${lit} pixels of the bars around the picture are not black`);
    }
    console.log(`sharp: the picture ${rect.width} x ${rect.height} device pixels at ${rect.left}, ${rect.top} ` +
                `in the room ${JSON.stringify(room)}, ${share(rect, viewport)}; the largest departure from the rule ` +
                `inside game pixels ${pixels.largest.inside}, at edges ${pixels.largest.edge} (bounds ` +
                `${bounds.inside}, ${bounds.edge}); the bars black`);
    return rect;
}

const checks = Object.fromEntries(CASES.map(row => [row.name, session => checkFit(session, row)]));

// The phone turned while the page shows the title: the picture placed again by the rule,
// both ways round.
checks.turn = async session => {
    const [upright, lying] = ["upright", "lying"].map(name => CASES.find(row => row.name === name));
    const page = await openAt(session, upright.viewport, "");
    await expectFitted(page, upright);
    for (const row of [lying, upright]) {
        await page.setViewport(row.viewport);
        await waitFor(() => page.evaluate(width => innerWidth === width, row.viewport.width),
                      `the page ${row.name}`);
        await expectFrame(page, expected, "title", `turned ${row.name}: the title frame`);
        await expectFitted(page, row);
    }
};

// Without WebGL: the frame enlarged by the next whole number above the picture's size,
// reduced by the browser, where the rule places the picture.
for (const name of ["desktop", "upright"]) {
    checks[`nowebgl-${name}`] = async session => {
        const row = CASES.find(found => found.name === name);
        const page = await openAt(session, row.viewport, "");
        if (await page.evaluate(() => document.createElement("canvas").getContext("webgl") !== null)) {
            throw new Failure("the browser has WebGL");
        }
        const rect = await expectFitted(page, row, SMOOTHED);
        const scale = Math.ceil(Math.max(rect.width / WIDTH, rect.height / HEIGHT));
        const drawn = await page.evaluate(() => {
            const picture = document.getElementById("picture");
            return {width: picture.width, height: picture.height};
        });
        if (drawn.width !== WIDTH * scale || drawn.height !== HEIGHT * scale) {
            throw new Failure(`${name}: the frame is drawn ${drawn.width} x ${drawn.height}, not at scale ${scale}`);
        }
        console.log(`without WebGL: the frame drawn at scale ${scale}, reduced by the browser`);
    };
}

// A way of scaling the page does not know: said on the page, exit code 2, no frame.
checks.bad = async session => {
    const page = await session.newPage();
    await page.goto(`${session.url}?scaling=wavy`);
    const code = await waitFor(() => page.evaluate(() => document.body.dataset.exitCode ?? null),
                               "the end of the program");
    const said = await page.evaluate(() => document.getElementById("ended").textContent);
    const frames = await page.evaluate(() => Module.frameStats?.frames ?? 0);
    if (code !== "2" || !said.includes("wavy") || !said.includes("sharp or whole") || frames !== 0) {
        throw new Failure(`?scaling=wavy: exit code ${code}, ${frames} frames, the page says ${JSON.stringify(said)}`);
    }
    console.log(`?scaling=wavy: exit code 2, no frame; the page says ${JSON.stringify(said)}`);
};

await runCheck(checks, command, () => options.page, name => name.startsWith("nowebgl") ? NO_WEBGL : []);
