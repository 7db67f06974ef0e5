#include "core/selection/releve_deletion.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/model/packed.h"
#include "core/util/bits.h"

namespace kavro {

namespace {

std::size_t ix(std::int32_t i) { return static_cast<std::size_t>(i); }

// The kept relevé IDs as bits with the number of kept IDs before each word:
// an eighth of an array of new IDs, so it stays in the cache while every
// species string streams past it.
class KeptIds {
public:
    explicit KeptIds(const std::vector<std::int32_t>& newIdOfOld)
        : count_(static_cast<std::int32_t>(newIdOfOld.size()) - 1),
          bits_(newIdOfOld.size() / 64 + 1, 0),
          before_(bits_.size(), 0) {
        for (std::int32_t old = 1; old <= count_; ++old)
            if (newIdOfOld[ix(old)] != 0) bits_[ix(old / 64)] |= std::uint64_t{1} << (old % 64);
        std::int32_t kept = 0;
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            before_[w] = kept;
            kept += countBits(bits_[w]);
        }
    }
    std::int32_t count() const { return count_; }
    const std::uint64_t* bits() const { return bits_.data(); }
    const std::int32_t* before() const { return before_.data(); }

private:
    std::int32_t count_;
    std::vector<std::uint64_t> bits_;    // bit old % 64 of word old / 64: relevé old stays
    std::vector<std::int32_t> before_;  // [word] kept IDs in the words before it
};

static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");

// The cells of kept relevés, renumbered, moved up in the string itself;
// cells naming no relevé of the table go too. Returns the new size.
template <typename Popcount>
[[gnu::always_inline]] inline std::size_t closeUpCellsWith(std::string& cells, const KeptIds& kept,
                                                           Popcount popcount) {
    auto* d = reinterpret_cast<unsigned char*>(cells.data());
    const std::size_t size = cells.size() - cells.size() % kCellSize;
    const std::uint64_t* bits = kept.bits();
    const std::int32_t* before = kept.before();
    // No cell holds an ID past kMaxPackable.
    const auto count = static_cast<std::uint32_t>(std::min(kept.count(), kMaxPackable));
    std::size_t out = 0;
    for (std::size_t pos = 0; pos < size; pos += kCellSize) {
        // A cell read and written as one word: bytes 255 - n / 65536, n / 256 % 256, n % 256, cover.
        std::uint32_t cell = 0;
        std::memcpy(&cell, d + pos, kCellSize);
        // A first byte below 128 (no number) gives 128 * 65536 or more, past any relevé.
        const std::uint32_t old = (255 - (cell & 0xFF)) << 16 | (cell & 0xFF00) | (cell >> 16 & 0xFF);
        std::uint32_t id = 0;
        if (old - 1 < count) {
            const std::uint64_t word = bits[old / 64];
            // The kept IDs up to old: its new ID when it is kept itself.
            const auto rank = static_cast<std::uint32_t>(before[old / 64]) +
                              static_cast<std::uint32_t>(popcount(word & ((std::uint64_t{2} << (old % 64)) - 1)));
            // Masked, not branched on: kept and deleted relevés alternate
            // without pattern, a branch would mostly guess wrong.
            id = rank & (0u - static_cast<std::uint32_t>(word >> (old % 64) & 1));
        }
        // Written always, kept only by moving on (the same reason); the cell
        // was read first (out <= pos).
        const std::uint32_t renumbered = (255 - (id >> 16)) | (id & 0xFF00) | (id & 0xFF) << 16 | (cell & 0xFF000000u);
        std::memcpy(d + out, &renumbered, kCellSize);
        out += id != 0 ? kCellSize : 0;
    }
    return out;
}

std::size_t closeUpCells(std::string& cells, const KeptIds& kept) {
    return closeUpCellsWith(cells, kept, [](std::uint64_t x) { return countBits(x); });
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// With the processor's own bit count where it has one: the generic count
// costs more than the rest of a cell.
[[gnu::target("popcnt")]] std::size_t closeUpCellsPopcnt(std::string& cells, const KeptIds& kept) {
    return closeUpCellsWith(cells, kept, [](std::uint64_t x) { return __builtin_popcountll(x); });
}
#endif

}  // namespace

ReleveDeletionPlan planReleveDeletion(const Table& t, std::int32_t colour) {
    ReleveDeletionPlan plan;
    plan.oldCount = t.releveCount;
    plan.newIdOfOld.assign(ix(t.releveCount) + 1, 0);
    // Marked -1 first, then numbered in ID order.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= t.releveCount && t.releveColours[ix(c)].index == colour) plan.newIdOfOld[ix(id)] = -1;
    }
    for (std::int32_t id = 1; id <= t.releveCount; ++id)
        plan.newIdOfOld[ix(id)] = plan.newIdOfOld[ix(id)] == -1 ? 0 : ++plan.keptCount;
    return plan;
}

void applyReleveDeletion(Table& t, const ReleveDeletionPlan& plan) {
    const std::vector<std::int32_t>& newIdOfOld = plan.newIdOfOld;
    // New IDs never exceed old ones: walking upwards, every entry is read
    // before it is overwritten. Swapping leaves a deleted relevé's string
    // behind for the tail, where it is emptied.
    for (std::int32_t old = 1; old <= plan.oldCount; ++old) {
        const std::int32_t id = newIdOfOld[ix(old)];
        if (id == 0 || id == old) continue;
        t.releveOccurrences[ix(id)].swap(t.releveOccurrences[ix(old)]);
        t.shortHeaderValues[ix(id)].swap(t.shortHeaderValues[ix(old)]);
        t.releveIndicatorMeans[ix(id)] = t.releveIndicatorMeans[ix(old)];
    }
    // The strings left behind keep their room for relevés added later (freeing
    // half a million of them would cost more than the rest of the deletion).
    for (std::int32_t id = plan.keptCount + 1; id <= plan.oldCount; ++id) {
        t.releveOccurrences[ix(id)].clear();
        t.shortHeaderValues[ix(id)].clear();
        t.releveIndicatorMeans[ix(id)] = {};
        t.releveColumnById[ix(id)] = 0;
    }
    // Species strings hold their cells in relevé order; each is closed up in
    // one pass, every cell's new ID counted from the kept bits.
    const KeptIds kept(newIdOfOld);
    auto closeUp = closeUpCells;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (__builtin_cpu_supports("popcnt")) closeUp = closeUpCellsPopcnt;
#endif
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp) {
        std::string& cells = t.speciesOccurrences[ix(sp)];
        cells.resize(closeUp(cells, kept));
    }
    // Columns close up from the left: column c moves to k <= c.
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= plan.oldCount; ++c) {
        const ReleveNumber n = t.releveNumbers[ix(c)];
        if (n.id < 1 || n.id > plan.oldCount || newIdOfOld[ix(n.id)] == 0) continue;
        ++k;
        t.releveNumbers[ix(k)] = {newIdOfOld[ix(n.id)], n.sourceNumber};
        t.releveColours[ix(k)] = t.releveColours[ix(c)];
        t.releveSeparatorLevels[ix(k)] = t.releveSeparatorLevels[ix(c)];
        t.releveSpeciesCounts[ix(k)] = t.releveSpeciesCounts[ix(c)];
        t.releveGroupNumbers[ix(k)] = t.releveGroupNumbers[ix(c)];
        t.releveColumnById[ix(t.releveNumbers[ix(k)].id)] = k;
    }
    for (std::int32_t c = k + 1; c <= plan.oldCount; ++c) {
        t.releveNumbers[ix(c)] = {};
        t.releveColours[ix(c)] = {};
        t.releveSeparatorLevels[ix(c)] = 0;
        t.releveSpeciesCounts[ix(c)] = 0;
        t.releveGroupNumbers[ix(c)] = 0;
    }
    t.releveCount = plan.keptCount;
    t.fileReleveCount = plan.keptCount;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        t.speciesFrequencies[ix(r)] =
            id >= 1 && ix(id) < t.speciesOccurrences.size()
                ? static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize)
                : 0;
    }
}

}  // namespace kavro
