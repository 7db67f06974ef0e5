#pragma once
// Two-way indicator species analysis (TWINSPAN, Hill 1979) as the classic
// program computes it: the samples are divided again and again on their
// pseudospecies, the species then on their preference for the sample
// groups, and both are put in the order of the final two-way table.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/classification/twinspan/division.h"

namespace kavro {

struct TwinspanOptions {
    std::vector<double> cutLevels{0, 2, 5, 10, 20};  // non-decreasing, at most 9
    int maxIndicators = 7;                           // 1..15
    int minGroupSize = 5;                            // a group this large is divided
    int maxLevel = 6;                                // 1..15
};

// Samples by species, values >= 0, zeros left out.
struct TwinspanData {
    std::int32_t samples = 0;
    std::int32_t species = 0;
    // Sample i holds the cells cellSpecies/cellValue[start[i] .. start[i+1]);
    // a species appears at most once per sample.
    std::vector<std::int64_t> start;
    std::vector<std::int32_t> cellSpecies;  // 0-based
    std::vector<double> cellValue;
};

struct Pseudospecies {
    std::int32_t species = 0;  // 0-based
    int level = 1;             // 1-based
};

struct TwinspanResult {
    // Final group per sample and per species; 0 for a sample without any
    // species or a species found in no sample (not classified).
    std::vector<std::int32_t> sampleGroup;
    std::vector<std::int32_t> speciesGroup;
    // Pseudospecies by number (index 0 is number 1); the sample divisions'
    // indicator columns index it.
    std::vector<Pseudospecies> pseudospecies;
    std::vector<DivisionRecord> sampleDivisions;
    std::vector<DivisionRecord> speciesDivisions;
    // The final two-way table: samples and species (0-based) in its order;
    // the unclassified ones at the end in input order.
    std::vector<std::int32_t> sampleOrder;
    std::vector<std::int32_t> speciesOrder;
    bool speciesReversed = false;
};

// Progress over both classifications: done and total, in steps of rows.
using TwinspanProgress = std::function<void(std::int64_t done, std::int64_t total)>;

TwinspanResult runTwinspan(const TwinspanData& data, const TwinspanOptions& options,
                           const TwinspanProgress& progress = {});

// The largest value and cut level the engine takes: on the grid of 0.001
// below it every value is a 64-bit whole number. The readers refuse more.
inline constexpr double kLargestTwinspanValue = 1e15;

// The number of pseudospecies levels a value reaches (0 for 0): values
// and cut levels compared on a grid of 0.001.
class PseudospeciesCuts {
public:
    explicit PseudospeciesCuts(const std::vector<double>& cutLevels);
    int levels(double value) const;
    int count() const { return static_cast<int>(grid_.size()); }

private:
    std::vector<std::int64_t> grid_;
};

// "1" followed by one digit per division (0 negative, 1 positive) for a
// group; "0" for no group.
std::string groupCode(std::int32_t group);

}  // namespace kavro
