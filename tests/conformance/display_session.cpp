// Brings the conformance display up once and releases it when the tests end.
#include "tests/conformance/display_session.h"

#include "bitmaps/palette.h"
#include "surfaces.h"

#include <gtest/gtest.h>

namespace {

// Display() is the way in: the first call runs BringUp, which creates the window, the flip chain
// and the palette in that order and stores them in the shared session. Later calls return the same
// session while up is true. The registered environment releases everything after the last test.
DisplaySession session{};
bool up = false;
bool showing = false;

LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag is true only around ShowWindow, so just the activations delivered before that call
    // returns are recorded.
    if (message == WM_ACTIVATE && showing) {
        session.activationsWhileShowing.push_back(wParam);
    }
    // Returning 1 stops further processing, so DefWindowProcA cannot put the class cursor back.
    if (message == WM_SETCURSOR) {
        SetCursor(nullptr);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SessionEnvironment : public ::testing::Environment {
  public:
    void TearDown() override {
        if (!up) {
            return;
        }
        // The back buffer is not released here because it belongs to the primary's flip chain and
        // goes with it. The window goes last, after DirectDraw has let go of it.
        session.palette->Release();
        session.primary->Release();
        session.directDraw->Release();
        DestroyWindow(session.window);
        up = false;
    }
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

void BringUp() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SessionWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "BrintoConformance";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    session.window =
        CreateWindowExA(WS_EX_TOPMOST, "BrintoConformance", "Brinto conformance",
                        WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(session.window, nullptr);
    showing = true;
    ShowWindow(session.window, SW_SHOWNORMAL);
    showing = false;
    UpdateWindow(session.window);
    SetFocus(session.window);

    ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(session.window, &session.directDraw, &session.primary,
                                             &session.backBuffer));

    session.palette = DDLoadPalette(session.directDraw, "BACKIMG");
    ASSERT_NE(session.palette, nullptr);
    ASSERT_EQ(session.primary->SetPalette(session.palette), DD_OK);
    // Set last, so TearDown releases only a session whose steps all succeeded.
    up = true;
}

} // namespace

const DisplaySession &Display() {
    if (!up) {
        BringUp();
    }
    return session;
}

LPDIRECTDRAWSURFACE7 MakeOffscreenSurface(int width, int height) {
    return MakeSurface(Display().directDraw, width, height);
}
