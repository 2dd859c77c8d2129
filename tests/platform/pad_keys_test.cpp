// A standard-layout pad's buttons and left stick to the game's keys: each button's
// key, the stick's dead zone and its eighths of a turn, buttons and stick together;
// and a pad reported as a holder.
#include "user/pad_keys.h"

#include "model/video.h"
#include "platform_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

#include "case_name.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Standard layout button numbers.
constexpr int A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, BACK = 8, START = 9, STICK = 10, UP = 12,
              DOWN = 13, LEFT = 14, RIGHT = 15, HOME = 16;

// Builds the pressed mask that PadKeys and the pad reports take: button n sets bit n, so {B, UP}
// gives 1<<1 | 1<<12 = 0x1002. The order of the list is lost and a button named twice counts once.
// Numbers must stay below 32, the width of the mask.
unsigned Buttons(std::initializer_list<int> pressed) {
    unsigned bits = 0;
    for (const int button : pressed) {
        bits |= 1u << button;
    }
    return bits;
}

// Turns a mask of held table entries, as PadKeys returns it, into key codes. Bit i stands for
// entry i of the pad key table, not for a button number. Entries that give the same key merge in
// the set, so A and Start together compare equal to one VK_SPACE.
std::set<int> Keys(unsigned held) {
    std::set<int> keys;
    for (int i = 0; i < PadKeyCount(); ++i) {
        // The shift binds tighter than the &, so this tests bit i of held.
        if ((held >> i & 1) != 0) {
            keys.insert(PadKey(i));
        }
    }
    return keys;
}

struct PadCase {
    const char *name;
    unsigned pressed;
    // Stick position: x grows to the right and y grows downwards, so a negative y is up.
    double x;
    double y;
    std::set<int> keys;
};

class PadKeysTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadKeysTest, HoldsTheKeys) {
    const PadCase &pad = GetParam();
    EXPECT_EQ(Keys(PadKeys(pad.pressed, pad.x, pad.y)), pad.keys);
}

// The stick at full travel, `degrees` clockwise from the right (y down).
PadCase StickAt(const char *name, double degrees, std::set<int> keys) {
    // At 45 degrees both axes are about 0.707, which is down and right; at 270 they are about 0
    // and -1, which is up. The cosine of 90 degrees comes out as a tiny number rather than exactly
    // 0, so the mapping must not depend on an exact zero.
    return PadCase{name, 0, std::cos(degrees * PI / 180), std::sin(degrees * PI / 180), keys};
}

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Buttons, PadKeysTest,
    testing::Values(
        PadCase{"Nothing", 0, 0, 0, {}}, PadCase{"AIsSpace", Buttons({A}), 0, 0, {VK_SPACE}},
        PadCase{"StartIsSpace", Buttons({START}), 0, 0, {VK_SPACE}},
        PadCase{"AAndStartHoldOneSpace", Buttons({A, START}), 0, 0, {VK_SPACE}},
        PadCase{"BIsS", Buttons({B}), 0, 0, {'S'}},
        PadCase{"BackIsEscape", Buttons({BACK}), 0, 0, {VK_ESCAPE}},
        PadCase{"DpadUp", Buttons({UP}), 0, 0, {VK_UP}},
        PadCase{"DpadDown", Buttons({DOWN}), 0, 0, {VK_DOWN}},
        PadCase{"DpadLeft", Buttons({LEFT}), 0, 0, {VK_LEFT}},
        PadCase{"DpadRight", Buttons({RIGHT}), 0, 0, {VK_RIGHT}},
        PadCase{"DpadDiagonal", Buttons({UP, RIGHT}), 0, 0, {VK_UP, VK_RIGHT}},
        PadCase{
            "OtherButtonsHoldNothing", Buttons({X, Y, LB, RB, 6, 7, STICK, 11, HOME}), 0, 0, {}},
        PadCase{"EveryMappedButton",
                Buttons({A, B, BACK, UP, LEFT}),
                0,
                0,
                {VK_SPACE, 'S', VK_ESCAPE, VK_UP, VK_LEFT}}),
    CaseName());

// Each direction covers 45 degrees centred on its axis or diagonal, so the borders lie at 22.5,
// 67.5 and so on, and the cases at 21, 24, 66 and 69 sit 1.5 degrees either side of two of them.
// Between 179 and 181 degrees y changes sign, yet both must give Left alone. The 0.17, 0.17 case
// is about 0.24 from the centre. Every comparison with a NaN is false, so a plain "less than the
// dead zone" test would not stop that input.
INSTANTIATE_TEST_SUITE_P(
    Stick, PadKeysTest,
    testing::Values(PadCase{"RestingSlightlyOff", 0, 0.05, -0.04, {}},
                    PadCase{"InsideTheDeadZone", 0, STICK_DEAD_ZONE - 0.01, 0, {}},
                    PadCase{"InsideTheDeadZoneDiagonally", 0, 0.17, 0.17, {}},
                    PadCase{"JustBeyondTheDeadZone", 0, STICK_DEAD_ZONE + 0.01, 0, {VK_RIGHT}},
                    PadCase{"JustBeyondTheDeadZoneUp", 0, 0, -(STICK_DEAD_ZONE + 0.01), {VK_UP}},
                    StickAt("Right", 0, {VK_RIGHT}), StickAt("Down", 90, {VK_DOWN}),
                    StickAt("Left", 180, {VK_LEFT}), StickAt("Up", 270, {VK_UP}),
                    StickAt("DownRight", 45, {VK_DOWN, VK_RIGHT}),
                    StickAt("DownLeft", 135, {VK_DOWN, VK_LEFT}),
                    StickAt("UpLeft", 225, {VK_UP, VK_LEFT}),
                    StickAt("UpRight", 315, {VK_UP, VK_RIGHT}),
                    StickAt("RightWithin22Degrees", 21, {VK_RIGHT}),
                    StickAt("DiagonalBeyond22Degrees", 24, {VK_DOWN, VK_RIGHT}),
                    StickAt("DiagonalUpTo67Degrees", 66, {VK_DOWN, VK_RIGHT}),
                    StickAt("DownFrom68Degrees", 69, {VK_DOWN}),
                    StickAt("LeftJustBelowTheAxis", 179, {VK_LEFT}),
                    StickAt("LeftJustAboveTheAxis", 181, {VK_LEFT}),
                    StickAt("UpJustLeftOfTheAxis", 269, {VK_UP}),
                    PadCase{"HalfwayIsEnough", 0, -0.5, 0, {VK_LEFT}},
                    PadCase{"NotANumberHoldsNothing", 0, NOT_A_NUMBER, NOT_A_NUMBER, {}}),
    CaseName());

// The result is the union of both sources: a key held by both appears once, and opposite
// directions do not cancel each other.
INSTANTIATE_TEST_SUITE_P(
    Together, PadKeysTest,
    testing::Values(PadCase{"StickAndDpadAgree", Buttons({RIGHT}), 1, 0, {VK_RIGHT}},
                    PadCase{
                        "StickAndDpadEachHoldTheirs", Buttons({LEFT}), 1, 0, {VK_LEFT, VK_RIGHT}},
                    PadCase{"StickWhileAIsDown", Buttons({A}), 0, 1, {VK_SPACE, VK_DOWN}}),
    CaseName());

// The test control's pad is the first pad holder, through the same mapping.
TEST_F(PlatformTest, TheTestPadHoldsTheTablesKeys) {
    MakeWindow();
    TestPad(Buttons({B, UP}));
    // 0x8001 is the high bit (down now) with the low bit (pressed since the last call). Reading
    // clears the low bit, which is why the same key can be expected to read exactly 0 once it is
    // let go.
    EXPECT_EQ(GetAsyncKeyState('S'), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_UP), static_cast<SHORT>(0x8001));
    // One report both drops the buttons and pushes the stick fully down, so the old keys must go
    // up as the new one goes down.
    TestPad(0, 0, 1);
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_DOWN), static_cast<SHORT>(0x8001));
    TestPad(0);
    EXPECT_EQ(GetAsyncKeyState(VK_DOWN), 0);
}

// Reported, a pad takes and lets go of only the keys whose holding changed, beside
// the keyboard's.
TEST_F(PlatformTest, APadReportsOnlyWhatItsKeysDo) {
    MakeWindow();
    constexpr int PAD = 2;
    // The keyboard takes Right first, so the key has two holders once the pad reports it too.
    host::KeyInput(host::KEYBOARD_HOLDER, VK_RIGHT, true);
    host::PadInput(PAD, Buttons({RIGHT, A}), 0, 0);
    host::PadInput(PAD, Buttons({RIGHT, A}), 0, 0);
    // Right is let go, the stick takes Left, and A stays held, so Space must post nothing here.
    host::PadInput(PAD, Buttons({A}), -1, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), static_cast<SHORT>(0x8001));
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), static_cast<SHORT>(0x8001)) << "the keyboard holds it";
    host::PadInput(PAD, 0, 0, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    // Still down through the keyboard, but without the low bit, because the read above cleared it
    // and no press followed.
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), static_cast<SHORT>(0x8000));
    std::vector<std::pair<UINT, WPARAM>> posted;
    MSG msg{};
    // The whole queue is drained without a filter, so a message of any other kind would also make
    // the comparison fail.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        posted.emplace_back(msg.message, msg.wParam);
    }
    // The pad's Right repeats the keyboard's; the second report changes nothing; the
    // pad letting go of Right leaves it to the keyboard.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_SPACE},
        {WM_KEYDOWN, VK_LEFT},  {WM_KEYUP, VK_LEFT},    {WM_KEYUP, VK_SPACE}};
    // Order counts as well: within one report Right goes down before Space, and Left comes up
    // before Space.
    EXPECT_EQ(posted, expected);
}

// A program without its controls table holds no pad key, and says why; the table read
// again gives the standard mapping back.
TEST_F(PlatformTest, NoControlsTableHoldsNothing) {
    TestHideResource("CONTROLS");
    controls::Problem problem{};
    EXPECT_FALSE(host::ReadControls(&problem));
    EXPECT_EQ(problem.line, 0);
    EXPECT_STREQ(problem.reason, "the program holds no controls table (CONTROLS)");
    EXPECT_EQ(host::Controls().count, 0);
    EXPECT_EQ(Keys(PadKeys(Buttons({A, B, START}), 0, 0)), std::set<int>{});
    // The stick's arrows do not come from the table, so they work while its count is 0.
    EXPECT_EQ(Keys(PadKeys(0, 1, 0)), std::set<int>{VK_RIGHT}) << "the stick holds the arrows";
    TestReset();
    EXPECT_TRUE(host::ReadControls(&problem));
    // Checks that the entries themselves are back, beyond the successful return of the read.
    EXPECT_EQ(Keys(PadKeys(Buttons({A}), 0, 0)), std::set<int>{VK_SPACE});
}

} // namespace
