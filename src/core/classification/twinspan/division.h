#pragma once
// The dichotomies of two-way indicator species analysis over the rows of a
// sparse binary matrix: each group is cut on its refined first
// correspondence-analysis axis, oriented against the groups beside it, and
// (for samples) described by indicator columns. The samples are classified
// with their pseudospecies as columns, the species later with columns made
// from the sample groups; both go through here.

#include <cstdint>
#include <functional>
#include <vector>

namespace kavro {

struct DivisionMatrix {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    // Row i holds the columns column[start[i] .. start[i+1]), ascending.
    std::vector<std::int64_t> start;
    std::vector<std::int32_t> column;
    std::vector<double> rowWeight;   // per row
    std::vector<double> baseWeight;  // per column
    // The unit a column belongs to when groups are compared with their
    // neighbours: for samples the species of a pseudospecies (all its
    // levels count together), for species the column itself.
    std::vector<std::int32_t> columnUnit;
    std::int32_t units = 0;
};

struct DivisionOptions {
    int maxIndicators = 7;  // 0: no indicators
    int minGroupSize = 5;
    int maxLevel = 6;
};

struct DivisionIndicator {
    std::int32_t column = 0;
    int sign = 1;
};

struct DivisionRecord {
    std::int32_t group = 0;
    int level = 0;
    std::int32_t members = 0;
    std::int32_t negative = 0;  // members put into 2g
    std::int32_t positive = 0;  // members put into 2g+1
    double eigenvalue = 0;
    std::vector<DivisionIndicator> indicators;  // in the order chosen
    // With indicators: the lowest indicator score of the positive side and
    // the members whose score disagrees with their side.
    int threshold = 0;
    std::int32_t misclassifiedNegative = 0;
    std::int32_t misclassifiedPositive = 0;
};

struct DivisionHierarchy {
    // Final group of each row; 0 for a row with no column.
    std::vector<std::int32_t> finalGroup;
    std::vector<DivisionRecord> divisions;  // in group-number order
    // Members (rows, ascending) of every group that was formed, by group
    // number; empty for numbers that are no group.
    std::vector<std::vector<std::int32_t>> members;
};

// Called after every group that has been dealt with: rows dealt with so far
// and the total, counted as every row once per level.
using DivisionProgress = std::function<void(std::int64_t done, std::int64_t total)>;

DivisionHierarchy divideRows(const DivisionMatrix& matrix, const DivisionOptions& options,
                             const DivisionProgress& progress = {});

inline int groupDepth(std::int64_t group) {
    int depth = 0;
    while (group > 1) {
        group >>= 1;
        ++depth;
    }
    return depth;
}

}  // namespace kavro
