// The embedded resource table of the SDL backend's tests: the standard controls table
// (tests/platform/standard_controls.txt) as CONTROLS, whose mapping the pad cases
// assert.
#include "host/embedded_resources.h"

namespace {

constexpr unsigned char CONTROLS[] = {
#include "standard_controls.inc"
};

} // namespace

const EmbeddedResource embeddedResources[] = {{"CONTROLS", 10, CONTROLS, sizeof CONTROLS}};
const std::size_t embeddedResourceCount = 1;
