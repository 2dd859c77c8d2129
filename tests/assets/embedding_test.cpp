// The host program's embedded resource table holds each committed bitmap's bytes
// after its file header, as a bitmap resource under the asset's name, and the controls
// table's whole as the data resource CONTROLS.
#include "asset_file.h"
#include "host/embedded_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const EmbeddedResource *Embedded(const char *name) {
    const EmbeddedResource *end = embeddedResources + embeddedResourceCount;
    const EmbeddedResource *found = std::find_if(
        embeddedResources, end, [&](const auto &r) { return std::strcmp(r.name, name) == 0; });
    return found == end ? nullptr : found;
}

TEST(EmbeddedResources, HoldTheCommittedBitmapsUnderTheirNames) {
    const char *const names[] = {"BACKIMG", "STRINGS", "TITLE", "CHARA"};
    ASSERT_EQ(embeddedResourceCount, 5u);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const EmbeddedResource *found = Embedded(name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type, 2u);
        const std::vector<std::uint8_t> &file = Asset(name).bytes;
        ASSERT_EQ(found->size, file.size() - FILE_HEADER_BYTES);
        EXPECT_TRUE(std::equal(file.begin() + FILE_HEADER_BYTES, file.end(), found->data));
    }
}

TEST(EmbeddedResources, HoldTheControlsTableWhole) {
    std::ifstream in(BRINTO_ASSET_DIR "/controls.txt", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    const EmbeddedResource *found = Embedded("CONTROLS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type, 10u);
    ASSERT_EQ(found->size, file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), found->data));
}

} // namespace
