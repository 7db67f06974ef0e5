#include "core/app/table/undo_commands.h"

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"

namespace kavro {

void takeUndoBackup(AppState& state, UndoScope scope) {
    takeUndoBackup(state.table, state.undo, scope);
    state.menus.undoEnabled = true;
}

void takeReleveColourBackup(AppState& state, std::span<const std::int32_t> columns) {
    takeReleveColourBackup(state.table, columns, state.undo);
    state.menus.undoEnabled = true;
}

void restoreUndoBackup(AppState& state) {
    if (!state.menus.undoEnabled) return;
    restoreUndoBackup(state.undo, state.table);
    state.undo.dropOccurrences();
    state.menus.undoEnabled = false;
    rebuildHeaderRows(state);
}

void disableUndo(AppState& state) {
    state.menus.undoEnabled = false;
    state.undo.dropOccurrences();
}

}  // namespace kavro
