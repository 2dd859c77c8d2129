// The pixel memory: blocks lent at once never share a byte and keep what is written
// into them while others come and go; a zeroed block is zero even where the memory
// was written before; requests larger than the region, of no bytes, and too large to
// be met behave as the C heap's.
#include "memory/pixel_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace {

struct Block {
    std::uint8_t *bytes;
    std::size_t size;
    std::uint8_t mark;
};

Block Take(std::size_t size, std::uint8_t mark) {
    auto *bytes = static_cast<std::uint8_t *>(host::TakePixelMemory(size, false));
    std::memset(bytes, mark, size);
    return {bytes, size, mark};
}

void ExpectHeld(const Block &block) {
    const std::uint8_t *begin = block.bytes;
    const std::uint8_t *end = begin + block.size;
    const std::uint8_t *changed =
        std::find_if(begin, end, [&](std::uint8_t byte) { return byte != block.mark; });
    EXPECT_EQ(changed, end) << "byte " << changed - begin << " of a block of " << block.size;
}

TEST(PixelMemoryTest, BlocksKeepTheirBytesWhileOthersAreTakenAndGivenBack) {
    std::mt19937 random(3);
    std::vector<Block> held;
    for (int round = 0; round < 3000; ++round) {
        if (!held.empty() && random() % 3 == 0) {
            const std::size_t which = random() % held.size();
            ExpectHeld(held[which]);
            host::GiveBackPixelMemory(held[which].bytes, held[which].size);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(which));
        } else {
            // Mostly small, so that many are held in the region at once; now and then a
            // bitmap of the game's size, or more than the region holds.
            const unsigned kind = random() % 10;
            const std::size_t size = kind < 7   ? 1 + random() % 20000
                                     : kind < 9 ? 20000 + random() % 300000
                                                : (std::size_t{1} << 20) + random() % 4096;
            held.push_back(Take(size, static_cast<std::uint8_t>(1 + round % 250)));
        }
    }
    for (const Block &block : held) {
        ExpectHeld(block);
        host::GiveBackPixelMemory(block.bytes, block.size);
    }
}

TEST(PixelMemoryTest, AZeroedBlockIsZeroWhereTheMemoryWasWrittenBefore) {
    for (std::size_t size : {std::size_t{57600}, std::size_t{307200}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        const Block dirty = Take(size, 0xA5);
        host::GiveBackPixelMemory(dirty.bytes, dirty.size);
        auto *zeroed = static_cast<std::uint8_t *>(host::TakePixelMemory(size, true));
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < size; ++i) {
            nonZero += zeroed[i] != 0;
        }
        EXPECT_EQ(nonZero, 0u);
        host::GiveBackPixelMemory(zeroed, size);
    }
}

TEST(PixelMemoryTest, EmptyAndImpossibleRequests) {
    void *first = host::TakePixelMemory(0, true);
    void *second = host::TakePixelMemory(0, false);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    host::GiveBackPixelMemory(first, 0);
    host::GiveBackPixelMemory(second, 0);
    host::GiveBackPixelMemory(nullptr, 100);
    EXPECT_THROW(host::TakePixelMemory(SIZE_MAX, false), std::bad_alloc);
    EXPECT_THROW(host::TakePixelMemory(SIZE_MAX - 10, true), std::bad_alloc);
}

} // namespace
