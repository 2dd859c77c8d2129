// The page's half of the program: the canvas scaled to the window, the message box,
// and the end shown when WinMain returns (document.body.dataset.exitCode holds the
// code from then on).
"use strict";

const canvas = document.getElementById("screen");
const keys = document.getElementById("keys");

// The largest whole-number scale that fits, or a smaller fraction on a small window;
// always the canvas's own aspect.
function fitCanvas() {
    const room = Math.min((window.innerWidth) / canvas.width,
                          (window.innerHeight - keys.offsetHeight - 16) / canvas.height);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
}
window.addEventListener("resize", fitCanvas);
new MutationObserver(fitCanvas).observe(canvas, {attributes: true,
                                                 attributeFilter: ["width", "height"]});
fitCanvas();

// A click or a key gives the game the focus.
canvas.addEventListener("mousedown", () => canvas.focus());
window.addEventListener("keydown", () => {
    if (document.activeElement === document.body) {
        canvas.focus();
    }
});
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

function programEnded(exitCode) {
    document.body.dataset.exitCode = String(exitCode);
    const ended = document.getElementById("ended");
    ended.textContent = `The program has ended (exit code ${exitCode}).`;
    ended.hidden = false;
    canvas.style.cursor = "";
}

var Module = {canvas, showMessageBox, programEnded};
