#pragma once
// The relevé colour file (.clr): one record per relevé ID, ascending:
// relevé ID, source-database number, RGB value, colour index. Written
// " n " for each number and CR LF; read as numbers split by blanks, tabs,
// commas and line ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

std::string releveColourFileText(const Table& table);

struct ColourRecord {
    std::int64_t releveId = 0;  // rounded
    double sourceNumber = 0;
    std::int32_t rgb = 0;
    std::int32_t index = 0;
};

struct ColourFileRead {
    std::vector<ColourRecord> records;
    std::string error;  // what is wrong, with " (line N)"; empty when good
};

// The first `wanted` records (fewer when the file is shorter). A field that
// is no number, a colour index outside 0..7, an RGB value outside
// 0..16777215 or a record cut short refuses the file.
ColourFileRead readReleveColourFile(std::string_view text, std::int32_t wanted);

}  // namespace kavro
