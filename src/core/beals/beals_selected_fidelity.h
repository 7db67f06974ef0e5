#pragma once
// Beals smoothing from the relevés of one colour: the value of species a in
// relevé t is the mean, over the species k of t, of the positive fidelity
// of a to the selected relevés holding k (fidelity core, measure of the
// Options, no standardisation), divided by 100.

#include <cstdint>
#include <vector>

#include "core/beals/beals_values.h"
#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

namespace beals {

// The counts that do not depend on the relevé computed for: which relevés
// are selected (colour index of the column that shows them now), N, and for
// every species ID the selected relevés holding it. Counted once per run
// or per export.
struct SelectedReleves {
    std::vector<char> selectedById;       // by relevé ID
    std::int32_t N = 0;                   // selected relevés
    std::vector<std::int32_t> countById;  // by species ID: selected relevés holding it
};
SelectedReleves selectedRelevesOfColour(const Table& table, int colourIndex);

// Values of every species row of relevé t (display order). Empty when cancelled.
std::vector<RowValue> valuesFromSelectedReleves(const Table& table, const SelectedReleves& selected,
                                                std::int32_t releveId, bool withoutActual,
                                                const FidelitySettings& settings, const ProgressReport& progress = {});

}  // namespace beals
}  // namespace kavro
