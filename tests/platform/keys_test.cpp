// Asynchronous key state: the top bit while down, the low bit for a press since the
// previous query of that key (cleared by reading it), and the key messages posted.
#include "case_name.h"
#include "platform_fixture.h"

namespace {

using KeysTest = PlatformTest;

enum class Step { Down, Up, Tap, Query };

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<SHORT> answers; // one per Query, in order
};

class KeySequenceTest : public PlatformTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySequenceTest, AnswersBothBits) {
    const KeyCase &keyCase = GetParam();
    std::vector<SHORT> answers;
    for (Step step : keyCase.steps) {
        switch (step) {
        case Step::Down:
            TestKeyDown(VK_RIGHT);
            break;
        case Step::Up:
            TestKeyUp(VK_RIGHT);
            break;
        case Step::Tap:
            TestKeyTap(VK_RIGHT);
            break;
        case Step::Query:
            answers.push_back(GetAsyncKeyState(VK_RIGHT));
            break;
        }
    }
    EXPECT_EQ(answers, keyCase.answers);
}

constexpr SHORT DOWN_AND_PRESSED = static_cast<SHORT>(0x8001);
constexpr SHORT DOWN = static_cast<SHORT>(0x8000);

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeySequenceTest,
    ::testing::Values(
        KeyCase{"NeverPressed", {Step::Query}, {0}},
        KeyCase{"HeldAcrossQueries",
                {Step::Down, Step::Query, Step::Query, Step::Query},
                {DOWN_AND_PRESSED, DOWN, DOWN}},
        KeyCase{"TappedBetweenQueries", {Step::Tap, Step::Query, Step::Query}, {1, 0}},
        KeyCase{"PressedAndReleased", {Step::Down, Step::Up, Step::Query, Step::Query}, {1, 0}},
        KeyCase{"ReleasedAfterAQuery",
                {Step::Down, Step::Query, Step::Up, Step::Query},
                {DOWN_AND_PRESSED, 0}},
        KeyCase{"PressedAgainWhileHeldBetweenQueries",
                {Step::Down, Step::Query, Step::Up, Step::Down, Step::Query},
                {DOWN_AND_PRESSED, DOWN_AND_PRESSED}}),
    CaseName());

TEST_F(KeysTest, EachKeyKeepsItsOwnPressedBit) {
    TestKeyTap(VK_LEFT);
    TestKeyTap(VK_UP);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 1);
}

TEST_F(KeysTest, CodesOutsideTheKeyRangeAreUp) {
    for (int vk : {-1, 256, 100000}) {
        SCOPED_TRACE(vk);
        TestKeyDown(vk);
        EXPECT_EQ(GetAsyncKeyState(vk), 0);
    }
}

TEST_F(KeysTest, KeysPostTheirMessagesToTheWindow) {
    MakeWindow();
    TestKeyDown(VK_ESCAPE);
    TestKeyUp(VK_ESCAPE);
    TestKeyTap('S');
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, 'S'}, {WM_KEYUP, 'S'}};
    std::vector<std::pair<UINT, WPARAM>> posted;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        posted.emplace_back(msg.message, msg.wParam);
    }
    EXPECT_EQ(posted, expected);
}

} // namespace
