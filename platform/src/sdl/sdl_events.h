// Input and window life of the SDL backend: the waiting SDL events become key state
// and window messages through the core. Minimised, or losing the focus while full
// screen (which minimises the window, as the platform does to an exclusive
// full-screen program), the program loses its screen and with it every surface;
// restored, or focused again, the screen is its own once more.
#pragma once

// A fresh start with the window: the screen is the program's, no key is down.
void SdlResetEvents();

// Handles every waiting SDL event.
void SdlPumpEvents();

// Whether the screen is the program's: false from a minimise or a focus loss until
// the window is restored or focused again.
bool SdlScreenOwned();
