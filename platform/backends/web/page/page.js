// The page's half of the program: the picture laid out in the safe area, the touch
// controls (shown once the page sees a touch screen), the full-screen button, the
// message box and the quit box, and the end shown when WinMain returns
// (document.body.dataset.exitCode holds the code from then on). The touch controls
// reach the game only through Module.controlKey(code, down), which the program offers
// while it runs. The address may ask for a recording (?record: kept while the game
// runs and offered for download when it ends), a replay (?replay=URL: the recording
// fetched before the program starts, then given to the game instead of the keys and
// the clock; a recording file dropped on the page replays the same way, the page
// opened again with ?dropped) and each frame's hash on the console (?hashes).
"use strict";

const canvas = document.getElementById("screen");
const safeArea = document.getElementById("safe-area");
const below = document.getElementById("below");
const keys = document.getElementById("keys");
const bar = document.getElementById("bar");
const fullscreenButton = document.getElementById("fullscreen");
const fullscreenNote = document.getElementById("fullscreen-note");
const touch = document.getElementById("touch");
const dpad = document.getElementById("dpad");
const actions = document.getElementById("actions");
const quit = document.getElementById("quit");
const quitBox = document.getElementById("quit-box");

const MARGIN = 8;

// Layout, in CSS pixels. A game pixel covers a whole number of device pixels, the
// largest that fits, or a fraction of one where not even one fits.
function pictureSize(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(width * ratio / canvas.width, height * ratio / canvas.height);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    return {width: canvas.width * scale / ratio, height: canvas.height * scale / ratio};
}

// On a device pixel, so that the picture's pixels fall on the display's.
function snap(value) {
    const ratio = window.devicePixelRatio || 1;
    return Math.round(value * ratio) / ratio;
}

function place(element, left, top, width, height) {
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    if (width !== undefined) {
        element.style.width = `${width}px`;
        element.style.height = `${height}px`;
    }
}

// The canvas keeps its own size in CSS pixels and is scaled and moved by a transform,
// which is not rounded to layout units as a CSS width is: a game pixel covers exactly
// the device pixels it should even where they are thirds of a CSS pixel.
function placePicture(left, top, size) {
    const box = {left: snap(left), top: snap(top)};
    const scale = size.width / canvas.width;
    canvas.style.width = `${canvas.width}px`;
    canvas.style.height = `${canvas.height}px`;
    canvas.style.transform = `translate(${box.left}px, ${box.top}px) scale(${scale})`;
    return {...box, right: box.left + size.width, bottom: box.top + size.height};
}

// Without touch controls: the picture, then the keys and the full-screen button under
// it, the whole centred.
function layoutDesktop(safe) {
    below.style.width = `${safe.width}px`;
    const under = below.offsetHeight + bar.offsetHeight + 2 * MARGIN;
    const size = pictureSize(safe.width, safe.height - under);
    const top = safe.top + Math.max(0, (safe.height - size.height - under) / 2);
    const picture = placePicture(safe.left + (safe.width - size.width) / 2, top, size);
    place(below, safe.left, picture.bottom + MARGIN);
    place(bar, safe.left + (safe.width - bar.offsetWidth) / 2,
          picture.bottom + MARGIN + below.offsetHeight + MARGIN);
}

// The touch controls' sizes for a safe area whose shorter side is `side`: the d-pad's
// square, and the square in which Back and Start sit. They shrink down to SMALLEST_PAD
// to leave the picture a larger scale.
const SMALLEST_PAD = 112;

function controlSizes(side, room = Infinity) {
    const pad = Math.min(200, Math.max(132, side * 0.42), Math.max(SMALLEST_PAD, room));
    return {pad, actions: pad * 0.9};
}

// Upright: the full-screen button and Quit along the top, the d-pad and Back and Start
// along the bottom, the picture between them at the top.
function layoutTouchUpright(safe) {
    const sizes = controlSizes(safe.width);
    const barHeight = Math.max(fullscreenButton.offsetHeight, quit.offsetHeight);
    place(bar, safe.left + MARGIN, safe.top + MARGIN);
    place(quit, safe.right - MARGIN - quit.offsetWidth, safe.top + MARGIN);
    bar.style.maxWidth = `${safe.width - 3 * MARGIN - quit.offsetWidth}px`;
    const controlsTop = safe.bottom - 2 * MARGIN - sizes.pad;
    place(dpad, safe.left + 2 * MARGIN, controlsTop, sizes.pad, sizes.pad);
    place(actions, safe.right - 2 * MARGIN - sizes.actions,
          controlsTop + (sizes.pad - sizes.actions) / 2, sizes.actions, sizes.actions);
    const top = safe.top + 2 * MARGIN + Math.max(barHeight, bar.offsetHeight);
    const size = pictureSize(safe.width, controlsTop - MARGIN - top);
    return placePicture(safe.left + (safe.width - size.width) / 2, top, size);
}

// Lying: the picture in the middle, the d-pad to its left, Back and Start to its right,
// the full-screen button and Quit in the top corners. The picture takes the largest
// scale that leaves each side room for the controls at their smallest.
function layoutTouchLying(safe) {
    const height = safe.height - 2 * MARGIN;
    let size = pictureSize(safe.width, height);
    while (size.width > 0 && (safe.width - size.width) / 2 < SMALLEST_PAD + 2 * MARGIN) {
        const smaller = pictureSize(size.width - 1, height);
        size = smaller.width < size.width ? smaller : {width: 0, height: 0};
    }
    if (size.width === 0) {
        size = pictureSize(safe.width - 2 * (SMALLEST_PAD + 2 * MARGIN), height);
    }
    const picture = placePicture(safe.left + (safe.width - size.width) / 2,
                                 safe.top + (safe.height - size.height) / 2, size);
    const left = picture.left - safe.left;
    const right = safe.right - picture.right;
    const sizes = controlSizes(safe.height, Math.min(left, right) - 2 * MARGIN);
    place(bar, safe.left + MARGIN, safe.top + MARGIN);
    bar.style.maxWidth = `${left - 2 * MARGIN}px`;
    place(quit, safe.right - MARGIN - quit.offsetWidth, safe.top + MARGIN);
    const middle = safe.top + safe.height / 2;
    place(dpad, safe.left + (left - sizes.pad) / 2, middle - sizes.pad / 2 + 2 * MARGIN,
          sizes.pad, sizes.pad);
    place(actions, picture.right + (right - sizes.actions) / 2,
          middle - sizes.actions / 2 + 2 * MARGIN, sizes.actions, sizes.actions);
    return picture;
}

function layout() {
    const safe = safeArea.getBoundingClientRect();
    if (touch.hidden) {
        bar.style.maxWidth = "";
        bar.style.flexDirection = "";
        layoutDesktop(safe);
        return;
    }
    const lying = safe.width > safe.height;
    bar.style.flexDirection = lying ? "column" : "row";
    bar.style.alignItems = lying ? "flex-start" : "center";
    const picture = lying ? layoutTouchLying(safe) : layoutTouchUpright(safe);
    // The end of the program under the picture, or over its foot where no room is left.
    below.style.width = `${safe.width}px`;
    place(below, safe.left, Math.min(picture.bottom + MARGIN, safe.bottom - below.offsetHeight));
}

window.addEventListener("resize", layout);
new MutationObserver(layout).observe(canvas, {attributes: true,
                                              attributeFilter: ["width", "height"]});

// A click or a key gives the game the focus.
canvas.addEventListener("mousedown", () => canvas.focus());
window.addEventListener("keydown", () => {
    if (document.activeElement === document.body) {
        canvas.focus();
    }
});

// The touch controls. Each finger (pointer) on them holds the keys of the control it
// came down on, the d-pad's by the finger's angle from its centre as it moves; a key is
// held while any finger holds it.
const pointers = new Map(); // pointer id to the codes it holds

function heldCodes() {
    return new Set([...pointers.values()].flat());
}

function sendKey(code, down) {
    if (Module.controlKey) {
        Module.controlKey(code, down);
    }
}

function holdFor(pointerId, codes) {
    const before = heldCodes();
    if (codes) {
        pointers.set(pointerId, codes);
    } else {
        pointers.delete(pointerId);
    }
    const after = heldCodes();
    for (const code of after) {
        if (!before.has(code)) {
            sendKey(code, true);
        }
    }
    for (const code of before) {
        if (!after.has(code)) {
            sendKey(code, false);
        }
    }
    for (const button of touch.querySelectorAll("button[data-code]")) {
        button.classList.toggle("held", after.has(button.dataset.code));
    }
}

function releaseAll() {
    for (const pointerId of [...pointers.keys()]) {
        holdFor(pointerId, null);
    }
}

// From the right, clockwise: the eighth of a turn nearest the finger's angle.
const EIGHTHS = [["ArrowRight"], ["ArrowRight", "ArrowDown"], ["ArrowDown"],
                 ["ArrowDown", "ArrowLeft"], ["ArrowLeft"], ["ArrowLeft", "ArrowUp"],
                 ["ArrowUp"], ["ArrowUp", "ArrowRight"]];

// Near the centre the d-pad holds nothing.
function dpadCodes(event) {
    const box = dpad.getBoundingClientRect();
    const dx = event.clientX - (box.left + box.width / 2);
    const dy = event.clientY - (box.top + box.height / 2);
    if (Math.hypot(dx, dy) < box.width * 0.12) {
        return [];
    }
    const eighth = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
    return EIGHTHS[(eighth % 8 + 8) % 8];
}

dpad.addEventListener("pointerdown", event => {
    dpad.setPointerCapture(event.pointerId);
    holdFor(event.pointerId, dpadCodes(event));
});
dpad.addEventListener("pointermove", event => {
    if (pointers.has(event.pointerId)) {
        holdFor(event.pointerId, dpadCodes(event));
    }
});
for (const button of actions.querySelectorAll("button")) {
    button.addEventListener("pointerdown", event => {
        button.setPointerCapture(event.pointerId);
        holdFor(event.pointerId, [button.dataset.code]);
    });
}
for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
    touch.addEventListener(type, event => holdFor(event.pointerId, null));
}
// The browser's own gestures (scrolling and zooming are held back by touch-action; the
// long-press menu, selection and the compatibility mouse events here).
touch.addEventListener("pointerdown", event => event.preventDefault());
touch.addEventListener("contextmenu", event => event.preventDefault());
// A button pressed without a pointer (the keyboard, assistive technology) presses its
// key once.
touch.addEventListener("click", event => {
    const button = event.target.closest("button[data-code]");
    if (button && event.detail === 0 && !heldCodes().has(button.dataset.code)) {
        sendKey(button.dataset.code, true);
        sendKey(button.dataset.code, false);
    }
});
window.addEventListener("blur", releaseAll);
document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
        releaseAll();
    }
});

// Quit asks once; its answer "Quit the game" is Esc pressed. While the box is open the
// keys are its own (this listener comes before the program's).
quit.addEventListener("click", () => {
    releaseAll();
    quitBox.returnValue = "";
    quitBox.showModal();
});
quitBox.addEventListener("close", () => {
    if (quitBox.returnValue === "quit") {
        sendKey("Escape", true);
        sendKey("Escape", false);
    }
});
for (const type of ["keydown", "keyup"]) {
    window.addEventListener(type, event => {
        if (quitBox.open) {
            event.stopImmediatePropagation();
        }
    }, true);
}

function showTouchControls() {
    if (touch.hidden) {
        touch.hidden = false;
        keys.hidden = true;
        layout();
    }
}

// A touch screen: a coarse pointer, or a touch seen.
const coarsePointer = window.matchMedia("(pointer: coarse)");
if (coarsePointer.matches) {
    showTouchControls();
}
coarsePointer.addEventListener("change", () => {
    if (coarsePointer.matches) {
        showTouchControls();
    }
});
window.addEventListener("pointerdown", event => {
    if (event.pointerType === "touch") {
        showTouchControls();
    }
}, true);

// Full screen on a click; there Esc stays the game's where the browser lets the page
// keep it (held down, it still leaves full screen).
fullscreenButton.hidden = !document.fullscreenEnabled;
fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else {
        document.documentElement.requestFullscreen({navigationUI: "hide"}).catch(() => {});
    }
    canvas.focus();
});

function noteFullscreen(escapeKept) {
    fullscreenNote.textContent = escapeKept
        ? "Hold Esc or press Full screen to leave full screen."
        : "Esc or Full screen leaves full screen.";
    fullscreenNote.hidden = !document.fullscreenElement;
    layout();
}

document.addEventListener("fullscreenchange", () => {
    const full = document.fullscreenElement !== null;
    fullscreenButton.setAttribute("aria-pressed", String(full));
    const keyboard = navigator.keyboard;
    if (!full) {
        if (keyboard && keyboard.unlock) {
            keyboard.unlock();
        }
        noteFullscreen(false);
    } else if (keyboard && keyboard.lock) {
        keyboard.lock(["Escape"]).then(() => noteFullscreen(true), () => noteFullscreen(false));
    } else {
        noteFullscreen(false);
    }
});

layout();
canvas.focus();

function showMessageBox(caption, text) {
    const box = document.getElementById("message-box");
    document.getElementById("message-caption").textContent = caption;
    document.getElementById("message-text").textContent = text;
    return new Promise(resolve => {
        box.addEventListener("close", resolve, {once: true});
        box.showModal();
        document.getElementById("message-ok").focus();
    });
}

// The program's file name, which names the files the page hands out (index.html's).
const GAME_FILE = document.documentElement.dataset.gameFile;
const RECORDING_FILE = "/recording.brec";
const REPLAY_FILE = "/replay.brec";
const addressAsks = new URLSearchParams(location.search);
const pageArguments = [];
const beforeRun = [];
// A recording dropped on the page is kept for one load of it (?dropped), so that the
// game replays it from its start.
const DROPPED_RECORDING = `${GAME_FILE}-dropped-recording`;

// The recording to replay: the one dropped, or the one the address names.
function recordingToReplay() {
    if (addressAsks.has("dropped")) {
        const kept = sessionStorage.getItem(DROPPED_RECORDING);
        sessionStorage.removeItem(DROPPED_RECORDING);
        if (kept === null) {
            return Promise.reject(new Error("it is no longer kept: drop it on the page again"));
        }
        return Promise.resolve(Uint8Array.from(atob(kept), character => character.charCodeAt(0)));
    }
    return fetch(addressAsks.get("replay")).then(response => {
        if (!response.ok) {
            throw new Error(`${response.status} ${response.statusText}`);
        }
        return response.arrayBuffer();
    });
}

if (addressAsks.has("replay") || addressAsks.has("dropped")) {
    pageArguments.push("--replay", REPLAY_FILE);
    // The program starts once the recording is in its files; one that cannot be had is
    // said on the page, and the program never starts.
    beforeRun.push(() => {
        Module.addRunDependency("replay");
        recordingToReplay()
            .then(bytes => {
                Module.FS.writeFile(REPLAY_FILE, new Uint8Array(bytes));
                Module.removeRunDependency("replay");
            })
            .catch(error => {
                const ended = document.getElementById("ended");
                ended.textContent = addressAsks.has("dropped")
                    ? `The dropped recording cannot be replayed (${error.message}).`
                    : `The recording ${addressAsks.get("replay")} cannot be fetched (${
                          error.message}).`;
                ended.hidden = false;
            });
    });
} else if (addressAsks.has("record")) {
    pageArguments.push("--record", RECORDING_FILE);
}
if (addressAsks.has("hashes")) {
    pageArguments.push("--hashes");
}

// A file dropped on the page: the page opens again to replay it, keeping ?hashes.
window.addEventListener("dragover", event => {
    if (event.dataTransfer?.types.includes("Files")) {
        event.preventDefault();
    }
});
window.addEventListener("drop", event => {
    const file = event.dataTransfer?.files[0];
    if (!file) {
        return;
    }
    event.preventDefault();
    file.arrayBuffer().then(bytes => {
        let text = "";
        for (const byte of new Uint8Array(bytes)) {
            text += String.fromCharCode(byte);
        }
        try {
            sessionStorage.setItem(DROPPED_RECORDING, btoa(text));
        } catch (error) {
            const ended = document.getElementById("ended");
            ended.textContent = `The dropped file cannot be kept for a replay (${error.message}).`;
            ended.hidden = false;
            return;
        }
        location.search = addressAsks.has("hashes") ? "?dropped&hashes" : "?dropped";
    });
});

function programEnded(exitCode) {
    document.body.dataset.exitCode = String(exitCode);
    const ended = document.getElementById("ended");
    ended.textContent = `The program has ended (exit code ${exitCode}).`;
    ended.hidden = false;
    canvas.style.cursor = "";
    releaseAll();
    for (const button of touch.querySelectorAll("button")) {
        button.disabled = true;
    }
    layout();
    if (addressAsks.has("record") && !addressAsks.has("replay")) {
        const link = document.createElement("a");
        link.id = "recording";
        link.href = URL.createObjectURL(new Blob([Module.FS.readFile(RECORDING_FILE)]));
        link.download = `${GAME_FILE}.brec`;
        link.textContent = "Download the recording";
        ended.append(" ", link);
    }
}

var Module = {canvas, showMessageBox, programEnded, arguments: pageArguments, preRun: beforeRun};
