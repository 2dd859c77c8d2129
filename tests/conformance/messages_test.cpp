// The window and queue behaviour the main loop relies on: showing the window
// activates it before ShowWindow returns (not minimised), a peek without removal
// leaves the message, and the quit message comes only after the messages posted
// before it, with its code in wParam.
#include "tests/conformance/display_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT PROBE = 0x0400; // the first message number free for programs

TEST(Messages, ShowingTheWindowActivatesItAtOnce) {
    const std::vector<WPARAM> &activations = Display().activationsWhileShowing;
    ASSERT_FALSE(activations.empty());
    EXPECT_NE(activations.front() & 0xFFFF, 0u) << "activated";
    EXPECT_EQ(activations.front() >> 16, 0u) << "not minimised";
}

TEST(Messages, QuitComesAfterThePostedMessagesWithItsCode) {
    const HWND window = Display().window;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessageA(window, PROBE, 11, 22));

    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, PROBE) << "the posted message comes before the quit";
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, PROBE) << "a peek without removal leaves it";

    ASSERT_NE(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, PROBE);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, 11u);
    EXPECT_EQ(message.lParam, 22);

    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "quit once";
}

} // namespace
