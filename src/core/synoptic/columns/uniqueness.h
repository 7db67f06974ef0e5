#pragma once
// Uniqueness of a synoptic column: the asymmetric similarity of its kept
// fidelity values to every column, and one value for how distinct it is.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

// The fidelity of every shown row to every column, and the species average
// of every column, computed once for any number of columns asked.
struct FidelityTable {
    std::int32_t rows = 0;
    std::int32_t G = 0;
    std::vector<double> fidelity;          // row-major, rows x G
    std::vector<double> speciesAverage;    // 1..G: occurrence cells per relevé

    double at(std::int32_t row, std::int32_t g) const {
        return fidelity[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(G) + static_cast<std::size_t>(g - 1)];
    }
};

// Needs the groups numbered and releveColumnById current.
FidelityTable columnFidelityTable(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& counting);

struct Uniqueness {
    std::vector<std::string> lines;  // the window's list
    std::string block;               // the full clipboard block, lines ended by LF
    std::string shortLine;           // the one-line clipboard entry
};

// The values kept at a cut level (those at or above it, 0 kept as nothing),
// by species and by column, for any number of columns asked.
struct KeptFidelity {
    std::int32_t G = 0;
    std::vector<double> speciesAverage;
    std::vector<std::string> speciesAverageTexts;  // as every column's list shows them
    // Row s (1..rows) keeps rowColumn and rowValue [rowStart[s], rowStart[s + 1]),
    // columns ascending; column j (1..G) keeps columnRow and columnValue
    // [columnStart[j], columnStart[j + 1]), rows ascending. One array each:
    // every column's pass reads them in order.
    std::vector<std::size_t> rowStart;
    std::vector<std::int32_t> rowColumn;
    std::vector<double> rowValue;
    std::vector<std::size_t> columnStart;
    std::vector<std::int32_t> columnRow;
    std::vector<double> columnValue;
};
KeptFidelity keepAtCut(const FidelityTable& table, double cut);

// Column F (1..G); cutText is printed as typed.
Uniqueness columnUniqueness(const KeptFidelity& kept, std::int32_t F, const std::string& cutText);
Uniqueness columnUniqueness(const FidelityTable& table, std::int32_t F, double cut, const std::string& cutText);

}  // namespace kavro
