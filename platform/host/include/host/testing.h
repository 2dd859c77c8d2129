// Test control of the host platform layer with its headless video backend: tests
// reset the platform, drive time, keys and window messages, inject faults into
// named operations, and read back what the game did. Host builds only. The model
// implements its part (platform/model/testing.cpp), the headless backend the rest
// (platform/backends/headless/testing.cpp).
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh platform: no window, no class, no DirectDraw objects alive, empty queue,
// tick 0, every key up, no faults, no hooks, logs empty, every resource visible,
// the cursor shown.
void TestReset();
// The backend's part of TestReset (tick 0, nothing shown or recorded), which TestReset
// calls.
void TestResetBackend();

// Simulated time. GetTickCount answers the tick; Sleep(ms) advances it by ms.
void TestSetTick(DWORD tick);
void TestAdvanceTick(DWORD ms);

// Keys by virtual-key code. Down sets the asynchronous state (top bit, and the
// pressed-since bit) and posts WM_KEYDOWN to the window if one exists; Up clears
// the top bit and posts WM_KEYUP; Tap is a press and release between two queries:
// only the pressed-since bit is left, and it clears when GetAsyncKeyState reads it.
void TestKeyDown(int vk);
void TestKeyUp(int vk);
void TestKeyTap(int vk);
// A game pad (the first) as a backend reports it: the standard layout's buttons
// `pressed` (bit n for button n), each holding its key of the controls table, and the
// left stick at (x, y), -1 to 1 with y down. TestPad(0) lets go of everything.
void TestPad(unsigned pressed, double x = 0, double y = 0);

// Window messages to the one window, as the system sends them: WM_ACTIVATE with
// the minimised flag is sent at once; Close posts WM_CLOSE.
void TestActivate(bool minimized);
void TestClose();
HWND TestWindow();       // the window, or null when there is none (never created or destroyed)
bool TestCursorHidden(); // SetCursor(NULL) was the latest SetCursor call

// Faults. The next `times` calls of `operation` (the platform function or method
// name: "BltFast", "Flip", "Restore", "GetDC", "Lock", "CreateSurface",
// "SetDisplayMode", "CreateCompatibleDC", "CreateWindowExA", ...) made on `object`
// (the interface the method is called on; null for any object and for plain
// functions) fail with `code`. Functions that return a handle or BOOL fail by
// returning null or 0; `code` is then ignored. The call is logged, not performed.
// Every function here that takes an operation's name throws std::invalid_argument
// for a name the platform has no operation of (platform/model/operations.h lists them).
void TestFail(const char *operation, const void *object, HRESULT code, int times = 1);
void TestLoseAllSurfaces(); // every surface answers DDERR_SURFACELOST
// Another program takes the screen and sets its own mode: every surface is lost, and
// Restore answers DDERR_WRONGMODE until SetDisplayMode puts the game's mode back.
void TestTakeScreen();
void TestLoseSurface(
    IDirectDrawSurface7 *surface); // this one (a primary takes its back buffer along)
bool TestSurfaceLost(IDirectDrawSurface7 *surface);

// Hooks: `hook` runs each time `operation` is entered, before it does anything
// ("Sleep", "PeekMessageA", "Flip", ...). An empty function removes the hook.
void TestSetHook(const char *operation, std::function<void()> hook);

// Resources: hide one of the embedded resources (FindResourceA no longer finds
// it), or add a bitmap resource of the given bytes under `name` (copied).
void TestHideResource(const char *name);
void TestAddResource(const char *name, const void *bytes, std::size_t size);

// Read back.
struct TestCall {
    const char *operation; // as for TestFail; a static string of the platform's
    const void *object;    // the interface the method was called on, or null
    HRESULT result;        // the HRESULT returned, or 0/1 for handle and BOOL functions
};
const std::vector<TestCall> &TestCalls(); // every platform call the game made, in order
std::vector<TestCall> TestCallsOf(const char *operation);
void TestClearCalls();
// Recording is on after TestReset; off, the frame path records and allocates nothing.
void TestRecordCalls(bool on);

const std::vector<std::string> &TestTraceLines(); // each OutputDebugStringA text, unchanged
struct TestMessageBox {
    std::string text;
    std::string caption;
};
const std::vector<TestMessageBox> &TestMessageBoxes();

// Pixels of a surface: width x height x bytes per pixel, rows packed top-down.
struct TestPixels {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<std::uint8_t> bytes;
};
TestPixels TestReadSurface(IDirectDrawSurface7 *surface);
bool TestSurfaceColorKey(IDirectDrawSurface7 *surface, DDCOLORKEY *key); // false: no key set

// The 256 entries of the palette set on the primary surface (all zero if none).
std::vector<PALETTEENTRY> TestPaletteInForce();

// The frame shown by the latest Flip: 640 x 480 palette indices and the palette
// they were shown through. `presents` counts successful flips since the reset.
struct TestFrame {
    int presents = 0;
    TestPixels indices;
    std::vector<PALETTEENTRY> palette;
};
TestFrame TestPresentedFrame();
// Runs after each present with the frame the backend keeps, without a copy: width x
// height indices, rows packed, and the 256 entries they were shown through, valid
// during the call. An empty function removes it.
using TestPresentHook = std::function<void(const std::uint8_t *indices, int width, int height,
                                           const PALETTEENTRY *palette)>;
void TestSetPresentHook(TestPresentHook hook);

// The headless sound device: there (the default) or not, for the next DirectSoundCreate;
// lost and back again as a server that stops and starts. It mixes 16-bit stereo at
// TEST_SOUND_RATE, a 60th of a second at each present (or `frames` when a test pulls),
// and keeps what it mixed: the samples since the last clear, left and right, and the
// hash of all it mixed since the reset (FNV-1a over the samples' little-endian bytes,
// the same on every build and processor).
constexpr std::uint32_t TEST_SOUND_RATE = 44100;
void TestSetSoundDevice(bool present);
void TestLoseSound();
void TestSoundBack();
void TestPullSound(std::size_t frames);
const std::vector<std::int16_t> &TestSoundMix();
void TestClearSoundMix();
std::uint64_t TestSoundMixHash();

// Writes 8-bit indices through a palette as an RGB PNG (libpng), for a failing
// test to show what it saw. True on success.
bool TestWritePng(const char *path, const TestPixels &indices,
                  const std::vector<PALETTEENTRY> &palette);
