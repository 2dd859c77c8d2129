// Bytes made a zlib stream at zlib's best compression, the PNG writer's compressor for
// files kept and sent (PngDeflate): on the host by the system's zlib, in the web build
// by node's (for tools, wasm that node runs). The same bytes on every run with the same
// zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Empty where the stream cannot be made.
std::vector<std::uint8_t> ZlibStream(const std::uint8_t *bytes, std::size_t size);
