/*
 * Carries out the table export dialog for its five kinds: RTF, two spreadsheet forms, database
 * files and text files. continueTableExport checks the name length, stores the symbols, builds one
 * set of options and calls the function of the chosen kind, whose outcome tells the dialog whether
 * to close. The single-file kinds leave the writing to shared helpers, while the text kind handles
 * four files itself and puts them in place only when all are complete. The code list functions
 * save and load the symbols that these exports use.
 */
#include "core/app/export/table_export_commands.h"

#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/settings.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kTooFew = "Expected table must have more than one selected relev\xE9!!!";
constexpr const char* kTextFilter = "TXT file|*.txt|All files (*.*)|*.*";

void tellTooFew(Platform& platform) { platform.ui.messageBox(kTooFew, MsgButtons::Ok, MsgIcon::Critical, "KAVRO"); }

std::optional<std::string> askSavePath(Platform& platform, const std::string& title, const std::string& name,
                                       const std::string& filter = kTextFilter) {
    FileDialogRequest request;
    request.title = title;
    request.fileName = name;
    request.filter = filter;
    request.save = true;
    // Lets the dialog ask about an existing file, so callers that use the path unchanged need not
    // ask again.
    request.overwritePrompt = true;
    return platform.ui.fileDialog(request);
}

// The box takes any number: one outside 5..60 is corrected into it, as the
// box then shows. Only the first three kinds use it.
std::optional<double> typedNameLength(const std::string& text) {
    return numberInField(text, NumberField("Species name length"));
}
// Compares by the order of the enum: a kind inserted before SpreadsheetSecond would count as using
// the length.
bool usesNameLength(TableExportKind kind) { return kind <= TableExportKind::SpreadsheetSecond; }

TableExportOptions optionsFrom(const AppState& state, const TableExportParams& p) {
    TableExportOptions o;
    o.releveColour = p.releveColour;
    o.rareThreshold = p.rareThreshold;
    o.allSpecies = p.allSpecies;
    o.headerData = p.headerData;
    o.coversInPercent = p.coversInPercent;
    // A length of 3 becomes 5 and 80 becomes 60. The 0 stands in for unreadable text, which can
    // get this far only for the kinds that do not use the length.
    o.nameLength = clampNameLength(typedNameLength(p.nameLengthText).value_or(0));
    o.symbols = exportSymbolsOrDefault(p.symbols);
    // The separator choices come from the state, not from the dialog's parameters.
    o.separatorHierarchy = state.selectors.separatorHierarchy;
    o.separatorLevel = state.currentSeparatorLevel();
    o.nativeNames = readLeadingNumber(settingText(state, Setting::nativeNamesOnRight)) > 0;
    o.tableFileName = tableFileTitleName(utf8ToCp1250(state.currentTableFile));
    return o;
}

TableExportOutcome exportRtf(AppState& state, Platform& platform, const TableExportOptions& o) {
    TableExportOutcome outcome;
    const bool tooFew = exportedColumns(state.table, o.releveColour).size() < 2;
    // Too few columns are told but do not stop the export; they only keep the dialog open
    // afterwards.
    if (tooFew) tellTooFew(platform);
    ProgressScope scope(platform.ui, "Table Export");
    const OpenHeaderRecords header = openHeaderRecords(state);
    const bool appended = appendToRtfExportFile(state, platform, [&](TextSink& out) {
        // The cancel is asked for again after the writer has finished, so one that its result does
        // not show still counts. False drops the whole fragment.
        return writeTableRtf(state.table, o, header.records(), out, scope.callback()) && !scope.cancelled();
    });
    outcome.closeDialog = appended && !tooFew;
    return outcome;
}

TableExportOutcome exportSpreadsheet(AppState& state, Platform& platform, const TableExportOptions& o) {
    TableExportOutcome outcome;
    const auto path = askSavePath(platform, "EXPORT", "Excl_exp.txt");
    if (!path) return outcome;
    const bool tooFew = exportedColumns(state.table, o.releveColour).size() < 2;
    if (tooFew) tellTooFew(platform);
    const OpenHeaderRecords header = openHeaderRecords(state);
    const ExportWrite w = writeExportFile(platform, *path, "Table Export", [&](TextSink& out, const ProgressReport& progress) {
        return writeSpreadsheet(state.table, o, header.records(), out, progress);
    });
    // The dialog closes only after a complete write of at least two columns; otherwise the user
    // can change the choices and try again.
    outcome.closeDialog = w == ExportWrite::Written && !tooFew;
    return outcome;
}

TableExportOutcome exportSpreadsheetSecond(AppState& state, Platform& platform, const TableExportOptions& o,
                                           const TableExportParams& p) {
    TableExportOutcome outcome;
    const auto path = askSavePath(platform, "EXPORT", "Excl_exp.txt");
    if (!path) return outcome;
    // Set as soon as a path is chosen, so here the dialog closes whatever comes of the write.
    outcome.closeDialog = true;
    if (state.table.releveCount < 2) tellTooFew(platform);
    const OpenHeaderRecords header = openHeaderRecords(state);
    writeExportFile(platform, *path, "Table Export", [&](TextSink& out, const ProgressReport& progress) {
        return writeSpreadsheetSecond(state.table, o, p.valueKind, p.layerColumn, header.records(), out, progress);
    });
    return outcome;
}

// Copies a file in pieces into the writer; false when it cannot be read.
bool copyFileInto(const std::string& source, TextSink& out) {
    auto file = SequentialFile::open(source);
    if (!file) return false;
    // One buffer of 1,048,576 bytes is used again for each piece, so memory use does not grow with
    // the file.
    std::string piece(1 << 20, '\0');
    for (;;) {
        const std::size_t n = file->read(piece.data(), piece.size());
        if (n == 0) break;
        out.put(std::string_view(piece.data(), n));
    }
    return true;
}

TableExportOutcome exportDatabase(AppState& state, Platform& platform) {
    // The dialog closes however far the export gets. The files are written one after another, and
    // a cancel at a later one leaves the earlier ones on disk.
    TableExportOutcome outcome{true, {}};
    const auto speciesPath = askSavePath(platform, "EXPORT SPECIES", "species.txt");
    if (!speciesPath) return outcome;
    if (writeExportFile(platform, *speciesPath, "Table Export", [&](TextSink& out, const ProgressReport&) {
            writeDatabaseSpecies(state.table, out);
            return true;
        }) != ExportWrite::Written)
        return outcome;
    const auto tablePath = askSavePath(platform, "EXPORT TABLE", "table.txt");
    if (!tablePath) return outcome;
    if (writeExportFile(platform, *tablePath, "Table Export", [&](TextSink& out, const ProgressReport& progress) {
            return writeDatabaseOccurrences(state.table, state.displaySymbols, out, progress);
        }) != ExportWrite::Written)
        return outcome;
    const std::string work = headerDataWorkFile(state);
    // Checked before the third save dialog, so no name is asked for a file that would have nothing
    // in it.
    if (!isReadableRegularFile(work) || state.headerFieldTable.fieldCount < 1) {
        platform.ui.messageBox("The table has no header data, so no header data file was written.", MsgButtons::Ok,
                               MsgIcon::Information, "HEADER DATA EXPORT");
        return outcome;
    }
    const auto headPath = askSavePath(platform, "HEADER DATA EXPORT", "head.txt");
    if (!headPath) return outcome;
    // The header file is a byte for byte copy of the work file, not a newly formatted text.
    writeExportFile(platform, *headPath, "Table Export",
                    [&](TextSink& out, const ProgressReport&) { return copyFileInto(work, out); });
    return outcome;
}

bool hasExtension(const std::string& path) {
    // Looks at the last part of the path only: "data.v2/table" has no extension. A dot anywhere in
    // the name is enough, so "table.1" keeps its name.
    return std::filesystem::path(path).filename().string().find('.') != std::string::npos;
}

TableExportOutcome exportTextFiles(AppState& state, Platform& platform, const TableExportOptions& o) {
    TableExportOutcome outcome;
    const auto chosen = askSavePath(platform, "EXPORT", "table.txt");
    if (!chosen) return outcome;
    outcome.closeDialog = true;
    const std::vector<std::int32_t> columns = exportedColumns(state.table, o.releveColour);
    // Unlike the RTF and spreadsheet kinds, this one stops when there are too few columns.
    if (columns.size() < 2) {
        tellTooFew(platform);
        return outcome;
    }
    // "table" becomes "table.TXT", while "table.asc" is used as it is.
    const std::string txtPath = hasExtension(*chosen) ? *chosen : *chosen + ".TXT";
    const std::array<std::string, 3> sides = {sideFilePath(txtPath, "TAB"), sideFilePath(txtPath, "STR"),
                                              sideFilePath(txtPath, "EXP")};
    // The save dialog asked about the name chosen there; a name that gained
    // ".TXT" afterwards and the side files are asked about here.
    std::vector<std::string> asked;
    if (txtPath != *chosen) asked.push_back(txtPath);
    for (const std::string& side : sides)
        if (side != txtPath) asked.push_back(side);
    for (const std::string& file : asked) {
        // With the error code the test does not throw; a path that cannot be examined is treated
        // as absent.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        // One answer other than Yes ends the whole export. No writer has been made yet, so no file
        // is touched.
        if (platform.ui.messageBox(utf8ToCp1250(file) + " already exists.\nDo you want to replace it?",
                                   MsgButtons::YesNo, MsgIcon::Exclamation, "EXPORT") != MsgResult::Yes)
            return outcome;
    }

    // All four are written beside their targets and put in place together.
    std::array<SafeFileWriter, 4> writers = {SafeFileWriter(txtPath), SafeFileWriter(sides[0]),
                                             SafeFileWriter(sides[1]), SafeFileWriter(sides[2])};
    auto failed = [&](const std::string& path, const std::string& reason) {
        // One failure gives up all four files, since they belong together as one export.
        for (auto& w : writers) w.discard();
        platform.ui.messageBox("The file " + utf8ToCp1250(path) + " cannot be written (" + reason +
                                   "). Nothing was exported.",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return outcome;
    };
    for (auto& w : writers)
        if (!w.ok()) return failed(w.target(), w.error());
    // The index is captured by value because the parameter ends with this call. The writers are
    // captured by reference and must outlive the sinks, so they are declared first.
    auto sinkOf = [&](std::size_t i) { return TextSink([&, i](std::string_view b) { return writers[i].write(b); }); };
    TextSink txt = sinkOf(0), tab = sinkOf(1), str = sinkOf(2), exp = sinkOf(3);
    {
        // The inner block ends the progress display before the files are put in place and before a
        // failure message can appear.
        ProgressScope scope(platform.ui, "Table Export");
        // False ends the export without a message, and nothing written so far reaches the targets.
        if (!writeTextTable(state.table, o, txt, tab, scope.callback())) {
            for (auto& w : writers) w.discard();
            return outcome;
        }
    }
    // The result is not tested: a structure file that cannot be opened adds nothing and the export
    // goes on. Header data that cannot be opened is passed over in the same way below.
    copyFileInto(headerStructureWorkFile(state), str);
    if (auto data = HeaderDataFile::open(headerDataWorkFile(state)); data.ok())
        writeTextHeaderData(state.table, columns, *data.staged, exp);
    // Same order as the writers, because one index serves both arrays.
    std::array<TextSink*, 4> outs = {&txt, &tab, &str, &exp};
    // Each sink is flushed before its writer is finished, so that no bytes are left behind. All
    // four pass this step before the first commit: an error in the fourth file is found while no
    // target has been replaced.
    for (std::size_t i = 0; i < 4; ++i)
        if (!outs[i]->flush() || !writers[i].finish()) return failed(writers[i].target(), writers[i].error());
    for (auto& w : writers)
        if (!w.commit()) return failed(w.target(), w.error());
    return outcome;
}

}  // namespace

std::string tableExportSymbols(const AppState& state) {
    return exportSymbolsOrDefault(settingText(state, Setting::exportRtfCodes));
}

TableExportOutcome continueTableExport(AppState& state, Platform& platform, const TableExportParams& p) {
    // Kinds that do not use the length skip this check, so leftover text in the box cannot block
    // them.
    if (usesNameLength(p.kind) && !typedNameLength(p.nameLengthText)) {
        platform.ui.messageBox(numberRefusal(p.nameLengthText, NumberField("Species name length", 5, 60)),
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return {};
    }
    const std::string symbols = exportSymbolsOrDefault(p.symbols);
    // Stored before the export runs, so the symbols are kept even if it is cancelled or fails.
    setSettingText(state, Setting::exportRtfCodes, symbols);
    const TableExportOptions o = optionsFrom(state, p);
    TableExportOutcome outcome;
    switch (p.kind) {
    case TableExportKind::Rtf: outcome = exportRtf(state, platform, o); break;
    case TableExportKind::Spreadsheet: outcome = exportSpreadsheet(state, platform, o); break;
    case TableExportKind::SpreadsheetSecond: outcome = exportSpreadsheetSecond(state, platform, o, p); break;
    case TableExportKind::Database: outcome = exportDatabase(state, platform); break;
    case TableExportKind::TextFiles: outcome = exportTextFiles(state, platform, o); break;
    }
    // Gives back the length really used, so after typing 80 the box shows 60.
    outcome.nameLengthText = std::to_string(o.nameLength);
    return outcome;
}

std::string codeListFileBytes(const std::string& symbols) {
    // Built from single characters because two of them are zero; a plain string literal would end
    // at the first zero.
    std::string bytes = {'\x08', '\x00', '\x5F', '\x00'};
    bytes += exportSymbolsOrDefault(symbols);
    return bytes;
}

bool saveCodeList(AppState&, Platform& platform, const std::string& symbols) {
    const auto path = askSavePath(platform, "CODE LIST EXPORT", "main.cod", "Code list|*.cod|All files (*.*)|*.*");
    if (!path) return false;
    return writeSmallExportFile(platform, *path, [&](TextSink& out) { out.put(codeListFileBytes(symbols)); });
}

std::optional<std::string> loadCodeList(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "CODE LIST IMPORT";
    request.fileName = "main.cod";
    request.filter = "Code list|*.cod|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    if (!path) return std::nullopt;
    const auto bytes = readWholeFile(*path);
    // Needs the 4 leading bytes and all the symbols: 4 + 95 = 99, the number told in the message,
    // which must change along with the symbol count. A longer file is accepted and the rest
    // ignored.
    if (!bytes || bytes->size() < 4 + kExportSymbolCount) {
        platform.ui.messageBox("The file " + utf8ToCp1250(*path) +
                                   (bytes ? " is too short for a code list (it needs 99 bytes)."
                                          : " cannot be read."),
                               MsgButtons::Ok, MsgIcon::Exclamation, "CODE LIST IMPORT");
        return std::nullopt;
    }
    std::string symbols = bytes->substr(4, kExportSymbolCount);
    // Stored at once, so the loaded symbols stay even if no export follows.
    setSettingText(state, Setting::exportRtfCodes, symbols);
    return symbols;
}

GuiRequest openTableExport(AppState& state, int kind) {
    // The request names only the dialog, so the kind reaches it through the state and must be set
    // first.
    state.shell.tableExportKind = kind;
    return GuiRequest{.dialog = "TableExportDialog"};
}

}  // namespace kavro
