#pragma once
// Six relevés with short headers 10 to 60 and five species in two layers
// (trees 1, herbs 6), one of them in no relevé; relevé separators of levels
// 1, 6 and 3; the species-data column holds the rows' own texts.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"

namespace kavro::testing {

inline void loadSixReleves(AppState& state) {
    Table& t = state.table;
    t = Table(40, 20);
    const std::vector<Occurrence> cells = {
        {1, 1, 1}, {1, 2, 3}, {1, 3, 8},                                   // Abies: 1, 3, 8 %
        {2, 1, 1}, {2, 2, 3}, {2, 3, 8}, {2, 4, 20},                       // Picea: 1, 3, 8, 20 %
        {3, 5, 2}, {3, 6, 3},                                              // Carex: 2, 3 %
        {4, 1, 5}, {4, 2, 5}, {4, 3, 5}, {4, 4, 5}, {4, 5, 5}, {4, 6, 96},  // Poa: in every relevé
    };
    fillTable(t, 5, 6, cells,
              {"Abies alba", "Picea abies", "Carex davalliana Sm. \x96 \xC8\x65\x63hy", "Poa annua",
               "Ranunculus aconitifolius B\xECl\xE1"});
    const std::int16_t layers[] = {0, 1, 1, 6, 6, 6};
    for (std::size_t r = 1; r <= 5; ++r) {
        t.speciesLayers[r] = layers[r];
        t.speciesDataTexts[r] = "own" + std::to_string(r);
    }
    for (std::size_t c = 1; c <= 6; ++c) t.shortHeaderValues[c] = std::to_string(10 * c);
    t.releveColours[3].index = 1;
    t.releveSeparatorLevels[1] = 1;
    t.releveSeparatorLevels[3] = 6;
    t.releveSeparatorLevels[5] = 3;
    state.view.currentSpeciesRow = 1;
    state.view.speciesScroll.Max = t.shownSpeciesCount;
}

inline std::vector<std::string> shownTexts(const AppState& state) {
    const Table& t = state.table;
    return {t.speciesDataTexts.begin() + 1, t.speciesDataTexts.begin() + 1 + t.speciesRowCount};
}

}  // namespace kavro::testing
