#pragma once
// Edit > Undo and the backup commands take before they change the table.

#include "core/model/undo.h"

namespace kavro {

struct AppState;

// Takes the undo backup and enables Edit > Undo.
void takeUndoBackup(AppState& state, UndoScope scope = UndoScope::Arrangement);
// Restores the undo backup, disables Edit > Undo and rebuilds the header rows.
void restoreUndoBackup(AppState& state);
// Voids the backup: for commands that change occurrence strings or counts.
void disableUndo(AppState& state);

}  // namespace kavro
