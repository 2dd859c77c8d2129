// The remapping copy: on the portable path every moved index becomes its new one and
// every other index stays, at every width, and nothing outside the row is written; each
// path the processor runs writes what the portable one writes.
#include "pixels/remap.h"

#include "case_name.h"
#include "each_path.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct RemapCase {
    const char *name;
    pixels::MovedIndices moved;
};

const RemapCase CASES[] = {
    {"OneIndex", {1, {5}, {7}}},
    {"BlackAndWhite", {2, {0, 255}, {10, 246}}},
    // 5 becomes 7, and only the 7s that were read become 9.
    {"ChainIsNotFollowed", {2, {5, 7}, {7, 9}}},
    {"Swap", {2, {1, 2}, {2, 1}}},
    {"FourWithTheEnds", {4, {0, 3, 200, 255}, {1, 4, 100, 0}}},
    {"ThreeAroundTheSignBit", {3, {127, 128, 129}, {128, 127, 0}}},
};

constexpr int MARGIN = 40;
constexpr std::uint8_t GUARD = 0xA5;

// A row whose indices are mostly moved ones, the others drawn from all 256.
std::vector<std::uint8_t> RowOf(const pixels::MovedIndices &moved, int width,
                                std::mt19937 &random) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (std::uint8_t &index : row) {
        const unsigned draw = random();
        index = draw % 3 != 0 ? moved.from[(draw >> 8) % static_cast<unsigned>(moved.count)]
                              : static_cast<std::uint8_t>(draw >> 16);
    }
    return row;
}

// The copy of `in` into a guarded buffer: the row at MARGIN, GUARD around it.
std::vector<std::uint8_t> Copied(const std::vector<std::uint8_t> &in,
                                 const pixels::MovedIndices &moved) {
    std::vector<std::uint8_t> out(in.size() + 2 * MARGIN, GUARD);
    pixels::CopyRemapping(out.data() + MARGIN, in.data(), static_cast<int>(in.size()), moved);
    return out;
}

std::vector<int> Widths() {
    std::vector<int> widths;
    for (int width = 0; width <= 140; ++width) {
        widths.push_back(width);
    }
    widths.push_back(640);
    return widths;
}

class Remap : public ::testing::TestWithParam<RemapCase> {};

TEST_P(Remap, ThePortablePathMovesExactlyTheMovedIndices) {
    const PathGuard guard;
    ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
    const pixels::MovedIndices &moved = GetParam().moved;
    std::mt19937 random(3);
    for (int width : Widths()) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const std::vector<std::uint8_t> in = RowOf(moved, width, random);
        std::vector<std::uint8_t> want(in.size() + 2 * MARGIN, GUARD);
        for (std::size_t x = 0; x < in.size(); ++x) {
            std::uint8_t index = in[x];
            for (int k = 0; k < moved.count; ++k) {
                if (in[x] == moved.from[k]) {
                    index = moved.to[k];
                }
            }
            want[MARGIN + x] = index;
        }
        ASSERT_EQ(Copied(in, moved), want);
    }
}

TEST_P(Remap, EachPathThisProcessorRunsWritesWhatThePortableOneWrites) {
    const PathGuard guard;
    const pixels::MovedIndices &moved = GetParam().moved;
    std::mt19937 random(4);
    for (int width : Widths()) {
        const std::vector<std::uint8_t> in = RowOf(moved, width, random);
        ASSERT_TRUE(pixels::UsePath(pixels::Path::Portable));
        const std::vector<std::uint8_t> want = Copied(in, moved);
        for (pixels::Path path : SimdPathsThatRun()) {
            SCOPED_TRACE(testing::Message()
                         << "path " << pixels::PathName(path) << " width " << width);
            ASSERT_TRUE(pixels::UsePath(path));
            ASSERT_EQ(Copied(in, moved), want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moved, Remap, ::testing::ValuesIn(CASES), CaseName());

} // namespace
