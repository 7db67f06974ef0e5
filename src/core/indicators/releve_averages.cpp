#include "core/indicators/releve_averages.h"

#include <algorithm>
#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

IndicatorInputs prepareIndicatorInputs(const Table& t) {
    IndicatorInputs in;
    in.shownSpeciesCount = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    const std::size_t idLimit = std::min(t.speciesIndicatorValues.size(), t.speciesRowById.size());
    // Only IDs of shown rows count: the inputs stop after the highest of them.
    std::size_t ids = idLimit;
    while (ids > 1 && !(t.speciesRowById[ids - 1] >= 1 && t.speciesRowById[ids - 1] <= in.shownSpeciesCount)) --ids;
    in.byId.assign(ids, 0);
    in.valueById.assign(ids, {});
    in.presenceById.assign(ids, 0);
    in.weightedById.assign(ids, {});
    double largest = 1;
    for (std::size_t id = 1; id < ids; ++id) {
        const std::int32_t row = t.speciesRowById[id];
        if (row < 1 || row > in.shownSpeciesCount) continue;
        std::uint64_t& sp = in.byId[id];
        sp = IndicatorInputs::kShown;
        if (!t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###")) sp |= IndicatorInputs::kCounted;
        // A negative weight would pull a weighted mean out of the range of its values.
        const double read = static_cast<std::size_t>(row) < t.speciesDataTexts.size()
                                ? readLeadingNumber(t.speciesDataTexts[static_cast<std::size_t>(row)])
                                : 0.0;
        const double w = read > 0 ? read : 0.0;
        IndicatorInputs::Weighted& weighted = in.weightedById[id];
        for (int j = 0; j < kIndicatorCount; ++j) {
            const double v = indicatorNumber(t.speciesIndicatorValues[id][static_cast<std::size_t>(j + 1)]);
            if (!(v > 0)) continue;
            in.valueById[id][static_cast<std::size_t>(j)] = v;
            in.presenceById[id] |= std::uint64_t{1} << (j * IndicatorInputs::kFieldBits);
            if (v == std::floor(v) && v <= IndicatorInputs::kLargestWhole) {
                sp |= static_cast<std::uint64_t>(v) << (j * IndicatorInputs::kFieldBits);
                largest = std::max(largest, v);
            } else {
                in.wholeValues = false;
            }
            weighted.weightedValue[j] = v * w;
            weighted.weight[j] = w;
        }
    }
    in.wholeCells = static_cast<std::int32_t>(static_cast<double>(IndicatorInputs::kField) / largest);
    return in;
}


}  // namespace kavro
