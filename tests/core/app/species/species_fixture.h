#pragma once
// Small tables for the species editing commands: named species with numbers,
// layers and colours, and a current table file so that the log may be written.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"

namespace kavro::testing {

struct SpeciesRow {
    std::string name;
    std::int32_t number = 0;
    std::int16_t layer = 6;
    std::int32_t colour = 0;
};

inline void buildSpeciesTable(AppState& state, const std::vector<SpeciesRow>& rows, std::int32_t releves,
                              const std::vector<Occurrence>& cells) {
    Table& t = state.table;
    t.recreateArrays();
    std::vector<std::string> names;
    for (const SpeciesRow& r : rows) names.push_back(r.name);
    fillTable(t, static_cast<std::int32_t>(rows.size()), releves, cells, names);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        t.speciesRecords[i + 1].number = rows[i].number;
        t.speciesLayers[i + 1] = rows[i].layer;
        t.speciesColours[i + 1] = {0x10 * rows[i].colour, rows[i].colour};
        t.speciesMarks[i + 1] = ' ';
    }
    state.currentTableFile = "/nowhere/table.zmb";
}

// Names of the shown rows, then "|", then the formally deleted ones.
inline std::string rowNames(const Table& t) {
    std::string out;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        if (r == t.shownSpeciesCount + 1) out += "| ";
        out += trim(t.speciesRecords[static_cast<std::size_t>(r)].name) + " ";
    }
    if (t.shownSpeciesCount == t.speciesRowCount) out += "| ";
    return trim(out);
}

}  // namespace kavro::testing
