#pragma once
// Edit > Undo and the backup commands take before they change the table.

#include <cstddef>
#include <string_view>

#include "core/model/undo.h"

namespace kavro {

struct AppState;
class UserInterface;

// Takes the undo backup of the arrangement and enables Edit > Undo.
void takeUndoBackup(AppState& state);
// Takes the backup of those relevé columns' colours alone and enables Edit >
// Undo: for a command that changes nothing but them.
void takeReleveColourBackup(AppState& state, std::span<const std::int32_t> columns);

// Work files a command rewrites beside the table, kept with its backup.
enum class BackupFiles { None, HeaderData };

// For every command that changes occurrence strings or counts, before it
// changes anything: keeps a copy of the whole table (strings, records,
// groups, log) and of the work files named, so that Undo gives it all back,
// and enables Edit > Undo. A table above the undoSnapshotLimitMB setting is
// not copied: the user is asked first whether `change` (what the command
// will do, as "Merging the BLACK species") may go on without Undo. False
// when the answer is no: the command must then change nothing.
bool takeWholeTableBackup(AppState& state, UserInterface& ui, std::string_view change,
                          BackupFiles files = BackupFiles::None);
// The same for each step of a mode that asked on being entered (the cover
// clicks of Add/Remove Species Cover): above the limit Undo is voided.
void takeWholeTableBackupAsked(AppState& state);
// Whether a copy of the whole table lies within the undo limit.
bool wholeTableBackupFits(const AppState& state);

// Restores the undo backup and the head as it was when the backup was taken
// (numbering, label, header rows) and disables Edit > Undo. True when a
// whole table came back: the caller fits the scroll ranges to its rows and
// columns.
bool restoreUndoBackup(AppState& state);
// The Undo a command found (the backup and the head kept with it), set
// aside while the command takes its own, so that a cancelled command can
// put it back as it was.
struct UndoAside;
UndoAside setUndoAside(AppState& state);
void putUndoBack(AppState& state, UndoAside&& aside);

// Voids the backup: for commands that replace the table.
void disableUndo(AppState& state);

}  // namespace kavro
