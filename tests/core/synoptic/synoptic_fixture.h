#pragma once
// A small table cut into relevé groups of unequal size under a separator
// hierarchy, for the synoptic tests.
//
// Columns 1..20 in groups of 3, 5, 2 and 10 relevés; the separators after
// columns 3, 8 and 10 have levels 2, 1 and 2, so level 1 splits the table
// into two higher-level units {1, 2} and {3, 4}. A level-3 separator after
// column 14 cuts only when the hierarchy is off or at level 3 and deeper.

#include <vector>

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/table_fill.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/groups.h"
#include "core/synoptic/synoptic_model.h"

namespace kavro::test {

inline std::vector<Occurrence> synopticFixtureCells() {
    std::vector<Occurrence> cells;
    auto in = [&](int species, std::initializer_list<int> releves, int cover) {
        for (int r : releves) cells.push_back({species, r, cover});
    };
    in(1, {1, 2, 3}, 50);                       // only and always in group 1
    in(2, {4, 5, 6, 9, 12, 20}, 5);             // spread
    in(3, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 1);  // all of group 4, cover 1 %
    in(4, {1, 4, 9, 11}, 25);                   // once in every group
    in(5, {2, 5, 6, 7, 8, 15}, 3);
    in(5, {16}, 80);
    // Species 6 has no occurrence.
    return cells;
}

struct SynopticFixture {
    AppState state;

    SynopticFixture() {
        Table& t = state.table;
        const auto cells = synopticFixtureCells();
        fillTable(t, 6, 20, cells,
                  {"Carex davalliana", "Ranunculus aconitifolius B\xECl\xE1", "Molinia caerulea", "Briza media",
                   "Festuca rubra", "Quercus robur"});
        t.releveSeparatorLevels[3] = 2;
        t.releveSeparatorLevels[8] = 1;
        t.releveSeparatorLevels[10] = 2;
        t.releveSeparatorLevels[14] = 3;
        state.selectors.separatorHierarchy = true;
        state.selectors.separatorLevelIndex = 1;  // level 2 cuts
        state.settings[55] = "No";
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationA;
    }

    GroupCut cut() const { return {state.selectors.separatorHierarchy, state.currentSeparatorLevel()}; }

    SynopticSetup setUp() {
        numberSynopticGroups(state.table, cut());
        return prepareSynopticSetup(state.table, cut());
    }

    SynopticOptions options(std::int32_t type) {
        SynopticOptions o;
        o.type = type;
        o.cut = cut();
        o.counting = groupCountingOptions(state);
        o.measureName = "phi coefficient";
        return o;
    }
};

}  // namespace kavro::test
