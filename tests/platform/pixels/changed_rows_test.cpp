// Finding the changed rows of a frame on every path this processor runs: for every
// width from 1 to 700, rows that equal those shown end no changed run, a row that
// differs in one index, at any place, starts one and ends the unchanged run before it;
// and the runs given to the conversion are exactly the changed rows, which are then
// shown.
#include "pixels/changed_rows.h"

#include "each_path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int HEIGHT = 3;

struct Frame {
    std::vector<std::uint8_t> bytes; // rows `pitch` apart from `start`
    int start;
    int pitch;
    std::uint8_t *Row(int y) {
        return bytes.data() + start + static_cast<std::ptrdiff_t>(y) * pitch;
    }
};

// A frame of `width` x HEIGHT indices starting at an odd place, with padding after each
// row, and the same rows as shown.
Frame FrameOfWidth(int width, pixels::ShownRows &shown) {
    Frame frame{{}, width % 4 + 1, width + 3};
    frame.bytes.resize(static_cast<std::size_t>(frame.start + frame.pitch * HEIGHT), 0xEE);
    shown.width = width;
    shown.indices.resize(static_cast<std::size_t>(width) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.Row(y)[x] = static_cast<std::uint8_t>(x * 29 + y * 7 + width);
        }
    }
    pixels::KeepRows(shown, frame.Row(0), frame.pitch, 0, HEIGHT);
    return frame;
}

TEST(ChangedRows, EveryPathFindsAChangeAtEveryPlace) {
    const PathGuard guard;
    std::vector<pixels::Path> paths = SimdPathsThatRun();
    paths.push_back(pixels::Path::Portable);
    for (pixels::Path path : paths) {
        ASSERT_TRUE(pixels::UsePath(path));
        for (int width = 1; width <= 700; ++width) {
            SCOPED_TRACE(testing::Message()
                         << "path " << pixels::PathName(path) << " width " << width);
            pixels::ShownRows shown;
            Frame frame = FrameOfWidth(width, shown);
            const std::uint8_t *indices = frame.Row(0);
            ASSERT_EQ(pixels::EndOfRun(shown, indices, frame.pitch, 0, HEIGHT, false), HEIGHT);
            for (int place = 0; place < width; ++place) {
                frame.Row(1)[place] ^= 0x10;
                ASSERT_EQ(pixels::EndOfRun(shown, indices, frame.pitch, 0, HEIGHT, false), 1)
                    << "changed at " << place;
                ASSERT_EQ(pixels::EndOfRun(shown, indices, frame.pitch, 1, HEIGHT, true), 2)
                    << "changed at " << place;
                frame.Row(1)[place] ^= 0x10;
            }
        }
    }
}

// Rows 0, 2 and 3 changed of five, then nothing: two runs, and after them every row is
// shown as the frame has it.
TEST(ChangedRows, TheConversionGetsEachRunOfChangedRowsOnce) {
    const PathGuard guard;
    std::vector<pixels::Path> paths = SimdPathsThatRun();
    paths.push_back(pixels::Path::Portable);
    for (pixels::Path path : paths) {
        SCOPED_TRACE(testing::Message() << "path " << pixels::PathName(path));
        ASSERT_TRUE(pixels::UsePath(path));
        constexpr int WIDTH = 37, ROWS = 5, PITCH = 40;
        std::vector<std::uint8_t> frame(PITCH * ROWS, 9);
        pixels::ShownRows shown{std::vector<std::uint8_t>(WIDTH * ROWS, 9), WIDTH};
        for (int y : {0, 2, 3}) {
            frame[static_cast<std::size_t>(y * PITCH + y * 5)] = 200;
        }
        std::vector<std::pair<int, int>> runs;
        auto gather = [&runs](int first, int end) { runs.emplace_back(first, end); };
        pixels::ConvertChangedRuns(shown, frame.data(), PITCH, ROWS, gather);
        EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 1}, {2, 4}}));
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                EXPECT_EQ(shown.indices[static_cast<std::size_t>(y * WIDTH + x)],
                          frame[static_cast<std::size_t>(y * PITCH + x)]);
            }
        }
        runs.clear();
        pixels::ConvertChangedRuns(shown, frame.data(), PITCH, ROWS, gather);
        EXPECT_TRUE(runs.empty());
    }
}

} // namespace
