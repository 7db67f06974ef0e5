#pragma once
// Conversion of a comma-separated file into fixed-width columns: every
// field of a column filled with blanks to the column's width.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

// Data lines are those that sort after three blanks (empty lines, short
// runs of blanks and lines beginning with a control character are not).
// The columns are those of the first line; the widths are the longest
// fields of the later data lines, plus one for every column but the
// first. Fields are split at every comma (quotes are ordinary characters).
struct FixedLengthColumns {
    std::vector<std::size_t> widths;
};
ImportResult<FixedLengthColumns> measureCsvColumns(std::string_view bytes, const std::string& file,
                                                   const ImportProgress& progress = {});

// Takes the next piece of the output; false when it could not be written.
using OutputSink = std::function<bool(std::string_view piece)>;

enum class FixedLengthWrite { Written, Cancelled, WriteFailed };

// The data lines in fixed-width columns, each ended by CR LF, handed to out
// as they are formed in pieces of about kFixedLengthPiece bytes (at most one
// field more), so the output never sits in memory whole. A line with
// fewer fields than the first gets blank columns. Progress is told in bytes
// of the input at every piece and every 256th line.
constexpr std::size_t kFixedLengthPiece = std::size_t{1} << 20;
FixedLengthWrite writeFixedLengthLines(std::string_view bytes, const FixedLengthColumns& columns,
                                       const OutputSink& out, const ImportProgress& progress = {});

}  // namespace kavro
