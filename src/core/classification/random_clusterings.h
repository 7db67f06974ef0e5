#pragma once
// Random partitions of the relevé columns into runs of neighbours, scored on
// a numeric variable: for each number of separators n, many partitions with
// n separators at distinct random gaps, and the mean and spread of their
// scores.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/progress.h"

namespace kavro {

// Within and between sums of squares of x (columns 0..N-1) cut after the
// given gaps (sorted, 1..N-1: a gap g lies after the g-th column).
struct PartitionSums {
    double within = 0;
    double between = 0;
};

// Prefix sums of the centred variable along the column order, so a
// partition costs its groups, not a pass over the columns.
class PartitionScorer {
public:
    explicit PartitionScorer(std::span<const double> x);
    std::int32_t size() const { return static_cast<std::int32_t>(sums_.size()) - 1; }
    double totalSquares() const { return total_; }
    PartitionSums sums(std::span<const std::int32_t> sortedGaps) const;
    // The score of a partition into groups (gaps + 1 groups); nothing when
    // the within sum of squares is 0 (no spread inside any group).
    std::optional<double> score(std::span<const std::int32_t> sortedGaps) const;

private:
    std::vector<double> sums_;
    std::vector<double> squares_;
    double total_ = 0;
};

// (N/2) ln(6.2831854) + (N/2) ln(SSW / (N - k)) - (N - k)/2 - (k + 1) ln(k + 1).
double partitionScore(std::int32_t n, std::int32_t groups, double within);

struct RandomClusteringPass {
    std::int32_t separators = 0;
    std::int32_t scored = 0;  // partitions with a score
    double mean = 0;
    double spread = 0;
};

struct RandomClusterings {
    std::vector<RandomClusteringPass> passes;
    std::vector<std::int32_t> lastGaps;  // the last partition drawn, sorted
    bool stopped = false;
};

struct RandomClusteringOptions {
    std::int32_t maxSeparators = 50;
    std::int32_t partitionsPerPass = 2000;
};

// Passes n = 1 .. min(maxSeparators, N - 2); uniform() gives numbers in [0, 1).
RandomClusterings drawRandomClusterings(std::span<const double> x, const std::function<double()>& uniform,
                                        const RandomClusteringOptions& options = {},
                                        const ProgressReport& progress = {});

// One line per pass: n, tab, mean, tab, spread, LF; numbers in the print
// form (" 3", " .5", "-1.25"); a pass without a scored partition leaves its
// two fields empty.
std::string randomClusteringsText(std::span<const RandomClusteringPass> passes);

}  // namespace kavro
