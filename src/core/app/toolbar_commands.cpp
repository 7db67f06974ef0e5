#include "core/app/toolbar_commands.h"

#include "core/app/app_state.h"
#include "core/app/file_commands.h"
#include "core/app/undo_commands.h"
#include "core/app/view_commands.h"
#include "core/util/numtext.h"

namespace kavro {

GuiRequest toolbarOpen(AppState& state, Platform& platform) {
    const std::int32_t idsBefore = state.table.speciesRowCount;
    GuiRequest request = otevrittabulku(state, platform);
    // Undo off whether or not a table was read: the old backup must never
    // be restored over another table.
    disableUndo(state);
    if (request.cancelled) return request;
    // Leave the layer view as File > Open does: species that were in the
    // table before get their own species data back in place of the layer
    // codes; a table read in brings its own.
    Table& table = state.table;
    if (state.view.layerViewMode > 0 && !request.tableReplaced) {
        for (std::int32_t row = 1; row <= table.speciesRowCount; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const std::int32_t id = table.speciesRecords[r].id;
            if (id < 1 || id > idsBefore || static_cast<std::size_t>(id) >= table.savedSpeciesDataById.size())
                continue;
            table.speciesDataTexts[r] = table.savedSpeciesDataById[static_cast<std::size_t>(id)];
        }
    }
    state.view.layerViewMode = 0;
    return request;
}

GuiRequest toolbarSave(AppState& state, Platform& platform) {
    ulozittabulku2(state, platform);
    state.view.pointer = CanvasPointer::Arrow;
    return {};
}

GuiRequest toolbarSmallerFont(AppState& state, Platform&) {
    zmensitpismo(state);
    return {};
}

GuiRequest toolbarLargerFont(AppState& state, Platform&) {
    zvetsitpismo(state);
    return {};
}

std::string currentSpeciesStatusText(const AppState& state) {
    const Table& t = state.table;
    const std::int32_t row = state.view.currentSpeciesRow;
    if (row < 1 || row > t.shownSpeciesCount) return {};
    const auto r = static_cast<std::size_t>(row);
    if (r >= t.speciesRecords.size() || r >= t.speciesLayers.size()) return {};
    const std::string name = trim(t.speciesRecords[r].name);
    if (name.empty()) return {};
    return std::to_string(row) + ". " + name + "   [" + std::to_string(t.speciesLayers[r]) + "]";
}

}  // namespace kavro
