// Icon and PNG encoding of the generated icon: ICO values little-endian; the PNG file
// made by the platform's PNG writer.
#include "icon_writer.h"

#include "palette.h"
#include "png/png_writer.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t ICON_DIR_SIZE = 6;
constexpr std::uint32_t ICON_ENTRY_SIZE = 16;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;

void PutLittle(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Red, green, blue, alpha of one pixel.
std::array<std::uint8_t, 4> Rgba(const Canvas &canvas, int x, int y) {
    const std::uint8_t index = At(canvas, x, y);
    if (index == INDEX_TRANSPARENT) {
        return {0, 0, 0, 0};
    }
    const Rgb &c = Palette().colors[index];
    return {c.r, c.g, c.b, 255};
}

// One icon image: an info header of twice the height (the colours, then the mask),
// 32-bit BGRA rows bottom-up, then the 1-bit mask rows (1 = transparent), each
// padded to 4 bytes.
std::vector<std::uint8_t> IconImage(const Canvas &canvas) {
    const auto width = static_cast<std::uint32_t>(canvas.width);
    const auto height = static_cast<std::uint32_t>(canvas.height);
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    PutLittle(out, INFO_HEADER_SIZE, 4);
    PutLittle(out, width, 4);
    PutLittle(out, 2 * height, 4);
    PutLittle(out, 1, 2);  // planes
    PutLittle(out, 32, 2); // bits per pixel
    PutLittle(out, 0, 4);  // BI_RGB
    PutLittle(out, width * height * 4 + maskStride * height, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x) {
            const auto [r, g, b, a] = Rgba(canvas, x, y);
            out.insert(out.end(), {b, g, r, a});
        }
    }
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < canvas.width; ++x) {
            if (Rgba(canvas, x, y)[3] == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas> &sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const Canvas &canvas : sizes) {
        images.push_back(IconImage(canvas));
    }
    std::vector<std::uint8_t> out;
    PutLittle(out, 0, 2); // reserved
    PutLittle(out, 1, 2); // an icon
    PutLittle(out, static_cast<std::uint32_t>(sizes.size()), 2);
    auto offset = static_cast<std::uint32_t>(ICON_DIR_SIZE + ICON_ENTRY_SIZE * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i].width)); // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(sizes[i].height));
        out.push_back(0); // no colour table
        out.push_back(0);
        PutLittle(out, 1, 2);  // planes
        PutLittle(out, 32, 2); // bits per pixel
        PutLittle(out, static_cast<std::uint32_t>(images[i].size()), 4);
        PutLittle(out, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto &image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

namespace {

// The canvas's pixels as red, green, blue and alpha bytes, rows top-down.
std::vector<std::uint8_t> RgbaRows(const Canvas &canvas) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const auto pixel = Rgba(canvas, x, y);
            rgba.insert(rgba.end(), pixel.begin(), pixel.end());
        }
    }
    return rgba;
}

PngImage RgbaImage(const Canvas &canvas, const std::vector<std::uint8_t> &rgba) {
    return PngImage{canvas.width,
                    canvas.height,
                    PngPixels::Rgba,
                    rgba.data(),
                    static_cast<std::size_t>(canvas.width) * 4,
                    nullptr,
                    0};
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Canvas &canvas) {
    const std::vector<std::uint8_t> rgba = RgbaRows(canvas);
    return EncodePng(RgbaImage(canvas, rgba));
}

std::vector<std::uint8_t> EncodePng(const Canvas &canvas, PngDeflate deflate) {
    const std::vector<std::uint8_t> rgba = RgbaRows(canvas);
    return EncodePng(RgbaImage(canvas, rgba), deflate);
}
