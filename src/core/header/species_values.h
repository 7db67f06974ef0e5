#pragma once
// Short-header values from the species selected by colour: counts, the
// combined cover, and sums, averages, extremes and products of their
// species data. Values are indexed by relevé ID (index 0 unused).

#include <optional>
#include <string>
#include <vector>

#include "core/model/table.h"

namespace kavro {

enum class DataStatistic { Average, Minimum, Maximum };

// The number of selected cells (shown rows of the colour, "###" rows left out).
std::vector<std::string> selectedSpeciesCounts(const Table& t, int colour);
// The covers combined as if overlapping at random, "0.0" right-aligned in six.
std::vector<std::string> selectedSpeciesCovers(const Table& t, int colour);
// Sum of the species-data numbers of the selected cells, "###0.0".
std::vector<std::string> selectedDataSums(const Table& t, int colour);
// Average ("0.0"), minimum or maximum (the number itself); each species
// number enters once, through its first selected cell; "0" without one.
std::vector<std::string> selectedDataStatistic(const Table& t, int colour, DataStatistic statistic);
// Product of value / mean of the selection over the selected cells with a
// positive value, "00.000"; nothing when no shown row has the colour.
std::optional<std::vector<std::string>> selectedDataProducts(const Table& t, int colour);

}  // namespace kavro
