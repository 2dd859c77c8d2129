// Where the 640 x 480 picture lands on screens and windows of many sizes.
#include "sdl/picture_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int screenWidth, screenHeight;
    PictureRect want;
    int largestScale = 0; // none
};

// Whole-number scales between black bars; below the picture's own size, shrunk to
// fit with the aspect kept.
constexpr FitCase fitCases[] = {
    {640, 480, {0, 0, 640, 480}},         // the mode itself
    {1024, 768, {192, 144, 640, 480}},    // 1.6 would fit: 1
    {1280, 960, {0, 0, 1280, 960}},       // exactly 2
    {1366, 768, {363, 144, 640, 480}},    // 1.6 by height: 1
    {1920, 1080, {320, 60, 1280, 960}},   // 2.25 by height: 2
    {1920, 1200, {320, 120, 1280, 960}},  // 2.5: 2
    {2560, 1440, {320, 0, 1920, 1440}},   // 3, only sideways bars
    {3840, 2160, {640, 120, 2560, 1920}}, // 4.5: 4
    {1281, 961, {0, 0, 1280, 960}},       // an odd pixel left over goes to the far side
    {1279, 960, {319, 240, 640, 480}},    // 1.998 sideways, 2 down: 1
    {639, 480, {0, 0, 639, 479}},         // narrower than the picture: shrunk
    {320, 400, {0, 80, 320, 240}},        // narrow and tall
    {800, 300, {200, 0, 400, 300}},       // wide and low
    {1, 1, {0, 0, 1, 1}},                 // never less than a pixel
    {0, 480, {0, 0, 0, 0}},               // no screen
    // A largest scale asked for: kept below it, never above what fits.
    {3840, 2160, {1280, 600, 1280, 960}, 2},  // 4 would fit
    {3840, 2160, {640, 120, 2560, 1920}, 16}, // 4 is the most that fits
    {1920, 1080, {640, 300, 640, 480}, 1},    // the picture's own size
    {1280, 960, {0, 0, 1280, 960}, 2},        // exactly the scale asked for
    {639, 480, {0, 0, 639, 479}, 1},          // still shrunk below the picture's size
};

TEST(FitPicture, PlacesThePictureByWholeNumbersOrShrinksIt) {
    for (const FitCase &c : fitCases) {
        SCOPED_TRACE(testing::Message()
                     << c.screenWidth << " x " << c.screenHeight << ", at most " << c.largestScale);
        const PictureRect got = FitPicture(c.screenWidth, c.screenHeight, 640, 480, c.largestScale);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

struct ScaleCase {
    int areaWidth, areaHeight, want;
};

constexpr ScaleCase scaleCases[] = {
    {640, 480, 1},   {1279, 959, 1},  {1280, 960, 2},  {1920, 1050, 2}, {1366, 738, 1},
    {2560, 1400, 2}, {2560, 1440, 3}, {3840, 2100, 4}, {600, 400, 1}, // smaller than the picture:
                                                                      // still a window of the
                                                                      // picture's size
};

TEST(WholeScale, IsTheLargestWholeNumberThatFits) {
    for (const ScaleCase &c : scaleCases) {
        SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
        EXPECT_EQ(WholeScale(c.areaWidth, c.areaHeight, 640, 480), c.want);
    }
}

} // namespace
