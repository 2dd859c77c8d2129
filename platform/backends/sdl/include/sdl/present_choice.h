// Which way the picture reaches the screen. A real GPU draws a texture cheaply; a
// software rasteriser (or no GPU at all) makes that texture path cost many times what
// the picture needs, and there the window surface is written directly instead.
// BRINTO_PRESENT=surface or =texture forces a path (for tests and comparisons).
#pragma once

enum class PresentPath { WindowSurface, Texture };

// Decides once per process, before SDL's video starts.
PresentPath ChoosePresentPath();
// Says the choice and its reason on standard error, once per process (once there is
// a window to present to).
void TellPresentPath();

// Whether an OpenGL renderer's name (GL_RENDERER) is one that runs on the CPU.
bool IsSoftwareRasteriser(const char *renderer);
