#pragma once
// Averages, minima and maxima per group: of the short headers per relevé
// group, and of the shown species data per group of species rows.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/synoptic/groups.h"

namespace kavro {

enum class GroupStatistic { Average = 0, Minimum = 1, Maximum = 2 };

struct GroupAverages {
    // A short header that is no number stopped the walk: `lines` hold the
    // refusal and nothing else is to change but the group numbers.
    bool textOnly = false;
    std::vector<std::string> lines;      // the window's list
    std::string clipboard;               // lines ending in LF
    std::vector<std::int32_t> groupNumbers;  // by display column or species row; 0 past the walk
};

// A short header counts: unset (empty) or one number, blanks around allowed.
bool numericShortHeader(std::string_view value);

GroupAverages shortHeaderAverages(const Table& t, GroupCut cut, GroupStatistic statistic);
// Each species-data text as far as the column of `dataWidth` characters shows it.
GroupAverages speciesDataAverages(const Table& t, GroupCut cut, GroupStatistic statistic, std::int32_t dataWidth);

}  // namespace kavro
