// Imported bitmaps, known by their kept source.
#include "imported.h"

#include <gtest/gtest.h>

#include <fstream>

// Opened rather than looked up, so that the Windows build under Wine finds the file
// by the same path.
bool Imported(const std::string &name) {
    return std::ifstream(std::string(BRINTO_ASSET_DIR) + "/src/" + name + ".png").good();
}

void SkipWhenImported(const std::string &name) {
    if (Imported(name)) {
        GTEST_SKIP() << name << " is imported from assets/src/" << name
                     << ".png: its artwork is the maker's";
    }
}
