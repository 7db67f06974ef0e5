#pragma once
// Relevé interval with optimal fidelity (Form73): for each shown species the
// interval [s, s + w] of a numeric factor (the relevés' short-header values)
// in which the species is most faithful, by the measure of the Options.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;
struct Table;

// Smallest and largest factor value of the table (start values 999999 and -999999).
struct FactorRange {
    double factorMin = 999999;
    double factorMax = -999999;
};

// Found when the window is loaded; Label4 and Label5 show generalNumber of both.
FactorRange findFactorRange(const Table& table);

struct OptimalIntervalParams {
    // The three text boxes: lowest interval width, step of the start, step of the width.
    std::string lowestInterval = "0";
    std::string startStep = "0";
    std::string widthStep = "0";
    // The plot box, in twips.
    double plotWidth = 8175;
    double plotHeight = 2475;
};

struct PlotPoint {
    double x = 0;
    double y = 0;
};

struct SpeciesOptimum {
    std::int32_t row = 0;
    double bestFidelity = 0;
    bool found = false;          // a fidelity above 0 was found
    double intervalStart = 0;    // clamped to the factor range
    double intervalEnd = 0;
};

struct OptimalIntervalResult {
    bool ran = false;
    std::vector<SpeciesOptimum> species;  // one per shown row, in row order
    // Labels after the run (the last species): Label10 and Label12.
    std::string maxFidelityText = "0";
    std::string intervalText = "0";
    // The plot of the last species: one polyline per interval width.
    std::vector<std::vector<PlotPoint>> plot;
};

// Shown in the interval label for a species whose fidelity never rises above 0.
inline constexpr const char* kNoOptimalInterval = "none";

// "C&alculate": scans the widths and starts for every shown species, writes
// each species' best fidelity ("0.00") into its species-data text after
// taking the undo backup, and leaves currentSpeciesRow at the last row.
// A box that is 0, negative or not a number gives "Fill text boxes!".
// onSpecies is told each row as it starts (the window's progress display).
OptimalIntervalResult optimalFidelityInterval(AppState& state, Platform& platform, const FactorRange& range,
                                              const OptimalIntervalParams& params,
                                              const std::function<void(std::int32_t row)>& onSpecies = {});

}  // namespace kavro
