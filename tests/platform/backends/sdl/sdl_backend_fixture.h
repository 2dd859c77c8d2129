// The SDL backend's test fixture: the platform core over the SDL backend on SDL's
// dummy video driver, a recording window with its flip chain, and SDL events pushed in
// and pumped through the core's queue.
#pragma once

#include "recording_window.h"
#include "reset.h"
#include "surfaces.h"
#include "sdl/sdl_screen.h"

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What the window received, in order.
inline std::vector<ReceivedMessage> &received = receivedMessages;

class SdlBackendTest : public testing::Test {
  protected:
    void SetUp() override {
        host::ResetPlatform();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        window = MakeRecordingWindow("2D Game Brinto");
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(BringUpFlipChain(window, &directDraw, &primary, &back));
        // The window's own start-up events are not the test's.
        Drain();
        received.clear();
    }

    void TearDown() override {
        host::ResetPlatform();
        EXPECT_EQ(SdlWindow(), nullptr) << "the window outlives its DirectDraw device";
    }

    // Pumps SDL's events into the queue and dispatches every message.
    void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

    void Push(const SDL_Event &event) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
        Drain();
    }

    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.windowID = SDL_GetWindowID(SdlWindow());
        Push(event);
    }

    void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }

    std::vector<ReceivedMessage> ReceivedOf(UINT message) {
        std::vector<ReceivedMessage> found;
        for (const ReceivedMessage &m : received) {
            if (m.message == message) {
                found.push_back(m);
            }
        }
        return found;
    }

    // Fills the back buffer's 640 x 480 pixels, each with indexAt(x, y).
    template <typename IndexAt> void FillBack(IndexAt indexAt) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        auto *pixels = static_cast<std::uint8_t *>(desc.lpSurface);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                pixels[y * desc.lPitch + x] = indexAt(x, y);
            }
        }
        ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    }

    HRESULT BlitToBack() {
        RECT rect{0, 0, 8, 8};
        return back->BltFast(0, 0, back, &rect, DDBLTFAST_NOCOLORKEY);
    }

    HWND window = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
};
