// Reading the committed asset files.
#include "asset_files.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

// Loads committed bitmaps as raw bytes: AssetFileBytes reads a file through ReadFileBytes on the
// first request for its name and answers later ones from a map that lives as long as the program.
std::vector<std::uint8_t> ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t> &AssetFileBytes(const std::string &name) {
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        std::vector<std::uint8_t> bytes =
            ReadFileBytes(std::string(BRINTO_ASSET_DIR) + "/" + name + ".bmp");
        if (bytes.empty()) {
            throw std::runtime_error("asset file missing: " + name);
        }
        // Reached only with bytes in hand, so a failed read is tried again.
        found = cache.emplace(name, std::move(bytes)).first;
    }
    return found->second;
}
