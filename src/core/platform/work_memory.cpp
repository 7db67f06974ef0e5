/*
 * Hands out uninitialised memory or throws std::bad_alloc; both allocation paths use the C heap,
 * so one std::free() serves either.
 */
#include "core/platform/work_memory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kavro::detail {

void* allocateWorkMemory(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    if (bytes >= kLargePage) {
        // aligned_alloc takes a whole multiple of the alignment, so a request of 3 MB is rounded
        // up to 4 MB.
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* memory = std::aligned_alloc(kLargePage, rounded);
        if (memory == nullptr) throw std::bad_alloc();
        // Only a hint: refused, the pages stay small.
        madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
#endif
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void freeWorkMemory(void* memory) { std::free(memory); }

}  // namespace kavro::detail
