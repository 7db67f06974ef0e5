#pragma once
// Sorting the species rows of the synoptic table by a criterion of one
// column, or column by column over the whole table, and the legend of the
// combined cover-constancy scale.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/platform/progress.h"
#include "core/sorting/keys.h"
#include "core/stats/group_counting.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

// The criteria in the order of the dialog's options.
enum SynopticCriterion : int {
    kCriterionFrequency = 0,
    kCriterionFidelity = 1,
    kCriterionMaximumCover = 2,
    kCriterionAverageCover = 3,  // in tenths of a percent
    kCriterionMedianCover = 4,
    kCriterionModusCover = 5,
    kCriterionZlatnik = 6,
    kCriterionBarkman = 7,
};

// The criterion values of the shown rows 1..n for one column (index 0 unused).
struct ColumnCriteria {
    std::vector<double> barkman;         // cover sum / relevés of the column
    std::vector<double> fidelity;        // negative values as 0
    std::vector<double> frequency;       // whole percent, halves to even
    std::vector<double> maximumCover;
    std::vector<double> averageTenths;   // whole tenths of a percent, halves to even
    std::vector<double> median;
    std::vector<double> modus;
};

// Needs the groups numbered and releveColumnById current; column 1..G.
ColumnCriteria columnCriteria(const Table& table, const SynopticSetup& setup, const GroupCountingOptions& counting,
                              std::int32_t column);
// The same with the counting of an earlier column, set up once for many.
// The cover detail limits what is counted: None leaves the cover criteria 0.
ColumnCriteria columnCriteria(const Table& table, ColumnCounting& counting, std::int32_t column, CoverDetail detail);

// The key of every row for a criterion.
std::vector<double> criterionKeys(const ColumnCriteria& criteria, int criterion);

// Zlatnik's score from the relative frequency and the average non-zero cover in tenths.
double zlatnikKey(double frequency, double averageTenths);

// Rows 1..n in descending order of their keys compared in single
// precision, all rows (colour 9) or only those of one colour among their
// own places. order[p] is the row that goes to place p.
sorting::Order synopticSortOrder(std::span<const double> keys, std::span<const std::int32_t> colours, std::int32_t n,
                                 int colour);

// Column by column from 1 to lastColumn: the rows that have not yet reached
// `minimum` are reordered by the column's criterion, and those that reach it
// there are held; at the end the rows are grouped by the number of columns
// in which they reached it (one column first, none last). Nothing when the
// report asks to stop.
std::optional<sorting::Order> entireDatasetOrder(const Table& table, const SynopticSetup& setup,
                                                 const GroupCountingOptions& counting, int criterion, double minimum,
                                                 std::int32_t lastColumn, const ProgressReport& report = {});

// The nine lines of the combined scale legend.
const std::array<std::string_view, 9>& combinedScaleLegend();

}  // namespace kavro
