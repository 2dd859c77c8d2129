// Blitting and flipping: the busy retry, recovery from lost surfaces through
// RestoreSurfaces for a blit and the primary surface alone for a flip.
#include "case_name.h"
#include "display/blit.h"
#include "display_fixture.h"
#include "scenes/layout.h"

#include <algorithm>

namespace {

// The casts are needed because these literals do not fit a signed 32-bit HRESULT; the results are
// negative, which is what marks them as failures.
const HRESULT UNRESTORABLE = static_cast<HRESULT>(0x887600E1); // DDERR_NOEXCLUSIVEMODE
const HRESULT INVALID_RECT = static_cast<HRESULT>(0x88760096);

// The state a blit meets: a busy target that frees itself, one lost source, every surface lost
// with a primary that cannot come back, or an error that is neither busy nor lost.
enum class Fault { BusyTwice, SourceLost, AllLostPrimaryUnrestorable, OtherCode };

struct BlitCase {
    const char *name;
    Fault fault;
    HRESULT result;
    std::size_t bltFastCalls;
    std::size_t primaryRestores;
    // True when the cell's pixels have to be in the back buffer afterwards. A result of DD_OK does
    // not imply it, as the LostAndRestored case shows.
    bool placed;
};

class BlitTest : public DisplayTest, public ::testing::WithParamInterface<BlitCase> {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        BringUpDisplay();
    }
};

TEST_P(BlitTest, RetriesWhileBusyAndRestoresWithoutBlittingAgain) {
    const BlitCase &blit = GetParam();
    switch (blit.fault) {
    case Fault::BusyTwice:
        // Two busy answers and then the real blit make the three BltFast calls expected for this
        // case.
        TestFail("BltFast", backBuffer, DDERR_WASSTILLDRAWING, 2);
        break;
    case Fault::SourceLost:
        // Only the source is lost here, yet one Restore of the primary is expected, because
        // recovery goes through the surfaces as a group and not just the one that failed.
        TestLoseSurface(charaSurface);
        break;
    case Fault::AllLostPrimaryUnrestorable:
        TestLoseAllSurfaces();
        TestFail("Restore", primarySurface, UNRESTORABLE);
        break;
    case Fault::OtherCode:
        TestFail("BltFast", backBuffer, INVALID_RECT);
        break;
    }
    RECT cell = CHARA_SRC_RECT;

    // After a loss the result is that of the restoration, not of a second blit. DD_OK can
    // therefore mean that nothing was drawn and the picture is missing until the caller draws it
    // again.
    EXPECT_EQ(BlitWithRecovery(backBuffer, 100, 50, charaSurface, &cell, DDBLTFAST_SRCCOLORKEY),
              blit.result);

    EXPECT_EQ(TestCallsOf("BltFast").size(), blit.bltFastCalls);
    std::vector<const void *> restored = ObjectsOf("Restore");
    EXPECT_EQ(std::count(restored.begin(), restored.end(), primarySurface),
              static_cast<std::ptrdiff_t>(blit.primaryRestores));
    if (blit.fault == Fault::AllLostPrimaryUnrestorable) {
        // When the primary cannot be restored, recovery ends there: no other surface is tried, and
        // the primary's code is returned.
        EXPECT_EQ(restored.size(), 1u);
    }
    if (blit.placed) {
        // The middle of the ball is opaque: it lands in the middle of the cell at (100, 50).
        const int middle = CHARA_SIZE / 2;
        TestPixels chara = TestReadSurface(charaSurface);
        TestPixels back = TestReadSurface(backBuffer);
        // Both offsets are y * width + x, which holds because these surfaces have one byte per
        // pixel.
        EXPECT_EQ(back.bytes[static_cast<std::size_t>((50 + middle) * back.width + 100 + middle)],
                  chara.bytes[static_cast<std::size_t>((CHARA_SRC_RECT.top + middle) * chara.width +
                                                       CHARA_SRC_RECT.left + middle)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blit, BlitTest,
    ::testing::Values(BlitCase{"BusyTwiceThenDone", Fault::BusyTwice, DD_OK, 3, 0, true},
                      BlitCase{"LostAndRestored", Fault::SourceLost, DD_OK, 1, 1, false},
                      BlitCase{"LostPrimaryUnrestorable", Fault::AllLostPrimaryUnrestorable,
                               UNRESTORABLE, 1, 1, false},
                      BlitCase{"OtherCodePassedOn", Fault::OtherCode, INVALID_RECT, 1, 0, false}),
    CaseName());

using RecoveryTest = BlitTest;

// A surface that stayed lost is found again by the next blit from it.
TEST_F(RecoveryTest, UnrestoredBackImageIsRestoredByItsNextBlit) {
    TestLoseAllSurfaces();
    // The fault covers one Restore, so the back image fails in the first recovery and succeeds in
    // the second.
    TestFail("Restore", backImageSurface, UNRESTORABLE);
    RECT background = BACKGROUND_RECT;
    RECT cell = CHARA_SRC_RECT;

    // This blit finds its own source lost and starts the first recovery. It returns the back
    // image's failure although that surface takes no part in the blit.
    EXPECT_EQ(BlitWithRecovery(backBuffer, 0, 0, charaSurface, &cell, DDBLTFAST_SRCCOLORKEY),
              UNRESTORABLE);
    ASSERT_TRUE(TestSurfaceLost(backImageSurface));
    // One asset's failure does not keep charaSurface from being restored.
    EXPECT_FALSE(TestSurfaceLost(charaSurface));
    TestClearCalls();

    EXPECT_EQ(
        BlitWithRecovery(backBuffer, 0, 0, backImageSurface, &background, DDBLTFAST_NOCOLORKEY),
        DD_OK);
    ASSERT_EQ(TestCallsOf("BltFast").size(), 1u);
    // The single BltFast is the one that discovered the loss. DD_OK above comes from the recovery,
    // so the background itself is drawn by a later blit.
    EXPECT_EQ(TestCallsOf("BltFast")[0].result, DDERR_SURFACELOST);
    EXPECT_FALSE(TestSurfaceLost(backImageSurface));
}

struct FlipCase {
    const char *name;
    const char *failing; // Flip fault, or null
    HRESULT code;
    int times;
    bool loseAll;
    std::size_t flips;
    // Frames that reached the screen, as opposed to flips, which counts the attempts, busy and
    // failed ones included.
    int presents;
};

class FlipTest : public DisplayTest, public ::testing::WithParamInterface<FlipCase> {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        BringUpDisplay();
    }
};

TEST_P(FlipTest, RetriesWhileBusyAndRestoresOnlyThePrimary) {
    const FlipCase &flip = GetParam();
    if (flip.loseAll) {
        TestLoseAllSurfaces();
    }
    if (flip.failing != nullptr) {
        TestFail(flip.failing, primarySurface, flip.code, flip.times);
    }

    FlipScreen();

    EXPECT_EQ(TestCallsOf("Flip").size(), flip.flips);
    EXPECT_EQ(TestPresentedFrame().presents, flip.presents);
    // A flip needs just the primary back, so the list holds that one surface after a loss and is
    // empty otherwise, even after another error code.
    EXPECT_EQ(ObjectsOf("Restore"), flip.loseAll ? std::vector<const void *>{primarySurface}
                                                 : std::vector<const void *>{});
    // No bitmap is read again during a flip; reloading pictures is left to the recovery of a blit.
    EXPECT_TRUE(TestCallsOf("LoadImageA").empty());
    EXPECT_FALSE(TestSurfaceLost(primarySurface));
    for (LPDIRECTDRAWSURFACE7 asset :
         {backImageSurface, stringsSurface, titleSurface, charaSurface}) {
        EXPECT_EQ(TestSurfaceLost(asset), flip.loseAll);
    }
}

// The Lost case makes one flip and presents nothing: the primary is restored, but the flip is not
// repeated, so that frame is dropped. BusyTwiceThenDone repeats until the third flip succeeds.
INSTANTIATE_TEST_SUITE_P(
    Flip, FlipTest,
    ::testing::Values(FlipCase{"Done", nullptr, 0, 0, false, 1, 1},
                      FlipCase{"BusyTwiceThenDone", "Flip", DDERR_WASSTILLDRAWING, 2, false, 3, 1},
                      FlipCase{"Lost", nullptr, 0, 0, true, 1, 0},
                      FlipCase{"OtherCodeIgnored", "Flip", INVALID_RECT, 1, false, 1, 0}),
    CaseName());

// A flip after another program took the screen sets the game's mode again and
// restores the primary surface with its back buffer; the asset surfaces stay lost
// for the next blit, and the next frame flips.
TEST_F(FlipTest, AfterTheScreenWasTakenSetsTheModeAndRestoresThePrimary) {
    TestTakeScreen();

    FlipScreen();

    // The first Restore is not enough while the other program's display mode is set, so the mode
    // is set and Restore is called again. The extra parentheses keep the macro from splitting the
    // list at its commas.
    EXPECT_EQ(Sequence({"Flip", "Restore", "SetDisplayMode"}),
              (std::vector<std::string>{"Flip", "Restore", "SetDisplayMode", "Restore"}));
    EXPECT_EQ(ObjectsOf("Restore"), (std::vector<const void *>{primarySurface, primarySurface}));
    EXPECT_FALSE(TestSurfaceLost(primarySurface));
    EXPECT_FALSE(TestSurfaceLost(backBuffer));
    EXPECT_TRUE(TestSurfaceLost(titleSurface));
    FlipScreen();
    // The count covers both flips: the first went into recovery without showing a frame, the
    // second shows one.
    EXPECT_EQ(TestPresentedFrame().presents, 1);
}

} // namespace
