// The seam between the platform core and a video backend: headless (memory only, for
// tests, benchmarks and fuzzers), SDL (the Linux program) or web (the page, in the
// browser). The backend provides the screen, presenting, input, time and message boxes;
// the core offers the backend the events it turns input into. One backend is linked
// into a program. Of the model a backend can include this header alone (its include
// path holds no other); besides it, the Win32 headers, the pixel kernels, the PNG writer
// and F10's picture, the pacing rule and the controls table's reader.
#pragma once

#include "controls/controls_table.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Provided by the backend.
namespace video {

// Takes the screen exclusively for `window` (from SetCooperativeLevel); false when
// there is no screen to take. CloseScreen gives it back (level dropped, device freed).
bool OpenScreen(HWND window);
void CloseScreen();

// Sets the display mode on the open screen; false when it cannot be shown.
bool SetMode(int width, int height, int bitsPerPixel);
// False while the screen is taken away (minimised): lost surfaces cannot be restored.
bool ScreenOwned();

// Shows width x height palette indices (rows `pitch` bytes apart) through the 256
// entries of `palette` (from Flip). The memory is only valid during the call.
void Present(const std::uint8_t *indices, int pitch, int width, int height,
             const PALETTEENTRY *palette);

// Opens the sound device for DirectSoundCreate (the first device made): false when
// there is none, so the game plays on silent. It mixes 16-bit stereo at *rate frames a
// second, which it pulls from host::MixSound. CloseSound when the last device goes.
bool OpenSound(std::uint32_t *rate);
void CloseSound();

// Turns waiting input into key state and window messages through the core's
// functions below, without waiting (from PeekMessageA and GetMessageA).
void PumpEvents();
// Waits until input may have arrived (GetMessageA on an empty queue); false when
// nothing can ever arrive, so that the caller does not wait for ever.
bool WaitForEvents();

// Milliseconds, unsigned 32-bit, and the sleep that lets them pass.
DWORD Ticks();
void Sleep(DWORD milliseconds);

// A message box with one OK button, returning when it is closed.
void ShowMessageBox(const char *text, const char *caption);
// A debugger text, after the core has written it to standard error.
void DebugText(const char *text);
// Whether the cursor is shown over the window (from SetCursor).
void ShowCursor(bool shown);

// How the screen starts: full screen unless a window is asked for.
enum class StartScreen { Unsaid, FullScreen, Window };

// How the picture is scaled to the screen, where --scaling says it.
enum class ScalingAsked { Unsaid, Sharp, Whole };

// What the program's command line asks of the screen (program/options.h reads it).
struct ScreenOptions {
    StartScreen start = StartScreen::Unsaid;
    ScalingAsked scaling = ScalingAsked::Unsaid;
    int scale = 0;   // each game pixel at most scale x scale screen pixels; 0: as large as fits
    int display = 0; // the display (monitor) the game shows on, counted from 0
};

// Whether the picture is scaled by whole numbers only: asked for by --scaling whole or
// by a --scale; otherwise it is scaled sharp.
inline bool WholeNumbersAsked(const ScreenOptions &options) {
    return options.scaling == ScalingAsked::Whole || options.scale != 0;
}

// The screen options of the windows opened from then on, given by the program's start
// (program/program.h) before WinMain; the defaults until then. Only a backend that a
// program runs on provides it (not the headless one); one without such choices ignores
// them.
void UseScreenOptions(const ScreenOptions &options);

} // namespace video

// Offered by the core to the backend.
namespace host {

// The window the screen belongs to: the latest window created and not destroyed.
HWND MainWindow();
// The window's title as it was created ("" for no such window).
const char *WindowTitle(HWND window);
// Whether a message waits in the queue (so that a poll need not wait for input).
bool MessageWaiting();

// Who holds a key: the keyboard, or a game pad (1 to KEY_HOLDERS - 1). A virtual key
// is down while any holder holds it.
constexpr int KEYBOARD_HOLDER = 0;
constexpr int KEY_HOLDERS = 9;

// A holder's key went down or up, as the device reports it: Shift, Ctrl and Alt by side
// (VK_LSHIFT ... VK_RMENU), which the program sees as one key each (VK_SHIFT, ...). The
// first holder taking a key sets its asynchronous state (down, and pressed since the
// last query) and posts WM_KEYDOWN; a key going down while already held (the device's
// repeat, the other side, another holder) posts WM_KEYDOWN marked as already down (bit
// 30) and leaves the state as it is; the last holder letting go clears the down bit and
// posts WM_KEYUP. Letting go of a key not held does nothing.
void KeyInput(int holder, int vk, bool down);
// Every key the holder holds let go (a pad pulled out, the window hidden).
void ReleaseKeys(int holder);
// The game's controls table (controls/controls_table.h: each key's pad buttons and
// touch control), read from the module's data resource CONTROLS when first asked for.
// ReadControls reads it again: false, with the line and the reason in *problem (line 0:
// no CONTROLS resource), when it cannot be read, and the table is then empty: a game
// never runs with part of one.
bool ReadControls(controls::Problem *problem);
const controls::Table &Controls();
// A game pad as the holder: its buttons `pressed` by the standard layout's numbers (bit
// n for button n) and its left stick at (x, y), -1 to 1 with y down. Each button holds
// the key the controls table gives it; the stick beyond a quarter of its travel holds
// the arrows (one within 22.5 degrees of an axis, both beside a diagonal). Keys the pad
// takes or lets go since its last report go to KeyInput; other buttons hold nothing.
void PadInput(int holder, unsigned pressed, double x, double y);
// VK_LSHIFT and VK_RSHIFT give VK_SHIFT, the Ctrl and Alt pairs likewise; any other
// code comes back as it is.
int GenericVirtualKey(int vk);
// Whether the program has asked for the key's state (GetAsyncKeyState) since the
// platform started: the keys it reads, whose system actions a backend may hold back.
bool KeyPolled(int vk);

// Sends WM_ACTIVATE to the window at once (active, or minimised).
void Activate(bool minimized);
// Posts WM_CLOSE to the window (its close button).
void RequestClose();
// Sends WM_SETCURSOR to the window (the mouse is over it).
void CursorOverWindow();

// The screen was taken away: every surface answers DDERR_SURFACELOST until restored.
void LoseAllSurfaces();
// Another program took the screen and set its own display mode: every surface is
// lost, and Restore answers DDERR_WRONGMODE until SetDisplayMode sets the program's.
void TakeScreen();

// The next `frames` frames of the mix of every playing sound buffer, 16-bit stereo at
// the rate OpenSound gave, into `out`. A backend may call it from its own audio thread.
void MixSound(std::int16_t *out, std::size_t frames);
// The sound device went away (the server stopped): every sound buffer is lost, and
// Restore answers DSERR_BUFFERLOST until SoundBack says it returned.
void LoseSound();
void SoundBack();

} // namespace host
