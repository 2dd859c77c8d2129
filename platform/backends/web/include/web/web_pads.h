// Game pads through the page's Gamepad API, read at every pump from the time the page
// reports a pad (gamepadconnected, which the browser sends once a pad has shown itself
// to the page) until none is left: each pad of the standard layout holds its keys
// (host::PadInput) as a holder of its own; a pad gone or of another layout holds
// nothing.
#pragma once

#include "model/video.h"

// The pads' holders are 1 to PAD_HOLDERS; the holder after them is the page's touch
// controls'.
constexpr int PAD_HOLDERS = host::KEY_HOLDERS - 2;
constexpr int TOUCH_HOLDER = host::KEY_HOLDERS - 1;

// Starts listening for pads coming; the first pump reads them anyway, for a pad the
// page saw before. WebStopPads stops listening.
void WebStartPads();
void WebStopPads();
// Reads the pads, while any may be there, and reports what each holds now and did not
// before, and what it let go.
void WebPollPads();
// Every pad lets go of what it held (the page minimised).
void WebReleasePads();
