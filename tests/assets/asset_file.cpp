// Reading the committed asset files for the tests.
#include "asset_file.h"

#include "asset_files.h"

#include <map>
#include <stdexcept>

// Each asset is read on first request and kept for the whole run; map nodes never move, so
// returned references stay valid as more assets are added.
const AssetFile &Asset(const std::string &name) {
    static std::map<std::string, AssetFile> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        AssetFile file{name, AssetFileBytes(name)};
        // Past this check the headers and colour table are present; missing pixel rows surface
        // only when Pixel's at() throws.
        if (file.bytes.size() < PIXELS_OFFSET) {
            throw std::runtime_error("asset file truncated: " + name);
        }
        found = cache.emplace(name, std::move(file)).first;
    }
    return found->second;
}

std::uint32_t AssetFile::U16(std::size_t offset) const {
    // Little-endian, low byte first: 0x80, 0x02 gives 640.
    return bytes.at(offset) | bytes.at(offset + 1) << 8;
}

std::uint32_t AssetFile::U32(std::size_t offset) const {
    return U16(offset) | U16(offset + 2) << 16;
}

int AssetFile::Width() const {
    return static_cast<int>(U32(18));
}

int AssetFile::Height() const {
    return static_cast<int>(U32(22));
}

AssetRgb AssetFile::Color(int index) const {
    // The table follows the 14 + 40 header bytes; each entry is stored blue, green, red, reserved,
    // hence the reversed reads.
    const std::size_t entry = 54 + 4 * static_cast<std::size_t>(index);
    return {bytes.at(entry + 2), bytes.at(entry + 1), bytes.at(entry)};
}

int AssetFile::Reserved(int index) const {
    return bytes.at(54 + 4 * static_cast<std::size_t>(index) + 3);
}

std::uint8_t AssetFile::Pixel(int x, int y) const {
    // Checked per axis, since x == Width() would otherwise read the neighbouring stored row.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        throw std::out_of_range("pixel outside " + name);
    }
    // Rows are stored bottom first: in a 480-row picture, y = 0 is stored row 479. The offset adds
    // no row padding, so widths must be multiples of 4.
    const std::size_t storedRow = static_cast<std::size_t>(Height() - 1 - y);
    return bytes.at(PIXELS_OFFSET + storedRow * static_cast<std::size_t>(Width()) +
                    static_cast<std::size_t>(x));
}

std::set<int> IndicesIn(const AssetFile &asset, Area area) {
    std::set<int> indices;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            indices.insert(asset.Pixel(x, y));
        }
    }
    return indices;
}

Area InkBounds(const AssetFile &asset, Area area, std::uint8_t background) {
    Area ink{area.right, area.bottom, area.left, area.top};
    bool any = false;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (asset.Pixel(x, y) != background) {
                any = true;
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    // Without ink the bounds are still inside out, so the flag substitutes zeros.
    return any ? ink : Area{0, 0, 0, 0};
}
