// The page's events (keys, the page's controls, visibility, focus, the mouse) gathered
// as they arrive and handed to the core only from PumpEvents, with the game pads read
// there too, so that nothing reaches the window procedure in the middle of a frame.
#pragma once

// Starts listening to the page and offers its controls Module.controlKey(code, down)
// (code a KeyboardEvent code: "ArrowUp", "Space", "KeyS", "Escape", ...); the screen
// belongs to the game from here on, unless the page is hidden or without the focus.
// WebStopEvents stops listening and withdraws Module.controlKey.
void WebStartEvents();
void WebStopEvents();

// Turns what arrived and what the pads hold into key state and window messages.
void WebPumpEvents();
// While the page is hidden or without the focus the game is minimised and owns no
// screen.
bool WebMinimized();

// While a message box is open its keys are its own, not the game's.
void WebSetModal(bool modal);
