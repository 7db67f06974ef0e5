#include "core/util/memory.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>
#endif

namespace kavro {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// glibc's largest mmap threshold; a piece at or above it would be mapped on
// its own and go back to the system when freed.
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
constexpr std::size_t kPiece = kLargestHeapBlock - kHugePage;
// Once no reservation is held: the largest trim threshold glibc comes to by
// itself. The free top of the heap is kept up to that, so that the next
// reservation goes on in the large pages of the last one instead of
// faulting 4 KB pages where the heap was cut.
constexpr int kUsualTrimThreshold = 64 << 20;

std::atomic<int> depth{0};

void adviseHugePages(std::uintptr_t from, std::uintptr_t to) {
    from = (from + kHugePage - 1) & ~(kHugePage - 1);
    to &= ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

HeapReservation::HeapReservation(std::size_t bytes) {
    if (bytes < kSmallestHeapReservation) return;
    holding_ = true;
    if (depth++ == 0) {
        // Arrays of a table up to the largest limits come from the heap too,
        // so they share its large pages (the mmap threshold glibc itself
        // comes to once large blocks are freed); the top of the heap stays
        // while the reservation lives.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
        mallopt(M_TRIM_THRESHOLD, 0x7FFFFFFF);
    }
    // The heap grows by the pieces, untouched; freed again they join the
    // top of the heap, from which the table's allocations are then cut.
    // A large page more, so that the last one used lies wholly in the room.
    const std::size_t room = bytes + kHugePage;
    // The list is made first: taken between the pieces, it would keep them
    // from joining the top of the heap again.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pieces;
    pieces.reserve(room / kPiece + 1);
    for (std::size_t got = 0; got < room; got += kPiece) {
        void* piece = std::malloc(kPiece);
        if (!piece) break;
        const auto at = reinterpret_cast<std::uintptr_t>(piece);
        pieces.emplace_back(at, at + kPiece);
    }
    std::sort(pieces.begin(), pieces.end());
    // Neighbouring pieces are one stretch (a chunk header apart).
    std::size_t first = 0;
    for (std::size_t k = 1; k <= pieces.size(); ++k) {
        if (k < pieces.size() && pieces[k].first - pieces[k - 1].second <= 64) continue;
        adviseHugePages(pieces[first].first, pieces[k - 1].second);
        first = k;
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) std::free(reinterpret_cast<void*>(it->first));
}

HeapReservation::~HeapReservation() {
    if (holding_ && --depth == 0) mallopt(M_TRIM_THRESHOLD, kUsualTrimThreshold);
}

#else

HeapReservation::HeapReservation(std::size_t) {}
HeapReservation::~HeapReservation() = default;

#endif

}  // namespace kavro
