/*
 * Counts one species at a time against the relevé groups and derives its weights, covers and
 * fidelity from those counts. The constructor runs the fidelity core's table-wide steps once;
 * after that, count() has to run for a species before the other methods can answer for it. It
 * turns packed cells into groups through GroupById and fills the per-group arrays they read.
 * fidelity() copies these counts into the shared GroupCounting on first use, and later groups of
 * the same species reuse them. A span from covers() points into a buffer that the next count()
 * overwrites.
 */
#include "core/synoptic/columns/column_counting.h"

#include <algorithm>
#include <array>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"

namespace kavro {


// G is read from the last column, so the groups must be numbered upwards along the columns. A
// column with a group above that number leaves its ID at 0, the value for no group.
GroupById::GroupById(const Table& t) {
    const std::int32_t columns = std::min<std::int32_t>(
        {t.releveCount, static_cast<std::int32_t>(t.releveNumbers.size()) - 1,
         static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1});
    std::int32_t highest = 0;
    for (std::int32_t c = 1; c <= columns; ++c) highest = std::max(highest, t.releveNumbers[static_cast<std::size_t>(c)].id);
    const std::int32_t G = columns > 0 ? t.releveGroupNumbers[static_cast<std::size_t>(columns)] : 0;
    highest_ = std::max(G, 0);
    // 255 is the largest group a byte holds, so G = 256 needs the wide table. The chosen table
    // gets at least one element, which lets small_.empty() tell which one is in use.
    if (G <= 255) small_.assign(static_cast<std::size_t>(highest) + 1, 0);
    else groups_.assign(static_cast<std::size_t>(highest) + 1, 0);
    for (std::int32_t c = 1; c <= columns; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)];
        if (id < 1 || g < 1 || g > G) continue;
        if (!small_.empty()) small_[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(g);
        else groups_[static_cast<std::size_t>(id)] = g;
    }
}

namespace {

// Walks the cells in pairs: of five cells, 1, 3 and 5 land in tally and 2 and 4 in second, so a
// count is the sum of both. Covers is a template argument to keep the cover work out of the plain
// loop.
template <bool Covers, typename Group>
std::size_t tallyCells(const unsigned char* p, std::size_t cells, const std::vector<Group>& byId, std::int32_t* tally,
                       std::int32_t* second, std::int32_t only, std::uint8_t* covers) {
    const Group* groups = byId.data();
    const std::size_t ids = byId.size();
    auto groupAt = [&](const unsigned char* q) -> std::int32_t {
        const auto id = static_cast<std::size_t>(packedCellAt(q).number);
        return id < ids ? static_cast<std::int32_t>(groups[id]) : 0;
    };
    std::size_t kept = 0;
    // Each cover is written and kept only when its cell is in group only: no branch on random data.
    auto keep = [&](std::int32_t g, const unsigned char* q) {
        // Byte 185 gives cover 25. A byte below 161 gives less than 1 and is not kept, so the
        // narrowing below cannot spoil a cover that stays.
        const int cover = static_cast<int>(q[3]) - 160;
        covers[kept] = static_cast<std::uint8_t>(cover);
        // The write above happens for each cell, but kept moves on only for a wanted one, so the
        // next cover overwrites an unwanted one. kept never passes the number of cells already
        // read, so one byte per cell is room enough.
        kept += static_cast<std::size_t>((g == only) & (cover >= 1));
    };
    std::size_t k = 0;
    for (; k + 2 <= cells; k += 2, p += 2 * kCellSize) {
        const std::int32_t a = groupAt(p), b = groupAt(p + kCellSize);
        ++tally[a];
        ++second[b];
        if constexpr (Covers) {
            keep(a, p);
            keep(b, p + kCellSize);
        }
    }
    if (k < cells) {
        const std::int32_t a = groupAt(p);
        ++tally[a];
        if constexpr (Covers) keep(a, p);
    }
    return kept;
}

// Puts n covers in ascending order: most runs are a few covers, sorted in
// place; the long ones (a species' own group) are counted by cover.
void sortRun(std::uint8_t* run, std::int32_t n) {
    // The work grows with the square of n, hence the small limit. 5, 3, 5 gets the places 1, 0, 2,
    // because an equal cover earlier in the run counts as smaller; without that rule both fives
    // would go to place 1.
    if (n <= 16) {
        // Each cover's place is the number of covers before it, counted
        // without a branch: random covers would mislead any comparison sort.
        std::array<std::uint8_t, 16> in{};
        std::copy(run, run + n, in.begin());
        for (std::int32_t i = 0; i < n; ++i) {
            std::int32_t place = 0;
            for (std::int32_t j = 0; j < n; ++j) place += (in[j] < in[i]) | ((in[j] == in[i]) & (j < i));
            run[place] = in[i];
        }
        return;
    }
    std::array<std::int32_t, 256> byCover{};
    for (std::int32_t i = 0; i < n; ++i) ++byCover[run[i]];
    std::uint8_t* out = run;
    for (std::size_t v = 0; v < byCover.size(); ++v)
        for (std::int32_t k = byCover[v]; k > 0; --k) *out++ = static_cast<std::uint8_t>(v);
}

}  // namespace

// Chooses the loop once per string instead of testing in each cell. Bytes after the last whole
// cell are ignored, and without a group or a buffer for covers the result is 0.
std::size_t GroupById::tally(std::string_view s, std::int32_t* tally, std::int32_t* second, std::int32_t only,
                             std::uint8_t* covers) const {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t cells = s.size() / kCellSize;
    const bool withCovers = only > 0 && covers != nullptr;
    if (!small_.empty())
        return withCovers ? tallyCells<true>(p, cells, small_, tally, second, only, covers)
                          : tallyCells<false>(p, cells, small_, tally, second, only, covers);
    return withCovers ? tallyCells<true>(p, cells, groups_, tally, second, only, covers)
                      : tallyCells<false>(p, cells, groups_, tally, second, only, covers);
}

// Reads only sorted, so it gives 0 when the covers were not kept, even if count is above 0. 10,
// 20, 30, 40 gives (20 + 30) / 2 = 25.
double GroupCovers::median() const {
    const std::size_t t = sorted.size();
    if (t == 0) return 0;
    if (t % 2 == 1) return sorted[t / 2];
    return (sorted[t / 2 - 1] + sorted[t / 2]) / 2.0;
}

std::int32_t GroupCovers::modus() const {
    std::int32_t best = 0, bestCount = 0;
    // i stands at the start of a run of equal covers and j just past it; 5, 5, 20, 20, 30 gives 5.
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        // Ascending covers: only a strictly larger count replaces, so a tie keeps the smaller.
        if (static_cast<std::int32_t>(j - i) > bestCount) {
            bestCount = static_cast<std::int32_t>(j - i);
            best = sorted[i];
        }
        i = j;
    }
    return best;
}

ColumnCounting::ColumnCounting(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& options)
    : table_(table), counting_(table, setup.groupSizes, options), groupById_(table) {
    // The sums come from the tallies per group, not occurrence by occurrence.
    counting_.keepReleveUnits = false;
    // Everything below reads the sizes, units and means after these steps have run. The mean group
    // size is copied because formSpeciesSums() has to restore it for each species.
    counting_.AA_partial_fidelity();
    counting_.AB_partial_fidelity();
    counting_.AC_partial_fidelity();
    G_ = counting_.G;
    weighted_ = options.coverWeighted;
    meanGroupSize_ = counting_.meanGroupSize;
    const auto groups = static_cast<std::size_t>(G_) + 1;
    toMean_.assign(groups, 0.0);
    toUnitMean_.assign(groups, 0.0);
    lastOfUnit_.assign(groups, 1);
    for (std::int32_t g = 1; g <= G_; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        const double size = counting_.groupSizes[gi];
        const auto u = static_cast<std::size_t>(counting_.groupHigherUnits[gi]);
        // Scales a weight to a group of mean size: with a mean of 10, a group of 5 relevés gets
        // factor 2. An empty group gets 0 instead of a division by zero.
        toMean_[gi] = size > 0 ? meanGroupSize_ / size : 0.0;
        toUnitMean_[gi] = size > 0 ? counting_.higherUnitMeanGroupSizes[u] / size : 0.0;
        // Marks the last group of each higher-level unit, which relies on unit numbers rising with
        // the groups. Testing g == G_ first avoids comparing with a group after the last.
        lastOfUnit_[gi] = g == G_ || counting_.groupHigherUnits[gi] < counting_.groupHigherUnits[gi + 1];
    }
    // The look-up may yield groups above G_, and tally() writes to them unchecked, so both tallies
    // must reach highest().
    np_.assign(std::max(groups, static_cast<std::size_t>(groupById_.highest()) + 1), 0);
    second_.assign(np_.size(), 0);
    w_.assign(groups, 0.0);
    coverCount_.assign(groups, 0);
    coverSum_.assign(groups, 0);
    coverMax_.assign(groups, 0);
    sortedStart_.assign(groups + 1, 0);
}

// After clearing the previous species, one of three paths runs: a tally of the whole string, a
// loop for occurrences alone, or a loop that also gathers weights and covers. touched_ is
// ascending after the first and in order of first occurrence after the others.
void ColumnCounting::count(std::string_view s, CoverDetail detail, std::int32_t onlyGroup) {
    for (const std::int32_t g : touched_) {
        const auto gi = static_cast<std::size_t>(g);
        np_[gi] = 0;
        w_[gi] = 0;
        coverCount_[gi] = coverSum_[gi] = coverMax_[gi] = 0;
    }
    touched_.clear();
    cellsWithCover_.clear();
    sortedCovers_.clear();
    sumsFormed_ = false;
    sortedGroup_ = detail == CoverDetail::Sorted ? onlyGroup : -1;
    total_ = 0;
    const bool sums = detail != CoverDetail::None;
    const bool sorted = detail == CoverDetail::Sorted;
    const std::size_t cells = s.size() / kCellSize;
    const char* p = s.data();
    // A species in many cells: all groups tallied at once, the covers of one
    // group picked on the way; one in few cells goes through the groups it touches.
    if (!weighted_ && (!sums || onlyGroup > 0) && cells * 4 >= static_cast<std::size_t>(G_)) {
        if (sums && coverBuffer_.size() < cells + 1) coverBuffer_.resize(cells + 1);
        const std::size_t kept =
            groupById_.tally(s, np_.data(), second_.data(), sums ? onlyGroup : 0, sums ? coverBuffer_.data() : nullptr);
        for (std::size_t g = 0; g < np_.size(); ++g) {
            const std::int32_t n = np_[g] + second_[g];
            second_[g] = 0;
            np_[g] = 0;
            // Both slots are zeroed before this test because group 0 and groups above G_ never
            // enter touched_, so the clearing at the top would miss them and their counts would
            // carry over to the next species.
            if (n == 0 || g == 0 || g > static_cast<std::size_t>(G_)) continue;
            np_[g] = n;
            touched_.push_back(static_cast<std::int32_t>(g));
            total_ += n;
        }
        if (!sums || onlyGroup > G_) return;
        const auto gi = static_cast<std::size_t>(onlyGroup);
        const std::uint8_t* covers = coverBuffer_.data();
        std::int32_t sum = 0, maximum = 0;
        for (std::size_t i = 0; i < kept; ++i) {
            sum += covers[i];
            maximum = std::max<std::int32_t>(maximum, covers[i]);
        }
        coverCount_[gi] = static_cast<std::int32_t>(kept);
        coverSum_[gi] = sum;
        coverMax_[gi] = maximum;
        if (!sorted) return;
        sortedCovers_.assign(covers, covers + kept);
        sortedStart_[gi] = 0;
        sortRun(sortedCovers_.data(), static_cast<std::int32_t>(kept));
        return;
    }
    if (!sums && !weighted_) {
        // Only the occurrences: the common case, kept tight.
        for (std::size_t k = 0; k < cells; ++k, p += kCellSize) {
            const std::int32_t g = groupById_(packedCellAt(p).number);
            if (g < 1 || g > G_) continue;
            if (np_[static_cast<std::size_t>(g)]++ == 0) touched_.push_back(g);
        }
        for (const std::int32_t g : touched_) total_ += np_[static_cast<std::size_t>(g)];
        return;
    }
    for (std::size_t k = 0; k < cells; ++k, p += kCellSize) {
        const std::int32_t g = groupById_(packedCellAt(p).number);
        if (g < 1 || g > G_) continue;
        const auto gi = static_cast<std::size_t>(g);
        if (np_[gi]++ == 0) touched_.push_back(g);
        ++total_;
        const auto code = static_cast<unsigned char>(p[3]);
        if (weighted_) w_[gi] += counting_.weightOf(code);
        if (!sums || (onlyGroup != 0 && g != onlyGroup)) continue;
        const int cover = coverPercent(code);
        // Such a cell has already counted as an occurrence, so coverCount_ can be smaller than
        // np_.
        if (cover < 1) continue;
        ++coverCount_[gi];
        coverSum_[gi] += cover;
        coverMax_[gi] = std::max(coverMax_[gi], cover);
        if (sorted && (onlyGroup == 0 || onlyGroup == g))
            cellsWithCover_.push_back(static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(cover));
    }
    if (!sorted) return;
    // Each group's covers side by side in string order, then each run put in order on its own.
    std::int32_t at = 0;
    for (const std::int32_t g : touched_) {
        if (onlyGroup != 0 && g != onlyGroup) continue;
        sortedStart_[static_cast<std::size_t>(g)] = at;
        at += coverCount_[static_cast<std::size_t>(g)];
    }
    sortedCovers_.resize(static_cast<std::size_t>(at));
    std::uint8_t* covers = sortedCovers_.data();
    // sortedStart_ serves as the write position here: a run of 3 starting at 2 ends at 5, and
    // subtracting n below brings it back to 2.
    for (const std::uint32_t c : cellsWithCover_)
        covers[static_cast<std::size_t>(sortedStart_[c >> 8]++)] = static_cast<std::uint8_t>(c & 0xFF);
    for (const std::int32_t g : touched_) {
        if (onlyGroup != 0 && g != onlyGroup) continue;
        const auto gi = static_cast<std::size_t>(g);
        const std::int32_t n = coverCount_[gi];
        sortedStart_[gi] -= n;
        sortRun(covers + sortedStart_[gi], n);
    }
}

// Puts the last counted species into the fidelity core's sums. Only what the previous species
// wrote is cleared, so formedGroups_ and formedUnits_ must name each slot written here. A unit may
// be listed twice, which merely repeats its clearing.
void ColumnCounting::formSpeciesSums() {
    GroupCounting& c = counting_;
    for (const std::int32_t g : formedGroups_) {
        c.groupOccurrenceCounts[static_cast<std::size_t>(g)] = 0;
        c.releveScratchB[static_cast<std::size_t>(g)] = 0;
    }
    for (const std::int32_t u : formedUnits_) {
        const auto ui = static_cast<std::size_t>(u);
        c.higherUnitOccurrenceCounts[ui] = 0;
        c.higherUnitOccurrenceWeights[ui] = 0;
        c.higherUnitStandardisedTotals[ui] = 0;
        c.higherUnitAdjustedTotals[ui] = 0;
    }
    formedGroups_.assign(touched_.begin(), touched_.end());
    formedUnits_.clear();
    // The fidelity within higher-level units leaves its own mean and totals behind.
    c.meanGroupSize = meanGroupSize_;
    c.occurrenceTotal = 0;
    c.weightedOccurrenceTotal = c.standardisedOccurrenceTotal = c.adjustedOccurrenceTotal = 0;
    // In group order, as the synoptic model adds them; with most groups
    // touched a walk over all of them is cheaper than sorting.
    if (formedGroups_.size() * 8 >= static_cast<std::size_t>(G_)) {
        // With 100 groups, 13 touched ones lead here (13 * 8 = 104) and 12 are sorted instead.
        // Both ways give the same order, which matters because sums of doubles depend on it.
        formedGroups_.clear();
        for (std::int32_t g = 1; g <= G_; ++g)
            if (np_[static_cast<std::size_t>(g)] > 0) formedGroups_.push_back(g);
    } else {
        std::sort(formedGroups_.begin(), formedGroups_.end());
    }
    for (const std::int32_t g : formedGroups_) {
        const auto gi = static_cast<std::size_t>(g);
        const std::int32_t n = np_[gi];
        const double w = weight(g);
        c.groupOccurrenceCounts[gi] = n;
        c.releveScratchB[gi] = w;
        c.occurrenceTotal += n;
        c.weightedOccurrenceTotal += w;
        c.standardisedOccurrenceTotal += toMean_[gi] * w;
        // The last group adds its plain weight, the others their weight scaled to mean size. Each
        // higher-level unit treats its own last group alike below.
        c.adjustedOccurrenceTotal += g == G_ ? w : toMean_[gi] * w;
        const auto u = static_cast<std::size_t>(c.groupHigherUnits[gi]);
        formedUnits_.push_back(static_cast<std::int32_t>(u));
        if (c.options.nWithinUnit) {
            c.higherUnitOccurrenceCounts[u] += n;
            c.higherUnitOccurrenceWeights[u] += w;
        }
        c.higherUnitStandardisedTotals[u] += toUnitMean_[gi] * w;
        c.higherUnitAdjustedTotals[u] += lastOfUnit_[gi] ? w : toUnitMean_[gi] * w;
    }
    sumsFormed_ = true;
}

// Step E needs the species' sums in place; count() resets sumsFormed_, so they are formed once per
// species however many groups are asked for.
double ColumnCounting::fidelity(std::int32_t g) {
    if (!sumsFormed_) formSpeciesSums();
    counting_.AE_partial_fidelity(g);
    return Fidelity(counting_, g);
}

GroupCovers ColumnCounting::covers(std::int32_t g) const {
    const auto gi = static_cast<std::size_t>(g);
    GroupCovers c;
    c.count = coverCount_[gi];
    c.sum = coverSum_[gi];
    c.maximum = coverMax_[gi];
    const auto start = static_cast<std::size_t>(sortedStart_[gi]);
    const bool kept = sortedGroup_ == 0 || sortedGroup_ == g;
    // sortedStart_ is not cleared between species, so an untouched group may hold an old start;
    // the test for a count above 0 keeps it from being used.
    if (kept && c.count > 0 && start + static_cast<std::size_t>(c.count) <= sortedCovers_.size())
        c.sorted = std::span<const std::uint8_t>(sortedCovers_.data() + start, static_cast<std::size_t>(c.count));
    return c;
}

}  // namespace kavro
