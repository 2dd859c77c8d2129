// The host program's embedded resource table holds each committed file's bytes
// after its file header, as a bitmap resource under the asset's name.
#include "asset_file.h"
#include "host/embedded_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(EmbeddedResources, HoldTheCommittedBitmapsUnderTheirNames) {
    const char *const names[] = {"BACKIMG", "STRINGS", "TITLE", "CHARA"};
    ASSERT_EQ(embeddedResourceCount, 4u);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const EmbeddedResource *end = embeddedResources + embeddedResourceCount;
        const EmbeddedResource *found = std::find_if(
            embeddedResources, end, [&](const auto &r) { return std::strcmp(r.name, name) == 0; });
        ASSERT_NE(found, end);
        EXPECT_EQ(found->type, 2u);
        const std::vector<std::uint8_t> &file = Asset(name).bytes;
        ASSERT_EQ(found->size, file.size() - FILE_HEADER_BYTES);
        EXPECT_TRUE(std::equal(file.begin() + FILE_HEADER_BYTES, file.end(), found->data));
    }
}

} // namespace
