// The table of resources embedded in a host program: the build generates it from
// the asset files (assets/), and FindResourceA and its family look names up in it.
// Host builds only.
#pragma once

#include <cstddef>

struct EmbeddedResource {
    const char *name;          // resource name, e.g. "BACKIMG"
    unsigned type;             // 2 for a bitmap (RT_BITMAP), 10 for raw data (RT_RCDATA)
    const unsigned char *data; // the resource bytes: for a bitmap, a DIB without file header
    std::size_t size;
};

extern const EmbeddedResource embeddedResources[];
extern const std::size_t embeddedResourceCount;
