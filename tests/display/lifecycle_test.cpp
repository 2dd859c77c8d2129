// Display lifecycle: start-up with its trace lines and keys, each start-up step
// failing in turn, teardown order, the fatal report and restoring after a loss.
#include "case_name.h"
#include "display/game_title.h"
#include "display/lifecycle.h"
#include "display_fixture.h"
#include "bitmap_bytes.h"
#include "scenes/palette_indices.h"

#include <algorithm>
#include <array>

namespace {

// Runs the display's start-up, teardown, fatal report and surface restoring against a test
// platform that records calls, trace lines and message boxes. A test arms failures with TestFail
// or loses the surfaces, calls the function under test and compares the record with what a table
// row or a snapshot expects. The shared state is the display's global pointers, so rows name a
// surface by the address of its global, or an object by its place in a snapshot. Failures are
// armed after bring-up, except in the start-up cases, and TestClearCalls drops the calls of the
// set-up where only later ones count.
const std::vector<std::string> STARTUP_TRACES = {
    "DirectDrawCreateEx OK\n", "SetCooperativeLevel OK\n",    "SetDisplayMode OK\n",
    "CreateSurface OK\n",      "GetAttachedSurface OK\n",     "DDLoadPalette OK\n",
    "SetPalette OK\n",         "DDLoadBitmap BackImage OK\n", "DDLoadBitmap Strings OK\n",
    "DDLoadBitmap Title OK\n", "DDLoadBitmap Chara OK\n",
};

// A failure code (top bit set) other than E_FAIL, so a result shows whether the step's own code
// was passed on or replaced.
const HRESULT STEP_FAILURE = static_cast<HRESULT>(0x887600AA);

// The display objects in the order ReleaseDisplay releases them.
enum Object { PRIMARY, BACK_IMAGE, STRINGS, TITLE, CHARA, PALETTE, DEVICE };
using Snapshot = std::array<const void *, 7>;

// The order must match Object, whose values index the array. Addresses are copied, so they can
// still be compared with the recorded calls once the globals have been cleared; they are never
// dereferenced.
Snapshot TakeSnapshot() {
    return {primarySurface, backImageSurface, stringsSurface, titleSurface,
            charaSurface,   displayPalette,   directDraw};
}

// Looks at the seven released pointers and leaves backBuffer unchecked, so it also holds after a
// start-up that failed before there was a back buffer.
bool OnlyBackBufferLeft() {
    return directDraw == nullptr && primarySurface == nullptr && backImageSurface == nullptr &&
           stringsSurface == nullptr && titleSurface == nullptr && charaSurface == nullptr &&
           displayPalette == nullptr;
}

// Position of the first call of `operation`, or the number of calls when none.
std::size_t IndexOf(const char *operation) {
    const std::vector<TestCall> &calls = TestCalls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // The std::string makes this a comparison of characters, never of addresses.
        if (std::string(calls[i].operation) == operation) {
            return i;
        }
    }
    return calls.size();
}

// No Release follows the message box: every object was gone when it was shown.
bool ReleasedBeforeTheBox() {
    const std::vector<TestCall> &calls = TestCalls();
    for (std::size_t i = IndexOf("MessageBoxA"); i < calls.size(); ++i) {
        if (std::string(calls[i].operation) == "Release") {
            return false;
        }
    }
    // With no message box the loop above has nothing to scan; this turns a missing box into a
    // failure instead of a pass.
    return IndexOf("MessageBoxA") < calls.size();
}

using LifecycleTest = DisplayTest;

TEST_F(LifecycleTest, StartUpTracesElevenStepsAndKeysThreeSurfaces) {
    // An ASSERT, because the checks below read surfaces that exist only after a complete start-up.
    ASSERT_EQ(InitDisplay(window), 0);

    EXPECT_EQ(TestTraceLines(), STARTUP_TRACES);
    EXPECT_TRUE(TestMessageBoxes().empty());
    ASSERT_NE(backBuffer, nullptr);
    const struct {
        LPDIRECTDRAWSURFACE7 surface;
        bool keyed;
    } surfaces[] = {{backImageSurface, false},
                    {stringsSurface, true},
                    {titleSurface, true},
                    {charaSurface, true}};
    for (const auto &expected : surfaces) {
        ASSERT_NE(expected.surface, nullptr);
        DDCOLORKEY key{};
        ASSERT_EQ(TestSurfaceColorKey(expected.surface, &key), expected.keyed);
        if (expected.keyed) {
            // Low and high are the same index, so the key covers exactly one palette entry. The
            // back image has no key and is drawn opaque.
            EXPECT_EQ(key.dwColorSpaceLowValue, DWORD{TRANSPARENT_INDEX});
            EXPECT_EQ(key.dwColorSpaceHighValue, DWORD{TRANSPARENT_INDEX});
        }
    }
    // The palette is in force before the first bitmap, each key follows its load.
    EXPECT_EQ(Sequence({"CreatePalette", "SetPalette", "LoadImageA", "SetColorKey"}),
              (std::vector<std::string>{"CreatePalette", "SetPalette", "LoadImageA", "LoadImageA",
                                        "SetColorKey", "LoadImageA", "SetColorKey", "LoadImageA",
                                        "SetColorKey"}));
    // palette_test.cpp finds this colour at entry 145 of the BACKIMG table, where the default cube
    // holds 145, 145, 85. A start-up that fell back to the default palette would show up here.
    PALETTEENTRY transparent = TestPaletteInForce()[TRANSPARENT_INDEX];
    EXPECT_EQ(Describe(transparent), Describe({21, 141, 91, 0}));
}

// One start-up step made to fail. Each row sets either failing or hidden and leaves the other
// null: platform calls fail by name, while the bitmap steps fail for want of their resource.
struct StepFailure {
    const char *name;
    // Counted from 1 in the order of STARTUP_TRACES; the step - 1 steps before it must succeed and
    // leave their trace lines.
    int step;
    const char *failing; // operation made to fail, or null
    const char *hidden;  // resource hidden, or null
    int result;
    const char *text;
    // Places in the snapshot rather than addresses, as the objects do not exist until the case
    // runs. Empty when the device itself could not be made.
    std::vector<Object> released;
};

class StartUpFailureTest : public DisplayTest, public ::testing::WithParamInterface<StepFailure> {};

// Arms one failure, lets a hook note the live objects at the first Release, then checks the
// clean-up against that note: the order of release, the box after it, the window destroyed last.
TEST_P(StartUpFailureTest, ReleasesWhatExistsShowsTheBoxAndDestroysTheWindow) {
    const StepFailure &failure = GetParam();
    ScopedWorkingDirectory workingDirectory; // no bitmap files to fall back on
    if (failure.failing != nullptr) {
        // No object is named, since the device and surfaces that will make the call have not been
        // created yet.
        TestFail(failure.failing, nullptr, STEP_FAILURE);
    }
    if (failure.hidden != nullptr) {
        // Hiding BACKIMG makes step 8 fail, not the palette step before it: DDLoadPalette falls
        // back to its default table when it finds neither resource nor file.
        TestHideResource(failure.hidden);
    }
    // The first Release sees every object that start-up had made.
    Snapshot existing{};
    bool noted = false;
    TestSetHook("Release", [&existing, &noted] {
        // Later Releases must not overwrite the snapshot: by then some globals may already be null
        // and their addresses would be lost. If nothing is released, existing stays all null and
        // no row entry reads it.
        if (!noted) {
            existing = TakeSnapshot();
            noted = true;
        }
    });

    EXPECT_EQ(InitDisplay(window), failure.result);

    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].text, failure.text);
    EXPECT_EQ(TestMessageBoxes()[0].caption, GAME_TITLE);
    std::vector<const void *> released;
    for (Object object : failure.released) {
        // For SetPalette the row {PRIMARY, PALETTE, DEVICE} picks places 0, 5 and 6, giving the
        // three addresses in the order in which they must be released.
        released.push_back(existing[object]);
    }
    EXPECT_EQ(ObjectsOf("Release"), released);
    EXPECT_TRUE(ReleasedBeforeTheBox());
    // IndexOf gives the number of calls for an operation that never happened, so this fails when
    // the box is missing but would hold without a DestroyWindow; the null window checked next
    // covers that case.
    EXPECT_LT(IndexOf("MessageBoxA"), IndexOf("DestroyWindow"));
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_TRUE(OnlyBackBufferLeft());
    // A failing step writes no trace line of its own. For SetPalette, step 7, the range is the
    // first 6 lines, ending with "DDLoadPalette OK"; for step 1 it is empty.
    EXPECT_EQ(TestTraceLines(),
              std::vector<std::string>(STARTUP_TRACES.begin(),
                                       STARTUP_TRACES.begin() + failure.step - 1));
    EXPECT_EQ(TestPresentedFrame().presents, 0);
}

// Loader steps have no code of their own and report E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StartUpFailureTest,
    ::testing::Values(StepFailure{"DirectDrawCreateEx",
                                  1,
                                  "DirectDrawCreateEx",
                                  nullptr,
                                  STEP_FAILURE,
                                  "DirectDrawCreateEx FAILED",
                                  {}},
                      StepFailure{"SetCooperativeLevel",
                                  2,
                                  "SetCooperativeLevel",
                                  nullptr,
                                  STEP_FAILURE,
                                  "SetCooperativeLevel FAILED",
                                  {DEVICE}},
                      StepFailure{"SetDisplayMode",
                                  3,
                                  "SetDisplayMode",
                                  nullptr,
                                  STEP_FAILURE,
                                  "SetDisplayMode FAILED",
                                  {DEVICE}},
                      StepFailure{"CreateSurface",
                                  4,
                                  "CreateSurface",
                                  nullptr,
                                  STEP_FAILURE,
                                  "CreateSurface FAILED",
                                  {DEVICE}},
                      StepFailure{"GetAttachedSurface",
                                  5,
                                  "GetAttachedSurface",
                                  nullptr,
                                  STEP_FAILURE,
                                  "GetAttachedSurface FAILED",
                                  {PRIMARY, DEVICE}},
                      StepFailure{"DDLoadPalette",
                                  6,
                                  "CreatePalette",
                                  nullptr,
                                  E_FAIL,
                                  "DDLoadPalette FAILED",
                                  {PRIMARY, DEVICE}},
                      StepFailure{"SetPalette",
                                  7,
                                  "SetPalette",
                                  nullptr,
                                  STEP_FAILURE,
                                  "SetPalette FAILED",
                                  {PRIMARY, PALETTE, DEVICE}},
                      StepFailure{"LoadBackImage",
                                  8,
                                  nullptr,
                                  "BACKIMG",
                                  E_FAIL,
                                  "DDLoadBitmap BackImage FAILED",
                                  {PRIMARY, PALETTE, DEVICE}},
                      StepFailure{"LoadStrings",
                                  9,
                                  nullptr,
                                  "STRINGS",
                                  E_FAIL,
                                  "DDLoadBitmap Strings FAILED",
                                  {PRIMARY, BACK_IMAGE, PALETTE, DEVICE}},
                      StepFailure{"LoadTitle",
                                  10,
                                  nullptr,
                                  "TITLE",
                                  E_FAIL,
                                  "DDLoadBitmap Title FAILED",
                                  {PRIMARY, BACK_IMAGE, STRINGS, PALETTE, DEVICE}},
                      StepFailure{"LoadChara",
                                  11,
                                  nullptr,
                                  "CHARA",
                                  E_FAIL,
                                  "DDLoadBitmap Chara FAILED",
                                  {PRIMARY, BACK_IMAGE, STRINGS, TITLE, PALETTE, DEVICE}}),
    CaseName());

// Calls ReleaseDisplay in three states: before anything exists, with the display fully up, and
// again after it has been released. Only the second may reach the platform.
TEST_F(LifecycleTest, ReleaseDisplayReleasesEachObjectOnceInOrder) {
    // Null globals are skipped, so error paths may call this at whatever point start-up had
    // reached.
    ReleaseDisplay();
    EXPECT_TRUE(TestCalls().empty());

    BringUpDisplay();
    Snapshot up = TakeSnapshot();
    LPDIRECTDRAWSURFACE7 back = backBuffer;
    ReleaseDisplay();
    // Comparing the whole list checks the order and that no object is released twice; it also
    // shows that backBuffer gets no Release of its own.
    EXPECT_EQ(ObjectsOf("Release"), std::vector<const void *>(up.begin(), up.end()));
    EXPECT_TRUE(OnlyBackBufferLeft());
    // The pointer keeps its old value, so a non-null backBuffer is no sign that the display is up.
    EXPECT_EQ(backBuffer, back);

    // Drops the seven Releases above, so that the second teardown is judged by its own calls.
    TestClearCalls();
    ReleaseDisplay();
    EXPECT_TRUE(TestCalls().empty());
}

struct FatalReport {
    const char *name;
    // Handed back unchanged and without influence on the clean-up: with code 0 the box still
    // appears and the window still goes.
    HRESULT code;
    std::string argument; // formatted with "%s"
    std::string text;
};

class FatalReportTest : public DisplayTest, public ::testing::WithParamInterface<FatalReport> {};

// Starts from a complete display, so the report has all seven objects to release before it shows
// the box.
TEST_P(FatalReportTest, ReleasesShowsTheBoxDestroysTheWindowAndReturnsTheCode) {
    const FatalReport &report = GetParam();
    BringUpDisplay();
    // Counted after bring-up, so that the last check sees only lines added by the report, which
    // must add none.
    std::size_t traces = TestTraceLines().size();

    EXPECT_EQ(ReportFatalError(window, report.code, "%s", report.argument.c_str()), report.code);

    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].text, report.text);
    EXPECT_EQ(TestMessageBoxes()[0].caption, GAME_TITLE);
    EXPECT_EQ(TestCallsOf("Release").size(), 7u);
    EXPECT_TRUE(ReleasedBeforeTheBox());
    EXPECT_TRUE(OnlyBackBufferLeft());
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(TestTraceLines().size(), traces);
}

// The message buffer holds 127 characters and the terminating zero.
INSTANTIATE_TEST_SUITE_P(Lifecycle, FatalReportTest,
                         ::testing::Values(FatalReport{"CodeZero", 0, "DDLoadBitmap Title FAILED",
                                                       "DDLoadBitmap Title FAILED"},
                                           FatalReport{"LongTextIsCut", STEP_FAILURE,
                                                       std::string(300, 'x'),
                                                       std::string(127, 'x')}),
                         CaseName());

struct RestoreCase {
    const char *name;
    bool lose; // every surface lost first
    // Addresses of the globals, not surfaces: the rows are built before a display exists, and the
    // test reads the pointers after BringUpDisplay.
    std::vector<std::pair<LPDIRECTDRAWSURFACE7 *, HRESULT>> unrestorable;
    HRESULT result;
    // Listed in reload order: back image, strings, title, character. The order is compared as well
    // as the contents.
    std::vector<LPDIRECTDRAWSURFACE7 *> reloaded;
};

// DDERR_NOEXCLUSIVEMODE: a restore that no mode change can mend.
const HRESULT RESTORE_FAILURE = static_cast<HRESULT>(0x887600E1);
// Unlike RESTORE_FAILURE, so the row in which title and character both fail can tell the first
// code from the last.
const HRESULT OTHER_RESTORE_FAILURE = static_cast<HRESULT>(0x88760091);

class RestoreSurfacesTest : public DisplayTest,
                            public ::testing::WithParamInterface<RestoreCase> {};

// Shows that a primary that cannot be restored ends the work at once, while an asset that fails is
// skipped and the others are still restored. The first failing code is returned even if later
// surfaces succeed.
TEST_P(RestoreSurfacesTest, RestoresEverySurfaceAndReportsTheFirstFailure) {
    const RestoreCase &restore = GetParam();
    BringUpDisplay();
    std::vector<LPDIRECTDRAWSURFACE7 *> assets = {&backImageSurface, &stringsSurface, &titleSurface,
                                                  &charaSurface};
    std::vector<TestPixels> pictures;
    for (LPDIRECTDRAWSURFACE7 *asset : assets) {
        // Read before the loss, as the reference for what a reload must bring back.
        pictures.push_back(TestReadSurface(*asset));
    }
    if (restore.lose) {
        TestLoseAllSurfaces();
    }
    for (const auto &[surface, code] : restore.unrestorable) {
        // Bound to one surface, so Restore keeps working on the others.
        TestFail("Restore", *surface, code);
    }
    // Bring-up loads bitmaps too; its GetDC calls would otherwise appear in the reload list.
    TestClearCalls();

    // NothingLost expects all four reloads as well, so RestoreSurfaces redraws the assets whether
    // or not anything was lost.
    EXPECT_EQ(RestoreSurfaces(), restore.result);

    // Every reload copies through the surface's device context, in the fixed order.
    std::vector<const void *> reloaded;
    for (LPDIRECTDRAWSURFACE7 *surface : restore.reloaded) {
        reloaded.push_back(*surface);
    }
    EXPECT_EQ(ObjectsOf("GetDC"), reloaded);
    // Among the rows only PrimaryUnrestorable meets both conditions. The list with one entry
    // proves that no asset was tried after the primary had failed.
    if (restore.result == RESTORE_FAILURE && reloaded.empty()) {
        EXPECT_EQ(ObjectsOf("Restore"), std::vector<const void *>{primarySurface});
    }
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(i);
        bool wasReloaded = std::find(restore.reloaded.begin(), restore.reloaded.end(), assets[i]) !=
                           restore.reloaded.end();
        // Lost now means lost before and not reloaded. With title and character unrestorable,
        // places 2 and 3 stay lost while 0 and 1 are back.
        EXPECT_EQ(TestSurfaceLost(*assets[i]), restore.lose && !wasReloaded);
        if (wasReloaded) {
            EXPECT_EQ(TestReadSurface(*assets[i]).bytes, pictures[i].bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, RestoreSurfacesTest,
    ::testing::Values(
        RestoreCase{"NothingLost",
                    false,
                    {},
                    DD_OK,
                    {&backImageSurface, &stringsSurface, &titleSurface, &charaSurface}},
        RestoreCase{"AllLostAllRestored",
                    true,
                    {},
                    DD_OK,
                    {&backImageSurface, &stringsSurface, &titleSurface, &charaSurface}},
        RestoreCase{
            "PrimaryUnrestorable", true, {{&primarySurface, RESTORE_FAILURE}}, RESTORE_FAILURE, {}},
        RestoreCase{"BackImageUnrestorableCharaFine",
                    true,
                    {{&backImageSurface, RESTORE_FAILURE}},
                    RESTORE_FAILURE,
                    {&stringsSurface, &titleSurface, &charaSurface}},
        RestoreCase{"TitleAndCharaUnrestorable",
                    true,
                    {{&titleSurface, RESTORE_FAILURE}, {&charaSurface, OTHER_RESTORE_FAILURE}},
                    RESTORE_FAILURE,
                    {&backImageSurface, &stringsSurface}}),
    CaseName());

// Another program took the screen and left the display in its own mode: the primary's
// Restore answers DDERR_WRONGMODE until the game sets its mode again, which it does
// once, without a trace line or a message.
struct WrongModeCase {
    const char *name;
    bool taken;         // the platform's own: TestTakeScreen
    // Used only when taken is false. The value 2 covers both attempts on the primary, so setting
    // the mode between them does not help.
    int wrongModes;     // or the primary's Restore answers DDERR_WRONGMODE this often
    HRESULT modeResult; // what SetDisplayMode answers
    HRESULT result;
    // Only SetDisplayMode and the primary's Restore are listed here; the assets' Restore calls are
    // left out and judged through reloaded.
    std::vector<std::string> calls;
    bool reloaded; // the four asset surfaces restored and reloaded
};

// Also the result when the second attempt gets the same answer, as there is no third.
const HRESULT WRONG_MODE = static_cast<HRESULT>(0x8876024B);
const HRESULT MODE_FAILURE = static_cast<HRESULT>(0x88760234); // DDERR_UNSUPPORTEDMODE

class WrongModeTest : public DisplayTest, public ::testing::WithParamInterface<WrongModeCase> {};

// The expected path is Restore on the primary, SetDisplayMode on a wrong-mode answer, then Restore
// once more. A failure of either of the last two is returned and leaves the assets untouched.
TEST_P(WrongModeTest, SetsTheGameModeAgainAndRestoresThePrimaryOnceMore) {
    const WrongModeCase &wrong = GetParam();
    BringUpDisplay();
    std::vector<TestPixels> pictures;
    for (LPDIRECTDRAWSURFACE7 asset :
         {backImageSurface, stringsSurface, titleSurface, charaSurface}) {
        pictures.push_back(TestReadSurface(asset));
    }
    if (wrong.taken) {
        TestTakeScreen();
    } else {
        TestLoseAllSurfaces();
        // The count limits the failure to that many calls, after which Restore would answer
        // normally.
        TestFail("Restore", primarySurface, WRONG_MODE, wrong.wrongModes);
    }
    if (wrong.modeResult != DD_OK) {
        // Armed only now, because BringUpDisplay has to set the mode itself.
        TestFail("SetDisplayMode", directDraw, wrong.modeResult);
    }
    const std::size_t traces = TestTraceLines().size();
    TestClearCalls();

    EXPECT_EQ(RestoreSurfaces(), wrong.result);

    std::vector<std::string> calls;
    // Keeps the recorded order while filtering. If the mode cannot be set the list ends at
    // SetDisplayMode, which shows that the primary is not tried again.
    for (const TestCall &call : TestCalls()) {
        if (call.operation == std::string("SetDisplayMode")) {
            calls.push_back("SetDisplayMode");
        } else if (call.operation == std::string("Restore") && call.object == primarySurface) {
            calls.push_back("Restore primary");
        }
    }
    EXPECT_EQ(calls, wrong.calls);
    EXPECT_EQ(TestSurfaceLost(primarySurface), wrong.result != DD_OK);
    // The back buffer shares the primary's fate: both are back or both are still lost.
    EXPECT_EQ(TestSurfaceLost(backBuffer), wrong.result != DD_OK);
    int i = 0;
    for (LPDIRECTDRAWSURFACE7 asset :
         {backImageSurface, stringsSurface, titleSurface, charaSurface}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TestSurfaceLost(asset), !wrong.reloaded);
        if (wrong.reloaded) {
            // The asset list here has the same order as the one that filled pictures, so i pairs
            // each surface with its own earlier contents.
            EXPECT_EQ(TestReadSurface(asset).bytes, pictures[static_cast<std::size_t>(i)].bytes);
        }
        ++i;
    }
    // The failing rows must be silent too: the returned code is the only sign the caller gets.
    EXPECT_EQ(TestTraceLines().size(), traces);
    EXPECT_TRUE(TestMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, WrongModeTest,
    ::testing::Values(WrongModeCase{"ScreenTakenByAnotherProgram",
                                    true,
                                    0,
                                    DD_OK,
                                    DD_OK,
                                    {"Restore primary", "SetDisplayMode", "Restore primary"},
                                    true},
                      WrongModeCase{"ModeCannotBeSet",
                                    true,
                                    0,
                                    MODE_FAILURE,
                                    MODE_FAILURE,
                                    {"Restore primary", "SetDisplayMode"},
                                    false},
                      WrongModeCase{"StillWrongAfterTheModeIsSet",
                                    false,
                                    2,
                                    DD_OK,
                                    WRONG_MODE,
                                    {"Restore primary", "SetDisplayMode", "Restore primary"},
                                    false}),
    CaseName());

} // namespace
