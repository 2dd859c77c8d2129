// Builders for the tests' bitmaps and the temporary working directory.
#include "bitmap_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Builds bitmaps byte by byte and gives tests a place on disk to put them. DibBytes lays out
// header, colour table and rows from a DibSpec; BmpFileBytes and AsFile put a file header before
// such bytes through WithFileHeader, differing in how they find the pixel offset. WriteFile stores
// the result, typically relative to the directory that ScopedWorkingDirectory has made current.
void PutU16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value) {
    PutU16(bytes, at, value);
    PutU16(bytes, at + 2, value >> 16);
}

std::uint32_t GetU32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
    // The top byte is widened to unsigned first, so that shifting it by 24 cannot reach an int's
    // sign bit.
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           std::uint32_t{bytes.at(at + 3)} << 24;
}

Quad TestColor(int index, std::uint8_t reserved) {
    // Blue is the index itself, which keeps entries 0 to 255 distinct. Red wraps at 256: index 7
    // gives 7 * 37 + 11 = 270, stored as 14.
    return {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index),
            static_cast<std::uint8_t>(index * 37 + 11), reserved};
}

std::vector<Quad> TestColors(int count, std::uint8_t reserved) {
    std::vector<Quad> colors;
    for (int i = 0; i < count; ++i) {
        colors.push_back(TestColor(i, reserved));
    }
    return colors;
}

std::vector<std::uint8_t> DibBytes(const DibSpec &spec) {
    // Rows are padded to whole 32-bit units: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8 bytes.
    std::size_t stride = (static_cast<std::size_t>(spec.width) * spec.bitCount + 31) / 32 * 4;
    std::size_t rows = stride * spec.height;
    std::vector<std::uint8_t> bytes(spec.headerSize);
    if (spec.headerSize >= 40) {
        PutU32(bytes, 0, spec.headerSize);
        PutU32(bytes, 4, static_cast<std::uint32_t>(spec.width));
        PutU32(bytes, 8, static_cast<std::uint32_t>(spec.height));
        PutU16(bytes, 12, 1);
        PutU16(bytes, 14, static_cast<std::uint32_t>(spec.bitCount));
        PutU32(bytes, 20, static_cast<std::uint32_t>(rows));
        PutU32(bytes, 32, spec.clrUsed);
    } else if (spec.headerSize >= 4) {
        PutU32(bytes, 0, spec.headerSize);
    }
    for (const Quad &color : spec.colors) {
        bytes.insert(bytes.end(), {color.blue, color.green, color.red, color.reserved});
    }
    std::vector<std::uint8_t> pixels = spec.pixels;
    // Missing pixels become 0x77 and surplus ones are cut, so the row copies below stay in range.
    pixels.resize(rows, 0x77);
    for (int row = spec.height - 1; row >= 0; --row) {
        auto first = pixels.begin() + static_cast<std::ptrdiff_t>(stride * row);
        bytes.insert(bytes.end(), first, first + static_cast<std::ptrdiff_t>(stride));
    }
    return bytes;
}

namespace {

// pixelsAt counts from the start of dib; the 14 bytes of the file header are added here.
std::vector<std::uint8_t> WithFileHeader(const std::vector<std::uint8_t> &dib,
                                         std::size_t pixelsAt) {
    std::vector<std::uint8_t> bytes(14 + dib.size());
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    PutU32(bytes, 10, static_cast<std::uint32_t>(14 + pixelsAt));
    std::copy(dib.begin(), dib.end(), bytes.begin() + 14);
    return bytes;
}

} // namespace

std::vector<std::uint8_t> BmpFileBytes(const DibSpec &spec) {
    // The offset follows the colours actually stored, whatever clrUsed says.
    return WithFileHeader(DibBytes(spec), spec.headerSize + 4 * spec.colors.size());
}

std::vector<std::uint8_t> AsFile(const std::vector<std::uint8_t> &resource) {
    // The offset comes from the header's own fields: size 40 with 2 colours gives 14 + 40 + 8 =
    // 62. A resource under 36 bytes throws std::out_of_range.
    return WithFileHeader(resource, GetU32(resource, 0) + 4 * GetU32(resource, 32));
}

void WriteFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    // An empty vector may have no storage at all: nothing is handed to fwrite then.
    const bool written =
        file != nullptr &&
        (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    if (file != nullptr) {
        std::fclose(file);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + path);
    }
}

ScopedWorkingDirectory::ScopedWorkingDirectory()
    : previous_(std::filesystem::current_path().string()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brinto_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    directory_ = pattern;
    std::filesystem::current_path(directory_);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // Step out first, so the directory being removed is no longer the current one; a failed
    // removal is ignored.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}
