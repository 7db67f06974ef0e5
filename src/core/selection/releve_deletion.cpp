#include "core/selection/releve_deletion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/model/packed.h"
#include "core/util/bits.h"
#include "core/util/index.h"
#include "core/util/kept_lanes.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace kavro {

namespace {

// The kept relevé IDs as bits with the number of kept IDs before each word:
// a quarter of an array of new IDs, so it stays in the cache while every
// species string streams past it.
class KeptIds {
public:
    explicit KeptIds(const std::vector<std::int32_t>& newIdOfOld)
        : count_(static_cast<std::int32_t>(newIdOfOld.size()) - 1),
          bits_(newIdOfOld.size() / 32 + 1, 0),
          before_(bits_.size(), 0) {
        for (std::int32_t old = 1; old <= count_; ++old)
            if (newIdOfOld[ix(old)] != 0) bits_[ix(old / 32)] |= std::uint32_t{1} << (old % 32);
        std::int32_t kept = 0;
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            before_[w] = kept;
            kept += countBits(bits_[w]);
        }
    }
    // No cell holds an ID past kMaxPackable.
    std::uint32_t count() const { return static_cast<std::uint32_t>(std::min(count_, kMaxPackable)); }
    const std::uint32_t* bits() const { return bits_.data(); }
    const std::int32_t* before() const { return before_.data(); }

private:
    std::int32_t count_;
    std::vector<std::uint32_t> bits_;   // bit old % 32 of word old / 32: relevé old stays
    std::vector<std::int32_t> before_;  // [word] kept IDs in the words before it
};

static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");

// The cells of kept relevés from byte `from` on, renumbered, moved up in the
// string itself to `out` (<= from); cells naming no relevé of the table go
// too. Returns the new size.
template <typename Popcount>
[[gnu::always_inline]] inline std::size_t closeUpCellsWith(std::string& cells, std::size_t from, std::size_t out,
                                                           const KeptIds& kept, Popcount popcount) {
    auto* d = reinterpret_cast<unsigned char*>(cells.data());
    const std::size_t size = cells.size() - cells.size() % kCellSize;
    const std::uint32_t* bits = kept.bits();
    const std::int32_t* before = kept.before();
    const std::uint32_t count = kept.count();
    for (std::size_t pos = from; pos < size; pos += kCellSize) {
        // A cell read and written as one word: bytes 255 - n / 65536, n / 256 % 256, n % 256, cover.
        std::uint32_t cell = 0;
        std::memcpy(&cell, d + pos, kCellSize);
        // A first byte below 128 (no number) reads as 0, which no relevé keeps.
        const auto old = static_cast<std::uint32_t>(packedCellAt(d + pos).number);
        std::uint32_t id = 0;
        if (old - 1 < count) {
            const std::uint32_t word = bits[old / 32];
            // The kept IDs up to old: its new ID when it is kept itself.
            const auto rank = static_cast<std::uint32_t>(before[old / 32]) +
                              static_cast<std::uint32_t>(popcount(word & ((std::uint32_t{2} << (old % 32)) - 1)));
            // Masked, not branched on: kept and deleted relevés alternate
            // without pattern, a branch would mostly guess wrong.
            id = rank & (0u - (word >> (old % 32) & 1));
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
    return closeUpCellsWith(cells, 0, 0, kept, [](std::uint32_t x) { return countBits(x); });
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// With the processor's own bit count where it has one: the generic count
// costs more than the rest of a cell.
[[gnu::target("popcnt")]] std::size_t closeUpCellsPopcnt(std::string& cells, const KeptIds& kept) {
    return closeUpCellsWith(cells, 0, 0, kept, [](std::uint32_t x) { return __builtin_popcount(x); });
}

// Eight cells at a time where the processor has AVX2, the same steps as
// closeUpCellsWith: the bit words gathered, counted by nibbles, the kept
// cells moved together. The store of eight lanes lands at or before the
// cells just read.
[[gnu::target("avx2,popcnt")]] std::size_t closeUpCellsAvx2(std::string& cells, const KeptIds& kept) {
    const KeptLanes& keptLanes = keptLaneTable();
    auto* d = reinterpret_cast<unsigned char*>(cells.data());
    const std::size_t size = cells.size() - cells.size() % kCellSize;
    const auto* bits = reinterpret_cast<const int*>(kept.bits());
    const int* before = kept.before();
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i middleByte = _mm256_set1_epi32(0xFF00);
    const __m256i cover = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i all255 = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i two = _mm256_set1_epi32(2);
    const __m256i pastLast = _mm256_set1_epi32(static_cast<int>(kept.count()) + 1);
    const __m256i nibbleBits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                                0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    std::size_t pos = 0, out = 0;
    for (; pos + 8 * kCellSize <= size; pos += 8 * kCellSize) {
        const __m256i cell = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + pos));
        const __m256i old = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(all255, _mm256_and_si256(cell, lowByte)), 16),
                            _mm256_and_si256(cell, middleByte)),
            _mm256_and_si256(_mm256_srli_epi32(cell, 16), lowByte));
        const __m256i inTable = _mm256_and_si256(_mm256_cmpgt_epi32(old, zero), _mm256_cmpgt_epi32(pastLast, old));
        // Word 0 for cells past the table: a harmless read, masked below.
        const __m256i wordIndex = _mm256_and_si256(_mm256_srli_epi32(old, 5), inTable);
        const __m256i word = _mm256_i32gather_epi32(bits, wordIndex, 4);
        const __m256i keptBefore = _mm256_i32gather_epi32(before, wordIndex, 4);
        const __m256i bit = _mm256_and_si256(old, _mm256_set1_epi32(31));
        const __m256i keep = _mm256_and_si256(
            _mm256_sub_epi32(zero, _mm256_and_si256(_mm256_srlv_epi32(word, bit), one)), inTable);
        const __m256i upTo = _mm256_and_si256(word, _mm256_sub_epi32(_mm256_sllv_epi32(two, bit), one));
        __m256i counted = _mm256_add_epi8(
            _mm256_shuffle_epi8(nibbleBits, _mm256_and_si256(upTo, lowNibble)),
            _mm256_shuffle_epi8(nibbleBits, _mm256_and_si256(_mm256_srli_epi16(upTo, 4), lowNibble)));
        counted = _mm256_add_epi32(counted, _mm256_srli_epi32(counted, 8));
        counted = _mm256_and_si256(_mm256_add_epi32(counted, _mm256_srli_epi32(counted, 16)), _mm256_set1_epi32(0x3F));
        const __m256i id = _mm256_and_si256(_mm256_add_epi32(keptBefore, counted), keep);
        const __m256i renumbered = _mm256_or_si256(
            _mm256_or_si256(_mm256_sub_epi32(all255, _mm256_srli_epi32(id, 16)), _mm256_and_si256(id, middleByte)),
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(id, lowByte), 16), _mm256_and_si256(cell, cover)));
        const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(keep));
        const __m256i lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(keptLanes.lanes[mask]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + out), _mm256_permutevar8x32_epi32(renumbered, lanes));
        out += kCellSize * static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(mask)));
    }
    return closeUpCellsWith(cells, pos, out, kept, [](std::uint32_t x) { return __builtin_popcount(x); });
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
    // One array at a time, each a plain stream of writes.
    const std::size_t tail = ix(plan.keptCount + 1), end = ix(plan.oldCount + 1);
    for (std::size_t id = tail; id < end; ++id) t.releveOccurrences[id].clear();
    for (std::size_t id = tail; id < end; ++id) t.shortHeaderValues[id].clear();
    std::fill(t.releveIndicatorMeans.begin() + static_cast<std::ptrdiff_t>(tail),
              t.releveIndicatorMeans.begin() + static_cast<std::ptrdiff_t>(end), std::array<std::int32_t, 7>{});
    std::fill(t.releveColumnById.begin() + static_cast<std::ptrdiff_t>(tail),
              t.releveColumnById.begin() + static_cast<std::ptrdiff_t>(end), 0);
    // Species strings hold their cells in relevé order; each is closed up in
    // one pass, every cell's new ID counted from the kept bits.
    const KeptIds kept(newIdOfOld);
    auto closeUp = closeUpCells;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        closeUp = closeUpCellsAvx2;
    else if (__builtin_cpu_supports("popcnt"))
        closeUp = closeUpCellsPopcnt;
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
