// The pixel region: 2 MiB at a 2 MiB boundary (one huge page), held from the first
// request on. Free stretches are kept by address and joined when they meet; a request
// takes the lowest stretch it fits in, so that the memory written before is used again
// first. Memory above the highest byte ever lent is still as the system gave it, zero,
// and is not written again for a zeroed request.
#include "memory/pixel_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define BRINTO_PIXEL_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define BRINTO_PIXEL_HEAP_ONLY 1
#endif
#endif
#if !defined(__linux__)
#define BRINTO_PIXEL_HEAP_ONLY 1
#endif

namespace host {

namespace {

// Blocks of the region start on a cache line.
constexpr std::size_t ALIGNMENT = 64;

std::size_t Rounded(std::size_t size) {
    return size == 0 ? ALIGNMENT : (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

// calloc takes fresh memory as the system gives it (zero) without writing it.
void *TakeFromHeap(std::size_t size, bool zeroed) {
    void *block = zeroed ? std::calloc(Rounded(size), 1) : std::malloc(Rounded(size));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

#if !defined(BRINTO_PIXEL_HEAP_ONLY)
constexpr std::size_t REGION_SIZE = std::size_t{2} << 20;
// Blocks smaller than a page (a 1 x 1 stock bitmap, a glyph) cost no fault of their
// own: they come from the heap, and the region is first written by a surface or a
// bitmap of some size.
constexpr std::size_t SMALLEST_IN_REGION = 4096;

struct Region {
    std::mutex guard;
    bool reserved = false;
    std::uint8_t *begin = nullptr;              // null where the system gave no region
    std::map<std::uintptr_t, std::size_t> free; // start -> size
    std::uintptr_t untouched = 0;               // from here to the end nothing was ever lent
};

// Never destroyed: objects destroyed at exit still give their blocks back.
Region &ThePixelRegion() {
    static Region &region = *new Region;
    return region;
}

// Maps twice the size and keeps the aligned half, so that the whole region can be
// one huge page.
void Reserve(Region &region) {
    region.reserved = true;
    void *mapped = mmap(nullptr, 2 * REGION_SIZE, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (at + REGION_SIZE - 1) & ~(REGION_SIZE - 1);
    if (aligned > at) {
        munmap(mapped, aligned - at);
    }
    munmap(reinterpret_cast<void *>(aligned + REGION_SIZE), at + REGION_SIZE - aligned);
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void *>(aligned), REGION_SIZE, MADV_HUGEPAGE);
#endif
    region.begin = reinterpret_cast<std::uint8_t *>(aligned);
    region.free.emplace(aligned, REGION_SIZE);
    region.untouched = aligned;
}

void *TakeFromRegion(Region &region, std::size_t size, bool zeroed) {
    const std::size_t rounded = Rounded(size);
    for (auto stretch = region.free.begin(); stretch != region.free.end(); ++stretch) {
        if (stretch->second < rounded) {
            continue;
        }
        const std::uintptr_t at = stretch->first;
        const std::size_t left = stretch->second - rounded;
        region.free.erase(stretch);
        if (left > 0) {
            region.free.emplace(at + rounded, left);
        }
        if (zeroed && at < region.untouched) {
            const std::size_t written = region.untouched - at < size ? region.untouched - at : size;
            std::memset(reinterpret_cast<void *>(at), 0, written);
        }
        if (at + rounded > region.untouched) {
            region.untouched = at + rounded;
        }
        return reinterpret_cast<void *>(at);
    }
    return nullptr;
}

void GiveBackToRegion(Region &region, std::uintptr_t at, std::size_t size) {
    auto next = region.free.emplace(at, Rounded(size)).first;
    if (next != region.free.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == at) {
            before->second += next->second;
            region.free.erase(next);
            next = before;
        }
    }
    auto after = std::next(next);
    if (after != region.free.end() && next->first + next->second == after->first) {
        next->second += after->second;
        region.free.erase(after);
    }
}
#endif

} // namespace

void *TakePixelMemory(std::size_t size, bool zeroed) {
    if (size > SIZE_MAX - ALIGNMENT) {
        throw std::bad_alloc();
    }
#if !defined(BRINTO_PIXEL_HEAP_ONLY)
    Region &region = ThePixelRegion();
    if (size >= SMALLEST_IN_REGION) {
        std::lock_guard<std::mutex> lock(region.guard);
        if (!region.reserved) {
            Reserve(region);
        }
        if (region.begin != nullptr) {
            if (void *block = TakeFromRegion(region, size, zeroed)) {
                return block;
            }
        }
    }
#endif
    return TakeFromHeap(size, zeroed);
}

void GiveBackPixelMemory(void *block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
#if !defined(BRINTO_PIXEL_HEAP_ONLY)
    Region &region = ThePixelRegion();
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    {
        std::lock_guard<std::mutex> lock(region.guard);
        const auto begin = reinterpret_cast<std::uintptr_t>(region.begin);
        if (region.begin != nullptr && at >= begin && at < begin + REGION_SIZE) {
            // Without memory for its record the block stays taken, unused.
            try {
                GiveBackToRegion(region, at, size);
            } catch (const std::bad_alloc &) {
            }
            return;
        }
    }
#else
    (void)size;
#endif
    std::free(block);
}

} // namespace host
