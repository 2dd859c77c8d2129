// The frame driver: one call produces one whole frame — the scene that sceneState
// selects, the frame count, the frame-rate line refreshed once a second and drawn
// from the glyph sheet over the top-left corner, and the flip.
#pragma once

// Called by the message loop whenever no message is waiting and the application
// is active. A failed glyph blit ends the frame without a flip.
void RunFrame();
