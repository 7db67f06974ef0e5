#pragma once
// The cells of a relevé that the short-header calculators read: which rows
// are shown, which are the "###" rows of species groups, which carry the
// chosen species colour.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/model/table.h"

namespace kavro {

// Rows by species ID, built from the species records (a stale map would
// send a cell to the wrong row).
std::vector<std::int32_t> speciesRowsById(const Table& t);

// A group row of species groups: its name begins with "###".
inline bool isGroupRow(const Table& t, std::int32_t row) { return t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###"); }

// Calls f(row, coverCode) for each cell of relevé id whose species has a
// shown row (rows of formally deleted species never count).
template <class F>
void forShownCells(const Table& t, const std::vector<std::int32_t>& rowById, std::int32_t id, F f);

// Rows 1..shownSpeciesCount of the colour, "###" rows included.
bool anyShownRowOfColour(const Table& t, int colour);

}  // namespace kavro

#include "core/model/packed.h"

namespace kavro {

template <class F>
void forShownCells(const Table& t, const std::vector<std::int32_t>& rowById, std::int32_t id, F f) {
    const std::string_view s = t.releveOccurrences[static_cast<std::size_t>(id)];
    const auto* const b = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
        const PackedCell cell = packedCellAt(b + p);
        const std::int32_t species = cell.number;
        if (species < 1 || static_cast<std::size_t>(species) >= rowById.size()) continue;
        const std::int32_t row = rowById[static_cast<std::size_t>(species)];
        if (row < 1 || row > t.shownSpeciesCount) continue;
        f(row, cell.cover);
    }
}

}  // namespace kavro
