// Where the core asks the outside: every answer the backend gives the game (the tick,
// what a pump of input delivered, the end of a wait, whether the screen is owned) and
// every input a backend gives the core passes here. Live, they are the backend's;
// recording, they are also written down; replaying, the recorded ones are given
// instead and the backend's input is left out. Frames flipped are counted here too.
#pragma once

#include "replay/recording.h"

#include <windows.h>

namespace host {

// video::Ticks, video::PumpEvents, video::WaitForEvents and video::ScreenOwned.
DWORD AnswerTicks();
void PumpInput();
bool AnswerWait();
bool AnswerScreenOwned();
// video::OpenSound, from DirectSoundCreate: whether the game has a sound device. The
// backend's own answer is in *opened (a replay opens it too, to mix into), its rate in
// *rate.
bool AnswerSoundDevice(std::uint32_t *rate, bool *opened);
// What the game reads of a sound buffer, worked out by the model from the mix so far
// (`live`): its play position and its status.
DWORD AnswerSoundPosition(DWORD live);
DWORD AnswerSoundStatus(DWORD live);
// A frame of width x height indices (rows `pitch` bytes apart) is presented through
// `palette`, before the backend shows it: counted, and its hash printed when asked.
void NoteFlip(const std::uint8_t *indices, int pitch, int width, int height,
              const PALETTEENTRY *palette);

// At the start of each input function the core offers a backend: false when the input
// is to be left out (real input while a replay gives the recorded input instead).
bool TakeInput(Step step);

// Back to live answers, any recording closed (from ResetPlatform).
void ResetSession();

} // namespace host
