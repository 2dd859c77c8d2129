// libpng reading from memory. It reports an error by jumping back to the setjmp in
// ReadInto, so every C++ object it touches lives in the caller.
#include "png_read_back.h"

#include <cstring>

namespace {

// Decodes a PNG held in memory into header fields, palette and rows. ReadPng owns the objects, and
// ReadInto drives libpng, which fetches its input through ReadBytes and reports errors through
// Complain, both finding their object by the pointer registered with libpng. The read flag is set
// last, so a failure midway leaves it false beside whatever was filled before.
struct Source {
    const std::vector<std::uint8_t> *bytes;
    std::size_t offset;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    // Compared with what is left, since offset + count could wrap; offset stays within the size,
    // so the subtraction cannot.
    if (count > source->bytes->size() - source->offset) {
        png_error(png, "read past the end of the file");
    }
    std::memcpy(out, source->bytes->data() + source->offset, count);
    source->offset += count;
}

void Complain(png_structp png, png_const_charp message) {
    static_cast<PngReadBack *>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void ReadInto(Source &source, PngReadBack &back, std::vector<png_bytep> &pointers) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &back, Complain, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    png_get_IHDR(png, info, &back.width, &back.height, &back.bitDepth, &back.colourType,
                 &back.interlace, nullptr, nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE) {
        // Copied out because libpng's palette goes away with the info structure.
        back.palette.assign(colours, colours + count);
    }
    back.rows.assign(back.height, std::vector<std::uint8_t>(png_get_rowbytes(png, info)));
    for (auto &row : back.rows) {
        // The rows have their final number and length by now, so the pointers stay valid while
        // libpng writes through them.
        pointers.push_back(row.data());
    }
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    back.read = true;
}

} // namespace

PngReadBack ReadPng(const std::vector<std::uint8_t> &file) {
    PngReadBack back;
    Source source{&file, 0};
    std::vector<png_bytep> pointers;
    ReadInto(source, back, pointers);
    return back;
}
