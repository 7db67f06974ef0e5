#pragma once
// A small table for the short-header calculators: Carex nigra in two
// layers (rows 1 and 2, one species number), Poa annua, a "###" group row
// holding a group-share code, and a formally deleted species (row 5).
//
// relevé 1: Carex 10 % (layer 6), Carex 30 % (layer 1), the group row, the deleted species 50 %
// relevé 2: Carex 20 % (layer 6), Poa 20 %
// relevé 3: Poa 5 %
// relevé 4: nothing

#include <string>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/sorting/sorting_fixture.h"

namespace kavro::testing {

inline void headFixture(AppState& s) {
    buildTable(s, 5, 4,
               {{1, 1, 10}, {2, 1, 30}, {4, 1, 1}, {5, 1, 50}, {1, 2, 20}, {3, 2, 20}, {3, 3, 5}},
               {"Carex nigra", "Carex nigra", "Poa annua", "### Group A", "Ranunculus aconitifolius B\xECl\xE1"});
    Table& t = s.table;
    const std::int32_t numbers[] = {0, 10, 10, 20, 30, 50};
    for (std::int32_t r = 1; r <= 5; ++r) t.speciesRecords[static_cast<std::size_t>(r)].number = numbers[r];
    t.speciesLayers[1] = 6;
    t.speciesLayers[2] = 1;
    // The group row holds a group share (a code below 160), as species groups store it.
    std::string& r1 = t.releveOccurrences[1];
    const std::size_t at = findCellPosition(r1, packNumber(4)) - 1;
    r1[at + 3] = static_cast<char>(40);
    t.shownSpeciesCount = 4;
}

// The short headers of relevés 1..n as one list.
inline std::vector<std::string> shortHeaders(const Table& t) {
    return {t.shortHeaderValues.begin() + 1, t.shortHeaderValues.begin() + t.releveCount + 1};
}

}  // namespace kavro::testing
