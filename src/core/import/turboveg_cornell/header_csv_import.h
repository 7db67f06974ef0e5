#pragma once
// Header data from a comma-separated file: the first line names the fields
// (one of them the relevé number), every further line holds one relevé's
// values. Each field becomes a column as wide as its longest value plus one.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

inline constexpr int kMaxHeaderCsvRecordLength = 9999;

// The file read: field names, column widths, and per data line its fields
// and relevé number.
struct HeaderCsv {
    std::vector<std::string> names;
    std::vector<std::int32_t> widths;
    std::int32_t recordLength = 0;
    std::vector<std::string> records;  // one per data line, recordLength characters each
    std::vector<double> releveNumbers;  // one per data line
};

// Fields as R and spreadsheets write them (quoted fields lose their quotes
// and may hold commas). The relevé numbers come from the field named
// "Relevé number", "Releve number" or "Releve Number" (blanks around the
// name allowed). Line ends and tabs in names and values become blanks and
// names lose the blanks at their ends (headerFieldName, headerFileText), so
// the work files give back what was written; an unnamed field is named
// "Field <n>". Refuses a file without that name, a data line with fewer
// fields than names (with its line number), more than 1000 fields, and
// records longer than 9999 characters or maxRecordLength if less (naming
// the line whose field makes them so). Empty lines are passed over.
ImportResult<HeaderCsv> readHeaderCsv(std::string_view bytes, const std::string& file,
                                      const ImportProgress& progress = {},
                                      std::int32_t maxRecordLength = kMaxHeaderCsvRecordLength);

// The header structure file: start column right-aligned in four, two blanks, name.
std::string headerCsvStructure(const HeaderCsv& csv);

// The record of relevé by display column: the line whose relevé number
// equals the column's source number, searched on from the line after the
// last match; blanks when no line has it. Returns the record index or -1.
class HeaderCsvMatcher {
public:
    explicit HeaderCsvMatcher(const HeaderCsv& csv);
    std::int64_t next(std::int32_t sourceNumber);

private:
    std::unordered_map<std::int32_t, std::vector<std::int64_t>> linesByNumber_;
    std::int64_t last_ = -1;
};

}  // namespace kavro
