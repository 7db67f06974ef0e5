#include "core/app/view/layer_view.h"

#include <algorithm>
#include <string>

#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// The rows that exist in every per-row array (a count read from a file is
// checked on reading, but the arrays are the last word).
std::int32_t rowsInArrays(const Table& t) {
    const std::size_t size = std::min({t.speciesRecords.size(), t.speciesDataTexts.size(), t.speciesLayers.size()});
    return size == 0 ? 0 : std::min<std::int32_t>(t.speciesRowCount, static_cast<std::int32_t>(size - 1));
}

bool keptSlot(const Table& t, std::int32_t id) { return id >= 0 && ix(id) < t.savedSpeciesDataById.size(); }

}  // namespace

void layerViewOn(AppState& state, int mode, LayerTextRows written) {
    Table& t = state.table;
    // Texts kept earlier and not given back are the rows' own: the column
    // may hold layer texts of a view the Species Data menu left.
    const bool keep = !state.view.layerTextsKept;
    state.view.layerViewMode = mode;
    state.view.layerTextsKept = true;
    const std::int32_t rows = rowsInArrays(t);
    const std::int32_t lastWritten = written == LayerTextRows::Shown ? std::min(rows, t.shownSpeciesCount) : rows;
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (keep && keptSlot(t, id)) t.savedSpeciesDataById[ix(id)] = t.speciesDataTexts[ix(r)];
        if (r > lastWritten) continue;
        if (mode == 1)
            t.speciesDataTexts[ix(r)] = std::to_string(t.speciesLayers[ix(r)]);
        else
            writeLayerTextOfRow(state, r, t.speciesLayers[ix(r)]);
    }
}

void layerViewOff(AppState& state) {
    Table& t = state.table;
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
    for (std::string& text : t.speciesDataTexts) text.clear();
    const std::int32_t rows = rowsInArrays(t);
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (keptSlot(t, id)) t.speciesDataTexts[ix(r)] = t.savedSpeciesDataById[ix(id)];
    }
}

void toggleLayerView(AppState& state) {
    if (state.view.layerViewMode != 0)
        layerViewOff(state);
    else
        layerViewOn(state, 1);
}

GuiRequest layerViewButton(AppState& state, Platform&) {
    toggleLayerView(state);
    return {};
}

void endLayerViewAfterOpen(AppState& state) {
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
}

void leaveLayerViewKeepingTexts(AppState& state) { state.view.layerViewMode = 0; }

void dropKeptTexts(AppState& state) {
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
}

}  // namespace kavro
