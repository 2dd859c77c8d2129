// The shown frame: what each present changed against the frame before, and the frame
// kept for F10's picture.
#include "sdl/shown_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int WIDTH = 5;
constexpr int HEIGHT = 12;
constexpr int PITCH = 8; // wider than the rows: the padding is never compared or kept

struct Frame {
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(PITCH * HEIGHT, 0);
    PALETTEENTRY palette[256] = {};

    void Set(int x, int y, std::uint8_t index) {
        indices[static_cast<std::size_t>(y) * PITCH + x] = index;
    }

    const FrameChange &Take(int height = HEIGHT) const {
        return TakeShownFrame(indices.data(), PITCH, WIDTH, height, palette);
    }
};

std::vector<std::pair<int, int>> Runs(const FrameChange &change) {
    std::vector<std::pair<int, int>> runs;
    for (const pixels::RowRange &run : change.runs) {
        runs.emplace_back(run.first, run.end);
    }
    return runs;
}

class ShownFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        ForgetShownFrame();
    }
    void TearDown() override {
        ForgetShownFrame();
    }
};

TEST_F(ShownFrameTest, TheFirstFrameIsWholeAndTheSameFrameAgainChangesNothing) {
    Frame frame;
    EXPECT_TRUE(frame.Take().whole);
    const FrameChange &again = frame.Take();
    EXPECT_FALSE(again.whole);
    EXPECT_TRUE(again.runs.empty());
}

// Changed rows in runs: a lone row, neighbours joined, the first and the last row,
// and a change in the padding, which is no change.
TEST_F(ShownFrameTest, ChangedRowsComeInRunsAndThePaddingIsNotCompared) {
    Frame frame;
    frame.Take();
    frame.Set(0, 0, 1);
    frame.Set(4, 3, 2);
    frame.Set(2, 4, 3);
    frame.Set(1, 5, 4);
    frame.Set(3, 11, 5);
    frame.Set(WIDTH, 8, 9); // padding
    const FrameChange &change = frame.Take();
    EXPECT_FALSE(change.whole);
    EXPECT_EQ(Runs(change), (std::vector<std::pair<int, int>>{{0, 1}, {3, 6}, {11, 12}}));
    EXPECT_TRUE(frame.Take().runs.empty()); // the changed rows were kept
}

TEST_F(ShownFrameTest, ANewPaletteOrSizeIsWholeAndForgettingStartsAgain) {
    Frame frame;
    frame.Take();
    frame.palette[200].peGreen = 1;
    EXPECT_TRUE(frame.Take().whole);
    EXPECT_FALSE(frame.Take().whole);
    EXPECT_TRUE(frame.Take(HEIGHT - 1).whole);
    EXPECT_FALSE(frame.Take(HEIGHT - 1).whole);
    ForgetShownFrame();
    EXPECT_TRUE(LastShownFrame().rows.indices.empty());
    EXPECT_TRUE(frame.Take(HEIGHT - 1).whole);
}

TEST_F(ShownFrameTest, KeepsTheLastFramesIndicesAndPalette) {
    Frame frame;
    frame.Take();
    frame.Set(4, 7, 42);
    frame.palette[42] = {0x10, 0x20, 0x30, 0};
    frame.Take();
    frame.Set(0, 2, 17);
    frame.Take();
    const pixels::ShownFrame &shown = LastShownFrame();
    ASSERT_EQ(shown.rows.width, WIDTH);
    ASSERT_EQ(shown.height, HEIGHT);
    ASSERT_EQ(shown.rows.indices.size(), static_cast<std::size_t>(WIDTH * HEIGHT));
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            EXPECT_EQ(shown.rows.indices[static_cast<std::size_t>(y) * WIDTH + x],
                      frame.indices[static_cast<std::size_t>(y) * PITCH + x])
                << "x " << x << " y " << y;
        }
    }
    EXPECT_EQ(shown.palette[42].peGreen, 0x20);
}

} // namespace
