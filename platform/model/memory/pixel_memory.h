// Memory for pixels: surfaces and bitmaps' bits. A start-up writes a few megabytes of
// them at once, and on Linux each fresh page costs a fault of its own; so blocks come
// from one region of the address space held for pixels, backed by a huge page where
// the system lends one (one fault for the whole region). A block given back is lent
// again to later requests. Blocks under a page, those beyond the region, and all of
// them elsewhere than Linux and under a sanitizer (which must see every block's
// bounds) come from the C heap.
#pragma once

#include <cstddef>

namespace host {

// `size` bytes, every one zero when `zeroed`, else unset; throws std::bad_alloc when
// no memory is left.
void *TakePixelMemory(std::size_t size, bool zeroed);

// Gives back a block TakePixelMemory lent, with the size it was asked for; null is
// ignored.
void GiveBackPixelMemory(void *block, std::size_t size) noexcept;

} // namespace host
