/*
 * Fills the six text rows of the table header so that each column's value reads downwards, one
 * character per row. hlavicka first stores the relevé IDs as values and then calls hlavickared,
 * which lays out whatever values are stored.
 */
#include "core/header/short_headers.h"

#include "core/app/app_state.h"
#include "core/util/numtext.h"

namespace kavro {

void hlavickared(AppState& state) {
    const Table& t = state.table;
    for (int k = 1; k <= 6; ++k) state.view.headerRows[k].assign(static_cast<std::size_t>(t.releveCount), ' ');
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        // A column whose ID lies outside the table keeps the blanks set above.
        if (id < 1 || id > t.maxReleves) continue;
        const std::string value = rightAlign(t.shortHeaderValues[id], 6);
        for (int k = 1; k <= 6; ++k) state.view.headerRows[k][c - 1] = value[k - 1];
    }
}

void hlavicka(AppState& state) {
    Table& t = state.table;
    state.view.headNumberingMode = 1;
    state.view.headRowLabel = "Running number:";
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id > t.maxReleves) continue;
        t.shortHeaderValues[id] = rightAlign(std::to_string(id), 6);
    }
    hlavickared(state);
}

}  // namespace kavro
