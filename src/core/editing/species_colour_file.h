#pragma once
// The species colour file (.cls): four CR LF lines per shown species row,
// its name, layer, RGB value and colour index.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

std::string speciesColourFileText(const Table& table);

struct SpeciesColourRecord {
    std::string name;
    std::int32_t layer = 0;
    std::int32_t rgb = 0;
    std::int32_t index = 0;
};
struct SpeciesColourFile {
    std::vector<SpeciesColourRecord> records;
    std::string problem;          // "" when the whole file is good
    std::int64_t problemLine = 0;
};
// Reads every record before anything is applied; empty lines at the end
// are passed over. A record cut short, a line that is no number or does not
// fit 32 bits, or a colour index outside 0..7 refuses the file.
SpeciesColourFile parseSpeciesColourFile(std::string_view bytes);

// Colours the first shown row of each record's name (trimmed, exact) and
// layer; returns whether any row ends with another colour than it had.
bool applySpeciesColourRecords(Table& table, const std::vector<SpeciesColourRecord>& records);

}  // namespace kavro
