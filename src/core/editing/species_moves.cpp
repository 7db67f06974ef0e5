/*
 * Puts a table's parallel row arrays into one new order, then points the row-by-ID index at the
 * new places.
 */
#include "core/editing/species_moves.h"

#include "core/model/table.h"

namespace kavro {

namespace {
template <typename T>
void reorder(std::vector<T>& array, const std::vector<std::int32_t>& order) {
    // Rows are moved out before one is overwritten. order must name each row once, since a repeat
    // would read an emptied entry; {3, 1, 2} puts old row 3 into row 1.
    std::vector<T> moved;
    moved.reserve(order.size());
    for (const std::int32_t from : order) moved.push_back(std::move(array[from]));
    for (std::size_t k = 0; k < order.size(); ++k) array[k + 1] = std::move(moved[k]);
}
}  // namespace

void permuteSpeciesRows(Table& t, const std::vector<std::int32_t>& order) {
    reorder(t.speciesRecords, order);
    reorder(t.speciesLayers, order);
    reorder(t.speciesFrequencies, order);
    reorder(t.speciesColours, order);
    reorder(t.speciesDataTexts, order);
    // The IDs are read after the reorder; one outside the index is skipped.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int32_t id = t.speciesRecords[k + 1].id;
        if (id >= 1 && id < static_cast<std::int32_t>(t.speciesRowById.size()))
            t.speciesRowById[id] = static_cast<std::int32_t>(k + 1);
    }
}

}  // namespace kavro
