#pragma once
// Edit > Undo and the backup commands take before they change the table.

#include "core/model/undo.h"

namespace kavro {

struct AppState;

// Takes the undo backup and enables Edit > Undo.
void takeUndoBackup(AppState& state, UndoScope scope = UndoScope::Arrangement);
// Takes the backup of those relevé columns' colours alone and enables Edit >
// Undo: for a command that changes nothing but them.
void takeReleveColourBackup(AppState& state, std::span<const std::int32_t> columns);
// Restores the undo backup, disables Edit > Undo and rebuilds the header rows.
void restoreUndoBackup(AppState& state);
// Voids the backup: for commands that change occurrence strings or counts.
void disableUndo(AppState& state);

}  // namespace kavro
