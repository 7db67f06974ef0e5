// Open, species groups from a table file and Save: the readers and the
// writer of src/core/formats, and the installing of what they read.

#include "core/app/file/table_install.h"

#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/table/header_commands.h"
#include "core/app/file/table_read_support.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/editing/species_marks.h"
#include "core/formats/native_table.h"
#include "core/formats/old_text_table.h"
#include "core/formats/side_files.h"
#include "core/formats/species_group_records.h"
#include "core/app/table/header_rows.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

void showLimitMessages(UserInterface& ui, const LimitBreach& breach, std::int32_t maxReleves, std::int32_t maxSpecies) {
    const std::string tail = "). Please change limits and try to import data once more.";
    if (breach.species)
        ui.messageBox("The number of species (with formally deleted records) is  " + std::to_string(breach.speciesCount) +
                          ".\rIt exceeds the limit (" + std::to_string(maxSpecies) + tail,
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
    if (breach.releves)
        ui.messageBox("The number of relev\xE9s is  " + std::to_string(breach.releveCount) + ".\rIt exceeds the limit (" +
                          std::to_string(maxReleves) + tail,
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
}

void showReadError(UserInterface& ui, const std::string& path, const ReadError& error) {
    ui.messageBox("The table file " + utf8ToCp1250(path) + " cannot be read: " + error.problem + error.where() + ".",
                  MsgButtons::Ok, MsgIcon::Critical, "Program Info");
}

void showOldTextError(UserInterface& ui, const std::string& path, const ReadError& error) {
    const std::string text = error.kind == ReadError::Kind::NotATable || error.kind == ReadError::Kind::Unreadable
                                 ? "File format is not correct!!!"
                                 : "File was incorrectly saved!!!";
    std::string detail = utf8ToCp1250(path);
    if (!error.problem.empty()) detail += ": " + error.problem + error.where();
    ui.messageBox(text + "\n" + detail + ".", MsgButtons::Ok, MsgIcon::Question, "KAVRO");
}

void showColourIndexNote(UserInterface& ui, const std::string& path, std::int32_t reset) {
    if (reset <= 0) return;
    ui.messageBox("The table file " + utf8ToCp1250(path) + " holds " + std::to_string(reset) +
                      " colour index(es) outside 0 to 7; they were read as 0.",
                  MsgButtons::Ok, MsgIcon::Information, "Program Info");
}

std::optional<std::string> readTableBytes(UserInterface& ui, const std::string& path) {
    if (path.size() < 4) return std::nullopt;
    auto bytes = readWholeFile(path);
    if (!bytes) showReadError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
    return bytes;
}

std::string readVersionTag(const std::string& path) {
    std::string tag(4, ' ');
    if (const ReadStream f = openRegularFileForReading(path)) {
        const std::size_t got = std::fread(tag.data(), 1, 4, f.get());
        tag.resize(got);
        tag.resize(4, ' ');
    }
    return tag;
}

bool isNativeTableFile(const std::string& path) { return isNativeVersionTag(readVersionTag(path)); }

void showLoadedTable(AppState& state) {
    Table& t = state.table;
    // The backup belongs to the table that was there before.
    disableUndo(state);
    rebuildSpeciesMarks(t);
    state.menus.highlightMarksChecked = true;
    state.view.speciesScroll.Max = t.shownSpeciesCount > 0 ? t.shownSpeciesCount : 1;
    state.view.speciesScroll.setValue(1);
    state.view.releveScroll.Max = static_cast<std::int32_t>(roundHalfEven(t.releveCount / 2.0 - 1.0));
    state.view.releveScroll.setValue(1);
    numberHeadByReleveId(state);
    state.view.currentSpeciesRow = 1;
}

void installNewTable(AppState& state, UserInterface& ui, Table&& table) {
    state.table = std::move(table);
    state.undo = UndoBackup{};
    // A table without header work files has no header layout either.
    state.headerFieldTable = HeaderFieldTable{};
    loadHeaderLayout(state, ui);
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
    showLoadedTable(state);
}

void leaveWithoutTableFile(AppState& state, const std::string& sourcePath) {
    state.currentTableFile.clear();
    if (sourcePath.empty()) {
        state.proposedTableFile.clear();
        state.caption = "KAVRO - (no table file)";
        return;
    }
    const fs::path source(sourcePath);
    state.proposedTableFile = (source.parent_path() / source.stem()).string() + ".zmb";
    state.caption = "KAVRO - (no table file; imported from " + utf8ToCp1250(sourcePath) + ")";
}

namespace {

TableLimits limitsOf(const Table& t) { return TableLimits{t.maxReleves, t.maxSpecies}; }

// A table file is read through a window of this size: small enough to stay
// in the processor's cache between the read and the parse.
constexpr std::size_t kReadWindow = std::size_t{256} << 10;

// The progress box of Open has the title of its file dialog.
constexpr const char* kOpenCaption = "Open Table";

// The version tag (blanks where the file is shorter), the file then back at
// its start; nothing when it cannot be read.
std::optional<std::string> readTag(SequentialFile& file) {
    std::string tag(4, ' ');
    tag.resize(file.read(tag.data(), 4));
    if (!file.rewind()) return std::nullopt;
    tag.resize(4, ' ');
    return tag;
}

// The rest of the file, in one read.
std::optional<std::string> readAllOf(SequentialFile& file) {
    std::string bytes(file.size(), '\0');
    if (file.read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    return bytes;
}

// Stages the table file's side files (.str, .exp) as the new header work
// files, or their removal when the table has none. Returns the problem when
// a copy fails or a side file is refused (a record or a field start past
// maxRecordLength, data lines of another length); nothing is committed.
std::optional<std::string> stageSideFiles(const std::string& path, std::int32_t maxRecordLength,
                                          WorkFileUpdate& structure, WorkFileUpdate& data) {
    for (auto [update, extension] : {std::pair{&structure, "str"}, std::pair{&data, "exp"}}) {
        const auto side = findSideFile(path, extension);
        if (!side) {
            update->markRemove();
            continue;
        }
        const auto refused = update == &data ? checkHeaderDataFile(*side, maxRecordLength)
                                             : checkHeaderStructureFile(*side, maxRecordLength);
        if (refused) return refused;
        if (!update->copyFrom(*side)) return utf8ToCp1250(update->error());
    }
    return std::nullopt;
}

// Puts a table that was read whole into memory as the current file, takes
// its header layout from the work files and shows it.
void installReadTable(AppState& state, UserInterface& ui, Table&& table, const std::string& version,
                      const std::string& path) {
    installNewTable(state, ui, std::move(table));
    state.tableFileVersion = version;
    state.headerBackupFile = sideFilePath(path, "exp");
    state.currentTableFile = path;
    state.tableModified = false;
}


// No relevé, no species, no group and no undo: a refused file could cost
// nothing of what is in memory.
bool nothingToKeep(const AppState& state) {
    const Table& t = state.table;
    return t.empty() && t.speciesGroups.empty() && t.editingLog.empty() && !state.menus.undoEnabled;
}

// With nothing to keep (a first open), the file is read once and the new
// table built in the arrays of the empty one, which get them back, emptied,
// when the file is refused or the read cancelled: the table as it was.
LoadStatus installNativeInOnePass(AppState& state, UserInterface& ui, const std::string& path, SequentialFile& file) {
    const TableLimits limits = limitsOf(state.table);
    const ByteSource source = [&file](char* out, std::size_t n) { return file.read(out, n); };
    // What an empty table holds besides its arrays.
    const std::int32_t fileReleves = state.table.fileReleveCount;
    const char marksFlag = state.table.speciesMarks.empty() ? '\0' : state.table.speciesMarks[0];
    const auto putBack = [&](Table&& empty) {
        state.table = std::move(empty);
        state.table.fileReleveCount = fileReleves;
        if (!state.table.speciesMarks.empty()) state.table.speciesMarks[0] = marksFlag;
    };

    Table storage = std::move(state.table);
    state.table = Table(0, 0);
    auto built = [&] {
        CancellableReadProgress progress(ui, kOpenCaption);
        ByteReader in(source, file.size(), kReadWindow);
        return readNativeTable(in, limits, &progress, false, &storage);
    }();
    if (!built.ok()) {
        putBack(std::move(storage));
        if (built.breach) {
            showLimitMessages(ui, built.breach, limits.maxReleves, limits.maxSpecies);
            return LoadStatus::LimitsExceeded;
        }
        if (!wasCancelled(*built.error)) showReadError(ui, path, *built.error);
        return LoadStatus::Failed;
    }

    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate header(headerDataWorkFile(state));
    if (const auto problem = stageSideFiles(path, maxHeaderRecordBytes(state), structure, header)) {
        Table& refused = built.staged->table;
        refused.clearKeepingArrays();
        putBack(std::move(refused));
        showReadError(ui, path, ReadError{ReadError::Kind::Unreadable, *problem});
        return LoadStatus::Failed;
    }
    structure.commit();
    header.commit();

    state.undo = UndoBackup{};
    built.staged->table.editingLog = std::move(built.staged->logLines);
    installReadTable(state, ui, std::move(built.staged->table), built.staged->version, path);
    showColourIndexNote(ui, path, built.staged->colourIndexesReset);
    return LoadStatus::Loaded;
}

// With a table in memory the file is read twice: once to check the whole of
// it with that table untouched, then, once it is known good, the table in
// memory (and its undo copy) go and the new one is built. So the old and the
// new table are never held together, nor the whole file. The progress box
// (with Cancel) covers the check; the build is not stopped half way.
LoadStatus installNative(AppState& state, UserInterface& ui, const std::string& path, SequentialFile& file) {
    if (nothingToKeep(state)) return installNativeInOnePass(state, ui, path, file);
    const TableLimits limits = limitsOf(state.table);
    const ByteSource source = [&file](char* out, std::size_t n) { return file.read(out, n); };
    auto checked = [&] {
        CancellableReadProgress progress(ui, kOpenCaption);
        ByteReader in(source, file.size(), kReadWindow);
        return checkNativeTable(in, limits, &progress);
    }();
    if (checked.breach) {
        showLimitMessages(ui, checked.breach, state.table.maxReleves, state.table.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }
    if (!checked.ok()) {
        if (!wasCancelled(*checked.error)) showReadError(ui, path, *checked.error);
        return LoadStatus::Failed;
    }
    if (!file.rewind()) {
        showReadError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file changed while it was read"});
        return LoadStatus::Failed;
    }
    if (!checked.staged->occurrencesAgree) {
        // A full read beside the table in memory names the relevé and species.
        ByteReader in(source, file.size(), kReadWindow);
        const auto full = readNativeTable(in, limits, nullptr);
        showReadError(ui, path,
                      full.ok() ? ReadError{ReadError::Kind::Malformed, "its relev\xE9 and species strings disagree"}
                                : *full.error);
        return LoadStatus::Failed;
    }

    // The work files change only together with the table.
    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate header(headerDataWorkFile(state));
    if (const auto problem = stageSideFiles(path, maxHeaderRecordBytes(state), structure, header)) {
        showReadError(ui, path, ReadError{ReadError::Kind::Unreadable, *problem});
        return LoadStatus::Failed;
    }

    ui.setHourglass(true);
    // The new table is built in the old one's arrays.
    Table storage = std::move(state.table);
    state.table = Table(0, 0);
    state.undo = UndoBackup{};
    disableUndo(state);
    auto built = [&] {
        ByteReader in(source, file.size(), kReadWindow);
        return readNativeTable(in, limits, nullptr, true, &storage);
    }();
    ui.setHourglass(false);
    if (!built.ok()) {
        // Only a file changed between the two reads gets here; the table that
        // was in memory is gone, so an empty one stands in for it.
        state.table = Table(limits.maxReleves, limits.maxSpecies);
        state.currentTableFile.clear();
        state.tableModified = false;
        showLoadedTable(state);
        showReadError(ui, path, *built.error);
        return LoadStatus::Failed;
    }
    structure.commit();
    header.commit();

    built.staged->table.editingLog = std::move(built.staged->logLines);
    installReadTable(state, ui, std::move(built.staged->table), checked.staged->version, path);
    showColourIndexNote(ui, path, checked.staged->colourIndexesReset);
    return LoadStatus::Loaded;
}

LoadStatus installOldText(AppState& state, UserInterface& ui, const std::string& path, std::string_view bytes) {
    auto read = [&] {
        CancellableReadProgress progress(ui, kOpenCaption);
        return readOldTextTable(bytes, limitsOf(state.table), &progress);
    }();
    if (read.breach) {
        showLimitMessages(ui, read.breach, state.table.maxReleves, state.table.maxSpecies);
        return LoadStatus::LimitsExceeded;
    }
    if (!read.ok()) {
        if (!wasCancelled(*read.error)) showOldTextError(ui, path, *read.error);
        return LoadStatus::Failed;
    }

    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate header(headerDataWorkFile(state));
    if (const auto problem = stageSideFiles(path, maxHeaderRecordBytes(state), structure, header)) {
        showOldTextError(ui, path, ReadError{ReadError::Kind::Malformed, *problem});
        return LoadStatus::Failed;
    }
    structure.commit();
    header.commit();

    installReadTable(state, ui, std::move(read.staged->table), std::string(), path);
    showColourIndexNote(ui, path, read.staged->colourIndexesReset);
    return LoadStatus::Loaded;
}

}  // namespace

TableOpenOutcome openTableFile(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (path.size() <= 3) return {};
    auto file = SequentialFile::open(path);
    const auto tag = file ? readTag(*file) : std::nullopt;
    if (!tag) {
        showOldTextError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
        return {};
    }
    if (isNativeVersionTag(*tag)) return {installNative(state, ui, path, *file), true};
    const auto bytes = readAllOf(*file);
    if (!bytes) {
        showOldTextError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
        return {};
    }
    return {installOldText(state, ui, path, *bytes), false};
}

LoadStatus openNativeTableFile(AppState& state, Platform& platform, const std::string& path) {
    if (path.size() < 4) return LoadStatus::Failed;
    auto file = SequentialFile::open(path);
    if (!file) {
        showReadError(platform.ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
        return LoadStatus::Failed;
    }
    return installNative(state, platform.ui, path, *file);
}

LoadStatus openOldTextTableFile(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (path.size() <= 3) return LoadStatus::Failed;
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        showOldTextError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
        return LoadStatus::Failed;
    }
    return installOldText(state, ui, path, *bytes);
}

LoadStatus importSpeciesGroups(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (path.size() <= 3) return LoadStatus::Failed;
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        showOldTextError(ui, path, ReadError{ReadError::Kind::Unreadable, "the file cannot be opened"});
        return LoadStatus::Failed;
    }
    ui.setHourglass(true);
    const bool native = isNativeVersionTag(versionTagOf(*bytes));
    auto read = [&] {
        if (native) return readNativeSpeciesGroups(*bytes);
        CancellableReadProgress progress(ui, kOpenCaption);
        return readOldTextGroups(*bytes, limitsOf(state.table), &progress);
    }();
    ui.setHourglass(false);
    if (read.breach) {
        showLimitMessages(ui, read.breach, state.table.maxReleves, state.table.maxSpecies);
        return LoadStatus::Failed;
    }
    if (!read.ok()) {
        if (wasCancelled(*read.error)) return LoadStatus::Failed;
        if (native) showReadError(ui, path, *read.error);
        else showOldTextError(ui, path, *read.error);
        return LoadStatus::Failed;
    }
    std::vector<SpeciesGroup>& found = *read.staged;

    std::vector<SpeciesGroup>& groups = state.table.speciesGroups;
    if (groups.size() + found.size() > static_cast<std::size_t>(kMaxSpeciesGroups)) {
        ui.messageBox("The file " + utf8ToCp1250(path) + " holds " + std::to_string(found.size()) +
                          " species groups; with the " + std::to_string(groups.size()) +
                          " groups of the table that is more than " + std::to_string(kMaxSpeciesGroups) +
                          ". No group was added.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return LoadStatus::Failed;
    }
    if (!found.empty()) state.tableModified = true;
    for (SpeciesGroup& group : found) groups.push_back(std::move(group));
    return LoadStatus::Loaded;
}

bool saveTableFile(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (fs::path(path).filename().empty()) {
        ui.messageBox("The table could not be saved: the file name \"" + utf8ToCp1250(path) + "\" names no file.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        state.tableModified = true;
        return false;
    }
    const std::string target = withTableExtension(path);
    const auto failed = [&](const std::string& reason) {
        state.progress.end(ui);
        state.tableModified = true;
        ui.messageBox("The table could not be saved to " + utf8ToCp1250(target) + ": " + utf8ToCp1250(reason) + ".",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    };

    // Its header side files would be written over the table, or removed with it.
    if (sideFileIsTheTable(target, "str") || sideFileIsTheTable(target, "exp"))
        return failed("a table file cannot have the extension of its header side files (.str, .exp)");

    SafeFileWriter file(target);
    if (!file.ok()) return failed(file.error());
    ByteWriter out(file.file());
    {
        MeterProgress progress(state.progress, ui);
        writeNativeTable(state.table, state.table.editingLog, out, &progress);
    }
    if (!out.flush()) return failed("writing failed");
    if (!file.finish()) return failed(file.error());

    // Side files: copies of the header work files; a table without header
    // data leaves no side file of an earlier table behind.
    struct Side {
        std::string extension;
        std::string workFile;
        bool present;
    };
    Side sides[] = {{"str", headerStructureWorkFile(state), false}, {"exp", headerDataWorkFile(state), false}};
    WorkFileUpdate structure(sideFilePath(target, "str"), true);
    WorkFileUpdate data(sideFilePath(target, "exp"), true);
    WorkFileUpdate* updates[] = {&structure, &data};
    for (int k = 0; k < 2; ++k) {
        std::error_code ec;
        sides[k].present = fs::is_regular_file(sides[k].workFile, ec);
        if (sides[k].present && !updates[k]->copyFrom(sides[k].workFile)) return failed(updates[k]->error());
    }

    if (!file.commit()) return failed(file.error());
    for (int k = 0; k < 2; ++k) {
        if (sides[k].present) {
            updates[k]->commit();
            continue;
        }
        for (const std::string& stale : findSideFileVariants(target, sides[k].extension)) {
            std::error_code ec;
            fs::remove(stale, ec);
        }
    }

    state.table.fileReleveCount = state.table.releveCount;
    state.currentTableFile = target;
    state.tableFileVersion = std::string(kWrittenVersion);
    state.headerBackupFile = sideFilePath(target, "exp");
    state.tableModified = false;
    state.progress.end(ui);
    return true;
}

}  // namespace kavro
