#pragma once
// A species' six indicator values recalculated from the stored means of the
// relevés it grows in, beside its stored codes; and the file of the
// recalculated values of every shown species.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro::ecology {

// Deviations are given only for species in more relevés than this.
inline constexpr std::int32_t kDeviationFrequency = 30;

// One factor over the counted relevés (those with a stored mean of 1 or more),
// in thousandths as the relevé means are stored.
struct FactorRecalculation {
    std::int32_t counted = 0;
    std::optional<double> mean;       // nothing without a counted relevé
    std::optional<double> deviation;  // divisor n; nothing without a counted relevé
};

struct SpeciesRecalculation {
    std::string name;
    std::array<IndicatorText, 7> stored{};  // k 1..6
    std::array<FactorRecalculation, 7> factors{};
    std::int32_t frequency = 0;
    bool deviationsShown() const { return frequency > kDeviationFrequency; }
};
SpeciesRecalculation recalculateSpecies(const Table& table, std::int32_t row);

// The window's labels, in indicator units: the mean "0.0" and the deviation
// "0.00", "???" where there is none.
std::string recalculatedMeanLabel(const SpeciesRecalculation& r, int k);
std::string recalculatedDeviationLabel(const SpeciesRecalculation& r, int k);

// The export: six blocks (light .. nutrients), each a header line and one line
// per shown species row ("###" group rows are no species), in thousandths. False when cancelled or a write failed.
inline constexpr const char* kRecalculatedHeader = "SPECIES;NEW ECOL. VALUE;OLD ECOL. VALUE;s;RELEVES NUMBER;???";
using ByteSink = std::function<bool(std::string_view)>;
bool writeRecalculatedValues(const Table& table, const ByteSink& sink, const ProgressReport& report = {});

}  // namespace kavro::ecology
