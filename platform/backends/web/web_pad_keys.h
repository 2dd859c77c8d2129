// A game pad of the browser's standard layout to the game's keys: the d-pad and the
// left stick hold the arrows, A and Start press Space, B presses S, Back presses Esc.
#pragma once

// The keys a pad can hold, in a fixed order: bit i of PadKeys' answer is PAD_KEYS[i].
constexpr int PAD_KEY_COUNT = 7;
extern const int PAD_KEYS[PAD_KEY_COUNT];

// The stick within this distance of its centre (of 1, its full travel) holds nothing.
constexpr double STICK_DEAD_ZONE = 0.25;

// The keys held by a pad of the standard layout with the buttons `pressed` (bit n for
// button n) and its left stick at (x, y) (-1 to 1, y down): beyond the dead zone the
// stick holds one arrow within 22.5 degrees of an axis, and the two arrows beside a
// diagonal within 22.5 degrees of it.
unsigned PadKeys(unsigned pressed, double x, double y);
