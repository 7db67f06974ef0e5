#include "core/indicators/releve_averages.h"

#include <algorithm>
#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

IndicatorInputs prepareIndicatorInputs(const Table& t) {
    IndicatorInputs in;
    in.shownSpeciesCount = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    in.valueById.assign(t.speciesIndicatorValues.size(), {});
    for (std::size_t id = 1; id < t.speciesIndicatorValues.size(); ++id)
        for (int k = 1; k <= kIndicatorCount; ++k) {
            const double v = indicatorNumber(t.speciesIndicatorValues[id][static_cast<std::size_t>(k)]);
            if (v <= 0) continue;
            in.valueById[id][static_cast<std::size_t>(k - 1)] = v;
        }
    const std::size_t rows = static_cast<std::size_t>(std::max(in.shownSpeciesCount, 0)) + 1;
    in.weightByRow.assign(rows, 0.0);
    in.countedRow.assign(rows, 0);
    for (std::size_t row = 1; row < rows; ++row) {
        // A negative weight would pull a weighted mean out of the range of its values.
        const double w = row < t.speciesDataTexts.size() ? readLeadingNumber(t.speciesDataTexts[row]) : 0.0;
        in.weightByRow[row] = w > 0 ? w : 0.0;
        in.countedRow[row] = t.speciesRecords[row].name.starts_with("###") ? 0 : 1;
    }
    return in;
}

std::int32_t storedMean(std::optional<double> average) {
    if (!average) return 0;
    return static_cast<std::int32_t>(std::llround(*average * 1000.0));
}

}  // namespace kavro
