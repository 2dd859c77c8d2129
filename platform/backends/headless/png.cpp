// Writing 8-bit indices through a palette as an RGB PNG with libpng, so that a
// failing test can show what it saw.
#include "host/testing.h"

#include <png.h>

#include <cstdio>

namespace {

// Turns palette indices into RGB rows and streams them through libpng to a file the caller opened
// and will close. TestWritePng checks the shape of its input before opening the file, so the loops
// here index pixels and palette without checks of their own. A false result can leave a partly
// written file at the path.
bool WriteRows(std::FILE *file, const TestPixels &indices,
               const std::vector<PALETTEENTRY> &palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so a jump back from libpng skips no destructor and the row is still
    // freed on the error return.
    std::vector<png_byte> row(static_cast<std::size_t>(indices.width) * 3);
    // libpng reports its errors by jumping back here; nothing below needs unwinding.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        // Also reached with a null info, when setjmp was never run.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(indices.width),
                 static_cast<png_uint_32>(indices.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < indices.height; ++y) {
        for (int x = 0; x < indices.width; ++x) {
            std::uint8_t index = indices.bytes[static_cast<std::size_t>(y) * indices.width + x];
            const PALETTEENTRY &entry = palette[index];
            // Three bytes per pixel: x = 2 fills bytes 6, 7 and 8.
            row[3 * x] = entry.peRed;
            row[3 * x + 1] = entry.peGreen;
            row[3 * x + 2] = entry.peBlue;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool TestWritePng(const char *path, const TestPixels &indices,
                  const std::vector<PALETTEENTRY> &palette) {
    // Requiring 256 palette entries makes any 8-bit index valid. The sizes are tested as positive
    // before the casts, so the product cannot come from a negative number.
    bool shaped = path != nullptr && indices.width > 0 && indices.height > 0 &&
                  indices.bytesPerPixel == 1 && palette.size() >= 256 &&
                  indices.bytes.size() >= static_cast<std::size_t>(indices.width) *
                                              static_cast<std::size_t>(indices.height);
    if (!shaped) {
        return false;
    }
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = WriteRows(file, indices, palette);
    // fclose comes first so that the file is closed even when writing rows failed; its result
    // counts because buffered data may only fail to reach the disk here.
    return std::fclose(file) == 0 && written;
}
