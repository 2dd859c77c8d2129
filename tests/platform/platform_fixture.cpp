// Shared set-up of the platform tests.
#include "platform_fixture.h"

#include "flip_chain.h"

std::vector<ReceivedMessage> receivedMessages;

namespace {

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    receivedMessages.push_back({message, wParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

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
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "PlatformTest";
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    window = CreateWindowExA(0, "PlatformTest", "test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

void PlatformTest::BringUpDisplay() {
    if (window == nullptr) {
        MakeWindow();
    }
    ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(window, &directDraw, &primary, &back));
    ASSERT_EQ(
        directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
        DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
}

IDirectDrawSurface7 *PlatformTest::MakeSurface(int width, int height, int bitCount) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    if (bitCount == 32) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    }
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
}
