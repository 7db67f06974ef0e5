#pragma once
// Twelve relevés and seven rows for the association tests: species 1 is the
// start species, 5 grows everywhere, 6 nowhere, row 7 is a species-group row.
// Relevés 1..8 are red (colour 1), 9..12 white; row 5 is in layer 7, the others in 6.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro::test {

inline const std::vector<std::vector<int>> kAssociationPresence = {
    {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

inline void buildAssociationTable(AppState& state) {
    std::vector<Occurrence> cells;
    for (std::size_t s = 0; s < kAssociationPresence.size(); ++s)
        for (std::size_t r = 0; r < kAssociationPresence[s].size(); ++r)
            if (kAssociationPresence[s][r])
                cells.push_back({static_cast<std::int32_t>(s + 1), static_cast<std::int32_t>(r + 1), 5});
    Table& t = state.table;
    t.recreateArrays();
    fillTable(t, 7, 12, cells,
              {"Carex davalliana", "Briza media", "Molinia caerulea", "Festuca rubra", "Ranunculus aconitifolius B\xECl\xE1",
               "Nardus stricta", "###Group wet"});
    for (std::int32_t c = 1; c <= 12; ++c) t.releveColours[static_cast<std::size_t>(c)].index = c <= 8 ? 1 : 0;
    t.speciesLayers[5] = 7;
}

}  // namespace kavro::test
