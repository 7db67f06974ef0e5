#pragma once
// Room in the heap for building a large table. A table of 100,000 relevés is
// about 45 MB in some hundred thousand allocations; taken in 4 KB pages that
// is eleven thousand page faults, and on a virtual machine each costs tens of
// microseconds, more than reading the table's file. Reserved here, the heap
// grows once and the kernel may back it with 2 MB pages.

#include <cstddef>

namespace kavro {

// While it lives, the next `bytes` of allocations of this thread's heap come
// from one stretch advised for 2 MB pages (nothing is touched, so nothing
// becomes resident until used), and freeing does not give that stretch back.
// Where the C library or the kernel has no such means, it does nothing.
class HeapReservation {
public:
    explicit HeapReservation(std::size_t bytes);
    ~HeapReservation();
    HeapReservation(const HeapReservation&) = delete;
    HeapReservation& operator=(const HeapReservation&) = delete;

private:
    bool holding_ = false;
};

// Below this a reservation is not worth its system calls.
inline constexpr std::size_t kSmallestHeapReservation = std::size_t{4} << 20;

}  // namespace kavro
