#pragma once

#include <cstdint>

namespace lv::bench {

// Counts the heap blocks the whole process takes from the C allocator while one is alive. Qt's
// containers allocate with malloc directly and operator new ends in malloc, so counting there sees
// both. Counters may nest; each sees every allocation made since it was made.
class AllocationCounter {
public:
    AllocationCounter();
    std::uint64_t allocations() const;

private:
    std::uint64_t m_start;
};

} // namespace lv::bench
