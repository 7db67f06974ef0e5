#pragma once
// The indicator averages of a relevé: the one rule that the relevé window,
// the short headers, the exports and the species recalculation all use.
//
// A counted species row is an occurrence cell whose species row is shown
// and whose name does not begin with "###"; a species in two layers counts
// twice. For each indicator k a code reading above 0 adds to the sum and
// count of k and, times the row's weight (its species-data field read as a
// number, below 0 taken as 0), to the weighted sums.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/indicators/indicator_codes.h"
#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

// What the rule reads, prepared once per command: per species ID the code
// readings above 0 (0 otherwise), per species row the weight and whether
// its cells count. Linear in the species; independent of the relevés.
struct IndicatorInputs {
    std::vector<std::array<double, kIndicatorCount + 1>> valueById;  // [id][k], k 1..6
    std::vector<double> weightByRow;
    std::vector<char> countedRow;  // 1: shown and no species-group row
    std::int32_t shownSpeciesCount = 0;
};
IndicatorInputs prepareIndicatorInputs(const Table& table);

struct IndicatorSums {
    std::int32_t countedRows = 0;
    std::array<double, kIndicatorCount + 1> sum{};
    std::array<std::int32_t, kIndicatorCount + 1> count{};
    std::array<double, kIndicatorCount + 1> weightedSum{};
    std::array<double, kIndicatorCount + 1> weightSum{};

    std::optional<double> unweighted(int k) const;
    std::optional<double> weighted(int k) const;
    std::optional<double> average(int k, bool weighting) const { return weighting ? weighted(k) : unweighted(k); }
};

// One cell of the relevé whose species row is shown, in string order.
struct ShownCell {
    std::int32_t row = 0;
    std::int32_t speciesId = 0;
    unsigned char cover = 0;
    bool counted = false;  // false for a species-group row
};

// The sums of relevé `releveId`; onCell sees every cell whose row is shown.
template <class OnCell>
IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId, OnCell&& onCell) {
    IndicatorSums s;
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveOccurrences.size()) return s;
    const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(releveId)];
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        const std::int32_t id = cellNumber(occ, pos);
        if (id < 1 || static_cast<std::size_t>(id) >= in.valueById.size() ||
            static_cast<std::size_t>(id) >= t.speciesRowById.size())
            continue;
        const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
        if (row < 1 || row > in.shownSpeciesCount) continue;
        const bool counted = in.countedRow[static_cast<std::size_t>(row)] != 0;
        onCell(ShownCell{row, id, cellCover(occ, pos), counted});
        if (!counted) continue;
        ++s.countedRows;
        const auto& values = in.valueById[static_cast<std::size_t>(id)];
        const double w = in.weightByRow[static_cast<std::size_t>(row)];
        for (int k = 1; k <= kIndicatorCount; ++k) {
            const double v = values[static_cast<std::size_t>(k)];
            if (v <= 0) continue;
            s.sum[static_cast<std::size_t>(k)] += v;
            ++s.count[static_cast<std::size_t>(k)];
            s.weightedSum[static_cast<std::size_t>(k)] += v * w;
            s.weightSum[static_cast<std::size_t>(k)] += w;
        }
    }
    return s;
}

inline IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId) {
    return releveIndicatorSums(t, in, releveId, [](const ShownCell&) {});
}

// An average times 1000 as releveIndicatorMeans keeps it; 0 ("no mean") without one.
std::int32_t storedMean(std::optional<double> average);

}  // namespace kavro
