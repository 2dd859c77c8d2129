// A game pad to the game's keys, for every backend that reads pads: the buttons by
// the standard layout's numbers (the browser Gamepad API's "standard" mapping, to which
// a backend translates its own), each holding the key the controls table
// (host::Controls) gives it, and the left stick holding the arrows.
// host::PadInput (model/video.h) reports them for a holder.
#pragma once

// The keys a pad can hold, in a fixed order: the table's keys in its order, then the
// arrows it leaves out (the stick holds them all). Bit i of PadKeys' answer is
// PadKey(i).
int PadKeyCount();
int PadKey(int index);

// The stick within this distance of its centre (of 1, its full travel) holds nothing.
constexpr double STICK_DEAD_ZONE = 0.25;

// The keys held by a pad of the standard layout with the buttons `pressed` (bit n for
// button n) and its left stick at (x, y) (-1 to 1, y down): beyond the dead zone the
// stick holds one arrow within 22.5 degrees of an axis, and the two arrows beside a
// diagonal within 22.5 degrees of it.
unsigned PadKeys(unsigned pressed, double x, double y);
