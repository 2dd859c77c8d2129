// GetAsyncKeyState as the key polls read it: the top bit while the key is down,
// the low bit once for a press since the previous query.
#include "tests/conformance/display_session.h"
#include "tests/conformance/key_input.h"

#include <gtest/gtest.h>

namespace {

// The bits the game tests: 0x8000 down now, 0x0001 pressed since the last query.
unsigned Bits(int vk) {
    return static_cast<unsigned short>(GetAsyncKeyState(vk)) & 0x8001u;
}

TEST(AsyncKeyState, ReportsAPressOnceAndAHeldKeyEveryTime) {
    Display();
    for (const int vk : {int{VK_SPACE}, int{VK_RIGHT}, int{'S'}}) {
        SCOPED_TRACE(vk);
        Bits(vk); // forget any earlier press

        PressKey(vk);
        ReleaseKey(vk);
        EXPECT_EQ(Bits(vk), 0x0001u) << "a tap between two queries";
        EXPECT_EQ(Bits(vk), 0u) << "the tap is reported once";

        PressKey(vk);
        EXPECT_EQ(Bits(vk), 0x8001u) << "pressed and still down";
        EXPECT_EQ(Bits(vk), 0x8000u) << "held";
        ReleaseKey(vk);
        EXPECT_EQ(Bits(vk), 0u) << "released";
    }
}

} // namespace
