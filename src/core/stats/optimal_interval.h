#pragma once
// Relevé interval with optimal fidelity (OptimalIntervalWindow): for each shown species the
// interval [s, s + w] of a numeric factor (the relevés' short-header values)
// in which the species is most faithful, by the measure of the Options.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/fidelity.h"

namespace kavro {

struct Table;

// Smallest and largest factor value of the table (start values 999999 and -999999).
struct FactorRange {
    double factorMin = 999999;
    double factorMax = -999999;
};

// Found when the window is loaded, which shows both as general numbers.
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
    bool cancelled = false;  // stopped by the user: nothing else is filled
    std::vector<SpeciesOptimum> species;  // one per shown row, in row order
    // The best fidelity and its interval after the run (the last species).
    std::string maxFidelityText = "0";
    std::string intervalText = "0";
    // The plot of the last species: one polyline per interval width.
    std::vector<std::vector<PlotPoint>> plot;
};

// Shown in the interval label for a species whose fidelity never rises above 0.
inline constexpr const char* kNoOptimalInterval = "none";

// The three boxes as numbers, each above 0.
struct IntervalSteps {
    double lowestInterval = 0;
    double startStep = 0;
    double widthStep = 0;
};

// Scans the widths and starts for every shown species and returns each
// species' best interval, the labels and the plot of the last species.
// Reads the table only. onSpecies is told each row as it starts; report is
// told the widths done of all species' widths and may stop the scan
// (cancelled, nothing else filled).
OptimalIntervalResult findOptimalIntervals(const Table& table, const FactorRange& range,
                                           const OptimalIntervalParams& params, const IntervalSteps& steps,
                                           const FidelitySettings& settings, const ProgressReport& report = {},
                                           const std::function<void(std::int32_t row)>& onSpecies = {});

}  // namespace kavro
