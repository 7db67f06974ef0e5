#pragma once
// Conversion of a comma-separated file into fixed-width columns: every
// field of a column filled with blanks to the column's width.

#include <string>
#include <string_view>

#include "core/import/staged_table.h"

namespace kavro {

// Data lines are those that sort after three blanks (empty lines, short
// runs of blanks and lines beginning with a control character are not).
// The columns are those of the first line; the widths are the longest
// fields of the later data lines, plus one for every column but the
// first. Fields are split at every comma (quotes are ordinary characters).
// Returns the output text, each line ended by CR LF.
ImportResult<std::string> convertCsvToFixedLength(std::string_view bytes, const std::string& file,
                                                  const ImportProgress& progress = {});

}  // namespace kavro
