// PNG reading and writing with libpng, from and to memory. libpng reports an error
// by jumping back to the setjmp of the function that called it; the functions that
// set one keep every C++ object they touch in their caller, so the jump skips no
// destructor.
#include "png_file.h"

#include "scenes/palette_indices.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

// Larger than any bitmap of the game; libpng refuses a picture above it unread.
constexpr png_uint_32 LARGEST_SIDE = 16384;
constexpr std::size_t MESSAGE_SIZE = 200;

// A read cursor over bytes that the caller owns. `offset` starts at 0 and never passes `size`, so
// `size - offset` cannot wrap below zero.
struct Source {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t offset;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    // Compares with what is left instead of adding `count` to `offset`, a sum that could overflow.
    // With 100 bytes and offset 90, a request for 20 exceeds the 10 left and ends in png_error,
    // which does not return.
    if (count > source->size - source->offset) {
        png_error(png, "the file ends before the picture does");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
    auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Memory has nothing to flush, but the function must exist: given a null one, libpng may use its
// own, which takes the I/O pointer for a FILE.
void Flush(png_structp) {}

// Keeps libpng's message for the caller (the error pointer is a MESSAGE_SIZE buffer).
void OnError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char *>(png_get_error_ptr(png)), MESSAGE_SIZE, "%s", message);
    // libpng requires that an error handler does not return. The jump lands in Decode's setjmp,
    // which then yields 1 and takes the cleanup branch.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

PngRead Decode(Source &source, int width, int height, RgbaPicture &picture,
               std::vector<png_bytep> &rows, char *message) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, OnError, OnWarning);
    if (png == nullptr) {
        std::snprintf(message, MESSAGE_SIZE, "libpng cannot start");
        return PngRead::BROKEN;
    }
    png_infop info = png_create_info_struct(png);
    // The null test comes first, so setjmp runs only with both structures made. Errors raised
    // further down come back here; `png` and `info` still hold the values they had when setjmp was
    // called, so both can be freed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead::BROKEN;
    }
    png_set_read_fn(png, &source, ReadBytes);
    png_set_user_limits(png, LARGEST_SIDE, LARGEST_SIDE);
    // Faults that libpng ranks as benign become warnings, which OnWarning drops, so a picture with
    // such a fault is still read.
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    const png_uint_32 fileWidth = png_get_image_width(png, info);
    const png_uint_32 fileHeight = png_get_image_height(png, info);
    // Checked before any pixel memory is reserved. The casts to int below cannot overflow, because
    // the user limits have already stopped sides above LARGEST_SIDE.
    if (fileWidth != static_cast<png_uint_32>(width) ||
        fileHeight != static_cast<png_uint_32>(height)) {
        picture.width = static_cast<int>(fileWidth);
        picture.height = static_cast<int>(fileHeight);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead::OTHER_SIZE;
    }
    // png_set_expand would leave 16-bit channels at 16 bits, so they are turned away here with
    // advice for the user; png_error carries the text to `message`.
    if (png_get_bit_depth(png, info) > 8) {
        png_error(png, "16 bits a channel (save it with 8 bits a channel)");
    }
    // Asked before the transformations are set, while `info` still describes the file.
    // Transparency may come from an alpha channel or from a tRNS chunk, which the expansion turns
    // into alpha; without either, the filler supplies 255 as the fourth byte.
    const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Applies the transformations requested above to `info`, so they have to be set before this
    // call and the row size has to be asked for after it.
    png_read_update_info(png, info);
    const std::size_t stride = 4 * static_cast<std::size_t>(width);
    // libpng writes this many bytes through each row pointer, so a row longer than `stride` would
    // run into the next row or past the buffer. A width of 640 needs exactly 2560.
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "a colour type libpng does not expand to 8-bit RGBA");
    }
    picture.width = width;
    picture.height = height;
    // Sized before the row pointers are taken, since a resize may move the storage they point
    // into.
    picture.rgba.resize(stride * static_cast<std::size_t>(height));
    rows.resize(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = picture.rgba.data() + y * stride;
    }
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its last pixel row still counts as
    // broken.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::READ;
}

bool Encode(const Canvas &canvas, const png_color *palette, const png_byte *alpha,
            std::vector<png_bytep> &rows, std::vector<std::uint8_t> &out) {
    // Without handlers, libpng uses its default ones, which still jump to the setjmp below; the
    // caller learns of a failure through false alone.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width),
                 static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    // A tRNS chunk may be shorter than the palette: entries after its end are opaque, so the table
    // stops at the transparent index.
    png_set_tRNS(png, info, alpha, TRANSPARENT_INDEX + 1, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

PngRead DecodePng(const std::vector<std::uint8_t> &bytes, int width, int height,
                  RgbaPicture &picture, std::string &reason) {
    // The length is tested first because the comparison reads 8 bytes. `Source` still starts at
    // offset 0, as libpng reads the signature again itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        reason = "not a PNG file";
        return PngRead::BROKEN;
    }
    Source source{bytes.data(), bytes.size(), 0};
    std::vector<png_bytep> rows;
    char message[MESSAGE_SIZE] = "";
    const PngRead read = Decode(source, width, height, picture, rows, message);
    if (read == PngRead::BROKEN) {
        // An error part way through can leave a size and some rows in `picture`; they are dropped
        // so that no half-read picture gets out.
        picture = {};
        reason = std::string("not a readable PNG: ") + message;
    }
    return read;
}

std::vector<std::uint8_t> EncodeIndexedPng(const Canvas &canvas, const ColorTable &colors) {
    png_color palette[256];
    for (std::size_t i = 0; i < colors.size(); ++i) {
        palette[i] = {colors[i].r, colors[i].g, colors[i].b};
    }
    png_byte alpha[TRANSPARENT_INDEX + 1];
    std::memset(alpha, 0xFF, sizeof alpha);
    alpha[TRANSPARENT_INDEX] = 0;
    std::vector<png_bytep> rows(static_cast<std::size_t>(canvas.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng's row type is not const; it only reads the rows it is given.
        rows[y] = const_cast<png_bytep>(canvas.pixels.data()) + y * canvas.width;
    }
    std::vector<std::uint8_t> out;
    if (!Encode(canvas, palette, alpha, rows, out)) {
        // WriteBytes may have appended part of a file before the error. Clearing it makes an empty
        // result the sign of failure.
        out.clear();
    }
    return out;
}
