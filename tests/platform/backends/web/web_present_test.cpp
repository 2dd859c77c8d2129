// The page's RGBA frame: a present gives the span of the rows it converted, which is
// all the page puts, so the span must cover every row that changed; and the frame is
// every index through the palette, R, G, B, A in memory, whatever changed.
#include "web/web_present.h"

#include "case_name.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int WIDTH = 8;
constexpr int HEIGHT = 6;
constexpr int PITCH = 10; // two bytes past each row that are not the picture's

struct Frame {
    std::vector<std::uint8_t> indices;
    std::vector<PALETTEENTRY> palette;
};

Frame Picture(int height) {
    Frame frame{std::vector<std::uint8_t>(static_cast<std::size_t>(PITCH * height)),
                std::vector<PALETTEENTRY>(256)};
    for (std::size_t i = 0; i < frame.indices.size(); ++i) {
        frame.indices[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    for (int i = 0; i < 256; ++i) {
        frame.palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                        static_cast<BYTE>(i * 7), 0};
    }
    return frame;
}

pixels::RowRange Present(const Frame &frame, int height) {
    return UpdateRgbaFrame(frame.indices.data(), PITCH, WIDTH, height, frame.palette.data());
}

void ExpectShows(const Frame &frame, int height) {
    const std::uint8_t *rgba = RgbaFrame();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const PALETTEENTRY &entry = frame.palette[frame.indices[y * PITCH + x]];
            const std::uint8_t *pixel = rgba + 4 * (y * WIDTH + x);
            ASSERT_EQ(pixel[0], entry.peRed) << x << ", " << y;
            ASSERT_EQ(pixel[1], entry.peGreen) << x << ", " << y;
            ASSERT_EQ(pixel[2], entry.peBlue) << x << ", " << y;
            ASSERT_EQ(pixel[3], 0xFF) << x << ", " << y;
        }
    }
}

// The frame shown before each case: the picture, after a frame of another size.
Frame ShowPicture() {
    const Frame other = Picture(1);
    Present(other, 1);
    const Frame frame = Picture(HEIGHT);
    Present(frame, HEIGHT);
    return frame;
}

struct SpanCase {
    const char *name;
    void (*change)(Frame &);
    pixels::RowRange span;
};

void Flip(Frame &frame, int x, int y) {
    frame.indices[y * PITCH + x] ^= 0x55;
}

class PresentSpanTest : public testing::TestWithParam<SpanCase> {};

TEST_P(PresentSpanTest, CoversTheChangedRowsAndShowsTheFrame) {
    Frame frame = ShowPicture();
    GetParam().change(frame);
    const pixels::RowRange span = Present(frame, HEIGHT);
    EXPECT_EQ(span.first, GetParam().span.first);
    EXPECT_EQ(span.end, GetParam().span.end);
    ExpectShows(frame, HEIGHT);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PresentSpanTest,
    testing::Values(
        SpanCase{"Nothing", [](Frame &) {}, {0, 0}},
        SpanCase{"OnePixel", [](Frame &f) { Flip(f, 5, 2); }, {2, 3}},
        SpanCase{
            "LastPixel", [](Frame &f) { Flip(f, WIDTH - 1, HEIGHT - 1); }, {HEIGHT - 1, HEIGHT}},
        // The span runs from the first changed row to the last, the rows
        // between them included.
        SpanCase{"TwoRowsApart",
                 [](Frame &f) {
                     Flip(f, 0, 1);
                     Flip(f, 3, 3);
                 },
                 {1, 4}},
        SpanCase{"FirstAndLastRows",
                 [](Frame &f) {
                     Flip(f, 2, 0);
                     Flip(f, 6, HEIGHT - 1);
                 },
                 {0, HEIGHT}},
        SpanCase{"PastTheRowsOnly", [](Frame &f) { Flip(f, WIDTH, 3); }, {0, 0}},
        // A palette entry no pixel shows still converts every row.
        SpanCase{"PaletteEntry", [](Frame &f) { f.palette[252].peGreen ^= 1; }, {0, HEIGHT}}),
    CaseName());

TEST(PresentSizeTest, ANewSizeConvertsEveryRow) {
    ShowPicture();
    const Frame taller = Picture(HEIGHT + 2);
    const pixels::RowRange span = Present(taller, HEIGHT + 2);
    EXPECT_EQ(span.first, 0);
    EXPECT_EQ(span.end, HEIGHT + 2);
    ExpectShows(taller, HEIGHT + 2);
}

} // namespace
