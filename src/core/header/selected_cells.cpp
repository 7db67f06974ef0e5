/*
 * Builds the species-to-row lookup that forShownCells takes and checks the shown rows for a
 * colour; row 0 means the species has none.
 */
#include "core/header/selected_cells.h"

namespace kavro {

std::vector<std::int32_t> speciesRowsById(const Table& t) {
    std::vector<std::int32_t> rows(t.speciesRowById.size(), 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(r)].id;
        if (id < 1) continue;
        if (static_cast<std::size_t>(id) >= rows.size()) rows.resize(static_cast<std::size_t>(id) + 1, 0);
        // Rows beyond shownSpeciesCount are entered too, as forShownCells filters them; a repeated
        // ID keeps its last row.
        rows[static_cast<std::size_t>(id)] = r;
    }
    return rows;
}

bool anyShownRowOfColour(const Table& t, int colour) {
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (t.speciesColours[static_cast<std::size_t>(r)].index == colour) return true;
    return false;
}

}  // namespace kavro
