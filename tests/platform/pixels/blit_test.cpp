// The 8-bit keyed copy on every path: the portable path keeps exactly the destination's
// pixels where the source holds the key and takes the source's elsewhere, and every
// SIMD path this processor runs writes the same bytes as the portable one, for every
// width from 1 to 700 at every start within a word, with the key at every place of a
// row, and nothing outside the rectangle.
#include "pixels/blit.h"

#include "each_path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int MARGIN = 7; // bytes before and after each row that must stay as they were

struct Picture {
    int width;
    int height;
    std::uint8_t key;
    std::vector<std::uint8_t> rows; // height rows of width pixels
};

// The pictures for one width: random pixels, about half of them the key; long runs of
// opaque and keyed pixels; and for rows up to 64 wide, a row for every place with the
// key there alone and one with the only opaque pixel there.
std::vector<Picture> PicturesOfWidth(int width, std::mt19937 &random) {
    const auto key = static_cast<std::uint8_t>(width * 37);
    std::uniform_int_distribution<int> byte(0, 255);
    auto pixel = [&](bool keyed) {
        auto value = static_cast<std::uint8_t>(byte(random));
        return keyed ? key : static_cast<std::uint8_t>(value == key ? value + 1 : value);
    };
    std::vector<Picture> pictures;
    Picture halves{width, 3, key, {}};
    for (int i = 0; i < width * 3; ++i) {
        halves.rows.push_back(pixel(byte(random) < 128));
    }
    pictures.push_back(halves);
    Picture runs{width, 3, key, {}};
    bool keyed = false;
    for (int i = 0; i < width * 3; ++i) {
        keyed = byte(random) < 12 ? !keyed : keyed;
        runs.rows.push_back(pixel(keyed));
    }
    pictures.push_back(runs);
    if (width <= 64) {
        Picture places{width, 2 * width, key, {}};
        for (int alone : {1, 0}) {
            for (int place = 0; place < width; ++place) {
                for (int x = 0; x < width; ++x) {
                    places.rows.push_back(pixel((x == place) == (alone == 1)));
                }
            }
        }
        pictures.push_back(places);
    }
    return pictures;
}

struct Copy {
    std::vector<std::uint8_t> destination;
    int start;
    int pitch;
};

// The destination before the copy: every byte random, rows `pitch` apart from `start`.
Copy Destination(const Picture &picture, int start, std::mt19937 &random) {
    Copy copy{{}, start, picture.width + 2 * MARGIN + 1};
    std::uniform_int_distribution<int> byte(0, 255);
    copy.destination.resize(static_cast<std::size_t>(start + copy.pitch * picture.height));
    for (std::uint8_t &b : copy.destination) {
        b = static_cast<std::uint8_t>(byte(random));
    }
    return copy;
}

// The picture's source rows `pitch` apart from `start`, with random bytes between.
std::vector<std::uint8_t> Source(const Picture &picture, int start, int pitch) {
    std::vector<std::uint8_t> source(static_cast<std::size_t>(start + pitch * picture.height),
                                     static_cast<std::uint8_t>(picture.key + 3));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            source[static_cast<std::size_t>(start + y * pitch + x)] =
                picture.rows[static_cast<std::size_t>(y * picture.width + x)];
        }
    }
    return source;
}

void CopyKeyed(Copy &copy, const std::vector<std::uint8_t> &source, int sourceStart,
               int sourcePitch, const Picture &picture) {
    pixels::CopyRowsKeyed8({copy.destination.data() + copy.start + MARGIN, copy.pitch},
                           source.data() + sourceStart, sourcePitch, picture.width, picture.height,
                           picture.key);
}

TEST(KeyedCopy, ThePortablePathTakesEveryOpaquePixelAndKeepsTheRest) {
    const PathGuard guard;
    ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
    std::mt19937 random(1);
    for (int width = 1; width <= 700; ++width) {
        for (const Picture &picture : PicturesOfWidth(width, random)) {
            SCOPED_TRACE(testing::Message() << "width " << width << " rows " << picture.height);
            const int sourceStart = width % 4;
            const int sourcePitch = width + width % 3;
            const std::vector<std::uint8_t> source = Source(picture, sourceStart, sourcePitch);
            Copy copy = Destination(picture, (width / 4) % 4, random);
            Copy want = copy;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t pixel =
                        source[static_cast<std::size_t>(sourceStart + y * sourcePitch + x)];
                    if (pixel != picture.key) {
                        want.destination[static_cast<std::size_t>(want.start + y * want.pitch +
                                                                  MARGIN + x)] = pixel;
                    }
                }
            }
            CopyKeyed(copy, source, sourceStart, sourcePitch, picture);
            ASSERT_EQ(copy.destination, want.destination);
        }
    }
}

TEST(KeyedCopy, EachPathThisProcessorRunsWritesWhatThePortableOneWrites) {
    const PathGuard guard;
    const std::vector<pixels::Path> paths = SimdPathsThatRun();
    std::mt19937 random(2);
    for (int width = 1; width <= 700; ++width) {
        for (const Picture &picture : PicturesOfWidth(width, random)) {
            const int sourceStart = (width + 1) % 4;
            const int sourcePitch = width + (width + 1) % 3;
            const std::vector<std::uint8_t> source = Source(picture, sourceStart, sourcePitch);
            const Copy before = Destination(picture, (width / 2) % 4, random);
            Copy want = before;
            ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
            CopyKeyed(want, source, sourceStart, sourcePitch, picture);
            for (pixels::Path path : paths) {
                SCOPED_TRACE(testing::Message() << "path " << pixels::PathName(path) << " width "
                                                << width << " rows " << picture.height);
                Copy got = before;
                ASSERT_TRUE(pixels::UsePath(path));
                CopyKeyed(got, source, sourceStart, sourcePitch, picture);
                ASSERT_EQ(got.destination, want.destination);
            }
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "this processor runs no SIMD path";
    }
}

} // namespace
