// The SDL backend under the platform core, on SDL's dummy video driver: SDL events
// in, window messages, key state, surface loss and presented pixels out.
#include "area_rule.h"
#include "case_name.h"
#include "saved_environment.h"
#include "sdl_backend_fixture.h"

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST_F(SdlBackendTest, WindowHasTheTitleAndTakesTheWholeScreen) {
    EXPECT_TRUE(SdlFullScreen());
    ASSERT_NE(SdlWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindow()), "2D Game Brinto");
    EXPECT_EQ(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(SdlBackendTest, MinimiseLosesTheSurfacesUntilTheRestore) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    auto activations = ReceivedOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_NE(HIWORD(activations[0].wParam), 0) << "the minimised flag";
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE) << "the screen is not the program's";
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);

    // SDL reports a minimise as hidden and minimised: one activation message only.
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(ReceivedOf(WM_ACTIVATE).size(), 1u);

    received.clear();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    activations = ReceivedOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(HIWORD(activations[0].wParam), 0) << "the minimised flag";
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(BlitToBack(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
}

// The program that took the focus took the display mode along: with the focus back,
// the primary restores only once the game has set its own mode again.
TEST_F(SdlBackendTest, FocusLostInFullScreenTakesTheScreenAndItsModeUntilBothReturn) {
    ASSERT_TRUE(SdlFullScreen());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 8, 0, 0), DD_OK);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(BlitToBack(), DD_OK);
}

// Alt+Enter: the screen changes between full screen and a window, the game hears
// neither key and keeps its surfaces.
TEST_F(SdlBackendTest, AltEnterSwitchesToAWindowAndBackUnheardByTheGame) {
    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_RETURN, true, true); // held: repeats switch nothing more
    EXPECT_FALSE(SdlFullScreen());
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    PushKey(SDL_SCANCODE_RETURN, false);
    PushKey(SDL_SCANCODE_LALT, false);
    EXPECT_EQ(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_NE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_RESIZABLE, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindow(), &width, &height);
    EXPECT_EQ(width, 640) << "twice the picture does not fit the 1024 x 768 display";
    EXPECT_EQ(height, 480);
    EXPECT_EQ(BlitToBack(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);

    PushKey(SDL_SCANCODE_RALT, true);
    PushKey(SDL_SCANCODE_KP_ENTER, true);
    PushKey(SDL_SCANCODE_KP_ENTER, false);
    PushKey(SDL_SCANCODE_RALT, false);
    EXPECT_TRUE(SdlFullScreen());
    EXPECT_NE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(BlitToBack(), DD_OK);
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
    EXPECT_TRUE(ReceivedOf(WM_KEYUP).empty());
    EXPECT_TRUE(ReceivedOf(WM_ACTIVATE).empty());
}

// Alt alone, or with another key, still reaches the game; Enter alone too.
TEST_F(SdlBackendTest, AltWithoutEnterAndEnterWithoutAltReachTheGame) {
    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_S, true);
    PushKey(SDL_SCANCODE_S, false);
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    EXPECT_TRUE(SdlFullScreen());
    std::vector<WPARAM> downs, ups;
    for (const ReceivedMessage &m : ReceivedOf(WM_KEYDOWN)) {
        downs.push_back(m.wParam);
    }
    for (const ReceivedMessage &m : ReceivedOf(WM_KEYUP)) {
        ups.push_back(m.wParam);
    }
    EXPECT_EQ(downs, (std::vector<WPARAM>{VK_MENU, VK_MENU, 'S', VK_RETURN}));
    EXPECT_EQ(ups, (std::vector<WPARAM>{VK_MENU, 'S', VK_MENU, VK_RETURN}));
    EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
}

// In a window the screen stays the game's while another window has the focus, as on
// a virtual desktop; minimising the window still takes it away.
TEST_F(SdlBackendTest, InAWindowFocusLostKeepsTheScreenAndMinimiseStillLosesIt) {
    SdlToggleFullScreen();
    Drain();
    received.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_MINIMIZED, 0u);
    EXPECT_EQ(BlitToBack(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_TRUE(ReceivedOf(WM_ACTIVATE).empty());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_EQ(ReceivedOf(WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(BlitToBack(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(BlitToBack(), DD_OK);
}

// Minimised, a poll of an empty queue still answers: nothing when nothing came, the
// message that was posted, and the restore that arrives.
TEST_F(SdlBackendTest, MinimisedPollsAnswerPostedMessagesAndTheRestore) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    received.clear();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, 'X', 0));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_KEYDOWN});
    SDL_Event restore{};
    restore.type = SDL_WINDOWEVENT;
    restore.window.event = SDL_WINDOWEVENT_RESTORED;
    restore.window.windowID = SDL_GetWindowID(SdlWindow());
    ASSERT_EQ(SDL_PushEvent(&restore), 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    auto activations = ReceivedOf(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(HIWORD(activations[0].wParam), 0) << "restored, not minimised";
}

TEST_F(SdlBackendTest, KeysPostMessagesAndSetTheAsynchronousState) {
    PushKey(SDL_SCANCODE_S, true);
    auto downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].wParam, WPARAM{'S'});
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8000));

    // Held down, the key repeats its message marked as already down; no new press.
    PushKey(SDL_SCANCODE_S, true, true);
    downs = ReceivedOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_NE(downs[1].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8000));

    PushKey(SDL_SCANCODE_S, false);
    auto ups = ReceivedOf(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, WPARAM{'S'});
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
}

TEST_F(SdlBackendTest, KeyPressedAndReleasedBetweenTwoQueriesReadsOnce) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    event.key.keysym.sym = SDLK_SPACE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Drain();
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}

TEST_F(SdlBackendTest, BothShiftKeysAreOneShiftKey) {
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, true);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000) << "the right Shift is still down";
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
    EXPECT_EQ(ReceivedOf(WM_DESTROY).size(), 1u);

    received.clear();
    window = CreateWindowExA(0, RECORDING_WINDOW_CLASS, "2D Game Brinto", WS_OVERLAPPEDWINDOW, 0, 0,
                             640, 480, nullptr, nullptr, nullptr, nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
}

TEST_F(SdlBackendTest, MouseOverTheWindowAsksForTheCursorAndNullHidesIt) {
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
constexpr Uint32 RIGHT = 0xFF0596FA;

// A pixel of the window and the colour it should show there.
struct Probe {
    int x, y;
    Uint32 argb;
};

class SdlPresentTest : public SdlBackendTest {
  protected:
    void FlipHalves() {
        PALETTEENTRY entries[256] = {};
        entries[1] = {0xC8, 0x0A, 0x1E, 0};
        entries[2] = {0x05, 0x96, 0xFA, 0};
        if (!palette) {
            ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
            ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        }
        ASSERT_NO_FATAL_FAILURE(FillBack([](int x, int) { return std::uint8_t(x < 320 ? 1 : 2); }));
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    }

    // Rows [first, end) from column x on, in one index.
    struct Band {
        int first, end, x;
        std::uint8_t index;
    };

    // The halves with bands over them, flipped.
    void FlipHalvesWith(std::initializer_list<Band> bands) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        auto *pixels = static_cast<std::uint8_t *>(desc.lpSurface);
        for (int y = 0; y < 480; ++y) {
            std::memset(pixels + y * desc.lPitch, 1, 320);
            std::memset(pixels + y * desc.lPitch + 320, 2, 320);
        }
        for (const Band &band : bands) {
            for (int y = band.first; y < band.end; ++y) {
                std::memset(pixels + y * desc.lPitch + band.x, band.index,
                            static_cast<std::size_t>(640 - band.x));
            }
        }
        ASSERT_EQ(back->Unlock(nullptr), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    }

    // The pixel shown at window coordinates, from the renderer or the window surface.
    Uint32 Shown(int x, int y) {
        if (SDL_Renderer *renderer = SDL_GetRenderer(SdlWindow())) {
            SDL_Rect rect{x, y, 1, 1};
            Uint32 seen = 0;
            EXPECT_EQ(SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &seen, 4), 0);
            return seen;
        }
        SDL_Surface *surface = SDL_GetWindowSurface(SdlWindow());
        EXPECT_NE(surface, nullptr);
        if (!surface || x >= surface->w || y >= surface->h) {
            return 0;
        }
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<Uint8 *>(surface->pixels) + y * surface->pitch + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return 0xFF000000u | Uint32{r} << 16 | Uint32{g} << 8 | b;
    }

    void ExpectPixels(const std::vector<Probe> &probes) {
        for (const Probe &probe : probes) {
            SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
            EXPECT_EQ(Shown(probe.x, probe.y), probe.argb);
        }
    }

    void ShowInWindowOf(int width, int height) {
        if (SdlFullScreen()) {
            SdlToggleFullScreen();
        }
        SDL_SetWindowSize(SdlWindow(), width, height);
        Drain();
    }

    void TearDown() override {
        if (palette) {
            palette->Release();
        }
        SdlBackendTest::TearDown();
    }

    IDirectDrawPalette *palette = nullptr;
};

constexpr Uint32 BLACK = 0xFF000000;

// The pictures of today's whole-number scaling, asked for with --scaling whole.
class SdlWholePresentTest : public SdlPresentTest {
  protected:
    void SetUp() override {
        SdlUseOptions({.scaling = video::ScalingAsked::Whole});
        SdlPresentTest::SetUp();
    }

    void TearDown() override {
        SdlUseOptions({});
        SdlPresentTest::TearDown();
    }
};

// Where the picture shows for the windows it was flipped into, one after another (none:
// full screen on the dummy display's 1024 x 768), and the pixels seen at the end.
struct WindowSize {
    int width, height;
};

struct PresentWindowCase {
    const char *name;
    std::vector<WindowSize> windows; // each shown, then the halves flipped
    std::vector<Probe> probes;
};

const PresentWindowCase presentWindowCases[] = {
    // 1.6 is no whole number: the 640 x 480 picture at its own size, through the palette.
    {"FullScreenByWholeNumbers",
     {},
     {{191, 300, BLACK},
      {192, 300, LEFT},
      {511, 143, BLACK},
      {511, 144, LEFT},
      {512, 623, RIGHT},
      {512, 624, BLACK},
      {831, 300, RIGHT},
      {832, 300, BLACK}}},
    // Twice the picture and a little more: each game pixel a 2 x 2 square, between bars.
    {"WindowWithRoomForTwiceThePicture",
     {{1300, 1000}},
     {{9, 500, BLACK},
      {10, 500, LEFT},
      {10, 19, BLACK},
      {10, 20, LEFT},
      {649, 979, LEFT},
      {650, 979, RIGHT},
      {650, 980, BLACK},
      {1289, 500, RIGHT},
      {1290, 500, BLACK}}},
    // Smaller than the picture: shrunk, its aspect kept.
    {"WindowSmallerThanThePicture",
     {{320, 400}},
     {{100, 79, BLACK},
      {0, 80, LEFT},
      {159, 200, LEFT},
      {160, 200, RIGHT},
      {319, 319, RIGHT},
      {100, 320, BLACK}}},
    // Back to a smaller window after a larger one: no picture is left in the new bars.
    {"BarsBlackAgainAfterTheWindowShrinks",
     {{1300, 1000}, {800, 480}},
     {{79, 240, BLACK},
      {80, 240, LEFT},
      {399, 0, LEFT},
      {400, 479, RIGHT},
      {719, 240, RIGHT},
      {720, 240, BLACK}}},
};

class SdlWholePresentWindowTest : public SdlWholePresentTest,
                                  public testing::WithParamInterface<PresentWindowCase> {};

TEST_P(SdlWholePresentWindowTest, ShowsTheBackBufferThroughThePaletteScaledBetweenBlackBars) {
    const PresentWindowCase &c = GetParam();
    if (c.windows.empty()) {
        ASSERT_NO_FATAL_FAILURE(FlipHalves());
    }
    for (const WindowSize &size : c.windows) {
        SCOPED_TRACE(testing::Message() << "in a window of " << size.width << " x " << size.height);
        ShowInWindowOf(size.width, size.height);
        ASSERT_NO_FATAL_FAILURE(FlipHalves());
    }
    ExpectPixels(c.probes);
}

INSTANTIATE_TEST_SUITE_P(Windows, SdlWholePresentWindowTest, testing::ValuesIn(presentWindowCases),
                         CaseName());

// Frames after the first change a few rows, then only the palette: each frame shows
// exactly its own rows through its own palette, the rows that did not change kept.
TEST_F(SdlWholePresentTest, LaterFramesShowTheirChangedRowsAndANewPaletteEverywhere) {
    ShowInWindowOf(1300, 1000);
    FlipHalves();
    FlipHalvesWith({{100, 103, 0, 2}});                     // game rows 100-102 all RIGHT
    FlipHalvesWith({{100, 103, 0, 2}, {479, 480, 600, 1}}); // and the last row's end LEFT
    ExpectPixels({{10, 219, LEFT},
                  {10, 220, RIGHT},
                  {10, 225, RIGHT},
                  {10, 226, LEFT},
                  {1289, 977, RIGHT},
                  {1209, 979, RIGHT},
                  {1210, 979, LEFT},
                  {1289, 979, LEFT},
                  {9, 220, BLACK}});
    PALETTEENTRY entries[256] = {};
    entries[1] = {0x10, 0x20, 0x30, 0};
    entries[2] = {0x05, 0x96, 0xFA, 0};
    IDirectDrawPalette *other = nullptr;
    ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries, &other, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(other), DD_OK);
    other->Release();
    FlipHalvesWith({{100, 103, 0, 2}, {479, 480, 600, 1}});
    ExpectPixels({{10, 20, 0xFF102030},
                  {10, 220, RIGHT},
                  {649, 500, 0xFF102030},
                  {650, 500, RIGHT},
                  {1289, 979, 0xFF102030},
                  {1290, 979, BLACK}});
}

// A test pattern of many colours: a checkerboard of single game pixels in the middle
// rows, stripes two pixels wide and blocks elsewhere, every edge between two colours.
std::uint8_t PatternAt(int x, int y) {
    if (y >= 200 && y < 280) {
        return std::uint8_t(1 + (x + y) % 2);
    }
    if (y < 200) {
        return std::uint8_t(3 + x / 2 % 5);
    }
    return std::uint8_t(10 + (x / 7 + y / 5) % 20);
}

PALETTEENTRY PatternColour(int index) {
    return {std::uint8_t(index * 37 % 256), std::uint8_t(255 - index * 53 % 256),
            std::uint8_t(index * 91 % 256), 0};
}

// The picture by the sharp rule (the default) in windows the player resized, full
// screen and smaller than the picture: its place, black bars around it, and each pixel
// by the rule (the window surface to the nearest level, from shares in 4096ths of a
// pixel, the texture path within 8 at edges); exact inside game pixels on both.
struct SharpCase {
    const char *name;
    int width, height; // the window's; 0 for full screen (the dummy display's 1024 x 768)
    int x, y, pictureWidth, pictureHeight;
};

const SharpCase sharpCases[] = {
    {"FullScreen", 0, 0, 0, 0, 1024, 768},
    {"Handheld", 1280, 800, 106, 0, 1067, 800},
    {"Laptop", 1366, 768, 171, 0, 1024, 768},
    {"TallWindow", 700, 900, 0, 187, 700, 525},
    {"SmallerThanThePicture", 500, 300, 50, 0, 400, 300},
    {"TwiceThePicture", 1280, 960, 0, 0, 1280, 960},
};

class SdlSharpPresentTest : public SdlPresentTest, public testing::WithParamInterface<SharpCase> {
  protected:
    void FlipPattern() {
        PALETTEENTRY entries[256] = {};
        for (int i = 0; i < 256; ++i) {
            entries[i] = PatternColour(i);
        }
        ASSERT_EQ(directDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
        ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        ASSERT_NO_FATAL_FAILURE(FillBack(PatternAt));
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    }

    // The whole window as ARGB8888 pixels.
    std::vector<Uint32> ShownWindow(int width, int height) {
        std::vector<Uint32> pixels(std::size_t(width) * height);
        if (SDL_Renderer *renderer = SDL_GetRenderer(SdlWindow())) {
            EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           pixels.data(), width * 4),
                      0);
            return pixels;
        }
        SDL_Surface *surface = SDL_GetWindowSurface(SdlWindow());
        EXPECT_NE(surface, nullptr);
        if (surface) {
            EXPECT_EQ(SDL_ConvertPixels(width, height, surface->format->format, surface->pixels,
                                        surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                        width * 4),
                      0);
        }
        return pixels;
    }
};

TEST_P(SdlSharpPresentTest, ShowsThePictureByTheRuleWhereverItIs) {
    const SharpCase &c = GetParam();
    int width = 1024, height = 768;
    if (c.width > 0) {
        ShowInWindowOf(c.width, c.height);
        width = c.width;
        height = c.height;
    }
    FlipPattern();
    const bool texture = SDL_GetRenderer(SdlWindow()) != nullptr;
    const std::vector<Uint32> shown = ShownWindow(width, height);
    int wrong = 0;
    for (int y = 0; y < height && wrong < 10; ++y) {
        for (int x = 0; x < width && wrong < 10; ++x) {
            const Uint32 got = shown[std::size_t(y) * width + x];
            const int px = x - c.x, py = y - c.y;
            std::string departure;
            if (px < 0 || py < 0 || px >= c.pictureWidth || py >= c.pictureHeight) {
                departure = (got & 0xFFFFFF) == 0 ? "" : "not black in the bars";
            } else {
                const area_rule::Mix mix = area_rule::MixAt(
                    px, py, 640, 480, c.pictureWidth, c.pictureHeight, [](int i, int j) {
                        const PALETTEENTRY e = PatternColour(PatternAt(i, j));
                        return Uint32{e.peRed} << 16 | Uint32{e.peGreen} << 8 | e.peBlue;
                    });
                departure = area_rule::Departure(mix, got, texture ? 8 : 0.5 + 1.0 / 16, 0x7);
            }
            wrong += !departure.empty();
            EXPECT_EQ(departure, "") << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlSharpPresentTest, testing::ValuesIn(sharpCases), CaseName());

// How the screen opens for what the command line asks: full screen or a window, of
// what size, what is said about it, and the scale the picture is then shown at in a
// window of 1300 x 1000 (where twice the picture fits).
struct ScreenCase {
    const char *name;
    video::ScreenOptions options;
    bool fullScreen;
    int width, height; // the window's
    const char *told;  // on standard error as the screen opens
    int scaleIn1300x1000;
};

// Each with whole-number scaling (--scaling whole) where it asks for no scale.
const ScreenCase screenCases[] = {
    {"AsWithoutOptions", {.scaling = video::ScalingAsked::Whole}, true, 1024, 768, "", 2},
    {"FullScreen",
     {.start = video::StartScreen::FullScreen, .scaling = video::ScalingAsked::Whole},
     true,
     1024,
     768,
     "",
     2},
    {"Window",
     {.start = video::StartScreen::Window, .scaling = video::ScalingAsked::Whole},
     false,
     640,
     480,
     "",
     2},
    {"WindowAtScaleOne", {.start = video::StartScreen::Window, .scale = 1}, false, 640, 480, "", 1},
    {"ScaleOneFullScreen", {.scale = 1}, true, 1024, 768, "", 1},
    {"WindowAtAScaleThatDoesNotFit",
     {.start = video::StartScreen::Window, .scale = 2},
     false,
     640,
     480,
     BRINTO_GAME_FILE
     ": --scale 2 does not fit the usable area of display 0 (1024 x 768): the picture is "
     "shown at scale 1\n",
     2},
    {"FullScreenAtAScaleThatDoesNotFit",
     {.scale = 3},
     true,
     1024,
     768,
     BRINTO_GAME_FILE
     ": --scale 3 does not fit the screen of display 0 (1024 x 768): the picture is shown "
     "at scale 1\n",
     2},
    {"LargestScale",
     {.scale = 16},
     true,
     1024,
     768,
     BRINTO_GAME_FILE
     ": --scale 16 does not fit the screen of display 0 (1024 x 768): the picture is shown "
     "at scale 1\n",
     2},
    {"DisplayThatIsNotThere",
     {.scaling = video::ScalingAsked::Whole, .display = 1},
     true,
     1024,
     768,
     BRINTO_GAME_FILE ": there is no display 1, only display 0: showing the game there\n",
     2},
    {"WindowOnADisplayThatIsNotThere",
     {.start = video::StartScreen::Window, .scaling = video::ScalingAsked::Whole, .display = 7},
     false,
     640,
     480,
     BRINTO_GAME_FILE ": there is no display 7, only display 0: showing the game there\n",
     2},
};

class SdlScreenOptionsTest : public SdlPresentTest, public testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        SdlUseOptions(GetParam().options);
        testing::internal::CaptureStderr();
        SdlPresentTest::SetUp();
        // What the screen says of itself, apart from the present path (told once).
        std::istringstream lines(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(BRINTO_GAME_FILE ": presenting through ", 0) != 0) {
                told += line + "\n";
            }
        }
    }

    void TearDown() override {
        SdlUseOptions({});
        SdlPresentTest::TearDown();
    }

    std::string told;
};

TEST_P(SdlScreenOptionsTest, OpensAsTheCommandLineAsksAndShowsThePictureAtItsScale) {
    const ScreenCase &c = GetParam();
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(SdlFullScreen(), c.fullScreen);
    EXPECT_EQ((SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, c.fullScreen);
    EXPECT_EQ(SDL_GetWindowDisplayIndex(SdlWindow()), 0);
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindow(), &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);

    ShowInWindowOf(1300, 1000);
    FlipHalves();
    const int scale = c.scaleIn1300x1000;
    const int left = (1300 - 640 * scale) / 2, top = (1000 - 480 * scale) / 2;
    const int right = left + 640 * scale, bottom = top + 480 * scale;
    ExpectPixels({{left - 1, 500, BLACK},
                  {left, 500, LEFT},
                  {left + 320 * scale - 1, 500, LEFT},
                  {left + 320 * scale, 500, RIGHT},
                  {right - 1, 500, RIGHT},
                  {right, 500, BLACK},
                  {left, top - 1, BLACK},
                  {left, top, LEFT},
                  {left, bottom - 1, LEFT},
                  {left, bottom, BLACK}});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SdlScreenOptionsTest, testing::ValuesIn(screenCases),
                         CaseName());

// The window opens at the first mode, for its picture: a window of that size times
// the scale, or the display's whole screen; no window before it.
struct ModeCase {
    const char *name;
    int width, height; // the mode's
    video::ScreenOptions options;
    int windowWidth, windowHeight;
};

const ModeCase modeCases[] = {
    {"TheGamesMode", 640, 480, {.start = video::StartScreen::Window, .scale = 1}, 640, 480},
    {"SmallerInAWindow", 320, 200, {.start = video::StartScreen::Window, .scale = 1}, 320, 200},
    {"SmallerAtTheLargestScale", 320, 200, {.start = video::StartScreen::Window}, 960, 600},
    {"LargerInAWindow", 800, 600, {.start = video::StartScreen::Window}, 800, 600},
    {"FullScreen", 320, 200, {}, 1024, 768},
};

class SdlModeTest : public testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SdlUseOptions(GetParam().options);
    }
    void TearDown() override {
        SdlCloseScreen();
        SdlUseOptions({});
    }
};

TEST_P(SdlModeTest, OpensTheWindowForTheModesPicture) {
    const ModeCase &c = GetParam();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SdlOpenScreen("2D Game Brinto"));
    EXPECT_EQ(SdlWindow(), nullptr) << "a window before the mode";
    ASSERT_TRUE(SdlSetMode(c.width, c.height));
    testing::internal::GetCapturedStderr();
    ASSERT_NE(SdlWindow(), nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindow(), &width, &height);
    EXPECT_EQ(width, c.windowWidth);
    EXPECT_EQ(height, c.windowHeight);
}

INSTANTIATE_TEST_SUITE_P(Modes, SdlModeTest, testing::ValuesIn(modeCases), CaseName());

TEST(SdlScreen, NoModeWithoutTheScreenStarted) {
    EXPECT_FALSE(SdlSetMode(640, 480));
    EXPECT_EQ(SdlWindow(), nullptr);
}

// Without a display the program says what it looked for and what to set.
TEST(SdlScreen, WithoutADisplaySaysWhatWasLookedForAndWhatToSet) {
    SavedEnvironment environment{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SdlOpenScreen("2D Game Brinto"));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SdlWindow(), nullptr);
    for (const char *said : {"no display to show the game on", "DISPLAY is not set",
                             "WAYLAND_DISPLAY is not set", "set DISPLAY", "SDL_VIDEODRIVER"}) {
        EXPECT_NE(written.find(said), std::string::npos) << said << " in:\n" << written;
    }
}

// Without a display the box's text goes to standard error, and the call returns.
TEST(SdlMessageBox, FallsBackToStandardErrorWithoutADisplay) {
    SavedEnvironment environment{"DISPLAY", "WAYLAND_DISPLAY"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "SetDisplayMode FAILED", "2D Game Brinto", MB_OK), IDOK);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("2D Game Brinto: SetDisplayMode FAILED"), std::string::npos) << written;
}

} // namespace
