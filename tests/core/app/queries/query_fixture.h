#pragma once
// A small table with group rows ("### " + name, layer 11, group-share
// codes in their cells) beside ordinary species rows.

#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"

namespace kavro::testing {

struct FixtureRow {
    std::string name;
    std::int16_t layer = 6;
};

// Rows whose name begins "###" become group rows: layer 11, their cells
// carry the group-share code 140 instead of a cover.
inline void buildGroupTable(AppState& state, const std::vector<FixtureRow>& rows, std::int32_t releves,
                            const std::vector<Occurrence>& cells) {
    Table& t = state.table;
    t.recreateArrays();
    std::vector<std::string> names;
    for (const FixtureRow& r : rows) names.push_back(r.name);
    fillTable(t, static_cast<std::int32_t>(rows.size()), releves, cells, names);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        t.speciesRecords[i + 1].number = static_cast<std::int32_t>(100 + i);
        t.speciesLayers[i + 1] = rows[i].name.compare(0, 3, "###") == 0 ? 11 : rows[i].layer;
        t.speciesMarks[i + 1] = ' ';
    }
    auto groupCode = [&](std::string& s, auto isGroupNumber) {
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize)
            if (isGroupNumber(packedCellAt(s, p).number)) s[p + 3] = static_cast<char>(140);
    };
    auto isGroupId = [&](std::int32_t id) { return t.speciesRecords[static_cast<std::size_t>(id)].name.compare(0, 3, "###") == 0; };
    for (std::int32_t id = 1; id <= t.speciesRowCount; ++id)
        if (isGroupId(id)) groupCode(t.speciesOccurrences[static_cast<std::size_t>(id)], [](std::int32_t) { return true; });
    for (std::int32_t r = 1; r <= t.releveCount; ++r) groupCode(t.releveOccurrences[static_cast<std::size_t>(r)], isGroupId);
    state.currentTableFile = "/nowhere/table.zmb";
}

}  // namespace kavro::testing
