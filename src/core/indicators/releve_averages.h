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
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/indicators/indicator_codes.h"
#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

// What the rule reads, prepared once per command: per species ID what one
// cell needs in one word, so that a whole-table pass reads little beside
// its cells. Linear in the species; independent of the relevés. A species
// whose cells do not count has no values here, so that a pass may add its
// word without asking.
struct IndicatorInputs {
    // Six 10-bit fields a word, field j for indicator j + 1.
    static constexpr int kFieldBits = 10;
    static constexpr std::uint64_t kField = (std::uint64_t{1} << kFieldBits) - 1;
    static constexpr std::uint64_t kEachField = 0x0004010040100401ULL;  // 1 in every field
    static constexpr std::uint64_t kFields = kEachField * kField;
    // Above the fields: the species' row is shown, and its cells count (the
    // top bit, so that a shift counts the rows).
    static constexpr std::uint64_t kShown = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kCounted = std::uint64_t{1} << 63;
    // Whole values up to this are summed as integers in the fields: the same
    // sums as in doubles, which add whole numbers exactly.
    static constexpr int kLargestWhole = 511;

    using Lanes = std::array<double, kIndicatorCount>;
    // Weighted lanes formed once: the value times the row's weight, and the
    // weight where the value is above 0; added two lanes a step.
    struct alignas(16) Weighted {
        double weightedValue[kIndicatorCount]{};
        double weight[kIndicatorCount]{};
    };
    // kShown, kCounted and, when wholeValues, the whole values in the fields.
    std::vector<std::uint64_t> byId;
    // Only without wholeValues: readings above 0, else 0 (lane j for
    // indicator j + 1), and 1 in field j where lane j is above 0.
    std::vector<Lanes> valueById;
    std::vector<std::uint64_t> presenceById;
    std::vector<Weighted> weightedById;
    std::int32_t shownSpeciesCount = 0;
    // Every value whole and at most kLargestWhole: sums through the fields,
    // which take wholeCells counted cells before they must be emptied.
    bool wholeValues = true;
    std::int32_t wholeCells = 1;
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

// The callback of a pass that looks at no cell.
struct NoCells {
    void operator()(const ShownCell&) const {}
};

using DoublePair = double __attribute__((vector_size(16)));

inline DoublePair loadPair(const double* p) {
    DoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes every field of s but those of index 0. Without a cell callback a
// cell's word and lanes are added without asking whether its row counts:
// those of rows that do not are 0. Within kFieldCells cells the fields
// cannot overflow, and the count of cells need not be kept.
template <bool kPlain, bool kWeighted, bool kWhole, bool kCells, bool kShortReleve, class OnCell>
void releveSums(IndicatorSums& s, const Table& t, const IndicatorInputs& in, const std::string& occ, OnCell&& onCell) {
    using In = IndicatorInputs;
    const auto* bytes = reinterpret_cast<const unsigned char*>(occ.data());
    const std::size_t ids = in.byId.size();
    // Without branches over the indicators: an absent value adds 0 to every sum.
    double sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0, sum4 = 0, sum5 = 0;
    // The weighted lanes two at a time: the same additions, lane by lane.
    DoublePair wv01{}, wv23{}, wv45{}, ws01{}, ws23{}, ws45{};
    std::int64_t count[kIndicatorCount]{};
    std::int64_t whole[kIndicatorCount]{};
    std::uint64_t presence = 0, wholeFields = 0;
    std::int32_t inFields = 0;
    std::uint64_t countedRows = 0;
    // Field sums into the totals; the fields never hold more than 1023.
    const std::int32_t fieldCells = kWhole ? in.wholeCells : static_cast<std::int32_t>(In::kField);
    const auto takeFields = [&] {
        for (int j = 0; j < kIndicatorCount; ++j) {
            count[j] += static_cast<std::int64_t>(presence >> (j * In::kFieldBits) & In::kField);
            whole[j] += static_cast<std::int64_t>(wholeFields >> (j * In::kFieldBits) & In::kField);
        }
        presence = wholeFields = 0;
        inFields = 0;
    };
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(bytes + pos).number;
        if (id < 1 || static_cast<std::size_t>(id) >= ids) continue;
        const std::uint64_t sp = in.byId[static_cast<std::size_t>(id)];
        if constexpr (kCells) {
            if (!(sp & In::kShown)) continue;
            onCell(ShownCell{t.speciesRowById[static_cast<std::size_t>(id)], id, bytes[pos + 3], (sp & In::kCounted) != 0});
            if (!(sp & In::kCounted)) continue;
        }
        countedRows += sp >> 63;
        if constexpr (kPlain) {
            if constexpr (kWhole) {
                // The flags above the fields are never carried into; takeFields masks them off.
                wholeFields += sp;
                // 1 in each field whose value is above 0 (values stay below 512).
                presence += ((sp + In::kEachField * 511) >> 9) & In::kEachField;
            } else {
                const double* v = in.valueById[static_cast<std::size_t>(id)].data();
                sum0 += v[0];
                sum1 += v[1];
                sum2 += v[2];
                sum3 += v[3];
                sum4 += v[4];
                sum5 += v[5];
                presence += in.presenceById[static_cast<std::size_t>(id)];
            }
            if constexpr (!kShortReleve) {
                if (++inFields == fieldCells) takeFields();
            }
        }
        if constexpr (kWeighted) {
            const In::Weighted& w = in.weightedById[static_cast<std::size_t>(id)];
            wv01 += loadPair(w.weightedValue);
            wv23 += loadPair(w.weightedValue + 2);
            wv45 += loadPair(w.weightedValue + 4);
            ws01 += loadPair(w.weight);
            ws23 += loadPair(w.weight + 2);
            ws45 += loadPair(w.weight + 4);
        }
    }
    takeFields();
    const double sums[] = {sum0, sum1, sum2, sum3, sum4, sum5};
    const double weightedSums[] = {wv01[0], wv01[1], wv23[0], wv23[1], wv45[0], wv45[1]};
    const double weightSums[] = {ws01[0], ws01[1], ws23[0], ws23[1], ws45[0], ws45[1]};
    s.countedRows = static_cast<std::int32_t>(countedRows);
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.sum[i] = kWhole ? static_cast<double>(whole[k - 1]) : sums[k - 1];
        s.count[i] = static_cast<std::int32_t>(count[k - 1]);
        s.weightedSum[i] = weightedSums[k - 1];
        s.weightSum[i] = weightSums[k - 1];
    }
}

template <bool kPlain, bool kWeighted, class OnCell>
void releveSums(IndicatorSums& s, const Table& t, const IndicatorInputs& in, std::int32_t releveId, OnCell&& onCell) {
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveOccurrences.size()) {
        s = {};
        return;
    }
    const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(releveId)];
    constexpr bool kCells = !std::is_same_v<std::decay_t<OnCell>, NoCells>;
    if (kPlain && in.wholeValues) {
        if (occ.size() / kCellSize <= static_cast<std::size_t>(in.wholeCells))
            releveSums<kPlain, kWeighted, true, kCells, true>(s, t, in, occ, onCell);
        else
            releveSums<kPlain, kWeighted, true, kCells, false>(s, t, in, occ, onCell);
    } else {
        releveSums<kPlain, kWeighted, false, kCells, false>(s, t, in, occ, onCell);
    }
}
}  // namespace detail

// The sums of relevé `releveId` written into s (a whole-table pass keeps
// one s for all relevés); onCell sees every cell whose row is shown. With
// kinds Plain the weighted sums stay 0, with Weighted the plain sums and counts.
template <class OnCell>
void releveIndicatorSumsInto(IndicatorSums& s, const Table& t, const IndicatorInputs& in, std::int32_t releveId,
                             OnCell&& onCell, SumKinds kinds = SumKinds::Both) {
    switch (kinds) {
        case SumKinds::Plain: detail::releveSums<true, false>(s, t, in, releveId, onCell); break;
        case SumKinds::Weighted: detail::releveSums<false, true>(s, t, in, releveId, onCell); break;
        default: detail::releveSums<true, true>(s, t, in, releveId, onCell);
    }
}

template <class OnCell>
IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId, OnCell&& onCell,
                                  SumKinds kinds = SumKinds::Both) {
    IndicatorSums s;
    releveIndicatorSumsInto(s, t, in, releveId, onCell, kinds);
    return s;
}

inline IndicatorSums releveIndicatorSums(const Table& t, const IndicatorInputs& in, std::int32_t releveId,
                                         SumKinds kinds = SumKinds::Both) {
    return releveIndicatorSums(t, in, releveId, detail::NoCells{}, kinds);
}

// The sums alone, for a pass that looks at no cell.
inline void releveIndicatorSumsInto(IndicatorSums& s, const Table& t, const IndicatorInputs& in, std::int32_t releveId,
                                    SumKinds kinds) {
    releveIndicatorSumsInto(s, t, in, releveId, detail::NoCells{}, kinds);
}

// An average times 1000 as releveIndicatorMeans keeps it; 0 ("no mean") without one.
inline std::int32_t storedMean(std::optional<double> average) {
    if (!average) return 0;
    const double scaled = *average * 1000.0;
    if (!(std::fabs(scaled) < 1e15)) return static_cast<std::int32_t>(std::llround(scaled));
    // llround without its call: the part after the point is exact below 2^52.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(whole);
    return static_cast<std::int32_t>(whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0));
}

}  // namespace kavro
