/*
 * Runs the File menu: file_Click sends a menu index to Open, Append, Save, the recent files,
 * Options or End and hands back a GuiRequest saying what the window must do next. Opening and
 * appending share one path: the save question, the file dialog, a reader, then afterTableRead,
 * which settles recent files, current file and caption by the LoadStatus. Importing species groups
 * borrows the Open command through state.speciesGroupImportMode, which must be set before the call
 * and is cleared after it. For Open and Append from the menu, closingSteps comes last and needs
 * the species count taken before the command ran.
 */
#include "core/app/file_commands.h"

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/menu_commands.h"
#include "core/app/palette.h"
#include "core/app/settings.h"
#include "core/app/shutdown.h"
#include "core/editing/species_marks.h"
#include "core/model/empty_table.h"
#include "core/model/tablefile.h"
#include "core/model/undo.h"
#include "core/util/numtext.h"
#include "core/view/painter.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

const char* const kTableFilter = "Table format ZMB|*.zmb|All files (*.*)|*.*";

// The path as it is: file names differ by case on this system.
std::string tableCaption(const std::string& path) { return "KAVRO - (" + utf8ToCp1250(path) + ")"; }

// Runs the file dialog; the row-drop guard is up only while it is open.
std::optional<std::string> tableDialog(AppState& state, Platform& platform, const std::string& title) {
    state.ignoreNextRowDrop = 1;
    FileDialogRequest request;
    request.title = title;
    request.filter = kTableFilter;
    request.fileName = state.workingFolder.empty() ? std::string() : state.workingFolder + "/";
    auto path = platform.ui.fileDialog(request);
    state.ignoreNextRowDrop = 0;
    if (path) {
        state.shell.chosenTablePath = *path;
        // A bare name such as "a.zmb" has an empty parent path; the working folder then stays what
        // it was.
        const std::string folder = fs::path(*path).parent_path().string();
        if (!folder.empty()) state.workingFolder = folder;
    }
    return path;
}

// Decides in afterTableRead whether the file becomes the current one (Native, OldText) and whether
// the caption is set there (Native only).
enum class ReadKind { Native, OldText, Append };

// What follows a table reader: recent files and settings, the current file and caption.
GuiRequest afterTableRead(AppState& state, Platform& platform, LoadStatus status, const std::string& path,
                          ReadKind kind) {
    GuiRequest request;
    if (status == LoadStatus::Failed) return request;
    if (status == LoadStatus::LimitsExceeded) {
        // A refused file does not become a recent file.
        request.optionsTab = 4;
        return request;
    }
    // Comes before the Append branch, so an appended file enters the recent list too, although it
    // never becomes the current file.
    rememberRecentFile(state, platform, path);
    if (kind == ReadKind::Append) {
        // The appended file is a source, not the table's file: the next Save
        // must not offer to overwrite it, and the joined table is unsaved.
        state.tableModified = true;
        return request;
    }
    state.currentTableFile = path;
    state.tableModified = false;
    if (kind == ReadKind::Native) state.caption = tableCaption(path);
    return request;
}

GuiRequest readTable(AppState& state, Platform& platform, const std::string& path) {
    // The tag is read by opening the file separately, before the chosen reader runs; a file that
    // cannot be opened yields four blanks.
    const bool native = isNativeTableFile(path);
    const LoadStatus status = native ? tableopen2(state, platform, path) : tableopen(state, platform, path);
    GuiRequest request = afterTableRead(state, platform, status, path, native ? ReadKind::Native : ReadKind::OldText);
    // closingSteps relies on this flag: the saved species texts belong to the old table's IDs and
    // must not be written into a table that has just replaced it.
    request.tableReplaced = status == LoadStatus::Loaded;
    return request;
}

// Closing steps of File > Open and Append: Undo off, layer view off. The
// species that were in the table before the command (IDs 1..idsBefore) get
// their own species-data texts back; rows read from a file keep theirs.
// A cancelled command changed nothing and leaves everything as it was.
void closingSteps(AppState& state, const GuiRequest& request, std::int32_t idsBefore) {
    if (request.cancelled) return;
    disableUndo(state);
    if (state.view.layerViewMode > 0 && !request.tableReplaced) {
        Table& table = state.table;
        for (std::int32_t row = 1; row <= table.speciesRowCount; ++row) {
            const std::int32_t id = table.speciesRecords[static_cast<std::size_t>(row)].id;
            // With idsBefore 40, a row with ID 40 gets its saved text back, while ID 41, added by
            // the append, keeps the text from its file. The saved texts are indexed by ID itself,
            // so the size check guards an ID that has no saved entry.
            if (id < 1 || id > idsBefore || static_cast<std::size_t>(id) >= table.savedSpeciesDataById.size())
                continue;
            table.speciesDataTexts[static_cast<std::size_t>(row)] =
                table.savedSpeciesDataById[static_cast<std::size_t>(id)];
        }
    }
    state.view.layerViewMode = 0;
}

// The Save command writes the marks as name prefixes: it checks the
// highlight item when it is unchecked, which puts them there.
void putMarksIntoNames(AppState& state) {
    if (!state.menus.highlightMarksChecked) odlidruh_Click(state);
}

}  // namespace

// Returns true when the calling command may go on: there are no species rows, the user answered
// No, or Yes led to a finished save. A save dialog that was cancelled and a save that failed both
// return false, so the table in memory is not replaced after an unsuccessful save.
bool askSaveCurrentFile(AppState& state, Platform& platform) {
    if (state.table.speciesRowCount <= 0) return true;
    state.dialogCancelled = 0;
    const MsgResult answer =
        platform.ui.messageBox("Save current file?", MsgButtons::YesNoCancel, MsgIcon::Question, "KAVRO");
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) return ulozittabulku2(state, platform) == SaveOutcome::Saved;
    return true;
}

// Cuts at the first dot after the last slash, so dots in folder names do not count:
// "/data/v1.2/meadow.a.zmb" gives "/data/v1.2/meadow". A name without a dot, or an empty one,
// comes back unchanged.
std::string defaultSaveName(const std::string& currentTableFile) {
    const auto slash = currentTableFile.find_last_of('/');
    const auto from = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = currentTableFile.find('.', from);
    return dot == std::string::npos ? currentTableFile : currentTableFile.substr(0, dot);
}

SaveOutcome ulozittabulku2(AppState& state, Platform& platform) {
    state.dialogCancelled = 0;
    FileDialogRequest request;
    request.title = "SAVE TABLE";
    request.fileName = defaultSaveName(state.currentTableFile);
    // Only a relative name is put under the working folder; the emptiness test must stay first
    // because front() needs at least one character.
    if (!request.fileName.empty() && request.fileName.front() != '/' && !state.workingFolder.empty())
        request.fileName = state.workingFolder + "/" + request.fileName;
    request.filter = kTableFilter;
    request.save = true;
    request.overwritePrompt = true;
    const auto chosen = platform.ui.fileDialog(request);

    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (chosen) {
        putMarksIntoNames(state);
        // The extension is added before saving so that the current file, the caption and the
        // recent entry all carry the same full name.
        const std::string path = withTableExtension(*chosen);
        // The recent files name the table only once it is on disk.
        if (savetabl(state, platform, path)) {
            outcome = SaveOutcome::Saved;
            const std::string folder = fs::path(path).parent_path().string();
            if (!folder.empty()) state.workingFolder = folder;
            state.currentTableFile = path;
            state.caption = tableCaption(path);
            state.tableModified = false;
            rememberRecentFile(state, platform, path);
        } else {
            outcome = SaveOutcome::Failed;
        }
    }
    // A failed write counts as a cancel here, just as a closed dialog does; only the returned
    // SaveOutcome tells them apart.
    if (outcome != SaveOutcome::Saved) state.dialogCancelled = 1;
    vykresleni2(state);
    return outcome;
}

// Serves two commands. In group import mode the save question is skipped, because the groups are
// added to the table in memory rather than replacing it, and afterTableRead is not run, so the
// current file and caption stay. The early return is reached only outside that mode, so it cannot
// leave the mode set to 1.
GuiRequest otevrittabulku(AppState& state, Platform& platform) {
    GuiRequest request;
    const bool groupImport = state.speciesGroupImportMode == 1;
    if (!groupImport && !askSaveCurrentFile(state, platform)) {
        request.cancelled = true;
        return request;
    }
    const auto path = tableDialog(state, platform, "Open Table");
    request.cancelled = !path;
    if (path) {
        if (groupImport)
            importSpeciesGroups(state, platform, *path);
        else
            request = readTable(state, platform, *path);
        plasma_layer_view(state);
    }
    state.speciesGroupImportMode = 0;
    return request;
}

GuiRequest pripojittabulku(AppState& state, Platform& platform) {
    GuiRequest request;
    // Set in advance so that both early exits report a cancel; it is cleared once a file has been
    // chosen.
    request.cancelled = true;
    if (!askSaveCurrentFile(state, platform)) return request;
    const auto path = tableDialog(state, platform, "Append Table");
    state.speciesGroupImportMode = 0;
    if (!path) return request;
    request.cancelled = false;
    // The tags compare as text: "0001" and "ve51" sort before "ve62" and are refused, "ve62" and
    // "ve64" pass.
    if (readVersionTag(*path) < "ve62") {
        platform.ui.messageBox("This is an old table format, which cannot be appended.", MsgButtons::Ok,
                               MsgIcon::Information, "Program Info");
        return request;
    }
    // tableReplaced is not set for an append, which is what lets closingSteps restore the texts of
    // the earlier species.
    request = afterTableRead(state, platform, appendTable(state, platform, *path), *path, ReadKind::Append);
    plasma_layer_view(state);
    return request;
}

// The mode must be set before the call, which reads it at its start and resets it at its end.
void impotaxa_Click(AppState& state, Platform& platform) {
    state.speciesGroupImportMode = 1;
    otevrittabulku(state, platform);
    state.progress.end(platform.ui);
}

GuiRequest openRecentFile(AppState& state, Platform& platform, int n) {
    GuiRequest request;
    if (n < 1 || n > 4) return request;
    const std::string path = recentFile(state, n);
    if (path.size() > 3) {
        // Tested before the save question, so the user is not asked to save for a file that cannot
        // be opened.
        if (!std::ifstream(path, std::ios::binary)) {
            disableUndo(state);
            state.shell.chosenTablePath = path;
            platform.ui.messageBox("File was not found. Please check the path of the file manually.",
                                   MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return request;
        }
        // Cancel keeps everything as it was, the undo backup included.
        if (!askSaveCurrentFile(state, platform)) {
            request.cancelled = true;
            return request;
        }
        disableUndo(state);
        state.shell.chosenTablePath = path;
        request = readTable(state, platform, path);
    } else {
        disableUndo(state);
    }
    plasma_layer_view(state);
    return request;
}

GuiRequest file_Click(AppState& state, Platform& platform, int index) {
    vajicka(state, platform);
    GuiRequest request;
    switch (index) {
        case fileitem::open: {
            // Taken before the command, since a successful read changes speciesRowCount;
            // afterwards the old species could no longer be told from the new ones.
            const std::int32_t idsBefore = state.table.speciesRowCount;
            request = otevrittabulku(state, platform);
            closingSteps(state, request, idsBefore);
            break;
        }
        case fileitem::append: {
            const std::int32_t idsBefore = state.table.speciesRowCount;
            request = pripojittabulku(state, platform);
            closingSteps(state, request, idsBefore);
            break;
        }
        case fileitem::save:
            ulozittabulku2(state, platform);
            state.view.pointer = CanvasPointer::Arrow;
            break;
        case fileitem::exportMenu:
            state.shell.menuItems["dmap.species"].caption = "For " + speciesColourCaps(state) + " Species";
            state.shell.menuItems["dmap.releves"].caption = "For " + releveColourCaps(state) + " Relev\xE9s";
            break;
        case fileitem::options:
            request.optionsTab = 4;
            break;
        case fileitem::end:
            request.quit = fileEnd(state, platform) == CloseOutcome::Quit;
            break;
        default:
            // The recent items must start at index 41 for the subtraction to give openRecentFile
            // its slots 1 to 4; renumbering them means changing the 40 as well.
            if (index >= fileitem::recent1 && index <= fileitem::recent1 + 3)
                request = openRecentFile(state, platform, index - 40);
            break;
    }
    return request;
}

void maketabl_Click(AppState& state, Platform& platform) {
    // A cancelled question or an unsuccessful save ends the command with the table still in
    // memory.
    if (!askSaveCurrentFile(state, platform)) return;
    maketabl(state, platform);
}

void plasma_layer_view(AppState& state) { vykresleni2(state); }

}  // namespace kavro
