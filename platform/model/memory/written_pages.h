// Memory about to be written whole: its pages asked of the system in one call
// (Linux), instead of one fault a page as the writes first reach them. The contents
// stay as they are; elsewhere, or where the system declines, nothing is done.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

inline void PrepareWrittenPages(void *begin, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only the pages wholly inside: the ones at the edges may belong to others.
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + size) & ~(page - 1);
    if (end > first) {
        madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
    }
#else
    (void)begin;
    (void)size;
#endif
}
