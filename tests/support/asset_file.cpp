// Reading the game's bitmaps from their bytes, and the committed files from disk.
#include "asset_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace {

// Reads the fields, colours and pixels of 8-bit bitmaps straight out of their bytes. Asset fills
// an AssetFile from disk and AssetFromResource builds one in memory, both in the same file layout,
// so the readers work alike on either. Colour and pixel positions go through ColorAt, which
// follows the info header's own size field, and the bounds-checked reads turn bytes that end too
// soon into an exception.
constexpr std::size_t INFO_SIZE_AT = FILE_HEADER_BYTES;
constexpr int COLORS = 256;

// The byte offset of colour-table entry `index`, right after the info header.
std::size_t ColorAt(const AssetFile &file, int index) {
    if (index < 0 || index >= COLORS) {
        throw std::out_of_range("colour index outside the table of " + file.name);
    }
    // With a 40-byte info header, entry 2 starts at 14 + 40 + 4 * 2 = 62.
    return FILE_HEADER_BYTES + file.U32(INFO_SIZE_AT) + 4 * static_cast<std::size_t>(index);
}

void PutLittleEndian(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value,
                     int count) {
    for (int i = 0; i < count; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::uint32_t AssetFile::U16(std::size_t offset) const {
    return bytes.at(offset) | bytes.at(offset + 1) << 8;
}

std::uint32_t AssetFile::U32(std::size_t offset) const {
    return U16(offset) | U16(offset + 2) << 16;
}

int AssetFile::Width() const {
    return static_cast<int>(U32(FILE_HEADER_BYTES + 4));
}

int AssetFile::Height() const {
    return static_cast<int>(U32(FILE_HEADER_BYTES + 8));
}

int AssetFile::BitCount() const {
    return static_cast<int>(U16(FILE_HEADER_BYTES + 14));
}

AssetRgb AssetFile::Color(int index) const {
    const std::size_t entry = ColorAt(*this, index);
    // An entry is stored blue, green, red, so the bytes are picked in reverse.
    return {bytes.at(entry + 2), bytes.at(entry + 1), bytes.at(entry)};
}

int AssetFile::Reserved(int index) const {
    return bytes.at(ColorAt(*this, index) + 3);
}

std::uint8_t AssetFile::Pixel(int x, int y) const {
    const int width = Width();
    const int height = Height();
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel outside " + name);
    }
    // The pixels are taken to follow a full table of 256 entries; the pixel offset in the file
    // header is not consulted.
    const std::size_t pixels = ColorAt(*this, 0) + 4 * static_cast<std::size_t>(COLORS);
    // Rows are stored bottom-up: in a picture 200 high, y = 0 is stored row 199. Rows are stepped
    // by the width alone, without padding.
    const std::size_t storedRow = static_cast<std::size_t>(height - 1 - y);
    return bytes.at(pixels + storedRow * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x));
}

std::vector<std::uint8_t> ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const AssetFile &Asset(const std::string &name) {
    static std::map<std::string, AssetFile> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        AssetFile file{name, ReadFileBytes(std::string(BRINTO_ASSET_DIR) + "/" + name + ".bmp")};
        if (file.bytes.empty()) {
            throw std::runtime_error("asset file missing: " + name);
        }
        if (file.bytes.size() < PIXELS_OFFSET) {
            throw std::runtime_error("asset file truncated: " + name);
        }
        // Only a file that passed both checks is kept, so a failed name is read again next time.
        // Map nodes don't move, so references handed out earlier survive later insertions.
        found = cache.emplace(name, std::move(file)).first;
    }
    return found->second;
}

AssetFile AssetFromResource(const std::string &name, const std::uint8_t *resource,
                            std::size_t size) {
    AssetFile file{name, std::vector<std::uint8_t>(FILE_HEADER_BYTES + size, 0)};
    std::copy(resource, resource + size, file.bytes.begin() + FILE_HEADER_BYTES);
    file.bytes[0] = 'B';
    file.bytes[1] = 'M';
    PutLittleEndian(file.bytes, 2, static_cast<std::uint32_t>(file.bytes.size()), 4);
    // Fewer than four bytes hold no size field, and U32 would throw on them.
    const std::uint32_t infoSize = size >= 4 ? file.U32(INFO_SIZE_AT) : 0;
    PutLittleEndian(file.bytes, 10,
                    static_cast<std::uint32_t>(FILE_HEADER_BYTES + infoSize + 4 * COLORS), 4);
    return file;
}
