// The display tests' fixture and read-back helpers.
#include "display_fixture.h"

#include "bitmaps/palette.h"
#include "display/lifecycle.h"
#include "game_state_table.h"
#include "surfaces.h"

#include <algorithm>
#include <sstream>

namespace {

// Gives each test its own window and keeps the platform's call log limited to what the test itself
// does. SetUp and the bring-up helpers clear the log as their last step, so calls made while
// preparing don't appear in ObjectsOf or Sequence. Destroying the window also runs ReleaseDisplay
// through WM_DESTROY, so release can be reached twice and the second pass finds nothing left.
// EntriesOf and UsePaletteOf work through the primary surface and need the device brought up
// first.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseDisplay();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

void DisplayTest::SetUp() {
    TestReset();
    ClearDisplayObjects();

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DisplayTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window = CreateWindowExA(0, "DisplayTest", "display test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    TestClearCalls();
}

void DisplayTest::TearDown() {
    // These surfaces go before ReleaseDisplay releases the device that made them.
    for (LPDIRECTDRAWSURFACE7 surface : madeSurfaces) {
        surface->Release();
    }
    ReleaseDisplay();
    // A fatal report may already have destroyed the window; the `window` member keeps its old
    // handle then, so the platform is asked instead.
    if (TestWindow() != nullptr) {
        DestroyWindow(window);
    }
}

void DisplayTest::BringUpDevice() {
    ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(window, &directDraw, &primarySurface, &backBuffer));
    TestClearCalls();
}

void DisplayTest::BringUpDisplay() {
    ASSERT_EQ(InitDisplay(window), 0);
    TestClearCalls();
}

std::vector<PALETTEENTRY> DisplayTest::EntriesOf(LPDIRECTDRAWPALETTE palette) {
    // The palette stays set on the primary afterwards. EXPECT is used because ASSERT needs a
    // function returning void.
    EXPECT_EQ(primarySurface->SetPalette(palette), DD_OK);
    return TestPaletteInForce();
}

void DisplayTest::UsePaletteOf(const char *name) {
    displayPalette = DDLoadPalette(directDraw, name);
    ASSERT_NE(displayPalette, nullptr);
    ASSERT_EQ(primarySurface->SetPalette(displayPalette), DD_OK);
    TestClearCalls();
}

LPDIRECTDRAWSURFACE7 DisplayTest::MakeSurface(int width, int height, bool rgb32) {
    // The `::` is needed because the member of the same name hides the free function.
    LPDIRECTDRAWSURFACE7 surface = ::MakeSurface(directDraw, width, height, rgb32 ? 32 : 8);
    if (surface != nullptr) {
        madeSurfaces.push_back(surface);
    }
    return surface;
}

void DisplayTest::PokeFirstRow(LPDIRECTDRAWSURFACE7 surface,
                               const std::vector<std::uint8_t> &bytes) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    // The copy has no limit of its own: callers pass at most one row, which is `width` bytes at 8
    // bits and four times that at 32.
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t *>(desc.lpSurface));
    surface->Unlock(nullptr);
}

std::vector<const void *> DisplayTest::ObjectsOf(const char *operation) {
    std::vector<const void *> objects;
    for (const TestCall &call : TestCallsOf(operation)) {
        objects.push_back(call.object);
    }
    return objects;
}

std::vector<std::string> DisplayTest::Sequence(const std::vector<std::string> &operations) {
    std::vector<std::string> sequence;
    for (const TestCall &call : TestCalls()) {
        if (std::find(operations.begin(), operations.end(), call.operation) != operations.end()) {
            sequence.push_back(call.operation);
        }
    }
    return sequence;
}

std::string Describe(const PALETTEENTRY &entry) {
    std::ostringstream text;
    // The fields are bytes, which a stream would print as characters; int{} gives "(21, 141, 91,
    // flags 0)".
    text << '(' << int{entry.peRed} << ", " << int{entry.peGreen} << ", " << int{entry.peBlue}
         << ", flags " << int{entry.peFlags} << ')';
    return text.str();
}
