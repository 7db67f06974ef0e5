#pragma once
// What several exchange writers need of a table: the display column of
// every relevé ID and the display row of every shown species ID, rebuilt
// from the numbers of the columns and rows (never trusted as last left).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

// [relevé ID] = display column 1..releveCount; 0 for IDs without a column.
std::vector<std::int32_t> columnsById(const Table& table);
// [species ID] = display row 1..shownSpeciesCount; 0 for deleted or unknown IDs.
std::vector<std::int32_t> shownRowsById(const Table& table);

// Appends n as " digits " (a "-" in place of the blank when negative).
void appendPrintNumber(std::string& out, std::int64_t n);
// Appends the decimal digits of n.
void appendDigits(std::string& out, std::int64_t n);
// Digits of n right-aligned in width (longer numbers are written whole).
std::string rightNumber(std::int64_t n, std::size_t width);

}  // namespace kavro
