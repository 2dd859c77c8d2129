// The opaque spans of 8-bit pictures on every path: each SIMD path this processor runs
// describes the same spans as the portable one (rows 1 to 700 wide, with runs close
// together and far apart, and for rows up to 130 wide the key at every place), and a
// copy over them writes the source's opaque pixels of the rectangle and nothing else.
#include "pixels/opaque_spans.h"

#include "each_path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t KEY = 145;

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> pixels; // rows back to back
};

// Rows of runs: stretches of opaque and keyed pixels of random lengths, some short
// (runs joined across the gaps), some long (runs apart), some opaque stretches with
// single keyed pixels inside; then for rows up to 130 wide a row for every place with
// the key there alone, and one with the only opaque pixel there.
Picture PictureOfWidth(int width, std::mt19937 &random) {
    Picture picture{width, 0, {}};
    std::uniform_int_distribution<int> length(1, 90);
    std::uniform_int_distribution<int> byte(0, 255);
    auto opaque = [&] {
        const auto value = static_cast<std::uint8_t>(byte(random));
        return value == KEY ? std::uint8_t{0} : value;
    };
    for (int row = 0; row < 4; ++row) {
        bool keyed = row % 2 == 0;
        for (int x = 0; x < width;) {
            const int run = length(random) % (row + 2 == 3 ? 8 : 90) + 1;
            for (int i = 0; i < run && x < width; ++i, ++x) {
                picture.pixels.push_back(keyed || (row == 1 && byte(random) < 8) ? KEY : opaque());
            }
            keyed = !keyed;
        }
    }
    picture.height = 4;
    if (width <= 130) {
        for (int alone : {1, 0}) {
            for (int place = 0; place < width; ++place) {
                for (int x = 0; x < width; ++x) {
                    picture.pixels.push_back((x == place) == (alone == 1) ? KEY : opaque());
                }
            }
        }
        picture.height += 2 * width;
    }
    return picture;
}

pixels::OpaqueSpans Described(const Picture &picture) {
    pixels::OpaqueSpans opaque;
    pixels::DescribeOpaqueSpans(opaque, picture.pixels.data(), picture.width, picture.width,
                                picture.height, 1, KEY);
    return opaque;
}

void ExpectSameSpans(const pixels::OpaqueSpans &got, const pixels::OpaqueSpans &want) {
    ASSERT_TRUE(got.current);
    ASSERT_EQ(got.rowStart, want.rowStart);
    ASSERT_EQ(got.spans.size(), want.spans.size());
    for (std::size_t i = 0; i < want.spans.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "span " << i);
        EXPECT_EQ(got.spans[i].begin, want.spans[i].begin);
        EXPECT_EQ(got.spans[i].end, want.spans[i].end);
        EXPECT_EQ(got.spans[i].solid, want.spans[i].solid);
    }
}

TEST(OpaqueSpans, EachPathThisProcessorRunsDescribesThePortableSpans) {
    const PathGuard guard;
    const std::vector<pixels::Path> paths = SimdPathsThatRun();
    std::mt19937 random(3);
    for (int width = 1; width <= 700; ++width) {
        const Picture picture = PictureOfWidth(width, random);
        ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
        const pixels::OpaqueSpans want = Described(picture);
        for (pixels::Path path : paths) {
            SCOPED_TRACE(testing::Message()
                         << "path " << pixels::PathName(path) << " width " << width);
            ASSERT_TRUE(pixels::UsePath(path));
            ExpectSameSpans(Described(picture), want);
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "this processor runs no SIMD path";
    }
}

// On each path, described and copied on that path, for rectangles with random edges
// (at least a pixel each way, as the surfaces ask for).
TEST(OpaqueSpans, EachPathCopiesTheOpaquePixelsOfTheRectangleAndNothingElse) {
    const PathGuard guard;
    std::mt19937 random(4);
    std::vector<pixels::Path> paths = SimdPathsThatRun();
    paths.push_back(pixels::Path::Portable);
    for (int width = 1; width <= 700; width += width < 140 ? 1 : 7) {
        const Picture picture = PictureOfWidth(width, random);
        std::uniform_int_distribution<int> column(0, width - 1);
        std::uniform_int_distribution<int> line(0, picture.height - 1);
        for (pixels::Path path : paths) {
            ASSERT_TRUE(pixels::UsePath(path));
            const pixels::OpaqueSpans opaque = Described(picture);
            for (int trial = 0; trial < 4; ++trial) {
                int left = column(random), right = column(random);
                int top = line(random), bottom = line(random);
                // Edges in order, neither side empty.
                if (left > right) {
                    std::swap(left, right);
                }
                if (top > bottom) {
                    std::swap(top, bottom);
                }
                ++right;
                ++bottom;
                SCOPED_TRACE(testing::Message() << "path " << pixels::PathName(path) << " width "
                                                << width << " columns " << left << ".." << right
                                                << " rows " << top << ".." << bottom);
                const int pitch = right - left + 3;
                std::vector<std::uint8_t> got(static_cast<std::size_t>(pitch) *
                                                  static_cast<std::size_t>(bottom - top + 1),
                                              0x5A);
                std::vector<std::uint8_t> want = got;
                for (int y = top; y < bottom; ++y) {
                    for (int x = left; x < right; ++x) {
                        const std::uint8_t pixel =
                            picture.pixels[static_cast<std::size_t>(y * width + x)];
                        if (pixel != KEY) {
                            want[static_cast<std::size_t>((y - top) * pitch + x - left + 1)] =
                                pixel;
                        }
                    }
                }
                pixels::CopyOpaqueSpans({got.data() + 1, pitch}, picture.pixels.data(), width,
                                        opaque, left, top, right, bottom, 1, KEY);
                ASSERT_EQ(got, want);
            }
        }
    }
}

} // namespace
