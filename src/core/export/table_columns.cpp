/*
 * Builds ID-to-position lookups in one pass over the table's columns or shown rows, and formats
 * integers for text output, with appendDigits under both number forms.
 */
#include "core/export/table_columns.h"

#include <charconv>

#include "core/model/table.h"

namespace kavro {

std::vector<std::int32_t> columnsById(const Table& t) {
    std::vector<std::int32_t> column(static_cast<std::size_t>(t.maxReleves) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        // An ID out of range would index past the vector, so it is skipped; a duplicate ID keeps
        // its last column.
        if (id >= 1 && id <= t.maxReleves) column[static_cast<std::size_t>(id)] = c;
    }
    return column;
}

std::vector<std::int32_t> shownRowsById(const Table& t) {
    std::vector<std::int32_t> row(static_cast<std::size_t>(t.maxSpecies) + 1, 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id >= 1 && id <= t.maxSpecies) row[static_cast<std::size_t>(id)] = r;
    }
    return row;
}

void appendDigits(std::string& out, std::int64_t n) {
    // A 64-bit value needs at most 20 characters, sign included, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void appendPrintNumber(std::string& out, std::int64_t n) {
    if (n >= 0) out.push_back(' ');
    appendDigits(out, n);
    out.push_back(' ');
}

std::string rightNumber(std::int64_t n, std::size_t width) {
    std::string digits;
    appendDigits(digits, n);
    // Returning here keeps the unsigned subtraction below from wrapping; -12 in width 5 gets two
    // blanks.
    if (digits.size() >= width) return digits;
    return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace kavro
