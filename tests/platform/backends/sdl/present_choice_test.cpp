// The OpenGL renderers that run on the CPU, told from those of real GPUs by their
// names as drivers report them.
#include "sdl/present_choice.h"

#include <gtest/gtest.h>

namespace {

struct RendererCase {
    const char *name;
    bool software;
};

constexpr RendererCase rendererCases[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa X11 swrast", true},
    {"zink (lavapipe)", true},
    {"Google SwiftShader", true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false}, // LLVM, a GPU
    {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
    {"SVGA3D; build: RELEASE; LLVM;", false},
    {"virgl (Mesa Intel(R) Xe Graphics (TGL GT2))", false},
};

TEST(IsSoftwareRasteriser, TellsCpuRenderersFromGpus) {
    for (const RendererCase &c : rendererCases) {
        EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
    }
}

} // namespace
