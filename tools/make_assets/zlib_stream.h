// Bytes made a zlib stream at zlib's best compression, for the PNG files the page keeps
// and sends: on the host by the system's zlib, in the web build (wasm that node runs)
// by node's. The same bytes on every run with the same zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Empty where the stream cannot be made.
std::vector<std::uint8_t> ZlibStream(const std::uint8_t *bytes, std::size_t size);
