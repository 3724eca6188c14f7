#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, which the replacements below hand every request to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::uint64_t> g_allocations{0};

void countOne() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

} // namespace

// The executable's definitions take the place of the C library's for every shared library loaded,
// so nothing allocates past the counter.
extern "C" {

void* malloc(std::size_t size)
{
    countOne();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    countOne();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    countOne();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    countOne();
    void* taken = __libc_memalign(alignment, size);
    if (!taken && size != 0)
        return ENOMEM;
    *block = taken;
    return 0;
}

void free(void* block) { __libc_free(block); }

} // extern "C"

namespace lv::bench {

AllocationCounter::AllocationCounter() : m_start(g_allocations.load(std::memory_order_relaxed)) {}

std::uint64_t AllocationCounter::allocations() const { return g_allocations.load(std::memory_order_relaxed) - m_start; }

} // namespace lv::bench
