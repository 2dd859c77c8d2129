// A game pad to the game's keys, for every backend that reads pads: the buttons by
// the standard layout's numbers (the browser Gamepad API's "standard" mapping, to which
// a backend translates its own), the d-pad and the left stick holding the arrows, A and
// Start Space, B S, Back Esc. host::PadInput (model/video.h) reports them for a holder.
#pragma once

// The standard layout's buttons the game's keys come from.
constexpr int PAD_BUTTON_A = 0;
constexpr int PAD_BUTTON_B = 1;
constexpr int PAD_BUTTON_BACK = 8;
constexpr int PAD_BUTTON_START = 9;
constexpr int PAD_BUTTON_UP = 12;
constexpr int PAD_BUTTON_DOWN = 13;
constexpr int PAD_BUTTON_LEFT = 14;
constexpr int PAD_BUTTON_RIGHT = 15;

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
