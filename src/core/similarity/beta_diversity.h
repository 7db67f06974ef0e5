#pragma once
// Variability and beta diversity of one sample of relevés: total inertia and
// mean Euclidean distance of the (transformed) covers; Whittaker's overall
// beta and the pair means of the Jaccard and Sorensen dissimilarities,
// Williams' beta-3 and Harrison's beta-2 from presence alone.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/progress.h"

namespace kavro {

struct Table;

enum class BetaTransformation { None, PresenceAbsence, SquareRoot };

struct BetaSampleOptions {
    BetaTransformation transformation = BetaTransformation::None;
    // Collect the Jaccard dissimilarity of every pair that holds a species.
    bool pairLines = false;
};

// The Jaccard dissimilarity of one pair of sample positions, named by the
// relevés' numbers in the source database.
struct BetaPairLine {
    std::int32_t first = 0;
    std::int32_t second = 0;
    double jaccard = 0;
};

struct BetaMeasures {
    // No value when no cell of the sample counts (the grand total is 0).
    std::optional<double> totalInertia;
    double euclideanDistance = 0;
    std::optional<double> whittaker;
    double jaccard = 0;
    double sorensen = 0;
    double williams = 0;
    double harrison = 0;
};

struct BetaSampleResult {
    enum class Status { Measured, TooSmall, Stopped };
    Status status = Status::TooSmall;
    BetaMeasures measures;
    std::vector<BetaPairLine> pairs;
};

// Measures the sample given by multiplicities (index = display column
// 1..releveCount; 0 not drawn, k drawn k times). The copies of a relevé are
// separate positions: they pair with each other. Counted cells have a cover
// of at least 1 % and a species among the shown rows. A sample of fewer
// than two positions gives TooSmall; a progress report that asks to stop
// gives Stopped.
BetaSampleResult measureBetaSample(const Table& table, std::span<const std::int32_t> multiplicities,
                                   const BetaSampleOptions& options, const ProgressReport& progress = {});

// D as the pair lines write it: up to 15 significant digits, "0.5", "1".
std::string pairDissimilarityText(double value);
// The list's row of a pair: "12", "34", "0.5".
std::array<std::string, 3> pairListCells(const BetaPairLine& pair);
// The clipboard text of the pairs: "12<TAB>34<TAB>0.5" and LF per pair.
std::string pairClipboardText(std::span<const BetaPairLine> pairs);

}  // namespace kavro
