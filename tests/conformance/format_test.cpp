// wsprintfA as the frame-rate line uses it: "%04d FPS" zero-fills to four digits
// and grows past them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, FrameRateLine) {
    const struct {
        int count;
        const char *line;
    } lines[] = {{0, "0000 FPS"},
                 {5, "0005 FPS"},
                 {60, "0060 FPS"},
                 {9999, "9999 FPS"},
                 {12345, "12345 FPS"}};
    for (const auto &expected : lines) {
        char text[16] = {};
        const int length = wsprintfA(text, "%04d FPS", expected.count);
        EXPECT_EQ(std::string(text), expected.line);
        EXPECT_EQ(length, static_cast<int>(std::string(expected.line).size()));
    }
}

} // namespace
