#pragma once
// Small tables for the sorting tests: rows and columns in identity order,
// built from a list of occurrences.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"

namespace kavro::testing {

inline void buildTable(AppState& state, std::int32_t species, std::int32_t releves,
                       const std::vector<Occurrence>& occurrences, const std::vector<std::string>& names = {}) {
    state.table.recreateArrays();
    fillTable(state.table, species, releves, occurrences, names);
}

inline void colourRows(Table& t, const std::vector<std::int32_t>& colours) {
    for (std::size_t r = 0; r < colours.size(); ++r) t.speciesColours[r + 1].index = colours[r];
}

inline void colourColumns(Table& t, const std::vector<std::int32_t>& colours) {
    for (std::size_t c = 0; c < colours.size(); ++c) t.releveColours[c + 1].index = colours[c];
}

// Species IDs of the shown rows, top to bottom.
inline std::vector<std::int32_t> rowIds(const Table& t) {
    std::vector<std::int32_t> ids;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) ids.push_back(t.speciesRecords[r].id);
    return ids;
}

// Relevé IDs of the columns, left to right.
inline std::vector<std::int32_t> columnIds(const Table& t) {
    std::vector<std::int32_t> ids;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) ids.push_back(t.releveNumbers[c].id);
    return ids;
}

}  // namespace kavro::testing
