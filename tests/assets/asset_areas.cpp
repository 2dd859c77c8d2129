// The indices and the ink inside an area of an asset.
#include "asset_areas.h"

#include <algorithm>

// Both scans read through Pixel, which throws for an area reaching outside the picture; an area
// without rows or columns yields an empty set.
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
    // Starts inside out so the first ink pixel sets all four edges: {8, 16, 0, 0} becomes {3, 5,
    // 4, 6} for ink at (3, 5).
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
    return any ? ink : Area{0, 0, 0, 0};
}
