#pragma once
// What a TWINSPAN classification does to the table, computed from const
// inputs: the species rows and relevé columns ordered by division code,
// the category code of each column (its groups at division levels 1..6)
// and the separators between the groups.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/twinspan_output.h"
#include "core/sorting/keys.h"

namespace kavro {

struct Table;

// Shown species rows in descending order of their codes (the first seven
// characters, filled with 0s); rows that no entry names go below the
// others. Entries are species IDs; one that names no shown row is passed over.
sorting::Order twinspanSpeciesOrder(const Table& table, std::span<const TwinspanEntry> species);

// Division code by display column 1..releveCount ("" for a relevé that is
// not classified), and how many entries matched no relevé. Entries are
// relevé IDs; a later entry for a relevé stands over an earlier one.
struct TwinspanColumnCodes {
    std::vector<std::string> codes;
    std::int64_t unmatched = 0;
};
TwinspanColumnCodes twinspanCodesByReleveId(const Table& table, std::span<const TwinspanEntry> samples);
// The same with entries naming the relevés' source-database numbers; of
// two relevés with one number the first column takes the code.
TwinspanColumnCodes twinspanCodesBySourceNumber(const Table& table, std::span<const TwinspanEntry> samples);

// The columns in descending order of their keys: an unclassified column
// keeps its place among the others, the classified ones form one block at
// the place of blockColumn, ordered by code (group 1 before 0 at every
// level). categories[k] is the six-character category code of the column
// that goes to position k (dashes where it was not divided).
struct TwinspanColumnOrder {
    sorting::Order order;
    std::vector<std::string> categories;
};
TwinspanColumnOrder twinspanColumnOrder(std::span<const std::string> codes, std::int32_t columnCount,
                                        std::int32_t blockColumn);

// The sort key of column j: "9" and 1000000 - j in six digits, then the
// code cut or filled with dashes to twelve characters (the block's prefix
// when classified), or thirteen dashes when not.
std::string twinspanColumnKey(std::int32_t column, std::int32_t prefixColumn, const std::string* code);

// Separators after the columns of colour `colour` (colourOf[k] of the
// column now at k): with divide, those separators are cleared and each
// boundary between two relevés of the colour gets the first level 1..6 at
// which their category codes differ; the last relevé of a run of the colour
// followed by another colour always gets level 1.
void placeTwinspanSeparators(std::vector<std::int16_t>& levels, std::span<const std::int32_t> colourOf,
                             std::span<const std::string> categories, std::int32_t columnCount, std::int32_t colour,
                             bool divide);

// Whether the categories of the columns of the colour differ anywhere
// (false: the classification made no division among them).
bool twinspanDivides(std::span<const std::int32_t> colourOf, std::span<const std::string> categories,
                     std::int32_t columnCount, std::int32_t colour);

}  // namespace kavro
