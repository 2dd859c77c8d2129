// Shared set-up of the platform tests.
#include "platform_fixture.h"

#include "surfaces.h"

// Empties the message list and fills the palette entries that BringUpDisplay later hands to
// CreatePalette; entry 200 becomes (200, 55, 100).
void PlatformTest::SetUp() {
    TestReset();
    receivedMessages.clear();
    for (int i = 0; i < 256; ++i) {
        entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2),
                      0};
    }
}

void PlatformTest::TearDown() {
    TestReset();
}

HWND PlatformTest::MakeWindow() {
    window = MakeRecordingWindow();
    return window;
}

void PlatformTest::BringUpDisplay() {
    if (window == nullptr) {
        MakeWindow();
    }
    // A fatal failure inside the helper leaves the helper alone, so it is passed on here before
    // directDraw is used.
    ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(window, &directDraw, &primary, &back));
    ASSERT_EQ(
        directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
        DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
}

IDirectDrawSurface7 *PlatformTest::MakeSurface(int width, int height, int bitCount) {
    // Without the leading :: the name would find this member, which takes no device.
    return ::MakeSurface(directDraw, width, height, bitCount);
}
