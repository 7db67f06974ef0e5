#pragma once
// Dependence of species on one another: for a species T, every other shown
// species gets its fidelity to the relevés in which T occurs, and T's
// dependence value is the mean of the best 1, 3, 5 or 10 of them, or of all
// species that occur together with T.

#include <cstdint>
#include <string>
#include <vector>

#include "core/sorting/fifo_quicksort.h"
#include "core/sorting/keys.h"
#include "core/stats/fidelity.h"

namespace kavro {
struct Table;
}

namespace kavro::sorting {

inline constexpr int kAllCommonOccurrences = 100;

struct DependenceOptions {
    int speciesColour = kAllColours;
    // Best values averaged (1, 3, 5, 10), or kAllCommonOccurrences.
    int averaged = 10;
    // Species occurring in fewer relevés get 0 and do not count for others.
    std::int32_t minFrequency = 1;
};

struct DependenceResult {
    bool cancelled = false;
    std::vector<float> values;   // by shown row 1..n; 0 for rows not taking part
    std::vector<char> taking;    // by shown row: of the chosen colour
};

// step is called once per shown row; false from it cancels.
DependenceResult dependenceValues(const Table& table, const DependenceOptions& options,
                                  const FidelitySettings& fidelity, const SortStep* step = nullptr);

// The three-digit code shown in the species-data column: 999 - Int(10 v),
// at least 001; values of 0 and below show 999.
std::string dependenceCode(float value);

// A key text that orders dependence values by value, negative ones included.
std::string dependenceKey(float value);

// The rows in descending order of dependence among the positions they hold.
Order dependenceOrder(const DependenceResult& result, const Table& table, int colour);

// Expected processing time of dependenceValues for the rows of a colour,
// measured on this machine: a few rows spread over the table are valued
// first and timed, and their time per cell visited scales to the cells the
// whole sort visits (the relevés of every row it values, and one fidelity
// per shown row). The sample takes at most a few hundredths of a second.
// 0 when no row takes part.
double dependenceEstimateSeconds(const Table& table, int colour, const FidelitySettings& fidelity);
// As a time of day, "hh:mm:ss" (whole days dropped).
std::string clockText(double seconds);

}  // namespace kavro::sorting
