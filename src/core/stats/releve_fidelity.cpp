/*
 * Compares the species of one picked relevé with sets of shown rows cut out of rowValues at rising
 * thresholds. The first function marks the picked species by row, then for each colour index and
 * threshold counts the set and its overlap with the marks, and turns these counts into a fidelity.
 * The second places that grid as circles, so it needs a result the first has filled.
 */
#include "core/stats/releve_fidelity.h"

#include "core/model/table.h"
#include "core/model/packed.h"
#include "core/stats/fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

ReleveFidelityResult releveFidelityValues(const Table& t, const ReleveFidelityParams& params,
                                          const FidelitySettings& settings) {
    const std::int32_t pickedReleve = params.pickedReleve;
    const ReleveFidelityRowValues& rowValues = params.rowValues;
    const std::int32_t shown = t.shownSpeciesCount;
    ReleveFidelityResult result;

    // Presence of the picked relevé's species, by shown row; formally deleted
    // rows and unknown IDs take no part.
    std::vector<char> present(static_cast<std::size_t>(shown) + 1, 0);
    // A relevé ID outside the table leaves every mark at 0, so presentCount and each np are 0 as
    // well.
    if (pickedReleve >= 1 && static_cast<std::size_t>(pickedReleve) < t.releveOccurrences.size()) {
        const std::string& cells = t.releveOccurrences[static_cast<std::size_t>(pickedReleve)];
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t id = packedCellAt(cells, pos).number;
            if (id < 1 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
            // A mark, not a count: a species held twice still adds 1, which keeps np within both
            // Np and presentCount.
            if (row >= 1 && row <= shown) present[static_cast<std::size_t>(row)] = 1;
        }
    }
    std::int32_t presentCount = 0;
    for (std::int32_t r = 1; r <= shown; ++r) presentCount += present[static_cast<std::size_t>(r)];

    FidelityWork work;
    const auto value = [&](std::int32_t row, int L) {
        return static_cast<std::size_t>(row) < rowValues.size() ? rowValues[static_cast<std::size_t>(row)][static_cast<std::size_t>(L)] : 0.0;
    };
    for (int L = 1; L <= kReleveColourIndexes; ++L) {
        for (int K = 0; K < kFidelityThresholds; ++K) {
            std::int32_t Np = 0, np = 0;
            for (std::int32_t r = 1; r <= shown; ++r) {
                // Strict, so a value of 0 is in no set and a value of 30 is in those of K 0 to 29;
                // the negated form also leaves out NaN.
                if (!(value(r, L) > K)) continue;
                ++Np;
                np += present[static_cast<std::size_t>(r)];
            }
            const FidelityValue f = fidelityValue(shown, Np, presentCount, np, kStandardisationA, settings, work);
            const double v = f.value_or(0.0);
            result.values[static_cast<std::size_t>(L)][static_cast<std::size_t>(K)] = v;
            // Overwritten by each colour index in turn, so the last one's text stays.
            if (K == 0) result.labelText = generalNumber(v);
        }
    }
    return result;
}

std::vector<FidelityPlotCircle> releveFidelityPlot(const ReleveFidelityResult& result, double pictureHeightTwips,
                                                   double twipsPerPixelX, double twipsPerPixelY) {
    std::vector<FidelityPlotCircle> circles;
    circles.reserve(kReleveColourIndexes * kFidelityThresholds);
    for (int L = 1; L <= kReleveColourIndexes; ++L)
        for (int K = 0; K < kFidelityThresholds; ++K) {
            const double v = result.values[static_cast<std::size_t>(L)][static_cast<std::size_t>(K)];
            // With 15 twips per pixel, K 10 and value 40 give x = 435 and y = height - 1560.
            circles.push_back({60 + 2.5 * K * twipsPerPixelX, pictureHeightTwips - 60 - 2.5 * v * twipsPerPixelY, 30, L});
        }
    return circles;
}

}  // namespace kavro
