#pragma once
// Small tables cut into relevé groups for the column analyses.

#include <initializer_list>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/groups.h"

namespace kavro::test {

struct ColumnsTable {
    AppState state;
    std::vector<Occurrence> cells;

    // Species k (1..) in the relevés listed, all with one cover.
    void add(int species, std::initializer_list<int> releves, int cover = 5) {
        for (int r : releves) cells.push_back({species, r, cover});
    }

    // releves columns cut after each column in `cuts` (level 1).
    SynopticSetup build(int species, int releves, std::initializer_list<int> cuts,
                        const std::vector<std::string>& names = {}) {
        Table& t = state.table;
        fillTable(t, species, releves, cells, names);
        for (int c : cuts) t.releveSeparatorLevels[static_cast<std::size_t>(c)] = 1;
        state.settings[55] = "No";
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationA;
        return setUp();
    }

    SynopticSetup setUp() {
        numberSynopticGroups(state.table, GroupCut{});
        return prepareSynopticSetup(state.table, GroupCut{});
    }

    GroupCountingOptions counting() const { return groupCountingOptions(state); }

    // Gives the occurrence of `species` in `releve` cover code 160 (0 %).
    void zeroCover(int species, int releve) {
        Table& t = state.table;
        std::string& s = t.speciesOccurrences[static_cast<std::size_t>(species)];
        for (std::size_t pos = 0; pos + 4 <= s.size(); pos += 4)
            if (unpackNumber(std::string_view(s).substr(pos, 3)) == releve) s[pos + 3] = static_cast<char>(160);
        std::string& r = t.releveOccurrences[static_cast<std::size_t>(releve)];
        for (std::size_t pos = 0; pos + 4 <= r.size(); pos += 4)
            if (unpackNumber(std::string_view(r).substr(pos, 3)) == species) r[pos + 3] = static_cast<char>(160);
    }
};

}  // namespace kavro::test
