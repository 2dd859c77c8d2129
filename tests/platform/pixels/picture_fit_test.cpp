// Where the 640 x 480 picture lands on screens, windows and rooms of many sizes, by the
// sharp rule and by whole numbers.
#include "pixels/picture_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using pixels::FitPicture;
using pixels::PictureRect;
using pixels::WholeScale;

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

struct SharpCase {
    const char *name;
    int areaWidth, areaHeight;
    PictureRect want;
    int nextWholeScale;
};

// The picture as large as fits with its shape kept, rounded to the nearest pixel, and
// the next whole scale above it (the first pass of the two-pass way).
constexpr SharpCase sharpCases[] = {
    {"the mode itself", 640, 480, {0, 0, 640, 480}, 1},
    {"800 x 600", 800, 600, {0, 0, 800, 600}, 2},
    {"1024 x 768", 1024, 768, {0, 0, 1024, 768}, 2},
    {"1280 x 720", 1280, 720, {160, 0, 960, 720}, 2},
    // 1066.67 wide rounds up; 213 columns of bars, the left one the smaller.
    {"the handheld's 1280 x 800", 1280, 800, {106, 0, 1067, 800}, 2},
    {"the laptop's 1366 x 768", 1366, 768, {171, 0, 1024, 768}, 2},
    {"1920 x 1080", 1920, 1080, {240, 0, 1440, 1080}, 3},
    {"exactly scale 2", 1280, 960, {0, 0, 1280, 960}, 2},
    {"2560 x 1440", 2560, 1440, {320, 0, 1920, 1440}, 3},
    {"3840 x 2160", 3840, 2160, {480, 0, 2880, 2160}, 5},
    // 390 x 844 CSS pixels at 3 device pixels each: 877.5 rows round up.
    {"a phone upright", 1170, 2532, {0, 827, 1170, 878}, 2},
    {"the phone lying", 2532, 1170, {486, 0, 1560, 1170}, 3},
    {"a window smaller than the picture", 500, 300, {50, 0, 400, 300}, 1},
    {"a column narrower than the picture", 639, 480, {0, 0, 639, 479}, 1},
    {"a row left over at the bottom", 1000, 1001, {0, 125, 1000, 750}, 2},
    {"an odd pixel both ways", 1281, 961, {0, 0, 1281, 961}, 3},
    {"one pixel", 1, 1, {0, 0, 1, 1}, 1},
    {"no area", 0, 480, {0, 0, 0, 0}, 1},
    {"no rows", 640, 0, {0, 0, 0, 0}, 1},
};

std::string CaseName(const SharpCase &c) {
    return c.name;
}

TEST(SharpFit, PlacesThePictureAsLargeAsTheAreaAllows) {
    for (const SharpCase &c : sharpCases) {
        SCOPED_TRACE(CaseName(c));
        const PictureRect got = pixels::SharpFit(c.areaWidth, c.areaHeight, 640, 480);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        EXPECT_EQ(pixels::NextWholeScale(got, 640, 480), c.nextWholeScale);
    }
}

// Over a sweep of areas: one side fills the area, the other is the shape's length
// rounded to the nearest pixel, the bars differ by one at most with the left or top one
// the smaller, and the next whole scale is the least that covers the place.
TEST(SharpFit, FillsOneSideKeepsTheShapeAndSplitsTheBars) {
    for (int w = 1; w <= 2000; w += 7) {
        for (int h = 1; h <= 1500; h += 11) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            const PictureRect got = pixels::SharpFit(w, h, 640, 480);
            ASSERT_TRUE(got.width == w || got.height == h);
            if (got.width == w && w * 480 <= h * 640) {
                // height = w * 3 / 4 to the nearest: 4 * height within 2 of 3 * w.
                EXPECT_LE(std::abs(4 * got.height - 3 * w), 2);
            } else {
                EXPECT_EQ(got.height, h);
                EXPECT_LE(std::abs(3 * got.width - 4 * h), 2);
            }
            const int right = w - got.x - got.width;
            const int bottom = h - got.y - got.height;
            EXPECT_TRUE(right == got.x || right == got.x + 1) << got.x << " and " << right;
            EXPECT_TRUE(bottom == got.y || bottom == got.y + 1) << got.y << " and " << bottom;
            const int next = pixels::NextWholeScale(got, 640, 480);
            EXPECT_GE(next * 640, got.width);
            EXPECT_GE(next * 480, got.height);
            if (next > 1) {
                EXPECT_TRUE((next - 1) * 640 < got.width || (next - 1) * 480 < got.height);
            }
        }
    }
}

// The way asked for picks the rule; only the whole-number way takes a largest scale.
TEST(PlacePicture, FollowsTheScalingAskedFor) {
    const PictureRect sharp = pixels::PlacePicture(pixels::Scaling::sharp, 1280, 800, 640, 480, 1);
    EXPECT_EQ(sharp.width, 1067);
    EXPECT_EQ(sharp.height, 800);
    const PictureRect whole = pixels::PlacePicture(pixels::Scaling::whole, 1920, 1080, 640, 480, 0);
    EXPECT_EQ(whole.width, 1280);
    EXPECT_EQ(whole.height, 960);
    const PictureRect one = pixels::PlacePicture(pixels::Scaling::whole, 1920, 1080, 640, 480, 1);
    EXPECT_EQ(one.width, 640);
    EXPECT_EQ(one.x, 640);
}

} // namespace
