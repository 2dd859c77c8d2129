// The page's events (keys, visibility, focus, the mouse) gathered as they arrive and
// handed to the core only from PumpEvents, so that nothing reaches the window
// procedure in the middle of a frame.
#pragma once

// Starts listening to the page; the screen belongs to the game from here on, unless
// the page is hidden or without the focus. WebStopEvents stops listening.
void WebStartEvents();
void WebStopEvents();

// Turns what arrived into key state and window messages.
void WebPumpEvents();
// While the page is hidden or without the focus the game is minimised and owns no
// screen.
bool WebMinimized();

// While a message box is open its keys are its own, not the game's.
void WebSetModal(bool modal);
