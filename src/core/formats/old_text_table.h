#pragma once
// The old text table file: a marker line, then one value per line (a few
// lines hold two values separated by a comma), ending with an end line.
// Read only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"
#include "core/model/table.h"

namespace kavro {

struct OldTextTableData {
    Table table;  // at the limits given; species marks not yet taken from the names
    // Colour indexes outside 0..7, read as 0.
    std::int32_t colourIndexesReset = 0;
};

// Reads a whole old text table. Errors are NotATable (no marker line),
// BadEnd (it ends before its end line, or has another) or Malformed, with
// the line where the fault was found.
ReadResult<OldTextTableData> readOldTextTable(std::string_view bytes, const TableLimits& limits,
                                              WorkProgress* progress = nullptr);

// The species groups of an old text table file; its counts must stay within limits.
ReadResult<std::vector<SpeciesGroup>> readOldTextGroups(std::string_view bytes, const TableLimits& limits,
                                                        WorkProgress* progress = nullptr);

}  // namespace kavro
