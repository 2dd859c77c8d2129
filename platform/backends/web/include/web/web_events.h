// The page's events (keys, the page's controls, visibility, focus, the mouse) gathered
// as they arrive and handed to the core only from PumpEvents, with the game pads read
// there too, so that nothing reaches the window procedure in the middle of a frame.
#pragma once

// Starts listening to the page, offers its controls Module.controlKey(vk, down) (vk a
// virtual key of the controls table, or an arrow) and hands the table's touch controls
// to the page's Module.makeTouchControls([{vk, name, place, ask}, ...]) (place "dpad",
// "actions" or "bar"), which makes their buttons; the screen belongs to the game from
// here on, unless the page is hidden or without the focus.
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
