#pragma once
// A small table for the species group tests: twelve relevés, five species
// numbered 101..105, covers in per cent (0 absent). The same matrix stands
// in the R script that gave the reference figures of the tests.

#include <array>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro::testing {

inline constexpr std::array<std::array<int, 5>, 12> kGroupCovers = {{
    {5, 0, 20, 0, 1},
    {0, 3, 0, 0, 8},
    {50, 0, 0, 2, 0},
    {0, 0, 10, 0, 0},
    {25, 13, 0, 0, 38},
    {0, 0, 0, 63, 4},
    {2, 0, 88, 0, 0},
    {0, 8, 0, 0, 0},
    {13, 0, 3, 1, 0},
    {0, 0, 0, 0, 0},
    {1, 38, 50, 0, 2},
    {0, 0, 1, 13, 0},
}};

inline void buildGroupTable(Table& t) {
    t.recreateArrays();
    std::vector<Occurrence> cells;
    for (int r = 0; r < 12; ++r)
        for (int s = 0; s < 5; ++s)
            if (kGroupCovers[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] > 0)
                cells.push_back({s + 1, r + 1, kGroupCovers[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)]});
    fillTable(t, 5, 12, cells,
              {"Carex davalliana Sm. \x96 \xC8" "echy", "Poa annua", "Festuca rubra", "Ranunculus aconitifolius B\xECl\xE1",
               "Briza media"});
    for (std::int32_t r = 1; r <= 5; ++r) {
        t.speciesRecords[static_cast<std::size_t>(r)].number = 100 + r;
        t.speciesLayers[static_cast<std::size_t>(r)] = 6;
    }
}

// Colours the relevés of the columns given with a colour index.
inline void colourColumns(Table& t, const std::vector<std::int32_t>& columns, std::int32_t index) {
    for (std::int32_t c : columns) t.releveColours[static_cast<std::size_t>(c)] = {0x123456, index};
}

}  // namespace kavro::testing
