#pragma once
// The walk over the species rows that every Beals value of one relevé ends
// in, whatever the rows' sums are made of.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/beals/beals_values.h"
#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro::beals {

// The value of a row from its sum over the S species of the relevé.
inline double valueFromSum(double sum, std::size_t S, bool takeOwnOff) {
    if (S == 0) return 0;
    const double inverse = 1.0 / static_cast<double>(S);
    return thousandthsHalfEven(takeOwnOff ? (sum * inverse - inverse) * 1000.0 : sum * (inverse * 1000.0));
}

// Every shown species row with its value for the relevé of species T.
// pairs holds S counts per species ID (S = T's species), indexOfId T's
// index of a species ID (-1 none); sumOf(a, line) gives the sum of species
// a from its counts. keepGoing(row) false stops the walk: nothing then.
template <typename SumOf, typename KeepGoing>
std::optional<std::vector<RowValue>> rowValues(const Table& table, const ReleveSpecies& T, const std::vector<std::int32_t>& indexOfId,
                                const std::vector<std::uint32_t>& pairs, bool withoutActual, SumOf&& sumOf,
                                KeepGoing&& keepGoing) {
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    const std::size_t S = T.ids.size();
    const std::size_t ids = table.speciesOccurrences.size();
    std::vector<RowValue> out;
    out.reserve(at(table.shownSpeciesCount));
    for (std::int32_t row = 1; row <= table.shownSpeciesCount; ++row) {
        if (!keepGoing(row)) return std::nullopt;
        if (!isSpeciesRow(table, row)) continue;
        const std::int32_t a = table.speciesRecords[at(row)].id;
        RowValue v;
        v.row = row;
        const std::int32_t own = a >= 1 && at(a) < indexOfId.size() ? indexOfId[at(a)] : -1;
        v.present = own >= 0;
        if (v.present) v.cover = coverPercent(T.covers[at(own)]);
        if (S > 0 && a >= 1 && at(a) < ids) v.value = valueFromSum(sumOf(a, pairs.data() + at(a) * S), S, withoutActual && v.present);
        out.push_back(v);
    }
    return out;
}

}  // namespace kavro::beals
