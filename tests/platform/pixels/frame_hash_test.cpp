// The frame hash: a change of any one byte, two bytes that cancel in a sum, or two
// blocks swapped give another hash; the palette and the frame's shape count.
#include "pixels/frame_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

using pixels::FrameHash;

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t &byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

TEST(FrameHash, TellsFramesApart) {
    const std::vector<std::uint8_t> frame = RandomBytes(640 * 480, 7);
    std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{1, 2, 3, 0});
    const std::uint64_t hash = FrameHash(frame.data(), 640, 480, palette.data());
    std::set<std::uint64_t> seen = {hash};
    auto differs = [&](const std::vector<std::uint8_t> &other, const char *what) {
        const std::uint64_t otherHash = FrameHash(other.data(), 640, 480, palette.data());
        EXPECT_TRUE(seen.insert(otherHash).second) << what;
    };
    // One byte at every place of a segment and across segments, one bit at a time.
    for (std::size_t at = 0; at < 4096; at += 37) {
        std::vector<std::uint8_t> other = frame;
        other[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        differs(other, "one byte");
    }
    // A value moved from one word to another of the same lane: the sums of the words
    // stay as they were.
    {
        std::vector<std::uint8_t> other(640 * 480, 0x10);
        std::vector<std::uint8_t> moved = other;
        moved[0] = 0x11;
        moved[64] = 0x0F;
        const std::uint64_t first = FrameHash(other.data(), 640, 480, palette.data());
        EXPECT_NE(FrameHash(moved.data(), 640, 480, palette.data()), first);
    }
    // Two 64-byte blocks, and two 1 KiB segments, swapped.
    for (std::size_t length : {std::size_t{64}, std::size_t{1024}}) {
        std::vector<std::uint8_t> other = frame;
        std::swap_ranges(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(length),
                         other.begin() + static_cast<std::ptrdiff_t>(length));
        differs(other, length == 64 ? "two blocks swapped" : "two segments swapped");
    }
    // Another palette entry, and the same bytes as another shape.
    std::vector<PALETTEENTRY> otherPalette = palette;
    otherPalette[255].peBlue = 4;
    EXPECT_TRUE(seen.insert(FrameHash(frame.data(), 640, 480, otherPalette.data())).second);
    EXPECT_TRUE(seen.insert(FrameHash(frame.data(), 480, 640, palette.data())).second);
}

} // namespace
