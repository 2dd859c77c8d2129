// The SDL backend under the platform core, on SDL's dummy video driver: SDL events
// in, window messages, key state, surface loss and presented pixels out.
#include "flip_chain.h"
#include "reset.h"
#include "sdl/sdl_screen.h"

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The three parts of a window message the tests compare. The window is not kept, so messages to
// different windows cannot be told apart here.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// At namespace scope because the window procedure has no access to the fixture. It outlives each
// test, so SetUp empties it, and a test clears it again when it wants to count from a later point.
std::vector<Message> received;

// Records a message before handling it, so messages sent from inside the handling come later in
// the list. WM_CLOSE shows this: DefWindowProcA destroys the window, and WM_DESTROY is recorded
// after it.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    if (message == WM_SETCURSOR) {
        // A null cursor hides the pointer, and the result 1 ends the handling, so DefWindowProcA
        // cannot set the class cursor afterwards.
        SetCursor(nullptr);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SdlBackendTest : public testing::Test {
  protected:
    // The hint has to be set before SDL's video starts, so it precedes the creation of the window.
    // The class is registered after the reset and before the window that names it.
    void SetUp() override {
        host::ResetPlatform();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "SdlBackendTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window = CreateWindowExA(0, "SdlBackendTest", "2D Game Brinto", WS_OVERLAPPEDWINDOW, 0, 0,
                                 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Fills in the three interface pointers. The wrapper ends SetUp when an assertion inside
        // the helper fails, which would otherwise return only from the helper.
        ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(window, &directDraw, &primary, &back));
        // The window's own start-up events are not the test's.
        Drain();
        received.clear();
    }

    // Resets the platform first and then checks that the reset took SDL's window with it.
    void TearDown() override {
        host::ResetPlatform();
        EXPECT_EQ(SdlWindow(), nullptr) << "the window outlives its DirectDraw device";
    }

    // Pumps SDL's events into the queue and dispatches every message.
    void Drain() {
        MSG msg;
        // Runs until the queue is empty, so messages posted by a handler are dispatched in the
        // same call. Without TranslateMessage, key messages produce no WM_CHAR.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

    void Push(const SDL_Event &event) {
        // SDL_PushEvent takes a non-const pointer and stamps the event with the time, so it gets a
        // copy. It returns 1 when the event was queued and 0 when a filter dropped it.
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
        Drain();
    }

    // Addresses the event to the current SDL window, which must therefore exist when this is
    // called.
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.windowID = SDL_GetWindowID(SdlWindow());
        Push(event);
    }

    // Fills in both the scancode and the key symbol that SDL's current layout gives for it. The
    // event is drained before the call returns, so two calls can never put a press and a release
    // into one pump.
    void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }

    // Returns copies in order of arrival. They stay valid when the list is cleared or grows.
    std::vector<Message> ReceivedOf(UINT message) {
        std::vector<Message> found;
        for (const Message &m : received) {
            if (m.message == message) {
                found.push_back(m);
            }
        }
        return found;
    }

    HRESULT BlitToBack() {
        // Copies the top left 8 x 8 pixels of the back buffer onto themselves. No pixel changes,
        // and the result code tells whether the surface is lost.
        RECT rect{0, 0, 8, 8};
        return back->BltFast(0, 0, back, &rect, DDBLTFAST_NOCOLORKEY);
    }

    HWND window = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
};

TEST_F(SdlBackendTest, WindowHasTheTitleAndTakesTheWholeScreen) {
    ASSERT_NE(SdlWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindow()), "2D Game Brinto");
    // SDL_WINDOW_FULLSCREEN_DESKTOP is two bits, one of them SDL_WINDOW_FULLSCREEN. Comparing with
    // the whole mask keeps a plain fullscreen window from passing.
    EXPECT_EQ(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(SdlBackendTest, MinimiseLosesTheSurfacesUntilTheRestore) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    auto activations = ReceivedOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    // The high word of WM_ACTIVATE's wParam is non-zero for a minimised window; the low word holds
    // the activation state.
    EXPECT_NE(HIWORD(activations[0].wParam), 0) << "the minimised flag";
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE) << "the screen is not the program's";
    // The refused restore must leave the surface lost.
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);

    // SDL reports a minimise as hidden and minimised: one activation message only.
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // The list has not been cleared since the first minimise, so a total of one means that the two
    // later events added nothing.
    EXPECT_EQ(ReceivedOf(WM_ACTIVATE).size(), 1u);

    received.clear();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    activations = ReceivedOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(HIWORD(activations[0].wParam), 0) << "the minimised flag";
    // Restore is called on the primary surface only; the blit after it shows that the back buffer
    // has come back too.
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(BlitToBack(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
}

// Losing the focus costs the surfaces even though the window is not minimised. As after a
// minimise, Restore is refused until the window has the screen again.
TEST_F(SdlBackendTest, FocusLostLosesTheScreenUntilTheFocusReturns) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(BlitToBack(), DD_OK);
}

TEST_F(SdlBackendTest, KeysPostMessagesAndSetTheAsynchronousState) {
    PushKey(SDL_SCANCODE_S, true);
    auto downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, WPARAM{'S'});
    // Bit 15 means down now, bit 0 pressed since the last query. The first query clears bit 0,
    // hence 0x8001 and then 0x8000. The casts are needed because SHORT is signed: 0x8001 is
    // returned as -32767.
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8000));

    // Held down, the key repeats its message marked as already down; no new press.
    PushKey(SDL_SCANCODE_S, true, true);
    downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    // Bit 30 of lParam is the key's previous state, set when it was already down before this
    // message.
    EXPECT_NE(downs[1].lParam & (LPARAM{1} << 30), 0);
    // Had the repeat counted as a press, bit 0 would be set again and this would read 0x8001.
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8000));

    PushKey(SDL_SCANCODE_S, false);
    auto ups = ReceivedOf(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, WPARAM{'S'});
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
}

TEST_F(SdlBackendTest, KeyPressedAndReleasedBetweenTwoQueriesReadsOnce) {
    // Both events are queued before a single Drain. PushKey would drain between them, and the key
    // would no longer go down and up within one pump.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    event.key.keysym.sym = SDLK_SPACE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Drain();
    // Up now, so bit 15 is clear, but pressed since the last query, so bit 0 remains. Reading it
    // clears it, and the second query gives 0.
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}

TEST_F(SdlBackendTest, BothShiftKeysAreOneShiftKey) {
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, true);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    // The mask removes the pressed-since bit and the sign extension of the SHORT result.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000) << "the right Shift is still down";
    // Releasing the left key posts nothing while the right one holds VK_SHIFT down. In all, two
    // presses give two WM_KEYDOWN and two releases give one WM_KEYUP.
    EXPECT_TRUE(ReceivedOf(WM_KEYUP).empty());
    PushKey(SDL_SCANCODE_RSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    auto downs = ReceivedOf(WM_KEYDOWN);
    auto ups = ReceivedOf(WM_KEYUP);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, WPARAM{VK_SHIFT});
    EXPECT_EQ(downs[1].wParam, WPARAM{VK_SHIFT});
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, WPARAM{VK_SHIFT});
}

TEST_F(SdlBackendTest, CloseButtonAndSignalsCloseTheWindow) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
    // Follows from WM_CLOSE, which RecordingProc passes on to DefWindowProcA.
    EXPECT_EQ(ReceivedOf(WM_DESTROY).size(), 1u);

    received.clear();
    // The first window is destroyed by now, so the quit event needs a new one. The class is still
    // registered, and SDL_QUIT carries no window id to fill in.
    window = CreateWindowExA(0, "SdlBackendTest", "2D Game Brinto", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                             480, nullptr, nullptr, nullptr, nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
}

TEST_F(SdlBackendTest, MouseOverTheWindowAsksForTheCursorAndNullHidesIt) {
    // The pointer must be visible at the start, or the last check would pass without the event
    // having done anything.
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(SdlWindow());
    Push(motion);
    EXPECT_EQ(ReceivedOf(WM_SETCURSOR).size(), 1u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// A back buffer whose left half holds index 1 and right half index 2, flipped
// through a palette that shows them as LEFT and RIGHT.
constexpr Uint32 LEFT = 0xFFC80A1E;
// Opaque alpha followed by red, green and blue of palette entry 2 in FlipHalves: 05, 96, FA. LEFT
// is built from entry 1 in the same way.
constexpr Uint32 RIGHT = 0xFF0596FA;

class SdlPresentTest : public SdlBackendTest {
  protected:
    // Sets the palette before the flip, so the flipped frame is shown with these colours. Entries
    // other than 1 and 2 stay black.
    void FlipHalves() {
        PALETTEENTRY entries[256] = {};
        entries[1] = {0xC8, 0x0A, 0x1E, 0};
        entries[2] = {0x05, 0x96, 0xFA, 0};
        ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
        ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        DDSURFACEDESC2 desc{};
        // DirectDraw reads the structure's size to check it, so it must be set before Lock.
        desc.dwSize = sizeof desc;
        ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        auto *pixels = static_cast<std::uint8_t *>(desc.lpSurface);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Rows are lPitch bytes apart, which may be more than 640. Columns 0 to 319 get
                // index 1, columns 320 to 639 index 2.
                pixels[y * desc.lPitch + x] = x < 320 ? 1 : 2;
            }
        }
        // The surface must be unlocked before the flip, because DirectDraw does not flip a locked
        // one.
        ASSERT_EQ(back->Unlock(nullptr), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    }

    struct Probe {
        int x, y;
        Uint32 argb;
    };

    // Reads the shown pixels in window coordinates.
    void ExpectPixels(std::initializer_list<Probe> probes) {
        SDL_Renderer *renderer = SDL_GetRenderer(SdlWindow());
        ASSERT_NE(renderer, nullptr);
        // A logical size of 0 x 0 turns the renderer's scaling off, so the probes count output
        // pixels. The 640 x 480 size is set again after the last probe.
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        for (const Probe &probe : probes) {
            SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
            SDL_Rect rect{probe.x, probe.y, 1, 1};
            Uint32 seen = 0;
            // The rectangle is one pixel, so the pitch is its 4 bytes. ARGB8888 matches the layout
            // of LEFT and RIGHT.
            ASSERT_EQ(SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &seen, 4), 0);
            EXPECT_EQ(seen, probe.argb);
        }
        SDL_RenderSetLogicalSize(renderer, 640, 480);
    }

    // The palette is released while the platform that made it still stands; the base class then
    // resets it. It is null in a test that never reached CreatePalette.
    void TearDown() override {
        if (palette) {
            palette->Release();
        }
        SdlBackendTest::TearDown();
    }

    IDirectDrawPalette *palette = nullptr;
};

// The dummy display's 1024 x 768 shows the 640 x 480 picture scaled by 1.6.
TEST_F(SdlPresentTest, FlipShowsTheBackBufferThroughThePaletteScaledToTheScreen) {
    FlipHalves();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(SdlWindow()), &width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // The halves meet at 320 * 1.6 = 512. The probes at 510 and 513 keep clear of the two pixels
    // at the seam and still catch a shift of a few pixels.
    ExpectPixels({{0, 0, LEFT}, {510, 400, LEFT}, {513, 400, RIGHT}, {1023, 767, RIGHT}});
}

// On a screen wider than 4 : 3 the picture keeps its aspect between black bars.
TEST_F(SdlPresentTest, PictureKeepsItsAspectOnAWiderScreen) {
    // The window must leave fullscreen first, since a fullscreen window does not take the new
    // size.
    ASSERT_EQ(SDL_SetWindowFullscreen(SdlWindow(), 0), 0);
    SDL_SetWindowSize(SdlWindow(), 800, 480);
    Drain();
    FlipHalves();
    // At 800 x 480 the picture fits unscaled, leaving bars of (800 - 640) / 2 = 80 pixels. It
    // covers columns 80 to 719 with the seam at 80 + 320 = 400, so the probes sit on both sides of
    // each edge.
    ExpectPixels({{79, 240, 0xFF000000},
                  {80, 240, LEFT},
                  {399, 0, LEFT},
                  {400, 479, RIGHT},
                  {719, 240, RIGHT},
                  {720, 240, 0xFF000000}});
}

// Without a display the box's text goes to standard error, and the call returns.
TEST(SdlMessageBox, FallsBackToStandardErrorWithoutADisplay) {
    const char *display = std::getenv("DISPLAY");
    // Copied at once, because changing the environment may invalidate the pointer from getenv.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "SetDisplayMode FAILED", "2D Game Brinto", MB_OK), IDOK);
    const std::string written = testing::internal::GetCapturedStderr();
    // Tests the pointer rather than the string, so a variable that was unset stays unset.
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    EXPECT_NE(written.find("2D Game Brinto: SetDisplayMode FAILED"), std::string::npos) << written;
}

} // namespace
