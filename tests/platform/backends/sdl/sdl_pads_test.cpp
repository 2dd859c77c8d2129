// Game pads on the SDL backend, through SDL's virtual joysticks: each button's, each
// trigger's and the stick's keys, the dead zone and the triggers' thresholds, pads
// plugged in and pulled out, keyboard and pad holding one key together.
#include "case_name.h"
#include "kernel/kernel_state.h"
#include "sdl/sdl_pads.h"
#include "sdl_backend_fixture.h"
#include "user/pad_keys.h"

#include <cmath>
#include <utility>

namespace {

constexpr SHORT DOWN_AND_PRESSED = static_cast<SHORT>(0x8001);
constexpr SHORT DOWN = static_cast<SHORT>(0x8000);
constexpr int GAME_KEYS[] = {VK_UP, VK_DOWN,   VK_LEFT,   VK_RIGHT, VK_SPACE,
                             'S',   VK_ESCAPE, VK_RETURN, 'Z'};

class SdlPadTest : public SdlBackendTest {
  protected:
    // SDL hears pads only while one of the program's windows has the keyboard focus,
    // which no window of the dummy driver ever gets.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SdlBackendTest::SetUp();
    }

    void TearDown() override {
        while (!pads.empty()) {
            Unplug();
        }
        SdlBackendTest::TearDown();
    }

    // A pad with every button and axis of SDL's game controller layout.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick *joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        pads.push_back(joystick);
        Drain();
    }

    void Unplug() {
        SDL_Joystick *joystick = pads.back();
        pads.pop_back();
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
        Drain();
    }

    void Button(SDL_GameControllerButton button, bool down, std::size_t pad = 0) {
        SDL_JoystickSetVirtualButton(pads.at(pad), button, down ? SDL_PRESSED : SDL_RELEASED);
        Drain();
    }

    void Stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(pads.at(0), SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pads.at(0), SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
        Drain();
    }

    // Moves a trigger to `value` as the game controller reports it (0 at rest to 32767).
    // The virtual joystick's axis runs from -32768 at rest, and SDL scales it down into
    // the trigger's range: the least raw value that reaches `value` is set.
    void Trigger(SDL_GameControllerAxis axis, int value) {
        const int raw = (value * 65535 + 32766) / 32767 - 32768;
        SDL_JoystickSetVirtualAxis(pads.at(0), axis, static_cast<Sint16>(raw));
        Drain();
        SDL_GameController *controller =
            SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pads.at(0)));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(SDL_GameControllerGetAxis(controller, axis), value);
    }

    // The game's keys down now (the top bit), read without touching the pressed bit
    // of any other key.
    static std::vector<int> KeysDown() {
        std::vector<int> down;
        for (int vk : GAME_KEYS) {
            if (GetAsyncKeyState(vk) & DOWN) {
                down.push_back(vk);
            }
        }
        return down;
    }

    std::vector<SDL_Joystick *> pads;
};

struct ButtonCase {
    const char *name;
    SDL_GameControllerButton button;
    int vk; // 0: the button holds no key
};

class PadButtonTest : public SdlPadTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(PadButtonTest, HoldsItsKeyAsTheKeyboardWould) {
    const ButtonCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Plug());
    received.clear();
    Button(c.button, true);
    if (c.vk == 0) {
        EXPECT_EQ(KeysDown(), std::vector<int>{});
        EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
        return;
    }
    EXPECT_EQ(GetAsyncKeyState(c.vk), DOWN_AND_PRESSED);
    EXPECT_EQ(GetAsyncKeyState(c.vk), DOWN);
    Button(c.button, false);
    EXPECT_EQ(GetAsyncKeyState(c.vk), 0);
    const auto downs = ReceivedOf(WM_KEYDOWN);
    const auto ups = ReceivedOf(WM_KEYUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(c.vk));
    EXPECT_EQ(ups[0].wParam, static_cast<WPARAM>(c.vk));
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PadButtonTest,
    testing::Values(ButtonCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
                    ButtonCase{"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
                    ButtonCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
                    ButtonCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
                    ButtonCase{"A", SDL_CONTROLLER_BUTTON_A, VK_SPACE},
                    ButtonCase{"Start", SDL_CONTROLLER_BUTTON_START, VK_SPACE},
                    ButtonCase{"B", SDL_CONTROLLER_BUTTON_B, 'S'},
                    ButtonCase{"Back", SDL_CONTROLLER_BUTTON_BACK, VK_ESCAPE},
                    ButtonCase{"XHoldsNothing", SDL_CONTROLLER_BUTTON_X, 0},
                    ButtonCase{"GuideHoldsNothing", SDL_CONTROLLER_BUTTON_GUIDE, 0}),
    CaseName());

// SDL's buttons by the standard layout's numbers (-1: the triggers, which SDL gives as
// axes).
constexpr int SDL_OF_STANDARD[] = {SDL_CONTROLLER_BUTTON_A,
                                   SDL_CONTROLLER_BUTTON_B,
                                   SDL_CONTROLLER_BUTTON_X,
                                   SDL_CONTROLLER_BUTTON_Y,
                                   SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                   SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                   -1,
                                   -1,
                                   SDL_CONTROLLER_BUTTON_BACK,
                                   SDL_CONTROLLER_BUTTON_START,
                                   SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                   SDL_CONTROLLER_BUTTON_DPAD_UP,
                                   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                   SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                   SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                   SDL_CONTROLLER_BUTTON_GUIDE};

// Each button the controls table names, pressed alone, holds its line's key and
// nothing else.
TEST_F(SdlPadTest, EveryButtonOfTheControlsTableHoldsItsKey) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    const controls::Table &table = host::Controls();
    ASSERT_GT(table.count, 0);
    for (int i = 0; i < table.count; ++i) {
        const controls::Control &control = table.controls[i];
        for (int button = 0; button < controls::PAD_BUTTON_COUNT; ++button) {
            if ((control.buttons >> button & 1) == 0 || SDL_OF_STANDARD[button] < 0) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "button " << button << ", key " << control.vk);
            const auto sdlButton = static_cast<SDL_GameControllerButton>(SDL_OF_STANDARD[button]);
            Button(sdlButton, true);
            EXPECT_NE(GetAsyncKeyState(control.vk) & DOWN, 0);
            for (int j = 0; j < PadKeyCount(); ++j) {
                if (PadKey(j) != control.vk) {
                    EXPECT_EQ(GetAsyncKeyState(PadKey(j)) & DOWN, 0) << PadKey(j);
                }
            }
            Button(sdlButton, false);
            EXPECT_EQ(GetAsyncKeyState(control.vk) & DOWN, 0);
        }
    }
}

// The least trigger value, as SDL reports it (0 to 32767), at or past `travel`.
int TriggerValue(double travel) {
    return static_cast<int>(std::ceil(travel * 32767));
}

const int PRESSED_AT = TriggerValue(TRIGGER_PRESS);
const int HELD_DOWN_TO = TriggerValue(TRIGGER_RELEASE);
constexpr int FULL = 32767;

// A trigger moved to `value`, and whether its key is then held.
struct TriggerStep {
    int value;
    bool held;
};

struct TriggerCase {
    const char *name;
    SDL_GameControllerAxis axis;
    int vk; // the trigger's key in the tests' table
    std::vector<TriggerStep> steps;
};

class PadTriggerTest : public SdlPadTest, public testing::WithParamInterface<TriggerCase> {};

// After each step the trigger's key alone is held or nothing is, and the key went down
// once for each time it was taken: nothing between the thresholds flickers it.
TEST_P(PadTriggerTest, HoldsItsKeyPastTheThreshold) {
    const TriggerCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Plug());
    received.clear();
    std::size_t taken = 0;
    bool held = false;
    for (const TriggerStep &step : c.steps) {
        SCOPED_TRACE(testing::Message() << "trigger at " << step.value);
        ASSERT_NO_FATAL_FAILURE(Trigger(c.axis, step.value));
        EXPECT_EQ(KeysDown(), step.held ? std::vector<int>{c.vk} : std::vector<int>{});
        taken += step.held && !held ? 1 : 0;
        held = step.held;
    }
    EXPECT_EQ(ReceivedOf(WM_KEYDOWN).size(), taken);
    ASSERT_NO_FATAL_FAILURE(Trigger(c.axis, 0));
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

// Each motion on both triggers.
const std::vector<TriggerStep> PRESSED_AT_THE_THRESHOLD = {{PRESSED_AT - 1, false},
                                                           {PRESSED_AT, true}};
const std::vector<TriggerStep> HELD_THROUGH_THE_BAND = {
    {PRESSED_AT, true}, {PRESSED_AT - 1, true}, {HELD_DOWN_TO, true}, {FULL, true}};
const std::vector<TriggerStep> RELEASED_BELOW_A_QUARTER = {{FULL, true}, {HELD_DOWN_TO - 1, false}};
const std::vector<TriggerStep> NOT_TAKEN_IN_THE_BAND = {{HELD_DOWN_TO, false},
                                                        {PRESSED_AT - 1, false}};
const std::vector<TriggerStep> TAKEN_AGAIN_AFTER_A_RELEASE = {
    {FULL, true}, {HELD_DOWN_TO - 1, false}, {PRESSED_AT - 1, false}, {PRESSED_AT, true}};
const std::vector<TriggerStep> RESTING_NOISE = {{900, false}, {0, false}, {2500, false}};

constexpr auto LT = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
constexpr auto RT = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;

INSTANTIATE_TEST_SUITE_P(
    Triggers, PadTriggerTest,
    testing::Values(
        TriggerCase{"LeftPressedAtTheThreshold", LT, VK_RETURN, PRESSED_AT_THE_THRESHOLD},
        TriggerCase{"LeftHeldThroughTheBand", LT, VK_RETURN, HELD_THROUGH_THE_BAND},
        TriggerCase{"LeftReleasedBelowAQuarter", LT, VK_RETURN, RELEASED_BELOW_A_QUARTER},
        TriggerCase{"LeftNotTakenInTheBand", LT, VK_RETURN, NOT_TAKEN_IN_THE_BAND},
        TriggerCase{"LeftTakenAgainAfterARelease", LT, VK_RETURN, TAKEN_AGAIN_AFTER_A_RELEASE},
        TriggerCase{"LeftRestingNoiseHoldsNothing", LT, VK_RETURN, RESTING_NOISE},
        TriggerCase{"RightPressedAtTheThreshold", RT, 'Z', PRESSED_AT_THE_THRESHOLD},
        TriggerCase{"RightHeldThroughTheBand", RT, 'Z', HELD_THROUGH_THE_BAND},
        TriggerCase{"RightReleasedBelowAQuarter", RT, 'Z', RELEASED_BELOW_A_QUARTER},
        TriggerCase{"RightNotTakenInTheBand", RT, 'Z', NOT_TAKEN_IN_THE_BAND},
        TriggerCase{"RightTakenAgainAfterARelease", RT, 'Z', TAKEN_AGAIN_AFTER_A_RELEASE},
        TriggerCase{"RightRestingNoiseHoldsNothing", RT, 'Z', RESTING_NOISE}),
    CaseName());

// Both triggers at once hold both keys, each let go of on its own.
TEST_F(SdlPadTest, BothTriggersHoldTheirKeysTogether) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    ASSERT_NO_FATAL_FAILURE(Trigger(LT, FULL));
    ASSERT_NO_FATAL_FAILURE(Trigger(RT, FULL));
    EXPECT_EQ(KeysDown(), (std::vector<int>{VK_RETURN, 'Z'}));
    ASSERT_NO_FATAL_FAILURE(Trigger(LT, 0));
    EXPECT_EQ(KeysDown(), std::vector<int>{'Z'});
    ASSERT_NO_FATAL_FAILURE(Trigger(RT, HELD_DOWN_TO - 1));
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

// The pads without the controls table; the table is read again afterwards, so that
// the tests after these in one process see it.
class PadWithoutTableTest : public SdlPadTest {
  protected:
    void SetUp() override {
        SdlPadTest::SetUp();
        host::HideResource("CONTROLS");
        controls::Problem problem{};
        ASSERT_FALSE(host::ReadControls(&problem));
    }

    void TearDown() override {
        SdlPadTest::TearDown();
        controls::Problem problem{};
        EXPECT_TRUE(host::ReadControls(&problem)) << problem.reason;
    }
};

// A trigger no line of the table names holds nothing, however far it is pulled.
TEST_F(PadWithoutTableTest, TriggersOutsideTheTableHoldNothing) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    received.clear();
    ASSERT_NO_FATAL_FAILURE(Trigger(LT, FULL));
    ASSERT_NO_FATAL_FAILURE(Trigger(RT, FULL));
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    EXPECT_TRUE(ReceivedOf(WM_KEYDOWN).empty());
}

struct StickCase {
    const char *name;
    int x;
    int y;
    std::vector<int> down;
};

class PadStickTest : public SdlPadTest, public testing::WithParamInterface<StickCase> {};

TEST_P(PadStickTest, HoldsTheArrowsPastTheDeadZone) {
    const StickCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Plug());
    Stick(c.x, c.y);
    EXPECT_EQ(KeysDown(), c.down);
    Stick(0, 0);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

// SDL's axis values; the core's rule holds the arrows beyond a quarter of the travel,
// one within 22.5 degrees of an axis and both beside a diagonal.
constexpr int EDGE = static_cast<int>(STICK_DEAD_ZONE * 32767);

INSTANTIATE_TEST_SUITE_P(
    Sticks, PadStickTest,
    testing::Values(StickCase{"FullLeft", -32768, 0, {VK_LEFT}},
                    StickCase{"FullRight", 32767, 0, {VK_RIGHT}},
                    StickCase{"FullUp", 0, -32768, {VK_UP}},
                    StickCase{"FullDown", 0, 32767, {VK_DOWN}},
                    StickCase{"DownAndRight", 20000, 20000, {VK_DOWN, VK_RIGHT}},
                    StickCase{"UpAndLeft", -20000, -20000, {VK_UP, VK_LEFT}},
                    StickCase{"MostlyRightIsRight", 30000, 8000, {VK_RIGHT}},
                    StickCase{"AtTheDeadZoneNothing", EDGE, 0, {}},
                    StickCase{"JustPastTheDeadZone", EDGE + 100, 0, {VK_RIGHT}},
                    StickCase{"DriftInsideTheDeadZone", 3000, -2500, {}}),
    CaseName());

// The d-pad and the stick, or A and Start, hold one key: it goes up only when neither
// holds it.
TEST_F(SdlPadTest, TwoControlsOfOnePadHoldTheKeyTogether) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Stick(-32768, 0);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_LEFT});
    Stick(0, 0);
    EXPECT_EQ(KeysDown(), std::vector<int>{});

    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_START, true);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_SPACE});
    Button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
}

TEST_F(SdlPadTest, KeyboardAndPadHoldAKeyWhileEitherHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    PushKey(SDL_SCANCODE_RIGHT, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_RIGHT}) << "the keyboard still holds it";
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    PushKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_RIGHT}) << "the pad still holds it";
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    EXPECT_EQ(ReceivedOf(WM_KEYUP).size(), 1u) << "one release, when the last holder let go";
}

// A pad plugged in while the game runs is heard at once; pulled out, it lets go of
// every key it held, and the other pad's keys stay.
TEST_F(SdlPadTest, PadsComeAndGoWhileTheGameRuns) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    ASSERT_NO_FATAL_FAILURE(Plug());
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 0);
    Button(SDL_CONTROLLER_BUTTON_B, true, 1);
    Button(SDL_CONTROLLER_BUTTON_A, true, 1);
    EXPECT_EQ(KeysDown(), (std::vector<int>{VK_UP, VK_SPACE, 'S'}));
    received.clear();
    Unplug();
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_UP});
    EXPECT_EQ(ReceivedOf(WM_KEYUP).size(), 2u);
    Unplug();
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    ASSERT_NO_FATAL_FAILURE(Plug());
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{VK_ESCAPE});
}

// SDL lets go of a detached pad's buttons itself; a removal reported without that
// (a pad gone while its events were queued) still lets go of every key it held.
TEST_F(SdlPadTest, ARemovalAloneLetsGoOfThePadsKeys) {
    ASSERT_NO_FATAL_FAILURE(Plug());
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = SDL_JoystickInstanceID(pads.at(0));
    Push(removed);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(KeysDown(), std::vector<int>{}) << "a pad let go of is not heard";
}

} // namespace
