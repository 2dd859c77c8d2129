// The page's half of the program: the picture laid out in the safe area by the
// program's placing rule and drawn sharp (by WebGL, or without it by a whole-number
// enlargement the browser reduces), the touch controls (shown once the
// page sees a touch screen), the full-screen button, the
// message box and the quit box, and the end shown when WinMain returns
// (document.body.dataset.exitCode holds the code from then on). The touch controls are
// made from the game's controls table when the program hands it over
// (Module.makeTouchControls), and reach the game only through Module.controlKey(vk,
// down), which the program offers while it runs. The address may ask for a recording (?record: kept while the game
// runs and offered for download when it ends), a replay (?replay=URL: the recording
// fetched before the program starts, then given to the game instead of the keys and
// the clock; a recording file dropped on the page replays the same way, the page
// opened again with ?dropped), each frame's hash on the console (?hashes) and the
// picture's way of scaling (?scaling=whole: by whole numbers only; sharp otherwise, as
// large as the room allows). The browser keeps the page's files for play with no
// network.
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
const topControls = document.getElementById("top-controls");
const quitBox = document.getElementById("quit-box");

const MARGIN = 8;

function place(element, left, top, width, height) {
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    if (width !== undefined) {
        element.style.width = `${width}px`;
        element.style.height = `${height}px`;
    }
}

// The sharp picture, drawn on the canvas `element` (its size set by resize(), the rows
// given by rows() as the program puts them on the game's canvas). With WebGL: the frame
// as a texture, drawn on a canvas of exactly the picture's device pixels, where each
// screen pixel mixes the game pixels under it by the share of its area each covers: the
// texture's linear filter, sampled where its weights are those shares (inside a game
// pixel, at its centre: its colour exactly). Null where the browser has no WebGL.
function webglPicture(element) {
    // The drawing kept between frames: a frame draws only the screen rows of its changed
    // rows.
    const gl = element.getContext("webgl", {alpha: false, antialias: false, depth: false,
                                            preserveDrawingBuffer: true});
    if (!gl) {
        return null;
    }
    const VERTEX = `
        attribute vec2 corner;
        void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
    const FRAGMENT = `
        precision highp float;
        uniform sampler2D frame;
        uniform vec2 frameSize;
        uniform vec2 pictureSize;
        void main() {
            vec2 centre = vec2(gl_FragCoord.x, pictureSize.y - gl_FragCoord.y);
            vec2 step = frameSize / pictureSize;
            vec2 first = floor((centre - 0.5) * step);
            vec2 share = clamp(((centre + 0.5) * step - first - 1.0) / step, 0.0, 1.0);
            gl_FragColor = texture2D(frame, (first + 0.5 + share) / frameSize);
        }`;
    let frame = null; // the latest rows given: {pixels, width, height}
    let uniforms = null;
    let textureSize = null;

    function compile(type, source) {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        return shader;
    }

    // The program, the square it covers and the texture; again after a lost context.
    function start() {
        const program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER, VERTEX));
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER, FRAGMENT));
        gl.linkProgram(program);
        gl.useProgram(program);
        gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
                      gl.STATIC_DRAW);
        const corner = gl.getAttribLocation(program, "corner");
        gl.enableVertexAttribArray(corner);
        gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
        gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
        for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.LINEAR],
                                     [gl.TEXTURE_MAG_FILTER, gl.LINEAR],
                                     [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE],
                                     [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
            gl.texParameteri(gl.TEXTURE_2D, name, value);
        }
        uniforms = {frameSize: gl.getUniformLocation(program, "frameSize"),
                    pictureSize: gl.getUniformLocation(program, "pictureSize")};
        textureSize = null;
    }

    // The screen rows that show game rows [first, end) (all of them by default), and the
    // one either side that mixes them with their neighbours.
    function draw(first = 0, end = frame ? frame.height : 0) {
        gl.viewport(0, 0, element.width, element.height);
        if (!frame || !textureSize) {
            gl.disable(gl.SCISSOR_TEST);
            gl.clearColor(0, 0, 0, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            return;
        }
        const top = Math.max(0, Math.floor(first * element.height / frame.height) - 1);
        const bottom = Math.min(element.height, Math.ceil(end * element.height / frame.height) + 1);
        gl.enable(gl.SCISSOR_TEST);
        gl.scissor(0, element.height - bottom, element.width, bottom - top);
        gl.uniform2f(uniforms.frameSize, frame.width, frame.height);
        gl.uniform2f(uniforms.pictureSize, element.width, element.height);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }

    // Rows [first, end) of width x height RGBA pixels, the rest as given before (all
    // of them when the size is new or the texture was lost).
    function rows(pixels, width, height, first, end) {
        frame = {pixels, width, height};
        if (!textureSize || textureSize.width !== width || textureSize.height !== height) {
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA,
                          gl.UNSIGNED_BYTE, pixels);
            textureSize = {width, height};
            draw();
        } else if (end > first) {
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, width, end - first, gl.RGBA,
                             gl.UNSIGNED_BYTE, pixels.subarray(first * width * 4, end * width * 4));
            draw(first, end);
        }
    }

    element.addEventListener("webglcontextlost", event => event.preventDefault());
    element.addEventListener("webglcontextrestored", () => {
        start();
        if (frame) {
            rows(frame.pixels, frame.width, frame.height, 0, frame.height);
        }
    });
    start();
    return {
        element,
        rows,
        clear() {
            frame = null;
            draw();
        },
        // The canvas at the picture's `width` x `height` device pixels.
        resize(width, height) {
            if (element.width !== width || element.height !== height) {
                element.width = width;
                element.height = height;
                draw();
            }
        },
    };
}

// Without WebGL: the game's canvas drawn without smoothing on a canvas of the next whole
// scale above the picture's size, which the browser reduces to the picture's size with
// its own smoothing: every game pixel the same size, soft only where two of them meet.
function wholeScalePicture(element) {
    const context = element.getContext("2d", {alpha: false});
    let scale = 1;

    // Game rows [first, end) from the game's canvas, which holds the frame's rows.
    function draw(first, end) {
        context.imageSmoothingEnabled = false;
        context.drawImage(canvas, 0, first, canvas.width, end - first, 0, first * scale,
                          canvas.width * scale, (end - first) * scale);
    }

    // A lost context comes back blank.
    element.addEventListener("contextrestored", () => draw(0, canvas.height));
    element.style.imageRendering = "auto";
    return {
        element,
        rows(pixels, width, height, first, end) {
            if (end > first) {
                draw(first, end);
            }
        },
        clear() {
            context.fillStyle = "#000";
            context.fillRect(0, 0, element.width, element.height);
        },
        // The canvas at the game's size times the least whole number that makes it at
        // least `width` x `height`.
        resize(width, height) {
            scale = Math.max(1, Math.ceil(width / canvas.width), Math.ceil(height / canvas.height));
            if (element.width !== canvas.width * scale || element.height !== canvas.height * scale) {
                element.width = canvas.width * scale;
                element.height = canvas.height * scale;
                draw(0, canvas.height);
            }
        },
    };
}

const sharpPicture = (element => webglPicture(element) ?? wholeScalePicture(element))(
    document.getElementById("picture"));

// The picture's place in a room of the page (CSS pixels, {left, top, width, height}) by
// the program's placing rule (Module.fitPicture, in device pixels), so that it lies on
// the display's pixels; an empty picture at the room's corner until the program offers
// the rule. Returns the picture's box in CSS pixels.
function fitInRoom(room) {
    const ratio = window.devicePixelRatio || 1;
    const left = Math.ceil(room.left * ratio - 0.01);
    const top = Math.ceil(room.top * ratio - 0.01);
    const width = Math.max(0, Math.floor((room.left + room.width) * ratio + 0.01) - left);
    const height = Math.max(0, Math.floor((room.top + room.height) * ratio + 0.01) - top);
    const fit = Module?.fitPicture
        ? Module.fitPicture(width, height, canvas.width, canvas.height)
        : {x: 0, y: 0, width: 0, height: 0, sharp: false};
    return showPicture({left: left + fit.x, top: top + fit.y, width: fit.width,
                        height: fit.height}, fit.sharp);
}

// A canvas keeps its own size in CSS pixels and is scaled and moved by a transform,
// which is not rounded to layout units as a CSS width is: a game pixel covers exactly
// the device pixels it should even where they are thirds of a CSS pixel. `box` in
// device pixels.
function cover(element, box) {
    const ratio = window.devicePixelRatio || 1;
    element.style.width = `${element.width}px`;
    element.style.height = `${element.height}px`;
    const width = Math.max(1, element.width);
    const height = Math.max(1, element.height);
    element.style.transform = `translate(${box.left / ratio}px, ${box.top / ratio}px) ` +
        `scale(${box.width / ratio / width}, ${box.height / ratio / height})`;
}

// Sharp, the game's canvas stays in the picture's box, unseen, for the focus, the keys
// and the cursor, over the sharp picture.
function showPicture(box, sharp) {
    const ratio = window.devicePixelRatio || 1;
    cover(canvas, box);
    canvas.style.opacity = sharp ? "0" : "";
    sharpPicture.element.hidden = !sharp;
    if (Module) {
        Module.showRows = sharp ? sharpPicture.rows : null;
        Module.clearRows = sharp ? sharpPicture.clear : null;
    }
    if (sharp) {
        sharpPicture.resize(box.width, box.height);
        cover(sharpPicture.element, box);
    }
    const css = {left: box.left / ratio, top: box.top / ratio, width: box.width / ratio,
                 height: box.height / ratio};
    return {...css, right: css.left + css.width, bottom: css.top + css.height};
}

// Without touch controls: the picture, then the keys and the full-screen button under
// it, the whole centred.
function layoutDesktop(safe) {
    below.style.width = `${safe.width}px`;
    const under = below.offsetHeight + bar.offsetHeight + 2 * MARGIN;
    const picture = fitInRoom({left: safe.left, top: safe.top, width: safe.width,
                               height: Math.max(0, safe.height - under)});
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
// along the bottom, the picture in the room between them.
function layoutTouchUpright(safe) {
    const sizes = controlSizes(safe.width);
    const barHeight = Math.max(fullscreenButton.offsetHeight, topControls.offsetHeight);
    place(bar, safe.left + MARGIN, safe.top + MARGIN);
    place(topControls, safe.right - MARGIN - topControls.offsetWidth, safe.top + MARGIN);
    bar.style.maxWidth = `${safe.width - 3 * MARGIN - topControls.offsetWidth}px`;
    const controlsTop = safe.bottom - 2 * MARGIN - sizes.pad;
    place(dpad, safe.left + 2 * MARGIN, controlsTop, sizes.pad, sizes.pad);
    place(actions, safe.right - 2 * MARGIN - sizes.actions,
          controlsTop + (sizes.pad - sizes.actions) / 2, sizes.actions, sizes.actions);
    const top = safe.top + 2 * MARGIN + Math.max(barHeight, bar.offsetHeight);
    return fitInRoom({left: safe.left, top, width: safe.width,
                      height: Math.max(0, controlsTop - MARGIN - top)});
}

// Lying: the picture in the middle, the d-pad to its left, Back and Start to its right,
// the full-screen button and Quit in the top corners. The picture's room leaves each
// side room for the controls at their smallest.
function layoutTouchLying(safe) {
    const side = SMALLEST_PAD + 2 * MARGIN;
    const picture = fitInRoom({left: safe.left + side, top: safe.top + MARGIN,
                               width: Math.max(0, safe.width - 2 * side),
                               height: Math.max(0, safe.height - 2 * MARGIN)});
    const left = picture.left - safe.left;
    const right = safe.right - picture.right;
    const sizes = controlSizes(safe.height, Math.min(left, right) - 2 * MARGIN);
    place(bar, safe.left + MARGIN, safe.top + MARGIN);
    bar.style.maxWidth = `${left - 2 * MARGIN}px`;
    place(topControls, safe.right - MARGIN - topControls.offsetWidth, safe.top + MARGIN);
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
const pointers = new Map(); // pointer id to the virtual keys it holds

function heldCodes() {
    return new Set([...pointers.values()].flat());
}

function sendKey(vk, down) {
    if (Module.controlKey) {
        Module.controlKey(vk, down);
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
        button.classList.toggle("held", after.has(Number(button.dataset.code)));
    }
}

function releaseAll() {
    for (const pointerId of [...pointers.keys()]) {
        holdFor(pointerId, null);
    }
}

// The arrows' virtual keys, and where each sits on the d-pad with its mark.
const LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
const ARROWS = {[UP]: ["up", "\u25B2"], [LEFT]: ["left", "\u25C0"],
                [RIGHT]: ["right", "\u25B6"], [DOWN]: ["down", "\u25BC"]};

// From the right, clockwise: the eighth of a turn nearest the finger's angle.
const EIGHTHS = [[RIGHT], [RIGHT, DOWN], [DOWN], [DOWN, LEFT], [LEFT], [LEFT, UP], [UP],
                 [UP, RIGHT]];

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

// The key a control that asks first presses once its question is answered.
let askedFor = null;

function touchButton(control) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.code = String(control.vk);
    button.textContent = control.name;
    return button;
}

// The controls table's touch controls, made once the program hands them over: the
// arrows on the d-pad at their sides, the action buttons from the top right down to
// the bottom left in the table's order, the bar's in a row along the top. A button
// that asks first opens the quit box and presses its key on "Quit the game"; the others
// hold their key while a finger is on them.
function makeTouchControls(list) {
    dpad.replaceChildren();
    actions.replaceChildren();
    topControls.replaceChildren();
    const actionList = list.filter(control => control.place === "actions");
    const size = actionList.length <= 2 ? 46 : 100 / (0.8 * actionList.length);
    const step = actionList.length > 1 ? (100 - size) / (actionList.length - 1) : 0;
    for (const control of list) {
        const button = touchButton(control);
        if (control.place === "dpad") {
            const [side, mark] = ARROWS[control.vk];
            button.className = side;
            button.textContent = mark;
            button.setAttribute("aria-label", control.name);
            dpad.append(button);
        } else if (control.ask) {
            button.dataset.asks = "";
            button.addEventListener("click", () => {
                releaseAll();
                askedFor = control.vk;
                quitBox.returnValue = "";
                quitBox.showModal();
            });
            (control.place === "bar" ? topControls : actions).append(button);
        } else {
            button.addEventListener("pointerdown", event => {
                button.setPointerCapture(event.pointerId);
                holdFor(event.pointerId, [control.vk]);
            });
            (control.place === "bar" ? topControls : actions).append(button);
        }
        if (control.place === "actions") {
            const at = actionList.indexOf(control) * step;
            Object.assign(button.style, {width: `${size}%`, height: `${size}%`, right: `${at}%`,
                                         top: `${at}%`});
        }
    }
    if (programEnd !== null) {
        disableTouchControls();
    }
    layout();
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
    const vk = button && Number(button.dataset.code);
    if (button && !("asks" in button.dataset) && event.detail === 0 && !heldCodes().has(vk)) {
        sendKey(vk, true);
        sendKey(vk, false);
    }
});
window.addEventListener("blur", releaseAll);
document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
        releaseAll();
    }
});

// A control that asks (Quit) asks once; the answer "Quit the game" presses its key.
// While the box is open the keys are its own (this listener comes before the
// program's).
quitBox.addEventListener("close", () => {
    if (quitBox.returnValue === "quit" && askedFor !== null) {
        sendKey(askedFor, true);
        sendKey(askedFor, false);
    }
    askedFor = null;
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
if (addressAsks.has("scaling")) {
    pageArguments.push("--scaling", addressAsks.get("scaling"));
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

// Once the program has ended, no touch control presses anything.
let programEnd = null;

function disableTouchControls() {
    for (const button of touch.querySelectorAll("button")) {
        button.disabled = true;
    }
}

// Why the program cannot run, said before its end.
let problem = "";

function sayProblem(text) {
    problem = `${text}. `;
}

function programEnded(exitCode) {
    programEnd = exitCode;
    document.body.dataset.exitCode = String(exitCode);
    const ended = document.getElementById("ended");
    ended.textContent = `${problem}The program has ended (exit code ${exitCode}).`;
    ended.hidden = false;
    canvas.style.cursor = "";
    releaseAll();
    disableTouchControls();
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

// Kept by the browser for play with no network (service_worker.js), where it keeps
// pages' files: not on an address that is not secure.
if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("service_worker.js").catch(error => {
        console.warn(`the page cannot be kept for play with no network: ${error.message}`);
    });
}

var Module = {canvas, showMessageBox, sayProblem, programEnded, pictureFitOffered: layout,
              makeTouchControls, arguments: pageArguments, preRun: beforeRun};
