// The embedded resource table of the SDL backend's tests: their controls table
// (pad_controls.txt: the standard mapping and the triggers' keys) as CONTROLS, whose
// mapping the pad cases assert.
#include "host/embedded_resources.h"

namespace {

constexpr unsigned char CONTROLS[] = {
#include "pad_controls.inc"
};

} // namespace

const EmbeddedResource embeddedResources[] = {{"CONTROLS", 10, CONTROLS, sizeof CONTROLS}};
const std::size_t embeddedResourceCount = 1;
