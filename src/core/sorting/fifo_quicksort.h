#pragma once
// The one quicksort behind every sort a user sees. Users rely on the order
// in which it leaves equal keys, so the pivot, the exchange and the scan
// rules are parameters rather than left to a library sort.
//
// The sort works on positions 1..n of `at`, which holds item numbers; keys
// belong to items, so a pivot is simply the item that stood at the pivot
// position when the segment was taken. Pending segments are kept in a
// first-in-first-out list instead of recursion.

#include <cstdint>
#include <functional>
#include <vector>

namespace kavro::sorting {

enum class PivotRule {
    Middle,       // the item at (lo + hi) div 2
    NthTaking,    // the (K div 2)-th item taking part, counted from lo
};
enum class EqualKeys {
    Exchange,     // i <= j are exchanged also when their keys are equal
    Keep,         // only items with different keys are exchanged
};
enum class LoopEnd {
    Crossed,      // partition until i > j
    Met,          // partition until i >= j
};

struct QuicksortRules {
    PivotRule pivot = PivotRule::Middle;
    EqualKeys equalKeys = EqualKeys::Exchange;
    LoopEnd loopEnd = LoopEnd::Crossed;
    // Count the items taking part in a segment and drop it below two.
    bool dropSmallSegments = false;
    // Above 0: only positions 1..this are wanted; a segment lying wholly
    // past them is left unsorted (the positions before come out the same).
    std::int32_t onlyFirstPositions = 0;
};

// Step callback of long sorts: returns false when the user cancelled.
using SortStep = std::function<bool()>;

// at[1..n] holds the elements: item numbers, or items with their keys
// inline (which keeps large sorts in the cache). before(a, b): a goes
// before b (strict). taking(a): a takes part; elements that do not are
// passed over by the scans and never move. Returns false when step
// reported a cancel (the order is then partial).
template <class T, class Before, class Taking>
bool fifoQuicksort(std::vector<T>& at, std::int32_t n, const Before& before, const Taking& taking,
                   const QuicksortRules& rules, const SortStep* step = nullptr) {
    if (n < 1) return true;
    struct Segment {
        std::int32_t lo, hi;
    };
    std::vector<Segment> pending;
    pending.reserve(64);
    pending.push_back({1, n});
    for (std::size_t next = 0; next < pending.size(); ++next) {
        if (step && (next & 1023) == 0 && !(*step)()) return false;
        const auto [lo, hi] = pending[next];
        if (rules.onlyFirstPositions > 0 && lo > rules.onlyFirstPositions) continue;
        T pivotItem{};
        if (rules.dropSmallSegments || rules.pivot == PivotRule::NthTaking) {
            std::int32_t count = 0;
            for (std::int32_t p = lo; p <= hi; ++p)
                if (taking(at[p])) ++count;
            if (rules.dropSmallSegments && count < 2) continue;
            if (rules.pivot == PivotRule::NthTaking) {
                const std::int32_t target = count / 2;
                std::int32_t seen = 0;
                for (std::int32_t p = lo; p <= hi; ++p) {
                    if (!taking(at[p])) continue;
                    // With one item taking part, target 0 names the first.
                    if (++seen >= target) {
                        pivotItem = at[p];
                        break;
                    }
                }
                if (seen == 0) continue;
            }
        }
        if (rules.pivot == PivotRule::Middle) pivotItem = at[(lo + hi) / 2];

        std::int32_t i = lo;
        std::int32_t j = hi;
        do {
            // The scans stop at the table's ends, not the segment's: with a
            // filter they pass over items of other colours beyond it.
            while (i <= n && (!taking(at[i]) || before(at[i], pivotItem))) ++i;
            while (j >= 1 && (!taking(at[j]) || before(pivotItem, at[j]))) --j;
            if (i <= j) {
                if (rules.equalKeys == EqualKeys::Exchange || before(at[i], at[j]) || before(at[j], at[i]))
                    std::swap(at[i], at[j]);
                ++i;
                --j;
            }
        } while (rules.loopEnd == LoopEnd::Crossed ? i <= j : i < j);
        if (lo < j) pending.push_back({lo, j});
        if (i < hi) pending.push_back({i, hi});
    }
    return true;
}

// Every element takes part.
struct AllTaking {
    template <class T>
    bool operator()(const T&) const { return true; }
};

// The identity order 0..n (position p holds item p).
std::vector<std::int32_t> identityOrder(std::int32_t n);

}  // namespace kavro::sorting
