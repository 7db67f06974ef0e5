#pragma once
// The header structure file (.str; work copy hlavicka.stc): one line per
// header field, its start column right-aligned in 4, two blanks, its name.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

inline constexpr int kMaxHeaderFields = 1000;

// The longest header record a file from outside may hold unless the
// settings say otherwise: far above any real record, and a bound on what
// one line of a file makes the program write for every relevé.
inline constexpr std::int32_t kDefaultMaxHeaderRecordBytes = 65536;
inline constexpr std::int32_t kLongestHeaderRecord = INT32_MAX - 2;

struct HeaderField {
    std::int32_t start = 0;  // 1-based column in the record
    std::string name;        // as read; users trim it
};

// Layout of the header data records.
struct HeaderFieldTable {
    std::int32_t fieldCount = 0;
    std::int32_t recordLength = 0;  // characters of a record before its line end
    std::vector<HeaderField> fields;  // fields[j] for j = 1..fieldCount; index 0 unused

    // Length of field j: up to the next field's start, the last one to the record's end.
    std::int32_t fieldLength(std::int32_t j) const {
        if (j < 1 || j > fieldCount) return 0;
        if (j < fieldCount) return fields[j + 1].start - fields[j].start;
        return recordLength - fields[j].start + 1;
    }
};

// A value as a header work file holds it and gives it back: line ends and
// tabs become blanks, so a value never adds a line.
std::string headerFileText(std::string_view text);
// A field name as a structure line holds it and gives it back: as
// headerFileText, without blanks at its ends (the reader skips those before
// a name). Empty when nothing else is left: such a name cannot be written.
std::string headerFieldName(std::string_view name);

// Parses a structure file (blank lines skipped); recordLength stays 0, the
// data file gives it. Refuses a line that does not begin with a start
// column of at most 9 digits followed by a name, and more than 1000 fields;
// a field that starts past maxRecordLength (TooLong, naming its line).
ReadResult<HeaderFieldTable> readHeaderStructure(std::string_view text,
                                                 std::int32_t maxRecordLength = kLongestHeaderRecord);

// True when a structure line names the relevé-number field.
bool isReleveNumberField(std::string_view line);

// The start column of the relevé-number field: the number in the first four
// characters of its line, nothing when no line names that field. A start
// outside 0..99999 is an error; 0 (no number there) means column 1.
ReadResult<std::optional<std::int32_t>> releveNumberFieldStart(std::string_view text);

}  // namespace kavro
