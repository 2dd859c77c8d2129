// Placing a maker's colours in a new shared colour table.
#include "new_palette.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the casts drop the rest:
// 0x010203 gives red 1, green 2, blue 3.
Rgb FromKey(std::uint32_t key) {
    return {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
            static_cast<std::uint8_t>(key)};
}

} // namespace

bool BuildColorTable(const ColorTable &current, const std::vector<ColorSource> &sources,
                     ColorTable &table, std::string &reason) {
    // Starts with the kept colours, so a picture that uses one of them does not get a second entry
    // for it.
    std::set<std::uint32_t> used;
    for (std::uint8_t index : KEPT_INDICES) {
        used.insert(Packed(current[index]));
    }
    // The colours to place, in the order the sources bring them.
    std::vector<Rgb> wanted;
    // Running totals, the kept colours included, from which the refusal finds the source that went
    // too far.
    std::vector<std::size_t> countAfter; // distinct colours once each source is counted
    for (const ColorSource &source : sources) {
        for (Rgb c : source.colors) {
            if (used.insert(Packed(c)).second) {
                wanted.push_back(c);
            }
        }
        countAfter.push_back(used.size());
    }
    if (used.size() > table.size()) {
        // The last running total equals used.size(), which is over the limit here, so the search
        // finds a source. With totals of 100, 250 and 270 it is the third, adding 20 colours to
        // 250.
        const std::size_t over =
            std::find_if(countAfter.begin(), countAfter.end(),
                         [&](std::size_t count) { return count > table.size(); }) -
            countAfter.begin();
        const std::size_t before = over == 0 ? KEPT_INDICES.size() : countAfter[over - 1];
        reason = std::to_string(used.size()) + " colours with the " +
                 std::to_string(KEPT_INDICES.size()) + " kept entries, " +
                 std::to_string(used.size() - table.size()) +
                 " too many for 256: " + sources[over].name + " goes past 256, adding " +
                 std::to_string(countAfter[over] - before) + " colours to the " +
                 std::to_string(before) + " before it";
        return false;
    }
    std::array<bool, 256> taken{};
    for (std::uint8_t index : KEPT_INDICES) {
        table[index] = current[index];
        taken[index] = true;
    }
    std::map<std::uint32_t, std::size_t> currentIndex;
    for (std::size_t i = 0; i < current.size(); ++i) {
        // emplace leaves an existing key alone, so a colour that stands twice in the current table
        // is found at its lower index.
        currentIndex.emplace(Packed(current[i]), i);
    }
    // New colours wait until every known one is back at its index; placed at once, they could take
    // an index that a later colour still has a claim to.
    std::vector<Rgb> unplaced;
    for (Rgb c : wanted) {
        const auto found = currentIndex.find(Packed(c));
        if (found != currentIndex.end() && !taken[found->second]) {
            table[found->second] = c;
            taken[found->second] = true;
        } else {
            unplaced.push_back(c);
        }
    }
    std::size_t next = 0;
    for (Rgb c : unplaced) {
        while (taken[next]) {
            ++next;
        }
        table[next] = c;
        taken[next] = true;
    }
    // Fills the entries no picture needs. If entries 7 and 9 are both left over with the same
    // unused colour, 7 keeps it and 9 takes the first value from 0 upwards that is not in use.
    std::uint32_t spare = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        if (used.insert(Packed(current[i])).second) {
            table[i] = current[i];
            continue;
        }
        while (!used.insert(spare).second) {
            ++spare;
        }
        table[i] = FromKey(spare);
    }
    return true;
}
