// Whole pictures against frames composed here from the asset files themselves: the
// title screen and the first play frame, pixel for pixel, shown through the
// palette of BACKIMG.
#include "game/game_fixture.h"
#include "imported.h"

#include "scenes/layout.h"
#include "scenes/palette_indices.h"

namespace {

using PicturesTest = GameTest;

// The first row in [top, bottom) holding a pixel other than `fill`, or -1.
int FirstInkRow(const TestPixels &frame, int top, int bottom, std::uint8_t fill) {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.bytes[static_cast<std::size_t>(y) * frame.width + x] != fill) {
                return y;
            }
        }
    }
    return -1;
}

TEST_F(PicturesTest, TitleFrameIsTheNavyFillWithBothBandsKeyedOverIt) {
    StartGame(0);
    Frame();
    Picture expected = TitlePicture();
    ExpectPicture(Presented(), expected, "title");
    const int logoRows = TITLE_LOGO_RECT.bottom - TITLE_LOGO_RECT.top;
    const int promptRows = TITLE_PROMPT_RECT.bottom - TITLE_PROMPT_RECT.top;
    // Where the generator's lettering starts; a maker's title has its own.
    if (!Imported("TITLE")) {
        EXPECT_EQ(FirstInkRow(Presented(), TITLE_LOGO_Y, TITLE_LOGO_Y + logoRows, TITLE_FILL_INDEX),
                  109);
        EXPECT_EQ(
            FirstInkRow(Presented(), TITLE_PROMPT_Y, TITLE_PROMPT_Y + promptRows, TITLE_FILL_INDEX),
            353);
    }

    // Later title frames are drawn anew, with the line now at the top left.
    TestSetTick(1000);
    Frame();
    DrawLine(expected, "0002 FPS");
    ExpectPicture(Presented(), expected, "title_with_line");
}

TEST_F(PicturesTest, FirstPlayFrameIsTheBackgroundWithTheBallAtTheStart) {
    StartGame(0);
    LeaveTitle();
    Frame();
    Picture expected = PlayPicture(CHARA_START_X, CHARA_START_Y);
    ExpectPicture(Presented(), expected, "first_play");
}

// Another program takes the screen and goes away: the first frame after it meets
// the loss and restores everything, setting the game's mode again; the frames after
// it are shown, and whole.
TEST_F(PicturesTest, FramesAreWholeAgainAfterAnotherProgramTookTheScreen) {
    StartGame(0);
    LeaveTitle();
    Frame();
    TestTakeScreen();
    const int shown = Presents();
    Frames(3);
    EXPECT_GT(Presents(), shown + 1);
    Picture expected = PlayPicture(CHARA_START_X, CHARA_START_Y);
    ExpectPicture(Presented(), expected, "play_after_the_screen_was_taken");
}

} // namespace
