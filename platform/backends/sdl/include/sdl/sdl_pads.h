// Game pads through SDL's game controller API, which knows the common pads and the
// built-in controls of handheld PCs. Each pad is a holder of keys in the core, its
// buttons given by the standard layout's numbers (host::PadInput): the d-pad and the
// left stick hold the arrows, A and Start hold Space, B holds S and Back holds Esc, so
// that quitting takes a deliberate button. A pad plugged in while the program runs is
// taken up at once; one pulled out lets go of every key it held.
#pragma once

#include <SDL_events.h>

// Starts and stops listening for pads (with the screen); stopping lets go of every
// key a pad holds.
void SdlOpenPads();
void SdlClosePads();

// Handles a pad's event (added, removed, a button, an axis); false for any other event.
bool SdlHandlePadEvent(const SDL_Event &event);
