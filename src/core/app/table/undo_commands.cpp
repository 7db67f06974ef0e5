/*
 * Keeps a single restore point, made of the table's part in state.undo and the head's part in
 * state.undoHead. The smaller backups go straight to the table's routines, while a whole-table
 * copy is first measured against the limit from the settings and may be given up, which disables
 * Undo. Each backup taken also enables the menu item, and restoreUndoBackup relies on that flag to
 * know that there is something to restore. A restore uses the backup up.
 */
#include "core/app/table/undo_commands.h"

#include <algorithm>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/work_files.h"
#include "core/platform/platform.h"
#include "core/util/files.h"

namespace kavro {

namespace {

// The error code form does not throw on a missing file; such a file counts as 0 bytes.
std::size_t fileBytes(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

std::vector<std::string> backedUpFiles(const AppState& state, BackupFiles files) {
    if (files == BackupFiles::HeaderData) return {headerDataWorkFile(state)};
    return {};
}

// A numbered head is rebuilt from the short headers; a head of stored values
// may hold what no short header keeps (the TWINSPAN categories), so its rows
// are kept.
void keepHead(AppState& state) {
    state.undoHead.numbering = state.view.headNumbering;
    state.undoHead.label = state.view.headRowLabel;
    // Clearing the rows in the other case keeps those of an earlier backup from lingering.
    if (state.view.headNumbering == HeadNumbering::Stored) state.undoHead.rows = state.view.headerRows;
    else state.undoHead.rows = {};
}

}  // namespace

void takeUndoBackup(AppState& state) {
    // Calls the overload that takes the table and the backup, which copies the table's part; the
    // head and the menu item are added here.
    takeUndoBackup(state.table, state.undo);
    keepHead(state);
    state.menus.undoEnabled = true;
}

void takeReleveColourBackup(AppState& state, std::span<const std::int32_t> columns) {
    takeReleveColourBackup(state.table, columns, state.undo);
    keepHead(state);
    state.menus.undoEnabled = true;
}

namespace {

// A blank line (a settings file of an older version) means the default;
// 0 means that no table is copied.
std::size_t limitMB(const AppState& state) {
    const Setting id = Setting::undoSnapshotLimitMB;
    const double mb = settingIsBlank(settingText(state, id)) ? settingNumber(settingSpec(id).defaultValue)
                                                               : static_cast<double>(settingWhole(state, id));
    // A negative setting is raised to 0 first, because converting a negative double to an unsigned
    // type is undefined.
    return static_cast<std::size_t>(std::max(mb, 0.0));
}

// The copy holds the cells of both occurrence strings, the other strings
// and the arrays at their limits, and the files named.
bool fits(const AppState& state, const std::vector<std::string>& paths) {
    std::size_t bytes = tableMemoryBytes(state.table);
    for (const std::string& path : paths) bytes += fileBytes(path);
    // One MB is 1,048,576 bytes here, and a copy of exactly the limit still fits.
    return bytes <= limitMB(state) * (std::size_t{1} << 20);
}

void keepWholeTable(AppState& state, const std::vector<std::string>& paths) {
    takeWholeTableBackup(state.table, state.undo);
    for (const std::string& path : paths) state.undo.savedFiles.push_back({path, readWholeFile(path)});
    keepHead(state);
    state.menus.undoEnabled = true;
}

}  // namespace

bool wholeTableBackupFits(const AppState& state) { return fits(state, {}); }

void takeWholeTableBackupAsked(AppState& state) {
    // When the copy does not fit, the older backup must go too, as it would no longer match the
    // table about to change.
    if (fits(state, {})) keepWholeTable(state, {});
    else disableUndo(state);
}

bool takeWholeTableBackup(AppState& state, UserInterface& ui, std::string_view change, BackupFiles files) {
    const std::vector<std::string> paths = backedUpFiles(state, files);
    if (!fits(state, paths)) {
        const std::string question =
            "This table is larger than the " + std::to_string(limitMB(state)) +
            " MB of which a copy is kept for Undo (setting undoSnapshotLimitMB).\r\r" + std::string(change) +
            " cannot be undone. Do you want to go on?";
        // Declining leaves the earlier backup usable, since the caller then changes nothing.
        // Agreeing returns true with Undo disabled, so true means "go on" and not "a backup
        // exists".
        if (ui.messageBox(question, MsgButtons::YesNo, MsgIcon::Question, "KAVRO") != MsgResult::Yes) return false;
        disableUndo(state);
        return true;
    }
    keepWholeTable(state, paths);
    return true;
}

bool restoreUndoBackup(AppState& state) {
    if (!state.menus.undoEnabled) return false;
    // Read now, because dropWholeTable below releases the copy that this pointer shows.
    const bool whole = state.undo.wholeTable != nullptr;
    restoreUndoBackup(state.undo, state.table);
    // Files go back to their state at the backup: saved content is written again, and a file saved
    // without content is removed.
    for (const UndoBackup::SavedFile& file : state.undo.savedFiles) {
        if (file.content) {
            WorkFileUpdate update(file.path);
            if (update.setContent(*file.content)) update.commit();
        } else {
            std::error_code ec;
            std::filesystem::remove(file.path, ec);
        }
    }
    state.undo.dropWholeTable();
    state.menus.undoEnabled = false;
    // The table given back may have more or fewer rows than the one replaced.
    if (whole && state.view.currentSpeciesRow > state.table.shownSpeciesCount)
        state.view.currentSpeciesRow = state.table.shownSpeciesCount > 0 ? 1 : 0;
    // The head follows the table, because a numbered head is rebuilt from the restored values. The
    // numbering mode is set first, as it decides between stored rows and a rebuild.
    state.view.headNumbering = state.undoHead.numbering;
    state.view.headRowLabel = std::move(state.undoHead.label);
    if (state.view.headNumbering == HeadNumbering::Stored) state.view.headerRows = std::move(state.undoHead.rows);
    else rebuildHeaderRows(state);
    state.undoHead = {};
    return whole;
}

UndoAside setUndoAside(AppState& state) {
    UndoAside aside{std::move(state.undo), std::move(state.undoHead)};
    // Moved-from objects hold unspecified values, so fresh ones take their place. The menu flag is
    // not part of what is set aside, here or in putUndoBack.
    state.undo = UndoBackup{};
    state.undoHead = HeadBackup{};
    return aside;
}

// Replaces any backup taken in the meantime.
void putUndoBack(AppState& state, UndoAside&& aside) {
    state.undo = std::move(aside.backup);
    state.undoHead = std::move(aside.head);
}

void disableUndo(AppState& state) {
    // The head backup may stay behind, since restoreUndoBackup does nothing while this flag is
    // off.
    state.menus.undoEnabled = false;
    state.undo.dropWholeTable();
}

}  // namespace kavro
