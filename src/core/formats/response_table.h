#pragma once
// The result table of the response-curve script ("result_table.csv"): a
// heading line, then one line per species or relevé sent, fields separated
// by ";", a field in double quotes may hold ";" and doubled quotes. Checked
// whole against what was sent: the number of lines, the fields of every
// line, and the name of each line, matched by position.

#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

struct ResponseTable {
    std::vector<std::string> heading;            // quotes removed
    std::vector<std::vector<std::string>> rows;  // field 0 the name, quotes removed
};

// One line split at ";" outside double quotes; a quoted field loses its
// quotes and "" becomes ".
std::vector<std::string> splitResponseFields(std::string_view line);

// A field for a ";" separated line: in double quotes (quotes doubled) when
// it holds ";" or a double quote, else as it is.
std::string responseField(std::string_view text);

// names: the names sent, in order; fieldCount: the fields of every line.
ReadResult<ResponseTable> readResponseTable(std::string_view bytes, const std::vector<std::string>& names,
                                            std::size_t fieldCount);

}  // namespace kavro
