#include "core/synoptic/columns/column_counting.h"

#include <algorithm>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"

namespace kavro {

std::int32_t GroupCovers::sum() const {
    std::int32_t s = 0;
    for (const std::uint8_t c : covers) s += c;
    return s;
}

double GroupCovers::median() const {
    const std::size_t t = covers.size();
    if (t == 0) return 0;
    if (t % 2 == 1) return covers[t / 2];
    return (covers[t / 2 - 1] + covers[t / 2]) / 2.0;
}

std::int32_t GroupCovers::modus() const {
    std::int32_t best = 0, bestCount = 0;
    for (std::size_t i = 0; i < covers.size();) {
        std::size_t j = i;
        while (j < covers.size() && covers[j] == covers[i]) ++j;
        // Ascending covers: only a strictly larger count replaces, so a tie keeps the smaller.
        if (static_cast<std::int32_t>(j - i) > bestCount) {
            bestCount = static_cast<std::int32_t>(j - i);
            best = covers[i];
        }
        i = j;
    }
    return best;
}

ColumnCounting::ColumnCounting(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& options)
    : counting_(table, setup.groupSizes, options) {
    counting_.AA_partial_fidelity();
    counting_.AB_partial_fidelity();
    counting_.AC_partial_fidelity();
    meanGroupSize_ = counting_.meanGroupSize;
}

void ColumnCounting::clearLastSpecies() {
    GroupCounting& c = counting_;
    for (const std::int32_t g : touchedGroups_) {
        c.groupOccurrenceCounts[static_cast<std::size_t>(g)] = 0;
        c.releveScratchB[static_cast<std::size_t>(g)] = 0;
    }
    for (const std::int32_t u : touchedUnits_) {
        const auto ui = static_cast<std::size_t>(u);
        c.higherUnitOccurrenceCounts[ui] = 0;
        c.higherUnitOccurrenceWeights[ui] = 0;
        c.higherUnitStandardisedTotals[ui] = 0;
        c.higherUnitAdjustedTotals[ui] = 0;
    }
    touchedGroups_.clear();
    touchedUnits_.clear();
    // The fidelity within higher-level units leaves its own mean behind.
    c.meanGroupSize = meanGroupSize_;
    c.occurrenceTotal = 0;
    c.weightedOccurrenceTotal = c.standardisedOccurrenceTotal = c.adjustedOccurrenceTotal = 0;
    coverCells_.clear();
    coverValues_.clear();
}

void ColumnCounting::count(std::string_view s, bool covers) {
    clearLastSpecies();
    GroupCounting& c = counting_;
    const Table& t = c.table;
    const auto units = c.higherUnitOccurrenceCounts.size();
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = cellNumber(s, pos);
        const std::int32_t column =
            (id >= 0 && static_cast<std::size_t>(id) < t.releveColumnById.size()) ? t.releveColumnById[static_cast<std::size_t>(id)] : 0;
        const std::int32_t g = (column >= 1 && static_cast<std::size_t>(column) < t.releveGroupNumbers.size())
                                   ? t.releveGroupNumbers[static_cast<std::size_t>(column)]
                                   : 0;
        if (g < 1 || g > c.G) continue;
        const unsigned char code = cellCover(s, pos);
        c.countedReleveColumn = column;
        c.cellWeight = c.weightOf(code);
        if (c.groupOccurrenceCounts[static_cast<std::size_t>(g)] == 0) touchedGroups_.push_back(g);
        std::size_t u = static_cast<std::size_t>(column) < c.releveHigherUnits.size()
                            ? static_cast<std::size_t>(c.releveHigherUnits[static_cast<std::size_t>(column)])
                            : 0;
        if (u >= units) u = 0;
        touchedUnits_.push_back(static_cast<std::int32_t>(u));
        c.AD_partial_fidelity(g);
        const int cover = coverPercent(code);
        if (covers && cover > 0) coverCells_.push_back(static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(cover));
    }
    total_ = c.occurrenceTotal;
    std::sort(touchedUnits_.begin(), touchedUnits_.end());
    touchedUnits_.erase(std::unique(touchedUnits_.begin(), touchedUnits_.end()), touchedUnits_.end());
    if (!covers) return;
    std::sort(coverCells_.begin(), coverCells_.end());
    coverValues_.resize(coverCells_.size());
    for (std::size_t i = 0; i < coverCells_.size(); ++i) coverValues_[i] = static_cast<std::uint8_t>(coverCells_[i] & 0xFF);
}

double ColumnCounting::fidelity(std::int32_t g) {
    counting_.AE_partial_fidelity(g);
    return Fidelity(counting_, g);
}

GroupCovers ColumnCounting::covers(std::int32_t g) const {
    const auto lo = std::lower_bound(coverCells_.begin(), coverCells_.end(), static_cast<std::uint32_t>(g) << 8);
    const auto hi = std::lower_bound(lo, coverCells_.end(), static_cast<std::uint32_t>(g + 1) << 8);
    const auto first = static_cast<std::size_t>(lo - coverCells_.begin());
    return {std::span<const std::uint8_t>(coverValues_.data() + first, static_cast<std::size_t>(hi - lo))};
}

}  // namespace kavro
