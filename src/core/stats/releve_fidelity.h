#pragma once
// The relevé-to-relevé fidelity view (ReleveFidelityWindow, "Rel-Rel fidelity"): the shown
// species rows are the population; for each relevé colour index 1..7 and
// each threshold K = 0..99 the fidelity of the picked relevé's species set to
// the rows whose value for that colour index exceeds K.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

struct FidelitySettings;
struct Table;

inline constexpr int kReleveColourIndexes = 7;
inline constexpr int kFidelityThresholds = 100;

// v(r, L) on the threshold scale 0..99, by shown species row r
// (1..shownSpeciesCount) and colour index L (1..7); [0] unused.
using ReleveFidelityRowValues = std::vector<std::array<double, kReleveColourIndexes + 1>>;

struct ReleveFidelityParams {
    std::int32_t pickedReleve = 0;  // relevé ID
    ReleveFidelityRowValues rowValues;
};

struct ReleveFidelityResult {
    // values[L][K]: the fidelity drawn, 0 where the core gives no value.
    std::array<std::array<double, kFidelityThresholds>, kReleveColourIndexes + 1> values{};
    // The value label: the threshold-0 value of colour index 7, general number format.
    std::string labelText = "Label1";
};

// One circle of the plot, in twips of the picture box.
struct FidelityPlotCircle {
    double x = 0;
    double y = 0;
    double radius = 30;
    int colourIndex = 0;  // relevé colour index 1..7, drawn in that colour
};

// Computes the view (standardisation A, the measure of the Options).
ReleveFidelityResult releveFidelityValues(const Table& table, const ReleveFidelityParams& params,
                                          const FidelitySettings& settings);

// The circles: x = 60 twips + 2.5 K pixels, y = height - 60 twips - 2.5 value pixels.
std::vector<FidelityPlotCircle> releveFidelityPlot(const ReleveFidelityResult& result, double pictureHeightTwips,
                                                   double twipsPerPixelX, double twipsPerPixelY);

}  // namespace kavro
