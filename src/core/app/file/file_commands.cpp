#include "core/app/file/file_commands.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/view/layer_view.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/app/shell/shutdown.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/table_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/table/undo_commands.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

const char* const kTableFilter = "Table format ZMB|*.zmb|All files (*.*)|*.*";

constexpr std::array<Setting, 4> kRecentFiles = {Setting::recentFile1, Setting::recentFile2, Setting::recentFile3,
                                                 Setting::recentFile4};

// The path as it is: file names differ by case on this system.
std::string tableCaption(const std::string& path) { return "KAVRO - (" + utf8ToCp1250(path) + ")"; }

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The file of this folder whose name equals name but for the letter case
// of A..Z; the exact name first. Nothing when there is none.
std::optional<fs::path> existingIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    const std::string wanted = lowerAscii(name);
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (lowerAscii(it->path().filename().string()) == wanted) return folder / it->path().filename();
    }
    return std::nullopt;
}

// Name of a side file: the table's stem (cut at the last ".") and the extension.
std::string sideFileName(const fs::path& table, const std::string& extension) {
    return table.stem().string() + "." + extension;
}

bool sideFilesExist(const fs::path& table) {
    for (const char* extension : {"str", "exp"})
        if (existingIgnoringCase(table.parent_path(), sideFileName(table, extension))) return true;
    return false;
}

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
        const std::string folder = fs::path(*path).parent_path().string();
        if (!folder.empty()) state.workingFolder = folder;
    }
    return path;
}

enum class ReadKind { Native, OldText, Append };

// What follows a table reader: the recent files, the current file and caption.
GuiRequest afterTableRead(AppState& state, LoadStatus status, const std::string& path, ReadKind kind) {
    GuiRequest request;
    if (status == LoadStatus::Failed) return request;
    if (status == LoadStatus::LimitsExceeded) {
        // A refused file does not become a recent file.
        request.optionsTab = 4;
        return request;
    }
    rememberTableFile(state, path);
    if (kind == ReadKind::Append) {
        // The appended file is a source, not the table's file: the next Save
        // must not offer to overwrite it, and the joined table is unsaved.
        state.tableModified = true;
        return request;
    }
    state.currentTableFile = path;
    state.tableModified = false;
    // Save targets this file from now on, whatever its format: the caption says so.
    state.caption = tableCaption(path);
    return request;
}

GuiRequest readTable(AppState& state, Platform& platform, const std::string& path) {
    // One read of the file; its first four bytes choose the reader.
    const TableOpenOutcome opened = openTableFile(state, platform, path);
    GuiRequest request = afterTableRead(state, opened.status, path, opened.native ? ReadKind::Native : ReadKind::OldText);
    request.tableReplaced = opened.status == LoadStatus::Loaded;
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
            if (id < 1 || id > idsBefore || static_cast<std::size_t>(id) >= table.savedSpeciesDataById.size())
                continue;
            table.speciesDataTexts[static_cast<std::size_t>(row)] =
                table.savedSpeciesDataById[static_cast<std::size_t>(id)];
        }
    }
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
}

// The Save command writes the marks as name prefixes: it checks the
// highlight item when it is unchecked, which puts them there.
void putMarksIntoNames(AppState& state) {
    if (!state.menus.highlightMarksChecked) toggleMarkPrefixes(state);
}

// The dialog asked before replacing the very path it returned; anything
// else that the save would replace is asked here.
bool replaceConfirmed(Platform& platform, const std::string& chosen, const fs::path& target) {
    std::error_code ec;
    const bool targetExists = fs::exists(target, ec);
    const bool askedByDialog = targetExists && target == fs::path(chosen);
    if (askedByDialog) return true;
    std::string question;
    const std::string name = utf8ToCp1250(target.filename().string());
    if (targetExists)
        question = "The file " + name + " already exists. Do you want to replace it and its header files?";
    else if (sideFilesExist(target))
        question = "The header files of " + name + " (.str, .exp) already exist. Do you want to replace them?";
    else
        return true;
    return platform.ui.messageBox(question, MsgButtons::YesNo, MsgIcon::Exclamation, "KAVRO") == MsgResult::Yes;
}

void rebuildRecentItems(AppState& state) {
    for (int k = 1; k <= 4; ++k) {
        const std::string caption = recentFileCaption(k, recentFile(state, k), state.workingFolder);
        state.shell.recentFileItems[static_cast<std::size_t>(k - 1)] = {caption, true, !caption.empty()};
    }
}

// Runs a File-menu command, then writes the settings file once.
GuiRequest withSettingsWritten(AppState& state, Platform& platform, GuiRequest request) {
    writeSettingsFile(state, platform);
    return request;
}

}  // namespace

void rememberTableFile(AppState& state, const std::string& path) {
    if (path.size() <= 3) return;
    std::vector<std::string> entries{path};
    for (int k = 1; k <= 4; ++k) {
        const std::string& entry = recentFile(state, k);
        if (entry.empty() || sameFile(entry, path)) continue;
        if (std::none_of(entries.begin(), entries.end(), [&](const std::string& e) { return sameFile(e, entry); }))
            entries.push_back(entry);
    }
    entries.resize(4);
    for (std::size_t i = 0; i < kRecentFiles.size(); ++i) setSettingText(state, kRecentFiles[i], entries[i]);
    rebuildRecentItems(state);
}

bool askSaveCurrentFile(AppState& state, Platform& platform) {
    if (state.table.speciesRowCount <= 0 || !state.tableModified) return true;
    state.dialogCancelled = 0;
    const MsgResult answer =
        platform.ui.messageBox("Save current file?", MsgButtons::YesNoCancel, MsgIcon::Question, "KAVRO");
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) return chooseAndSaveTable(state, platform) == SaveOutcome::Saved;
    return true;
}

std::string defaultSaveName(const std::string& currentTableFile) {
    const auto slash = currentTableFile.find_last_of('/');
    const auto from = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = currentTableFile.find('.', from);
    return dot == std::string::npos ? currentTableFile : currentTableFile.substr(0, dot);
}

std::string saveTarget(const std::string& chosenPath) {
    const fs::path chosen(chosenPath);
    const std::string name = chosen.filename().string();
    if (name.empty()) return chosenPath;
    const std::string withExtension = name.find('.') == std::string::npos ? name + ".ZMB" : name;
    if (const auto existing = existingIgnoringCase(chosen.parent_path(), withExtension)) return existing->string();
    return (chosen.parent_path() / withExtension).string();
}

SaveOutcome chooseAndSaveTable(AppState& state, Platform& platform) {
    state.dialogCancelled = 0;
    FileDialogRequest request;
    request.title = "SAVE TABLE";
    if (!state.currentTableFile.empty()) {
        request.fileName = defaultSaveName(state.currentTableFile);
        if (request.fileName.front() != '/' && !state.workingFolder.empty())
            request.fileName = state.workingFolder + "/" + request.fileName;
    } else if (!state.proposedTableFile.empty()) {
        // No table file: the name comes from the file the table was imported from.
        request.fileName = state.proposedTableFile;
    } else if (!state.workingFolder.empty()) {
        request.fileName = state.workingFolder + "/";
    }
    request.filter = kTableFilter;
    request.save = true;
    request.overwritePrompt = true;
    const auto chosen = platform.ui.fileDialog(request);

    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (chosen) {
        const std::string path = saveTarget(*chosen);
        if (replaceConfirmed(platform, *chosen, path)) {
            putMarksIntoNames(state);
            // The recent files name the table only once it is on disk.
            if (saveTableFile(state, platform, path)) {
                outcome = SaveOutcome::Saved;
                const std::string folder = fs::path(path).parent_path().string();
                if (!folder.empty()) state.workingFolder = folder;
                state.currentTableFile = path;
                state.caption = tableCaption(path);
                state.tableModified = false;
                rememberTableFile(state, path);
            } else {
                outcome = SaveOutcome::Failed;
            }
        }
    }
    if (outcome != SaveOutcome::Saved) state.dialogCancelled = 1;
    return outcome;
}

GuiRequest chooseAndOpenTable(AppState& state, Platform& platform) {
    GuiRequest request;
    const bool groupImport = state.speciesGroupImportMode == 1;
    if (!groupImport && !askSaveCurrentFile(state, platform)) {
        request.cancelled = true;
        return request;
    }
    const auto path = tableDialog(state, platform, "Open Table");
    request.cancelled = !path;
    if (path) {
        if (groupImport) {
            // The import marks the table changed only when it adds a group.
            importSpeciesGroups(state, platform, *path);
        } else {
            request = readTable(state, platform, *path);
        }
    }
    state.speciesGroupImportMode = 0;
    return request;
}

GuiRequest chooseAndAppendTable(AppState& state, Platform& platform) {
    GuiRequest request;
    request.cancelled = true;
    if (!askSaveCurrentFile(state, platform)) return request;
    const auto path = tableDialog(state, platform, "Append Table");
    state.speciesGroupImportMode = 0;
    if (!path) return request;
    request.cancelled = false;
    // The append refuses a file older than "ve62" itself, from its one read.
    return afterTableRead(state, appendTable(state, platform, *path), *path, ReadKind::Append);
}

GuiRequest openTable(AppState& state, Platform& platform) {
    const std::int32_t idsBefore = state.table.speciesRowCount;
    const GuiRequest request = chooseAndOpenTable(state, platform);
    closingSteps(state, request, idsBefore);
    return withSettingsWritten(state, platform, request);
}

GuiRequest appendTableFile(AppState& state, Platform& platform) {
    const std::int32_t idsBefore = state.table.speciesRowCount;
    const GuiRequest request = chooseAndAppendTable(state, platform);
    closingSteps(state, request, idsBefore);
    return withSettingsWritten(state, platform, request);
}

GuiRequest saveTableAs(AppState& state, Platform& platform) {
    chooseAndSaveTable(state, platform);
    state.view.pointer = CanvasPointer::Arrow;
    return withSettingsWritten(state, platform, {});
}

GuiRequest showGeneralOptions(AppState& state, Platform& platform) {
    GuiRequest request;
    request.optionsTab = 4;
    return withSettingsWritten(state, platform, request);
}

GuiRequest endProgram(AppState& state, Platform& platform) {
    GuiRequest request;
    request.quit = fileEnd(state, platform) == CloseOutcome::Quit;
    return request;
}

GuiRequest importSpeciesGroupsFromTable(AppState& state, Platform& platform) {
    state.speciesGroupImportMode = 1;
    chooseAndOpenTable(state, platform);
    state.progress.end(platform.ui);
    return {};
}

GuiRequest fileSubmenuOpened(AppState& state, Platform& platform) { return withSettingsWritten(state, platform, {}); }

GuiRequest openRecentTable(AppState& state, Platform& platform, int n) {
    GuiRequest request;
    if (n < 1 || n > 4) return request;
    const std::string path = recentFile(state, n);
    if (path.size() > 3) {
        if (!isReadableRegularFile(path)) {
            disableUndo(state);
            state.shell.chosenTablePath = path;
            platform.ui.messageBox("File was not found. Please check the path of the file manually.",
                                   MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return withSettingsWritten(state, platform, request);
        }
        // Cancel keeps everything as it was, the undo backup included.
        if (!askSaveCurrentFile(state, platform)) {
            request.cancelled = true;
            return withSettingsWritten(state, platform, request);
        }
        disableUndo(state);
        state.shell.chosenTablePath = path;
        request = readTable(state, platform, path);
        if (request.tableReplaced) endLayerViewAfterOpen(state);
    } else {
        disableUndo(state);
    }
    return withSettingsWritten(state, platform, request);
}

GuiRequest makeEmptyTableCommand(AppState& state, Platform& platform) {
    if (!askSaveCurrentFile(state, platform)) return {};
    if (askAndMakeEmptyTable(state, platform)) leaveWithoutTableFile(state, std::string());
    return {};
}

GuiRequest toggleAddCoverMode(AppState& state, Platform& platform) {
    switchCoverEditMode(state, platform);
    return {};
}

}  // namespace kavro
