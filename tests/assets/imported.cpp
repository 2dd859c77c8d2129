// Imported bitmaps, known by their kept source.
#include "imported.h"

#include <gtest/gtest.h>

#include <filesystem>

// Only the source PNG's existence is tested, not its contents.
bool Imported(const std::string &name) {
    return std::filesystem::exists(std::string(BRINTO_ASSET_DIR) + "/src/" + name + ".png");
}

void SkipWhenImported(const std::string &name) {
    if (Imported(name)) {
        // Returns from this helper only; called from SetUp, it also keeps the test body from
        // running.
        GTEST_SKIP() << name << " is imported from assets/src/" << name
                     << ".png: its artwork is the maker's";
    }
}
