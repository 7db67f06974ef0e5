#pragma once
// The window's analysis run over many relevés or species at once, for the
// short headers and the species data. Pure functions over one co-occurrence
// pass; the commands install what they return.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ecology/ecological_histogram.h"
#include "core/ecology/ecological_spectra.h"
#include "core/sorting/keys.h"

namespace kavro::ecology {

// Which spectrum the window shows.
enum class InformationType { WholeDataSet = 1, Species = 2, Releve = 3, Plasticity = 4 };

// "St. Dev. for selected relevés": per relevé ID, the standard deviation of
// its plasticity spectrum ("##0.00", one blank without weight) for the
// relevés of colour index `releveColour`, "-" for every other relevé.
// Nothing when cancelled.
std::optional<std::vector<std::string>> plasticityDeviations(const Table& table, int factor, int releveColour,
                                                             const ProgressReport& report = {});

// "St. Dev for selected species": per shown row the species-data text, the
// deviation of the classes met with the species ("##0.000"; "" when none is
// met), nothing for species-group rows (their text stays); and the sort keys,
// 999 minus that deviation, code 0 (last) where there is none.
struct SpeciesDeviations {
    std::vector<std::optional<std::string>> textByRow;  // rows 0..shownSpeciesCount
    sorting::FixedKeys keys;
};
std::optional<SpeciesDeviations> speciesDeviations(const Table& table, int factor, const ProgressReport& report = {});

// "Average for sel. species": per relevé ID the average the histogram shows
// for that relevé as the picked one ("0.0", one blank without weight).
struct WindowChoice {
    int factor = 1;
    InformationType information = InformationType::WholeDataSet;
    DisplayedData shown = DisplayedData::Absolute;
    std::int32_t speciesRow = 0;
};
std::optional<std::vector<std::string>> releveAverages(const Table& table, const WindowChoice& choice,
                                                       const ProgressReport& report = {});

}  // namespace kavro::ecology
