#pragma once
// The counts of the expert file's frequency table: the units of the table
// (runs of relevé columns cut at the separators that count) and, per shown
// species row, in how many relevés of each unit it occurs.

#include <cstdint>
#include <optional>

#include "core/formats/expert_system_file.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

struct UnitCut {
    bool hierarchy = false;    // the separator hierarchy is on
    std::int32_t level = 6;    // then only separators up to this level cut
};

// Each unit is named by the short header of its first relevé, leading
// blanks removed. Group rows ("###") are no species and are left out. One
// pass over the rows' occurrence cells; nothing when the report says stop.
std::optional<UnitCounts> unitFrequencyCounts(const Table& table, const UnitCut& cut,
                                              const ProgressReport& report = {});

}  // namespace kavro
