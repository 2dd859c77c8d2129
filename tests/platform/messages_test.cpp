// Windows and the message queue: the order of posted messages and of the quit
// message, peeking without removing, the activation that showing sends, and the
// close -> destroy path of the default handling.
#include "platform_fixture.h"

namespace {

using MessagesTest = PlatformTest;

// Fetches and dispatches until the queue is empty, returning what was fetched. Messages sent
// straight to the window procedure appear in receivedMessages instead. Peeking first keeps
// GetMessageA from being called on an empty queue, where it answers -1, and messages posted during
// dispatch are still picked up.
std::vector<UINT> DrainQueue() {
    std::vector<UINT> order;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        BOOL result = GetMessageA(&msg, nullptr, 0, 0);
        order.push_back(msg.message);
        // Zero is the answer for WM_QUIT alone. It is recorded before the loop ends, so callers
        // see it in the order, but it is not dispatched.
        if (result == 0) {
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
            break;
        }
        DispatchMessageA(&msg);
    }
    return order;
}

// No message loop runs here, so an activation that was merely posted would not reach
// receivedMessages; it has to be sent during ShowWindow. The return value tells whether the window
// was visible before the call.
TEST_F(MessagesTest, ShowingANewWindowSendsActivationBeforeItReturns) {
    MakeWindow();
    EXPECT_TRUE(receivedMessages.empty());
    EXPECT_EQ(ShowWindow(window, SW_SHOWNORMAL), FALSE); // it was hidden
    ASSERT_EQ(receivedMessages.size(), 1u);
    EXPECT_EQ(receivedMessages[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(LOWORD(receivedMessages[0].wParam), WA_ACTIVE);
    EXPECT_EQ(HIWORD(receivedMessages[0].wParam), 0); // not minimised
    // Showing it again activates nothing new and answers that it was visible.
    EXPECT_EQ(ShowWindow(window, SW_SHOWNORMAL), TRUE);
    EXPECT_EQ(receivedMessages.size(), 1u);
}

// The quit is requested between the key-down and the key-up, yet is expected after both later
// posts: it waits until the other messages are gone.
TEST_F(MessagesTest, PostedMessagesKeepTheirOrderAndTheQuitComesLast) {
    MakeWindow();
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0));
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageA(window, WM_KEYUP, VK_SPACE, 0));
    ASSERT_TRUE(PostMessageA(window, WM_SETCURSOR, 0, 0));
    std::vector<UINT> expected = {WM_KEYDOWN, WM_KEYUP, WM_SETCURSOR, WM_QUIT};
    EXPECT_EQ(DrainQueue(), expected);
}

TEST_F(MessagesTest, PeekWithoutRemovingOnlyLooks) {
    MakeWindow();
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_LEFT, 0));
    MSG msg{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    }
    // One removal empties the queue, which shows that the three peeks before it neither took the
    // message nor added copies.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, GetMessageAnswersZeroForTheQuitWithItsCodeInWParam) {
    PostQuitMessage(42);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 42u);
    // Fetched once, the quit is gone.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// With an empty queue and no window, waiting would never end, so the call must return -1 instead
// of blocking.
TEST_F(MessagesTest, GetMessageOnAQueueThatCanNeverFillAnswersMinusOneAtOnce) {
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(MessagesTest, CloseThroughTheDefaultHandlingDestroysTheWindow) {
    MakeWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    // Drops the WM_ACTIVATE that showing the window sent, leaving only the messages of the close
    // to be counted.
    receivedMessages.clear();
    TestClose();
    // Only WM_CLOSE passes through the queue. Dispatching it leads to the default handling, which
    // destroys the window and sends WM_DESTROY directly, so that one shows up in receivedMessages
    // only. No quit follows, as nothing has asked for one.
    std::vector<UINT> order = DrainQueue();
    std::vector<UINT> dispatched = {WM_CLOSE};
    EXPECT_EQ(order, dispatched);
    ASSERT_EQ(receivedMessages.size(), 2u);
    EXPECT_EQ(receivedMessages[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(receivedMessages[1].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(TestWindow(), nullptr);
}

// The old handle is used again on purpose: posting, destroying and showing all answer FALSE, and
// the count of received messages stays at the one WM_DESTROY.
TEST_F(MessagesTest, ADestroyedWindowIsGoneForEveryCall) {
    MakeWindow();
    ASSERT_TRUE(DestroyWindow(window));
    ASSERT_EQ(receivedMessages.size(), 1u);
    EXPECT_EQ(receivedMessages[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_EQ(receivedMessages.size(), 1u);
}

// Destroying the window does not purge its queue. The key-down is still fetched, and dispatching
// it must be harmless with no procedure left to call.
TEST_F(MessagesTest, MessagesLeftForADestroyedWindowAreFetchedButReachNoProcedure) {
    MakeWindow();
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0));
    ASSERT_TRUE(DestroyWindow(window));
    receivedMessages.clear();
    std::vector<UINT> expected = {WM_KEYDOWN};
    EXPECT_EQ(DrainQueue(), expected);
    EXPECT_TRUE(receivedMessages.empty());
}

TEST_F(MessagesTest, ActivationAndMinimisingAreSentAtOnce) {
    MakeWindow();
    TestActivate(true);
    TestActivate(false);
    // Both messages are there without draining the queue. The argument of TestActivate ends up in
    // the high word of wParam, which marks a minimised window: 1 for true, 0 for false.
    ASSERT_EQ(receivedMessages.size(), 2u);
    EXPECT_EQ(receivedMessages[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(HIWORD(receivedMessages[0].wParam), 1);
    EXPECT_EQ(HIWORD(receivedMessages[1].wParam), 0);
}

TEST_F(MessagesTest, ClassesAndWindowsAreRefusedWhenTheyCannotExist) {
    WNDCLASSA windowClass{};
    windowClass.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    EXPECT_EQ(
        CreateWindowExA(0, "Unregistered", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // Registers the recording window's class, so that the next registration meets a name already
    // taken.
    MakeWindow();
    WNDCLASSA again{};
    // A procedure is supplied this time, which leaves the duplicate name as the reason for the
    // refusal.
    again.lpfnWndProc = DefWindowProcA;
    again.lpszClassName = "BRINTORECORDINGWINDOW"; // names compare without case
    EXPECT_EQ(RegisterClassA(&again), 0);
}

TEST_F(MessagesTest, TheCursorIsHiddenBySettingNoCursor) {
    EXPECT_FALSE(TestCursorHidden());
    SetCursor(nullptr);
    EXPECT_TRUE(TestCursorHidden());
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_FALSE(TestCursorHidden());
}

} // namespace
