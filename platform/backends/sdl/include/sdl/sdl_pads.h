// Game pads through SDL's game controller API, which knows the common pads and the
// built-in controls of handheld PCs. Each pad is a holder of keys in the core, its
// buttons given by the standard layout's numbers (host::PadInput), each holding the key
// the controls table gives it, the left stick the arrows. SDL gives the triggers (LT,
// RT) as axes from rest (0) to full travel (1): one holds its button from TRIGGER_PRESS
// until it falls below TRIGGER_RELEASE, so that a resting trigger's noise never flickers
// a key. A pad plugged in while the program runs is taken up at once; one pulled out
// lets go of every key it held.
#pragma once

#include <SDL_events.h>

constexpr double TRIGGER_PRESS = 0.5;
constexpr double TRIGGER_RELEASE = 0.25;

// Starts and stops listening for pads (with the screen); stopping lets go of every
// key a pad holds.
void SdlOpenPads();
void SdlClosePads();

// Handles a pad's event (added, removed, a button, an axis); false for any other event.
bool SdlHandlePadEvent(const SDL_Event &event);
