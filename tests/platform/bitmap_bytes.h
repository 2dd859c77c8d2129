// Small BMP builders for the tests: an 8-bit bitmap resource (info header, colour
// table, bottom-up rows) and the same as a file (with the 14-byte file header).
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Pixel (x, y) = index(x, y); colour i = colors[i] (0x00RRGGBB).
template <typename Index>
std::vector<std::uint8_t> BitmapResource(int width, int height,
                                         const std::vector<std::uint32_t> &colors, Index index) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    // The colour count goes into the header because AsFile later reads it back to work out where
    // the pixels start.
    header.biClrUsed = static_cast<DWORD>(colors.size());
    std::vector<std::uint8_t> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (std::uint32_t color : colors) {
        // RGBQUAD holds blue first, so the low byte of the colour leads: 0x00123456 is stored as
        // 56 34 12 00.
        RGBQUAD quad{static_cast<BYTE>(color), static_cast<BYTE>(color >> 8),
                     static_cast<BYTE>(color >> 16), 0};
        const auto *raw = reinterpret_cast<const std::uint8_t *>(&quad);
        bytes.insert(bytes.end(), raw, raw + sizeof quad);
    }
    // A BMP row takes a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8, width 8 stays
    // 8.
    int stride = (width + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) {
            // The padding columns are written as 0 without calling index, which therefore sees
            // only x below width.
            bytes.push_back(x < width ? static_cast<std::uint8_t>(index(x, y)) : 0);
        }
    }
    return bytes;
}

// A 24-bit bitmap resource: pixel (x, y) = color(x, y) as 0x00RRGGBB.
template <typename Color>
std::vector<std::uint8_t> BitmapResource24(int width, int height, Color color) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::vector<std::uint8_t> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // Here the padding is counted in bytes, not pixels: width 5 needs 15 bytes and is rounded up
    // to 16, so one zero byte ends each row.
    int stride = (3 * width + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t value = color(x, y);
            bytes.push_back(static_cast<std::uint8_t>(value));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
            bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        }
        bytes.insert(bytes.end(), static_cast<std::size_t>(stride - 3 * width), 0);
    }
    return bytes;
}

// The resource must begin with a whole BITMAPINFOHEADER, which is copied out without a length
// check.
inline std::vector<std::uint8_t> AsFile(const std::vector<std::uint8_t> &resource) {
    BITMAPINFOHEADER header{};
    std::memcpy(&header, resource.data(), sizeof header);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(sizeof file + resource.size());
    // Pixels follow both headers and the colour table: with 3 colours, 14 + 40 + 12 = 66. A
    // BitmapResource24 result leaves biClrUsed at 0, so its pixels start at 54.
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof header + 4 * header.biClrUsed);
    std::vector<std::uint8_t> bytes(sizeof file);
    std::memcpy(bytes.data(), &file, sizeof file);
    bytes.insert(bytes.end(), resource.begin(), resource.end());
    return bytes;
}
