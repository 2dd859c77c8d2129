// Comparing rows of indices on every path this processor runs: equal rows of every
// width from 1 to 700 compare equal, and a row that differs in one index, at any place,
// compares unequal.
#include "pixels/changed_rows.h"

#include "each_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ChangedRows, EveryPathFindsAChangeAtEveryPlace) {
    const PathGuard guard;
    std::vector<pixels::Path> paths = SimdPathsThatRun();
    paths.push_back(pixels::Path::Portable);
    for (pixels::Path path : paths) {
        ASSERT_TRUE(pixels::UsePath(path));
        for (int width = 1; width <= 700; ++width) {
            SCOPED_TRACE(testing::Message()
                         << "path " << pixels::PathName(path) << " width " << width);
            // The rows start at different places within a word.
            std::vector<std::uint8_t> a(static_cast<std::size_t>(width) + 1);
            std::vector<std::uint8_t> b(static_cast<std::size_t>(width) + 3);
            for (int x = 0; x < width; ++x) {
                a[static_cast<std::size_t>(x) + 1] = b[static_cast<std::size_t>(x) + 3] =
                    static_cast<std::uint8_t>(x * 29 + width);
            }
            ASSERT_TRUE(pixels::RowsEqual(a.data() + 1, b.data() + 3, width));
            for (int place = 0; place < width; ++place) {
                b[static_cast<std::size_t>(place) + 3] ^= 0x10;
                ASSERT_FALSE(pixels::RowsEqual(a.data() + 1, b.data() + 3, width))
                    << "changed at " << place;
                b[static_cast<std::size_t>(place) + 3] ^= 0x10;
            }
        }
    }
}

} // namespace
