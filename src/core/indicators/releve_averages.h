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
// readings above 0 (0 otherwise), per species row the weight and whether its
// cells count. Linear in the species; independent of the relevés. Lanes
// 0..5 are the indicators 1..6; kept small, as each cell reads its species'.
struct IndicatorInputs {
    using Lanes = std::array<double, kIndicatorCount>;
    std::vector<Lanes> valueById;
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

    std::optional<double> unweighted(int k) const {
        const auto i = static_cast<std::size_t>(k);
        if (count[i] <= 0) return std::nullopt;
        return sum[i] / count[i];
    }
    std::optional<double> weighted(int k) const {
        const auto i = static_cast<std::size_t>(k);
        if (weightSum[i] <= 0) return std::nullopt;
        return weightedSum[i] / weightSum[i];
    }
    std::optional<double> average(int k, bool weighting) const { return weighting ? weighted(k) : unweighted(k); }
};

// One cell of the relevé whose species row is shown, in string order.
struct ShownCell {
    std::int32_t row = 0;
    std::int32_t speciesId = 0;
    unsigned char cover = 0;
    bool counted = false;  // false for a species-group row
};

// Which sums a pass forms: a whole-table pass asks only for those it uses,
// so that they stay in registers.
enum class SumKinds { Plain = 1, Weighted = 2, Both = 3 };

namespace detail {
template <bool kPlain, bool kWeighted, class OnCell>
IndicatorSums releveSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId, OnCell&& onCell) {
    IndicatorSums s;
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveOccurrences.size()) return s;
    const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(releveId)];
    // Without branches over the indicators: an absent value adds 0 to every sum.
    double sum[kIndicatorCount]{}, count[kIndicatorCount]{}, weighted[kIndicatorCount]{}, weights[kIndicatorCount]{};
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
        const double* v = in.valueById[static_cast<std::size_t>(id)].data();
        const double w = in.weightByRow[static_cast<std::size_t>(row)];
#pragma GCC unroll 6
        for (int j = 0; j < kIndicatorCount; ++j) {
            const double present = v[j] > 0 ? 1.0 : 0.0;
            if constexpr (kPlain) {
                sum[j] += v[j];
                count[j] += present;
            }
            if constexpr (kWeighted) {
                weighted[j] += v[j] * w;
                weights[j] += present * w;
            }
        }
    }
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.sum[i] = sum[k - 1];
        s.count[i] = static_cast<std::int32_t>(count[k - 1]);
        s.weightedSum[i] = weighted[k - 1];
        s.weightSum[i] = weights[k - 1];
    }
    return s;
}
}  // namespace detail

// The sums of relevé `releveId`; onCell sees every cell whose row is shown.
// With kinds Plain the weighted sums stay 0, with Weighted the plain sums and counts.
template <class OnCell>
IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId, OnCell&& onCell,
                                  SumKinds kinds = SumKinds::Both) {
    switch (kinds) {
        case SumKinds::Plain: return detail::releveSums<true, false>(t, in, releveId, onCell);
        case SumKinds::Weighted: return detail::releveSums<false, true>(t, in, releveId, onCell);
        default: return detail::releveSums<true, true>(t, in, releveId, onCell);
    }
}

inline IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId,
                                         SumKinds kinds = SumKinds::Both) {
    return releveIndicatorSums(t, in, releveId, [](const ShownCell&) {}, kinds);
}

// An average times 1000 as releveIndicatorMeans keeps it; 0 ("no mean") without one.
std::int32_t storedMean(std::optional<double> average);

}  // namespace kavro
