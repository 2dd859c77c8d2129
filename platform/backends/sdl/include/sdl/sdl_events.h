// Input and window life of the SDL backend: the waiting SDL events become key state
// and window messages through the core. Minimised, or losing the focus while full
// screen (which minimises the window, as the platform does to an exclusive
// full-screen program), the program loses its screen and with it every surface;
// restored, or focused again, the screen is its own once more. In a window the screen
// behaves as a virtual desktop does: the focus going elsewhere takes nothing away.
// Alt+Enter switches between full screen and the window, and F10 writes a picture of
// the screen (screen_picture.h); the game sees none of those keys.
#pragma once

// A fresh start with the window: the screen is the program's, no key is down.
void SdlResetEvents();

// Handles every waiting SDL event. While the window is minimised and nothing waits
// for the program, first waits a little for input, so that a minimised program
// polling its queue costs next to nothing and a restore is still answered at once.
void SdlPumpEvents();

// Whether the screen is the program's: false from a minimise or a focus loss until
// the window is restored or focused again.
bool SdlScreenOwned();
