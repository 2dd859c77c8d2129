// Asynchronous key state: the top bit while down, the low bit for a press since the
// previous query of that key (cleared by reading it), and the key messages posted;
// keys held by several holders or by both sides, repeats, and the keys queried.
#include "case_name.h"
#include "model/video.h"
#include "platform_fixture.h"

namespace {

using KeysTest = PlatformTest;

// The steps act on a single key, VK_RIGHT. Tap presses and releases in one call, and only Query
// adds an answer.
enum class Step { Down, Up, Tap, Query };

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
    // The whole list is compared at once, so a missing or extra answer fails as well as a wrong
    // one.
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

// SHORT is signed, so 0x8001 becomes -32767, the form GetAsyncKeyState returns. Without the cast
// the comparison would be with 32769 and could not match.
constexpr SHORT DOWN_AND_PRESSED = static_cast<SHORT>(0x8001);
constexpr SHORT DOWN = static_cast<SHORT>(0x8000);

// The first query of a held key gives 0x8001 and clears the low bit, so the next gives 0x8000. A
// tap leaves only the low bit, giving 1 and then 0. Releasing and pressing again between two
// queries sets the low bit anew, though both queries find the key down.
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

// Reading VK_LEFT twice shows its bit cleared, and VK_UP still answers 1 afterwards: a query uses
// up the press of its own key only.
TEST_F(KeysTest, EachKeyKeepsItsOwnPressedBit) {
    TestKeyTap(VK_LEFT);
    TestKeyTap(VK_UP);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 1);
}

// Takes the codes on either side of 0 to 255 and one far beyond. Pressing them must be harmless
// and leave nothing for a later query to find.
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
    // PM_REMOVE takes each message off the queue; if it stayed there, the loop would find the same
    // one again and never end.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        posted.emplace_back(msg.message, msg.wParam);
    }
    EXPECT_EQ(posted, expected);
}

// The six side-specific codes fold in pairs into three general ones, while 'S' and 0x7B come back
// unchanged.
TEST(GenericVirtualKey, FoldsTheSidesOfShiftCtrlAndAlt) {
    const int cases[][2] = {{0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11},
                            {0xA4, 0x12}, {0xA5, 0x12}, {'S', 'S'},   {0x7B, 0x7B}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(host::GenericVirtualKey(c[0]), c[1]);
    }
}

// One report to the core: a holder's key, down or up.
struct Report {
    int holder;
    int vk;
    bool down;
};

// A posted key message: the message, its key, and whether a key-down is marked as
// already down.
struct KeyMessage {
    UINT message;
    WPARAM vk;
    bool repeat;
    // Compares all three members, so a key-down with the wrong repeat mark fails even if message
    // and key are right.
    bool operator==(const KeyMessage &) const = default;
};

// Lets GoogleTest print a failed list readably; the key appears as its number, so a repeated
// VK_RIGHT reads "down 39 repeat".
std::ostream &operator<<(std::ostream &out, const KeyMessage &m) {
    return out << (m.message == WM_KEYDOWN ? "down " : "up ") << m.vk
               << (m.repeat ? " repeat" : "");
}

struct HoldCase {
    const char *name;
    std::vector<Report> reports;
    int vk;       // the key queried afterwards
    SHORT answer; // its state then
    // The complete list in posting order: a report that should post nothing is checked by having
    // no entry here.
    std::vector<KeyMessage> messages;
};

constexpr int KB = host::KEYBOARD_HOLDER;
// Has to differ from the keyboard's number and lie within 0 to KEY_HOLDERS - 1, as reports from
// holders outside that range are ignored.
constexpr int PAD = 1;

class KeyHoldTest : public PlatformTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(KeyHoldTest, FoldsHoldersIntoOneKey) {
    const HoldCase &c = GetParam();
    MakeWindow();
    for (const Report &r : c.reports) {
        host::KeyInput(r.holder, r.vk, r.down);
    }
    EXPECT_EQ(GetAsyncKeyState(c.vk), c.answer);
    std::vector<KeyMessage> posted;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Bit 30 of lParam says whether the key was already down before a WM_KEYDOWN. It is read
        // for key-downs only, so key-ups always count as not repeated.
        posted.push_back(
            {msg.message, msg.wParam, msg.message == WM_KEYDOWN && ((msg.lParam >> 30) & 1) != 0});
    }
    EXPECT_EQ(posted, c.messages);
}

// A key goes up only when the last holder or side lets go. For Ctrl, the right side posts a
// key-down, the left a repeat, lifting the right posts nothing, and lifting the left posts the
// key-up. The answer is then 1, because no query has yet taken the press.
INSTANTIATE_TEST_SUITE_P(
    Holders, KeyHoldTest,
    ::testing::Values(
        HoldCase{"ShiftDownWhileEitherSideIs",
                 {{KB, VK_LSHIFT, true}, {KB, VK_RSHIFT, true}, {KB, VK_LSHIFT, false}},
                 VK_SHIFT,
                 DOWN_AND_PRESSED,
                 {{WM_KEYDOWN, VK_SHIFT, false}, {WM_KEYDOWN, VK_SHIFT, true}}},
        HoldCase{"CtrlUpWithItsLastSide",
                 {{KB, VK_RCONTROL, true},
                  {KB, VK_LCONTROL, true},
                  {KB, VK_RCONTROL, false},
                  {KB, VK_LCONTROL, false}},
                 VK_CONTROL,
                 1,
                 {{WM_KEYDOWN, VK_CONTROL, false},
                  {WM_KEYDOWN, VK_CONTROL, true},
                  {WM_KEYUP, VK_CONTROL, false}}},
        HoldCase{"RepeatLeavesThePressedBitAsItIs",
                 {{KB, VK_LEFT, true}, {KB, VK_LEFT, true}, {KB, VK_LEFT, true}},
                 VK_LEFT,
                 DOWN_AND_PRESSED,
                 {{WM_KEYDOWN, VK_LEFT, false},
                  {WM_KEYDOWN, VK_LEFT, true},
                  {WM_KEYDOWN, VK_LEFT, true}}},
        HoldCase{"KeyboardAndPadHoldTogether",
                 {{KB, VK_RIGHT, true}, {PAD, VK_RIGHT, true}, {KB, VK_RIGHT, false}},
                 VK_RIGHT,
                 DOWN_AND_PRESSED,
                 {{WM_KEYDOWN, VK_RIGHT, false}, {WM_KEYDOWN, VK_RIGHT, true}}},
        HoldCase{"UpWhenTheLastHolderLetsGo",
                 {{PAD, VK_SPACE, true},
                  {KB, VK_SPACE, true},
                  {PAD, VK_SPACE, false},
                  {KB, VK_SPACE, false}},
                 VK_SPACE,
                 1,
                 {{WM_KEYDOWN, VK_SPACE, false},
                  {WM_KEYDOWN, VK_SPACE, true},
                  {WM_KEYUP, VK_SPACE, false}}},
        HoldCase{"LettingGoOfAKeyNotHeldDoesNothing",
                 {{KB, VK_UP, false}, {PAD, VK_UP, true}, {KB, VK_UP, false}},
                 VK_UP,
                 DOWN_AND_PRESSED,
                 {{WM_KEYDOWN, VK_UP, false}}},
        HoldCase{"HoldersOutsideTheRangeAreIgnored",
                 {{-1, VK_DOWN, true}, {host::KEY_HOLDERS, VK_DOWN, true}},
                 VK_DOWN,
                 0,
                 {}}),
    CaseName());

// Space stays down because the keyboard holds it too, while Left goes up with its press still
// unread, hence 1. Querying Space uses up its pressed bit, so after the keyboard's release it
// answers 0 and not 1.
TEST_F(KeysTest, ReleasingAHolderLetsGoOfItsKeysOnly) {
    MakeWindow();
    host::KeyInput(PAD, VK_LEFT, true);
    host::KeyInput(PAD, VK_SPACE, true);
    host::KeyInput(KB, VK_SPACE, true);
    host::ReleaseKeys(PAD);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), DOWN_AND_PRESSED);
    host::ReleaseKeys(KB);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}

// Only keys actually passed to GetAsyncKeyState are remembered. A code outside the range is not,
// and TestReset forgets them all.
TEST_F(KeysTest, RemembersTheKeysTheProgramQueried) {
    EXPECT_FALSE(host::KeyPolled(VK_SPACE));
    GetAsyncKeyState(VK_SPACE);
    GetAsyncKeyState(VK_LEFT);
    GetAsyncKeyState(100000);
    EXPECT_TRUE(host::KeyPolled(VK_SPACE));
    EXPECT_TRUE(host::KeyPolled(VK_LEFT));
    EXPECT_FALSE(host::KeyPolled(VK_RIGHT));
    EXPECT_FALSE(host::KeyPolled(100000));
    TestReset();
    EXPECT_FALSE(host::KeyPolled(VK_SPACE));
}

} // namespace
