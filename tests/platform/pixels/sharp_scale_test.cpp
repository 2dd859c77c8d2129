// The sharp scaling against the area rule worked out here in floating point: inside a
// game pixel its colour exactly, across an edge each byte the bytes mixed by area
// rounded to the nearest and between the bytes under it, no game pixel lost, and whole
// scales exactly the whole-number picture.
#include "pixels/sharp_scale.h"

#include "pixels/indexed_to_argb.h"

#include "area_rule.h"
#include "each_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using pixels::BuildSharpTables;
using pixels::ConvertIndexedSharp;
using pixels::RowRange;
using pixels::SharpTables;

struct Picture {
    int width, height;
    std::vector<std::uint8_t> indices;
    std::uint8_t At(int x, int y) const {
        return indices[static_cast<std::size_t>(y) * width + x];
    }
};

Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    for (std::uint8_t &index : picture.indices) {
        index = static_cast<std::uint8_t>(random());
    }
    return picture;
}

// Every byte of every entry different, the top bytes too.
std::vector<std::uint32_t> RandomLookup(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> lookup(256);
    for (std::uint32_t &pixel : lookup) {
        pixel = static_cast<std::uint32_t>(random());
    }
    return lookup;
}

std::vector<std::uint32_t> Sharp(const Picture &picture, const std::uint32_t *lookup, int destWidth,
                                 int destHeight) {
    SharpTables tables;
    EXPECT_TRUE(BuildSharpTables(tables, picture.width, picture.height, destWidth, destHeight));
    std::vector<std::uint32_t> out(std::size_t(destWidth) * destHeight, 0x5A5A5A5Au);
    ConvertIndexedSharp(tables, picture.indices.data(), picture.width, lookup, out.data(),
                        destWidth * 4, RowRange{0, destHeight});
    return out;
}

// Rounded to the nearest, within 1/16 of a level of the exact mix before rounding.
constexpr double NEAREST = 0.5 + 1.0 / 16;

// The portable path and each SIMD one this processor runs.
std::vector<pixels::Path> PathsThatRun() {
    std::vector<pixels::Path> paths = SimdPathsThatRun();
    paths.insert(paths.begin(), pixels::Path::Portable);
    return paths;
}

struct SizeCase {
    const char *name;
    int sourceWidth, sourceHeight, destWidth, destHeight;
};

std::string CaseName(const SizeCase &c) {
    return c.name;
}

constexpr SizeCase sizeCases[] = {
    {"the handheld's 1067 x 800", 640, 480, 1067, 800},
    {"the laptop's 1024 x 768", 640, 480, 1024, 768},
    {"1920 x 1080's 1440 x 1080", 640, 480, 1440, 1080},
    {"a phone upright, 1170 x 878", 640, 480, 1170, 878},
    {"an odd pixel both ways", 640, 480, 1281, 961},
    {"a window smaller than the picture", 640, 480, 400, 300},
    {"one column and row short", 640, 480, 639, 479},
    {"a small picture much enlarged", 7, 5, 100, 71},
    {"a small picture to a pixel", 7, 5, 1, 1},
};

// Each destination pixel against the rule, on every path: the exact area mix of the
// source pixels under it, within half a level in every byte (rounded to the nearest)
// and 1/16 of a level for the shares' and mixes' own precision; exactly the colour
// where it lies inside one source pixel, and between the bytes under it.
TEST(ConvertIndexedSharp, FollowsTheAreaRule) {
    const PathGuard guard;
    const std::vector<std::uint32_t> lookup = RandomLookup(30);
    for (pixels::Path path : PathsThatRun()) {
        ASSERT_TRUE(pixels::UsePath(path));
        for (const SizeCase &c : sizeCases) {
            SCOPED_TRACE(testing::Message() << pixels::PathName(path) << ": " << CaseName(c));
            const Picture picture = RandomPicture(c.sourceWidth, c.sourceHeight, 31);
            const std::vector<std::uint32_t> out =
                Sharp(picture, lookup.data(), c.destWidth, c.destHeight);
            int wrong = 0;
            for (int y = 0; y < c.destHeight && wrong < 10; ++y) {
                for (int x = 0; x < c.destWidth && wrong < 10; ++x) {
                    const area_rule::Mix mix = area_rule::MixAt(
                        x, y, c.sourceWidth, c.sourceHeight, c.destWidth, c.destHeight,
                        [&](int i, int j) { return lookup[picture.At(i, j)]; });
                    const std::string departure =
                        area_rule::Departure(mix, out[std::size_t(y) * c.destWidth + x], NEAREST);
                    wrong += !departure.empty();
                    EXPECT_EQ(departure, "") << "at " << x << ", " << y;
                }
            }
        }
    }
}

// Lone lit pixels on black, at every phase: each shows in some destination pixel over
// it, at every size, the shrunk ones too.
TEST(ConvertIndexedSharp, LosesNoGamePixel) {
    Picture picture{640, 480, std::vector<std::uint8_t>(640 * 480, 0)};
    for (int y = 0; y < 480; y += 5) {
        for (int x = (y / 5) % 7; x < 640; x += 7) {
            picture.indices[std::size_t(y) * 640 + x] = 1;
        }
    }
    std::vector<std::uint32_t> lookup(256, 0xFF000000u);
    lookup[1] = 0xFFFFFFFFu;
    for (const SizeCase &c : sizeCases) {
        if (c.sourceWidth != 640) {
            continue;
        }
        SCOPED_TRACE(CaseName(c));
        SharpTables tables;
        ASSERT_TRUE(BuildSharpTables(tables, 640, 480, c.destWidth, c.destHeight));
        const std::vector<std::uint32_t> out =
            Sharp(picture, lookup.data(), c.destWidth, c.destHeight);
        int lost = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (picture.At(x, y) != 1) {
                    continue;
                }
                bool shown = false;
                for (int dy = tables.down.firstDest[y]; dy < tables.down.endDest[y]; ++dy) {
                    for (int dx = tables.across.firstDest[x]; dx < tables.across.endDest[x]; ++dx) {
                        shown = shown || out[std::size_t(dy) * c.destWidth + dx] != 0xFF000000u;
                    }
                }
                lost += !shown;
            }
        }
        EXPECT_EQ(lost, 0);
    }
}

// x * y / 2^15 rounded to the nearest, halves up.
int Weighed(int x, int y) {
    return (x * y + (1 << 14)) >> 15;
}

// An enlarged destination pixel worked out on its own from the tables, byte by byte:
// each of the two source rows under it mixed across by the first column's share in
// 32768ths into 128ths of a level, the two rows then mixed by the top one's share,
// rounded to the nearest (halves up); a pixel inside one source pixel each way is that
// pixel's colour. The kernel, which works whole rows at once, makes exactly these
// bytes.
std::uint32_t EnlargedPixelAt(const SharpTables &t, const Picture &picture,
                              const std::uint32_t *lookup, int x, int y) {
    const std::size_t i = static_cast<std::size_t>(x);
    const std::size_t j = static_cast<std::size_t>(y);
    const int across = static_cast<int>(t.across.firstShare[i]);
    const int down = static_cast<int>(t.down.firstShare[j]);
    const int columns[2] = {t.across.first[i], t.across.second[i]};
    const int rows[2] = {t.down.first[j], t.down.second[j]};
    const bool edgeRow = t.down.count[j] == 2;
    std::uint32_t pixel = 0;
    for (int k = 0; k < 4; ++k) {
        int mixed[2];
        for (int r = 0; r < 2; ++r) {
            int byteOf[2];
            for (int c = 0; c < 2; ++c) {
                byteOf[c] =
                    static_cast<int>(lookup[picture.At(columns[c], rows[r])] >> (8 * k) & 0xFF);
            }
            mixed[r] = byteOf[1] * 128 + Weighed((byteOf[0] - byteOf[1]) * 128, across);
        }
        const int byte =
            ((edgeRow ? mixed[1] + Weighed(mixed[0] - mixed[1], down) : mixed[0]) + 64) >> 7;
        pixel |= static_cast<std::uint32_t>(byte) << (8 * k);
    }
    return pixel;
}

// Every enlarged size's every pixel exactly as worked out on its own, on every path.
TEST(ConvertIndexedSharp, EnlargedPixelsAreTheirSharesRounded) {
    const PathGuard guard;
    const std::vector<std::uint32_t> lookup = RandomLookup(40);
    for (pixels::Path path : PathsThatRun()) {
        ASSERT_TRUE(pixels::UsePath(path));
        for (const SizeCase &c : sizeCases) {
            if (c.destWidth < c.sourceWidth || c.destHeight < c.sourceHeight) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << pixels::PathName(path) << ": " << CaseName(c));
            const Picture picture = RandomPicture(c.sourceWidth, c.sourceHeight, 41);
            SharpTables tables;
            ASSERT_TRUE(
                BuildSharpTables(tables, c.sourceWidth, c.sourceHeight, c.destWidth, c.destHeight));
            const std::vector<std::uint32_t> out =
                Sharp(picture, lookup.data(), c.destWidth, c.destHeight);
            int wrong = 0;
            for (int y = 0; y < c.destHeight && wrong < 10; ++y) {
                for (int x = 0; x < c.destWidth && wrong < 10; ++x) {
                    const std::uint32_t want =
                        EnlargedPixelAt(tables, picture, lookup.data(), x, y);
                    const std::uint32_t got = out[std::size_t(y) * c.destWidth + x];
                    wrong += got != want;
                    EXPECT_EQ(got, want) << "at " << x << ", " << y;
                }
            }
        }
    }
}

// Each SIMD path against the portable one at every destination width from the source's
// to 40 more (every place of the last pixel in a block of the paths' steps), rows
// converted into a wider pitch: the same pixels, and nothing written past a row.
TEST(ConvertIndexedSharp, EachPathThisProcessorRunsMatchesThePortableOne) {
    const PathGuard guard;
    const std::vector<std::uint32_t> lookup = RandomLookup(42);
    const Picture picture = RandomPicture(37, 11, 43);
    const std::uint32_t untouched = 0x5A5A5A5Au;
    const std::vector<pixels::Path> paths = SimdPathsThatRun();
    for (pixels::Path path : paths) {
        for (int width = picture.width; width <= picture.width + 40; ++width) {
            SCOPED_TRACE(testing::Message() << pixels::PathName(path) << ", width " << width);
            const int height = 19;
            const int pitch = width + 3;
            SharpTables tables;
            ASSERT_TRUE(BuildSharpTables(tables, picture.width, picture.height, width, height));
            std::vector<std::uint32_t> want(std::size_t(pitch) * height, untouched);
            std::vector<std::uint32_t> got = want;
            ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
            ConvertIndexedSharp(tables, picture.indices.data(), picture.width, lookup.data(),
                                want.data(), pitch * 4, RowRange{0, height});
            ASSERT_TRUE(pixels::UsePath(path));
            ConvertIndexedSharp(tables, picture.indices.data(), picture.width, lookup.data(),
                                got.data(), pitch * 4, RowRange{0, height});
            ASSERT_EQ(got, want);
            EXPECT_EQ(want[std::size_t(width)], untouched);
        }
    }
    if (paths.empty()) {
        GTEST_SKIP() << "this processor runs no SIMD path";
    }
}

// At whole scales, exactly the picture ConvertIndexedScaled makes.
TEST(ConvertIndexedSharp, WholeScalesAreTheWholeNumberPicture) {
    const std::vector<std::uint32_t> lookup = RandomLookup(32);
    const Picture picture = RandomPicture(64, 48, 33);
    for (int scale : {1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int width = 64 * scale;
        const int height = 48 * scale;
        std::vector<std::uint32_t> want(std::size_t(width) * height);
        pixels::ConvertIndexedScaled(picture.indices.data(), 64, lookup.data(), want.data(),
                                     width * 4, 64, 48, scale);
        EXPECT_EQ(Sharp(picture, lookup.data(), width, height), want);
    }
}

// One destination pixel over a whole large source: the divide stays exact at the
// largest sum the tables allow, and a mix of exactly one half rounds up.
struct LargeCase {
    const char *name;
    int width, height;
    bool halfLit;
    std::uint32_t want;
};

std::string CaseName(const LargeCase &c) {
    return c.name;
}

constexpr LargeCase largeCases[] = {
    {"all lit, the largest source", 2048, 2048, false, 0xFFFFFFFFu},
    {"half lit, the largest source", 2048, 2048, true, 0x80808080u},
    {"half lit, an odd total", 3, 2, true, 0x80808080u},
    {"half lit, the game's picture", 640, 480, true, 0x80808080u},
};

TEST(ConvertIndexedSharp, MixesWholeSourcesExactly) {
    for (const LargeCase &c : largeCases) {
        SCOPED_TRACE(CaseName(c));
        Picture picture{c.width, c.height,
                        std::vector<std::uint8_t>(std::size_t(c.width) * c.height, 1)};
        if (c.halfLit) {
            std::fill(picture.indices.begin(), picture.indices.begin() + picture.indices.size() / 2,
                      0);
        }
        std::vector<std::uint32_t> lookup(256, 0);
        lookup[1] = 0xFFFFFFFFu;
        EXPECT_EQ(Sharp(picture, lookup.data(), 1, 1)[0], c.want);
    }
}

// Tables kept for the same sizes are the same tables; other sizes make them anew.
TEST(KeepSharpTables, MakesTablesOnlyForNewSizes) {
    SharpTables tables;
    ASSERT_TRUE(pixels::KeepSharpTables(tables, 640, 480, 1067, 800));
    const std::uint32_t *weights = tables.across.weights.data();
    ASSERT_TRUE(pixels::KeepSharpTables(tables, 640, 480, 1067, 800));
    EXPECT_EQ(tables.across.weights.data(), weights);
    ASSERT_TRUE(pixels::KeepSharpTables(tables, 640, 480, 1024, 768));
    EXPECT_EQ(tables.across.dest, 1024);
    EXPECT_EQ(tables.down.dest, 768);
    EXPECT_FALSE(pixels::KeepSharpTables(tables, 640, 480, 0, 768));
}

TEST(BuildSharpTables, RefusesEmptyAndOversizedPictures) {
    SharpTables tables;
    EXPECT_FALSE(BuildSharpTables(tables, 0, 480, 1067, 800));
    EXPECT_FALSE(BuildSharpTables(tables, 640, 480, 1067, 0));
    EXPECT_FALSE(BuildSharpTables(tables, 2049, 2048, 100, 100));
    EXPECT_TRUE(tables.across.first.empty());
    EXPECT_TRUE(BuildSharpTables(tables, 2048, 2048, 100, 100));
}

struct RowsCase {
    const char *name;
    RowRange source;
    RowRange want;
};

std::string CaseName(const RowsCase &c) {
    return c.name;
}

// 480 rows shown as 800: each source row spans 5/3 of a destination row.
constexpr RowsCase rowsCases[] = {
    {"the first row", {0, 1}, {0, 2}},
    {"a row straddled both ends", {1, 2}, {1, 4}},
    {"a run", {1, 3}, {1, 5}},
    {"the last row", {479, 480}, {798, 800}},
    {"all rows", {0, 480}, {0, 800}},
    {"none", {5, 5}, {0, 0}},
    {"past the end", {470, 900}, {783, 800}},
};

TEST(SharpRowsOf, AreTheDestinationRowsOverTheSourceRows) {
    SharpTables tables;
    ASSERT_TRUE(BuildSharpTables(tables, 640, 480, 1067, 800));
    for (const RowsCase &c : rowsCases) {
        SCOPED_TRACE(CaseName(c));
        const RowRange got = pixels::SharpRowsOf(tables, c.source);
        EXPECT_EQ(got.first, c.want.first);
        EXPECT_EQ(got.end, c.want.end);
    }
}

// A frame whose runs of rows changed, converted over the frame before only in the
// destination rows those runs reach: the same as the new frame converted whole.
TEST(ConvertIndexedSharp, ChangedRowsGiveTheWholeFramesPicture) {
    const std::vector<std::uint32_t> lookup = RandomLookup(34);
    Picture before = RandomPicture(640, 480, 35);
    Picture after = before;
    const RowRange runs[] = {{0, 1}, {100, 103}, {250, 251}, {479, 480}};
    for (const RowRange &run : runs) {
        for (int y = run.first; y < run.end; ++y) {
            for (int x = 0; x < 640; ++x) {
                after.indices[std::size_t(y) * 640 + x] ^= static_cast<std::uint8_t>(x * 7 + 1);
            }
        }
    }
    SharpTables tables;
    ASSERT_TRUE(BuildSharpTables(tables, 640, 480, 1067, 800));
    std::vector<std::uint32_t> out = Sharp(before, lookup.data(), 1067, 800);
    for (const RowRange &run : runs) {
        const RowRange rows = pixels::SharpRowsOf(tables, run);
        ConvertIndexedSharp(tables, after.indices.data(), 640, lookup.data(),
                            out.data() + std::size_t(rows.first) * 1067, 1067 * 4, rows);
    }
    EXPECT_EQ(out, Sharp(after, lookup.data(), 1067, 800));
}

} // namespace
