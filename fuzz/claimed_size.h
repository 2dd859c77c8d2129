// What a bitmap's info header claims about its size, read as the bitmap reader reads
// it, so that a harness can pass over bitmaps that are costly to make and teach the
// fuzzer nothing that a small one does not: the reader's paths are the same at every
// size it accepts, while the time to allocate and clear the pixels grows with it.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the info header starts: at the front of a resource, after a file's 14-byte
// file header.
enum class BitmapForm { Resource, File };

// True when the bytes in form `form` claim more pixels than the harnesses decode and
// few enough for the reader to accept them. Claims above the reader's own limit stay
// in: it refuses them before allocating anything, and that refusal is worth exploring.
bool IsCostlyClaim(const std::uint8_t *data, std::size_t size, BitmapForm form);
