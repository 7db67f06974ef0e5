#pragma once
// Relevé number lists (source-database numbers, one a line, in a file
// optionally followed by a colour index) and the lookup of a source
// number's first column.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavro {

struct Table;

struct MarkEntry {
    double number = 0;                // as read, not rounded
    std::optional<std::int32_t> colour;  // a colour index 0..7 the line names
};

// File form: every line; number and colour are split at the first blank or
// tab. A colour outside 0..7 (rounded) is no colour.
std::vector<MarkEntry> readNumberListFile(std::string_view text);
// Clipboard form: every line that is not empty, the first included.
std::vector<double> readNumberListClipboard(std::string_view text);

// The first display column of each source number.
class SourceNumberColumns {
public:
    explicit SourceNumberColumns(const Table& table);
    // 0 when no column has the number (a fraction names none).
    std::int32_t columnOf(double number) const;

private:
    std::unordered_map<std::int32_t, std::int32_t> first_;
};

}  // namespace kavro
