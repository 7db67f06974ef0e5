#pragma once
// Group rows made directly in an open table: existing rows renamed
// "### " + name, layer 11, their cells given a group-share code.

#include <string>

#include "core/app/app_state.h"
#include "core/model/packed.h"

namespace kavro::gui {

inline void makeGroupRow(AppState& state, std::int32_t row, const std::string& name) {
    Table& t = state.table;
    SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(row)];
    rec.name = "### " + name;
    t.speciesLayers[static_cast<std::size_t>(row)] = 11;
    std::string& s = t.speciesOccurrences[static_cast<std::size_t>(rec.id)];
    for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
        s[p + 3] = static_cast<char>(140);
        std::string& r = t.releveOccurrences[static_cast<std::size_t>(packedCellAt(s, p).number)];
        const std::size_t at = findCellPosition(r, packNumber(rec.id));
        if (at > 0) r[at + 2] = static_cast<char>(140);
    }
}

}  // namespace kavro::gui
