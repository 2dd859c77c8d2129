// The frame-rate line: the counting window closed by the first frame 1000 ms or
// more after its start (unsigned, across the tick's wrap), the count including
// that frame, "%04d FPS" drawn from band 0 of the glyph sheet, and a failed glyph
// ending the frame unflipped.
#include "case_name.h"
#include "game/game_fixture.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"

#include <cstring>

namespace {

// Tests that start from a line already on screen use this fixture. The line shown stays "0001 FPS"
// until a later frame comes 1000 ms or more after tick 1000, so frames run without moving the tick
// redraw the same text.
class FpsLineTest : public GameTest {
  protected:
    // A title frame a second after the start, which shows "0001 FPS".
    void ShowFirstLine() {
        StartGame(0);
        TestSetTick(1000);
        Frame();
        ASSERT_STREQ(fpsText, "0001 FPS");
        // The calls of the first frame are dropped, so a test that looks for Flip afterwards sees
        // only its own frames.
        TestClearCalls();
    }
};

// One frame runs at `tick` in a window opened at `start`; `refreshes` says whether that frame must
// close it.
struct RefreshCase {
    const char *name;
    DWORD start;
    DWORD tick;
    bool refreshes;
};

class RefreshTest : public GameTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, AfterAWholeSecond) {
    const RefreshCase &c = GetParam();
    StartGame(c.start);
    TestSetTick(c.tick);
    Frame();
    EXPECT_STREQ(fpsText, c.refreshes ? "0001 FPS" : "");
    EXPECT_EQ(fpsWindowStart, c.refreshes ? c.tick : c.start);
    // A closed window starts again from 0 and not 1, because the closing frame was already counted
    // in the old one.
    EXPECT_EQ(fpsFrameCount, c.refreshes ? 0 : 1);
    Picture expected = TitlePicture();
    // When no refresh is due the text is empty, DrawLine draws nothing and the bare title is
    // expected.
    DrawLine(expected, fpsText);
    ExpectPicture(Presented(), expected, std::string("refresh_") + c.name);
}

// The wrap cases rest on unsigned subtraction: 4294967000 + 1000 passes 2^32 and comes out as 704,
// so 704 refreshes and 703 does not. JustBeforeTheWrap is only 295 ms in, yet a check written as
// tick >= start + 1000 would compare with 704 and refresh too early.
INSTANTIATE_TEST_SUITE_P(Ticks, RefreshTest,
                         ::testing::Values(RefreshCase{"After999", 0, 999, false},
                                           RefreshCase{"After1000", 0, 1000, true},
                                           RefreshCase{"After1001", 5000, 6001, true},
                                           RefreshCase{"WrapAfter999", 4294967000u, 703, false},
                                           RefreshCase{"WrapAfter1000", 4294967000u, 704, true},
                                           RefreshCase{"JustBeforeTheWrap", 4294967000u,
                                                       4294967295u, false}),
                         CaseName());

TEST_F(FpsLineTest, TheClosingFrameCountsInTheWindowItCloses) {
    StartGame(0);
    struct Row {
        DWORD tick;
        const char *text;
    };
    // The frames at 0, 250, 500, 750 and 1000 make 5. The next window starts at 1000 but does not
    // count that frame again, so 1250 to 2000 make 4.
    const Row rows[] = {{0, ""},
                        {250, ""},
                        {500, ""},
                        {750, ""},
                        {1000, "0005 FPS"},
                        {1250, "0005 FPS"},
                        {1500, "0005 FPS"},
                        {1750, "0005 FPS"},
                        {2000, "0004 FPS"}};
    for (const Row &row : rows) {
        SCOPED_TRACE("tick " + std::to_string(row.tick));
        TestSetTick(row.tick);
        Frame();
        EXPECT_STREQ(fpsText, row.text);
        Picture expected = TitlePicture();
        DrawLine(expected, row.text);
        ExpectPicture(Presented(), expected, "window_" + std::to_string(row.tick));
    }
}

TEST_F(FpsLineTest, FiveDigitCountsMakeALongerLine) {
    StartGame(0);
    TestRecordCalls(false);
    // These frames all run at tick 0, so the window stays open; the frame at 1000 is number 12345.
    // The width in %04d is a minimum, so the fifth digit is kept and the line grows to nine
    // glyphs.
    Frames(12344);
    TestSetTick(1000);
    Frame();
    EXPECT_STREQ(fpsText, "12345 FPS");
    Picture expected = TitlePicture();
    DrawLine(expected, "12345 FPS");
    ExpectPicture(Presented(), expected, "five_digits");
}

TEST_F(FpsLineTest, NothingIsDrawnInTheFirstSecond) {
    StartGame(0);
    Picture expected = TitlePicture();
    for (DWORD tick : {0u, 400u, 999u}) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        TestSetTick(tick);
        Frame();
        // Two blits are the title's bands alone; an empty text adds no glyph blit.
        EXPECT_EQ(blitInFrame, 2);
        ExpectPicture(Presented(), expected, "first_second");
    }
}

TEST_F(FpsLineTest, AFailedGlyphEndsTheFrameUnflipped) {
    ShowFirstLine();
    const int presents = Presents();
    // Blits 1 and 2 are the title's bands, 3 onwards the glyphs.
    Frame({5});
    // Blits 3 and 4 drew "00" and blit 5 failed; a count of 5 shows that no later glyph was tried.
    EXPECT_EQ(blitInFrame, 5);
    EXPECT_EQ(Presents(), presents);
    EXPECT_TRUE(TestCallsOf("Flip").empty());
    // Nothing was flipped, so the partial picture can only be read from the back buffer.
    Picture drawn = TitlePicture();
    DrawLine(drawn, "00");
    ExpectPicture(TestReadSurface(backBuffer), drawn, "failed_glyph_back_buffer");

    Frame();
    EXPECT_EQ(Presents(), presents + 1);
    Picture whole = TitlePicture();
    DrawLine(whole, "0001 FPS");
    ExpectPicture(Presented(), whole, "after_failed_glyph");
}

TEST_F(FpsLineTest, AGlyphMeetingALostSurfaceIsMissingAndTheFrameFlips) {
    ShowFirstLine();
    const int presents = Presents();
    // The glyph sheet is lost as the third glyph is drawn; the restore succeeds.
    int blits = 0;
    // This hook takes the place of the fixture's, so blitInFrame stands still and the local
    // counter is used. It refers to a local variable, which is sound only because TearDown clears
    // the hook before releasing the display.
    TestSetHook("BltFast", [&blits] {
        if (++blits == 5) {
            TestLoseSurface(stringsSurface);
        }
    });
    Frame();
    // Two bands and eight glyphs make 10, so the blit that met the lost surface is not repeated.
    EXPECT_EQ(blits, 10);
    EXPECT_FALSE(TestSurfaceLost(stringsSurface));
    EXPECT_EQ(Presents(), presents + 1);
    Picture expected = TitlePicture();
    DrawLine(expected, "0001 FPS", 2);
    ExpectPicture(Presented(), expected, "lost_glyph");
}

TEST_F(FpsLineTest, AStraySceneStateStillCountsAndFlips) {
    StartGame(0);
    Frame();
    sceneState = 99;
    Frame();
    // No scene draws for state 99 and there is no text yet, but the frame is still flipped and
    // counted.
    EXPECT_EQ(blitInFrame, 0);
    EXPECT_EQ(Presents(), 2);
    TestSetTick(1000);
    Frame();
    EXPECT_EQ(sceneState, 99);
    EXPECT_STREQ(fpsText, "0003 FPS");
    EXPECT_EQ(blitInFrame, 8);
    EXPECT_EQ(Presents(), 3);
    // The line's ink is drawn over whatever the back buffer held.
    Picture expected;
    const TestPixels shown = Presented();
    ASSERT_EQ(shown.bytes.size(), expected.indices.size());
    // Starting from the shown picture makes every pixel outside the line's ink match by
    // construction, so the comparison checks the ink alone.
    std::memcpy(expected.indices.data(), shown.bytes.data(), expected.indices.size());
    DrawLine(expected, "0003 FPS");
    ExpectPicture(shown, expected, "stray_scene");
}

} // namespace
