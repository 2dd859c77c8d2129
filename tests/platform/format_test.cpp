// wsprintfA: the conversions in use, flags and widths, and the 1024-character limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// `value` is the single argument after the format. It stays an int for each conversion, so -1
// under %u is read as the unsigned 4294967295.
struct FormatCase {
    const char *format;
    int value;
    const char *expected;
};

class FormatIntegerTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatIntegerTest, FormatsLikeThePlatform) {
    char buffer[1024];
    const FormatCase &c = GetParam();
    // The value is passed even for "100%%", which takes none; a surplus argument is ignored. The
    // returned length leaves out the terminator: "0060 FPS" gives 8.
    int length = wsprintfA(buffer, c.format, c.value);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(length, static_cast<int>(std::string(c.expected).size()));
}

// A width is a minimum that counts the sign: 12345 under %04d keeps its five digits, and -42 under
// %05d becomes -0042.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatIntegerTest,
    ::testing::Values(FormatCase{"%04d FPS", 60, "0060 FPS"},
                      FormatCase{"%04d FPS", 12345, "12345 FPS"},
                      FormatCase{"%04d FPS", 0, "0000 FPS"}, FormatCase{"%05d", -42, "-0042"},
                      FormatCase{"%-5d|", 42, "42   |"}, FormatCase{"%5d|", -7, "   -7|"},
                      FormatCase{"%d", -2147483647 - 1, "-2147483648"},
                      FormatCase{"%u", -1, "4294967295"}, FormatCase{"%x", 0xBEEF, "beef"},
                      FormatCase{"%08X", 0x1C2, "000001C2"}, FormatCase{"%#x", 255, "0xff"},
                      FormatCase{"%ld", 123, "123"}, FormatCase{"%c!", 'A', "A!"},
                      FormatCase{"100%%", 0, "100%"}));

TEST(FormatTest, StringsTakeWidthAndPrecision) {
    char buffer[1024];
    wsprintfA(buffer, "[%s] [%6s] [%-6s] [%.2s]", "abc", "abc", "abc", "abc");
    EXPECT_STREQ(buffer, "[abc] [   abc] [abc   ] [ab]");
}

TEST(FormatTest, OutputStopsAtTheLimitOf1024CharactersWithItsTerminator) {
    std::string longText(3000, 'x');
    char buffer[2048];
    // Two marks around the limit: the one at 1023 must give way to the terminator, the one at 1024
    // must survive. The buffer is larger than the limit, so an overrun would land inside it and be
    // seen.
    buffer[1023] = '?';
    buffer[1024] = '!';
    int length = wsprintfA(buffer, "%s%s", longText.c_str(), longText.c_str());
    EXPECT_EQ(length, 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '!'); // nothing written past the limit
}

} // namespace
