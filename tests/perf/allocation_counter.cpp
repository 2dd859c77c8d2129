// The allocation counter. On its own the program replaces the C allocation functions
// (forwarding to the C library's own), so every allocation of the process passes
// here; under AddressSanitizer, which owns those functions, the sanitizer's
// allocation hook counts instead.
#include "allocation_counter.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> count{0};

void Count() {
    if (counting.load(std::memory_order_relaxed)) {
        count.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

namespace allocations {

void Start() {
    count.store(0);
    counting.store(true);
}

long Stop() {
    counting.store(false);
    return count.load();
}

} // namespace allocations

// AddressSanitizer, as each compiler tells it.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_ALLOCATOR
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_ALLOCATOR
#endif
#endif

#if defined(SANITIZED_ALLOCATOR)

// The sanitizer runtime calls this hook on every allocation it makes.
extern "C" void __sanitizer_malloc_hook(const volatile void *, std::size_t) {
    Count();
}

#else

#include <cerrno>

extern "C" {

void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *block);

void *malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size) {
    Count();
    return __libc_realloc(block, size);
}

void free(void *block) {
    __libc_free(block);
}

void *memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **block, std::size_t alignment, std::size_t size) {
    Count();
    // A power of two and a multiple of the size of a pointer, as the C library asks.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void *allocated = __libc_memalign(alignment, size);
    if (allocated == nullptr) {
        return ENOMEM;
    }
    *block = allocated;
    return 0;
}

} // extern "C"

#endif
