// The fuzz harnesses' program has no embedded resources: each input adds its own.
#include "host/embedded_resources.h"

const EmbeddedResource embeddedResources[] = {{"", 0, nullptr, 0}};
const std::size_t embeddedResourceCount = 0;
