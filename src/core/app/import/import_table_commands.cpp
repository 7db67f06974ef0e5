/*
 * Brings outside text files into the program as a whole table, header data, short headers or
 * species texts and colours, and converts comma-separated text to rows of fixed length. A table
 * import reads its file into a StagedTable under the state's limits, asks about saving the current
 * file, replaces or removes the header work files and installs the table last, so a refusal or
 * cancel on the way leaves the open table in place. The text file set needs two calls, with the
 * cover values supplied between them. The other imports work on the open table and begin to change
 * it after their read has ended.
 */
#include "core/app/import/import_table_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/app/table/header_rows.h"
#include "core/app/import/import_progress.h"
#include "core/import/csv_fixed_length.h"
#include "core/import/turboveg_cornell/header_csv_import.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"
#include "core/platform/number_entry.h"
#include "core/app/table/undo_commands.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kKavro = "KAVRO";
constexpr const char* kProgramInfo = "Program Info";

std::optional<std::string> openDialog(Platform& platform, std::string title, std::string fileName,
                                      std::string filter) {
    FileDialogRequest request;
    request.title = std::move(title);
    request.fileName = std::move(fileName);
    request.filter = std::move(filter);
    return platform.ui.fileDialog(request);
}

// A cancelled error passes without a message, so callers can hand over a reader's error without
// testing for Cancel first.
void tellRefusal(Platform& platform, const ImportError& error) {
    if (error.cancelled) return;
    platform.ui.messageBox(describeImportError(error), MsgButtons::Ok, MsgIcon::Critical, kKavro);
}

// The whole file, or nothing after telling the user.
std::optional<std::string> readInput(Platform& platform, const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) tellRefusal(platform, ImportError{"the file cannot be read", path, 0});
    return bytes;
}

// The settings file is written with the state's (and so the limits in force).
void settingsRoundTrip(AppState& state, Platform& platform) {
    // The write must come first: reading first would replace the state's current settings with the
    // older ones in the file.
    writeSettingsFile(state, platform);
    readSettingsFile(state, platform);
}

// Header work files replaced together, or removed together.
bool replaceHeaderWorkFiles(AppState& state, Platform& platform, const std::optional<std::string>& structure,
                            const std::optional<std::string>& data) {
    // Both updates are prepared before either is committed, so a refused or uncopied file returns
    // before the first commit and the pair stays matched.
    WorkFileUpdate structureUpdate(headerStructureWorkFile(state));
    WorkFileUpdate dataUpdate(headerDataWorkFile(state));
    bool ok = true;
    // One path without the other counts as none: both work files are then removed, since structure
    // and data are of use only together.
    if (structure && data) {
        const std::int32_t bound = maxHeaderRecordBytes(state);
        auto refused = checkHeaderStructureFile(*structure, bound);
        // The data file is checked only if the structure passed, so the user gets one message,
        // about the first problem found.
        if (!refused) refused = checkHeaderDataFile(*data, bound);
        if (refused) {
            tellRefusal(platform, ImportError{*refused, "", 0});
            return false;
        }
        // When the structure copy fails the data copy is not tried, which is why the error text
        // below is taken from the structure update first.
        ok = structureUpdate.copyFrom(*structure) && dataUpdate.copyFrom(*data);
    } else {
        structureUpdate.markRemove();
        dataUpdate.markRemove();
    }
    if (!ok) {
        const std::string problem = structureUpdate.error().empty() ? dataUpdate.error() : structureUpdate.error();
        // The message texts here are in code page 1250, so the UTF-8 error text is converted
        // before it is joined to them.
        tellRefusal(platform, ImportError{"the header files cannot be copied: " + utf8ToCp1250(problem), "", 0});
        return false;
    }
    structureUpdate.commit();
    dataUpdate.commit();
    return true;
}

// Reads a table file with `read(bytes, options)` under the limits in force,
// in the progress box; an error after telling the user (nothing to tell
// when cancelled). The settings file is written only once the read has ended.
template <typename Options, typename Reader>
ImportResult<StagedTable> readTableFile(AppState& state, Platform& platform, const std::string& path,
                                        const std::string& caption, Options options, const Reader& read) {
    // Works on its own copy of the options, so the limits and the progress callback set below
    // never reach the caller's parameters.
    const auto bytes = readInput(platform, path);
    // readInput has already told the user; this error just gives the caller something to turn into
    // Refused.
    if (!bytes) return {StagedTable{}, ImportError{"the file cannot be read", path, 0}};
    options.maxReleves = state.table.maxReleves;
    options.maxSpecies = state.table.maxSpecies;
    // The read runs inside a lambda so that the progress box and its hourglass are gone before the
    // settings are written or a message opens.
    auto result = [&] {
        ImportProgressBox box(platform.ui, caption);
        options.progress = box.progress();
        return read(*bytes, options);
    }();
    // Leaves before the settings are written: a cancelled read changes neither the settings file
    // nor the state.
    if (result.error && result.error->cancelled) return result;
    settingsRoundTrip(state, platform);
    // A failed read is told here and still returned with its error, so callers must map it to an
    // outcome and not report it again.
    if (!result) tellRefusal(platform, *result.error);
    return result;
}

ImportOutcome failedOutcome(const ImportError& error) {
    return error.cancelled ? ImportOutcome::Cancelled : ImportOutcome::Refused;
}

// A table from a file of another program comes without header data.
ImportOutcome installWithoutHeader(AppState& state, Platform& platform, const StagedTable& staged,
                                   const std::string& sourcePath) {
    // The header files go first because this step can fail; the table is replaced only after it
    // has succeeded.
    if (!replaceHeaderWorkFiles(state, platform, std::nullopt, std::nullopt)) return ImportOutcome::Refused;
    installStagedTable(state, platform.ui, staged, sourcePath);
    return ImportOutcome::Imported;
}

}  // namespace

// Shared last step of the table imports. It replaces the open table without asking, so
// askSaveCurrentFile has to be called before it.
void installStagedTable(AppState& state, UserInterface& ui, const StagedTable& staged, const std::string& sourcePath) {
    installNewTable(state, ui, buildStagedTable(staged, state.table.maxReleves, state.table.maxSpecies));
    leaveWithoutTableFile(state, sourcePath);
    // Set after the install calls, so the new table counts as modified whatever they do to the
    // flag; it exists in no table file yet.
    state.tableModified = true;
}

// ---- comma-separated table ----

std::optional<std::string> chooseCsvTableFile(AppState&, Platform& platform) {
    return openDialog(platform, "OPEN INPUT FILE", "", "CSV and TXT Files (*.csv;*.txt)|*.csv;*.txt|All files (*.*)|*.*");
}

// An unreadable file gives an empty preview and no message.
CsvPreview csvTablePreview(const std::string& path, bool omitFirstLine) {
    const auto bytes = readWholeFile(path);
    return bytes ? previewCsvTable(*bytes, omitFirstLine) : CsvPreview{};
}

// Parses the four column numbers into a buffer and copies them to the options only when all have
// passed, so a refusal at the third box leaves the options as they were.
bool acceptCsvColumns(UserInterface& ui, const std::array<std::string, 4>& texts, int fieldCount,
                      CsvTableOptions& options) {
    const char* names[4] = {"Column with Relev\xE9 Number", "Column with Species Code", "Column with Layer Code",
                            "Column with Cover Value"};
    int* columns[4] = {&options.releveColumn, &options.speciesColumn, &options.layerColumn, &options.coverColumn};
    std::array<int, 4> typed{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Without layers the text of the layer box is not even parsed; the stored column number is
        // carried over and written back unchanged below.
        if (i == 2 && !options.useLayer) {
            typed[i] = *columns[i];
            continue;
        }
        // Columns count from 1. A file with 6 fields allows 1 to 6; a field count of 0 still gives
        // the range 1 to 1 and not an empty one.
        const NumberField field = NumberField(names[i], 1, std::max(1, fieldCount)).wholeOnly();
        const std::optional<double> n = numberInField(texts[i], field);
        if (!n) {
            // The dialog gives up its topmost place while the message is open, as it could
            // otherwise cover it, and takes it back afterwards.
            ui.setTopmost("CsvImportDialog", false);
            ui.messageBox(numberRefusal(texts[i], field), MsgButtons::Ok, MsgIcon::Exclamation, kKavro);
            ui.setTopmost("CsvImportDialog", true);
            return false;
        }
        typed[i] = static_cast<int>(*n);
    }
    for (std::size_t i = 0; i < 4; ++i) *columns[i] = typed[i];
    return true;
}

ImportOutcome importCsvTable(AppState& state, Platform& platform, const CsvImportParams& params) {
    // The columns are checked against the field count before the file is read, so a wrong
    // reference costs no read and writes no settings.
    if (!csvColumnsValid(params.options, params.fieldCount)) {
        platform.ui.setTopmost("CsvImportDialog", false);
        platform.ui.messageBox("References on some columns are incorrect!", MsgButtons::Ok, MsgIcon::Critical, kKavro);
        platform.ui.setTopmost("CsvImportDialog", true);
        return ImportOutcome::Refused;
    }
    const auto staged = readTableFile(state, platform, params.path, "Import Table from Comma Separated File",
                                      params.options, [&](std::string_view bytes, const CsvTableOptions& options) {
                                          return readCsvTable(bytes, params.path, options);
                                      });
    // readTableFile has already told the user about a failure, so only the outcome is passed on.
    if (!staged) return failedOutcome(*staged.error);
    // Asked after the read, so a bad file raises no question about saving, and before the install,
    // which replaces the current table.
    if (!askSaveCurrentFile(state, platform)) return ImportOutcome::Cancelled;
    return installWithoutHeader(state, platform, staged.value, params.path);
}

// ---- spreadsheet-format file ----

std::optional<std::string> chooseSpreadsheetFile(AppState&, Platform& platform) {
    return openDialog(platform, "IMPORT TABLE", "*.txt;*.csv", "Files TXT, CSV|*.txt;*.csv|All files (*.*)|*.*");
}

ImportOutcome importSpreadsheetTable(AppState& state, Platform& platform, const SpreadsheetImportParams& params) {
    // Each cover code in use needs its percentage before the read, because the reader converts the
    // covers with this list.
    if (firstUndefinedCover(params.covers)) {
        platform.ui.setTopmost("SpreadsheetImportDialog", false);
        platform.ui.messageBox("Some percentage value for used cover code was not filled correctly!", MsgButtons::Ok,
                               MsgIcon::Information, kProgramInfo);
        platform.ui.setTopmost("SpreadsheetImportDialog", true);
        return ImportOutcome::Refused;
    }
    const auto staged = readTableFile(state, platform, params.path, "Import Table from Spreadsheet File",
                                      params.options, [&](std::string_view bytes, const SpreadsheetOptions& options) {
                                          return readSpreadsheetTable(bytes, params.path, options, params.counts,
                                                                      params.covers);
                                      });
    if (!staged) return failedOutcome(*staged.error);
    if (!askSaveCurrentFile(state, platform)) return ImportOutcome::Cancelled;
    // A notice and not a refusal: it comes once the user has agreed to go on, and the import
    // continues after it.
    if (params.counts.identifiersNotNumeric)
        platform.ui.messageBox("The file contains relev\xE9 numbers as character codes. \r"
                               "The KAVRO accepts only numbers (1-999999) and\r"
                               "all codes will be automatically renumbered.\r"
                               "In case you need to use different range of numbers,\r"
                               "change number manually in the source file.",
                               MsgButtons::Ok, MsgIcon::Information, kKavro);
    return installWithoutHeader(state, platform, staged.value, params.path);
}

// ---- text file set ----

std::optional<TextImport> readTextTableSet(AppState& state, Platform& platform) {
    // First half of the text set import: finds the files that belong to the chosen one and reads
    // them, but leaves the open table alone. Without the text file or the relevé number file there
    // is no import; missing structure or data files are accepted here.
    const auto path = openDialog(platform, "IMPORT TABLE", "*.TXT", "Table text file|*.TXT|All files (*.*)|*.*");
    if (!path) return std::nullopt;
    TextImport text;
    text.files = findTextTableFiles(*path);
    if (!text.files.text) {
        tellRefusal(platform, ImportError{"the text file (.TXT) of the set is missing", *path, 0});
        return std::nullopt;
    }
    if (!text.files.releveNumbers) {
        tellRefusal(platform, ImportError{"the relev\xE9 number file (.TAB) of the set is missing", *text.files.text, 0});
        return std::nullopt;
    }
    const auto bytes = readInput(platform, *text.files.text);
    if (!bytes) return std::nullopt;
    const auto tab = readInput(platform, *text.files.releveNumbers);
    if (!tab) return std::nullopt;
    // The limits go straight to the reader here, and unlike readTableFile this path does not write
    // the settings file.
    auto read = [&] {
        ImportProgressBox box(platform.ui, "Import Table from Text File");
        return readTextTable(*bytes, *tab, *text.files.text, *text.files.releveNumbers, state.table.maxReleves,
                             state.table.maxSpecies, box.progress());
    }();
    // A cancelled read also ends here, without a message, so the caller sees the same empty result
    // for a cancel and a failure.
    if (!read) {
        tellRefusal(platform, *read.error);
        return std::nullopt;
    }
    // A relevé number file with the wrong number of lines does not stop the import: the relevés
    // are numbered by position and the user is warned.
    if (read.value.releveNumbersByPosition)
        platform.ui.messageBox("TAB file contains wrong number of lines. Expected No. of lines is " +
                                   std::to_string(read.value.releveCount),
                               MsgButtons::Ok, MsgIcon::Critical, "WARNING!");
    // Kept in its pending form until the cover values are known; importTextTable then builds the
    // table from it.
    text.pending = std::move(read.value);
    return text;
}

ImportOutcome importTextTable(AppState& state, Platform& platform, const TextImport& text,
                              const std::vector<CoverValueRow>& coverValues) {
    // Second half of the text set import. It expects the result of readTextTableSet, since
    // files.text is used below without a test.
    const StagedTable staged = buildTextTable(text.pending, coverValues);
    if (!askSaveCurrentFile(state, platform)) return ImportOutcome::Cancelled;
    // Header data only when both side files are there.
    const bool withHeader = text.files.structure && text.files.data;
    if (!replaceHeaderWorkFiles(state, platform, withHeader ? text.files.structure : std::nullopt,
                                withHeader ? text.files.data : std::nullopt))
        return ImportOutcome::Refused;
    installStagedTable(state, platform.ui, staged, *text.files.text);
    // Set only after the install, so a cancelled or refused import keeps the former backup path.
    state.headerBackupFile = sideFilePath(*text.files.text, "exp");
    return ImportOutcome::Imported;
}

// ---- short headers ----

std::optional<std::string> chooseShortHeaderFile(AppState&, Platform& platform) {
    return openDialog(platform, "OPEN SHORT HEADERS", "", "Text format TXT|*.txt|All files (*.*)|*.*");
}

ImportOutcome importShortHeaders(AppState& state, Platform& platform, const ShortHeaderParams& params) {
    // An empty path or invalid positions end the import quietly as Cancelled, before anything is
    // read.
    if (params.path.empty() || !params.positions.valid()) return ImportOutcome::Cancelled;
    const auto bytes = readInput(platform, params.path);
    if (!bytes) return ImportOutcome::Refused;
    const auto lines = [&] {
        ImportProgressBox box(platform.ui, "Import Short Headers");
        return readShortHeaderFile(*bytes, params.path, box.progress());
    }();
    // Tested before the message below, which is shown directly and not through tellRefusal, so it
    // would not skip a cancelled read by itself.
    if (lines.error && lines.error->cancelled) return ImportOutcome::Cancelled;
    if (!lines) {
        platform.ui.messageBox(describeImportError(*lines.error), MsgButtons::Ok, MsgIcon::Information, kProgramInfo);
        return ImportOutcome::Refused;
    }
    // Values are stored by relevé ID and not by column, so they stay with their relevé when
    // columns move. Relevés without a match keep their value.
    for (const auto& change : matchShortHeaders(lines.value, params.positions, state.table, params.colour))
        state.table.shortHeaderValues[change.releveId] = change.value;
    // The header rows are rebuilt once, after all the values are in.
    rebuildHeaderRows(state);
    state.tableModified = true;
    return ImportOutcome::Imported;
}

// Gives the allowed range for one of four position boxes; each range is bounded by the other box
// of its pair. With a last position of 4 the first may be 1 to 4; with a first position of 3 the
// last may be 3 to 6. The clamp keeps the range usable when the other box is out of bounds: a last
// position of 0 counts as 1.
NumberField shortHeaderPositionField(int box, const ShortHeaderPositions& p) {
    switch (box) {
    case 1: return NumberField("Source positions: First pos.", 1, std::clamp(p.sourceLast, 1, 6)).wholeOnly();
    case 2: return NumberField("Source positions: Last pos.", std::clamp(p.sourceFirst, 1, 6), 6).wholeOnly();
    case 3:
        return NumberField("Destination positions: First pos.", 1, std::clamp(p.destinationLast, 1, 6)).wholeOnly();
    default:
        return NumberField("Destination positions: Last pos.", std::clamp(p.destinationFirst, 1, 6), 6).wholeOnly();
    }
}

// ---- header data ----

ImportOutcome importHeaderCsv(AppState& state, Platform& platform) {
    const auto path = openDialog(platform, "OPEN COMMA DELIMITED HEADER FILE", "",
                                 "CSV Files (*.csv)|*.csv|TXT files (*.txt)|*.txt|All files (*.*)|*.*");
    if (!path) return ImportOutcome::Cancelled;
    const auto bytes = readInput(platform, *path);
    if (!bytes) return ImportOutcome::Refused;
    const auto read = [&] {
        ImportProgressBox box(platform.ui, "Import Header Data from Comma Separated File");
        return readHeaderCsv(*bytes, *path, box.progress(), maxHeaderRecordBytes(state));
    }();
    if (read.error && read.error->cancelled) return ImportOutcome::Cancelled;
    if (!read) {
        platform.ui.messageBox(describeImportError(*read.error), MsgButtons::Ok, MsgIcon::Critical, kKavro);
        return ImportOutcome::Refused;
    }
    const HeaderCsv& csv = read.value;
    // Record r is relevé ID r's; the columns are matched in display order.
    const Table& t = state.table;
    // One slot per relevé ID, with slot 0 unused as IDs start at 1; -1 marks a relevé without a
    // record. IDs must not exceed releveCount.
    std::vector<std::int64_t> recordOf(static_cast<std::size_t>(t.releveCount) + 1, -1);
    HeaderCsvMatcher matcher(csv);
    // The matcher is asked column by column because it moves on with each call, but the answer is
    // stored by ID: if column 1 shows relevé ID 3, its match goes to slot 3.
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        recordOf[static_cast<std::size_t>(t.releveNumbers[c].id)] = matcher.next(t.releveNumbers[c].sourceNumber);
    const auto length = static_cast<std::size_t>(csv.recordLength);
    // Fills one fixed-length record for the writer. A relevé without a match gets spaces, so every
    // record has the same length and record r still belongs to ID r.
    const auto fill = [&](std::int32_t id, char* out) {
        const std::int64_t m = recordOf[static_cast<std::size_t>(id)];
        if (m < 0)
            std::fill(out, out + length, ' ');
        else
            csv.records[static_cast<std::size_t>(m)].copy(out, length);
        return true;
    };
    const std::string dataPath = headerDataWorkFile(state);
    WorkFileUpdate dataUpdate(dataPath);
    // The data file is prepared first, as this step can be refused or cancelled; nothing has been
    // committed by then.
    switch (writeHeaderRecords(platform.ui, dataUpdate, dataPath, t.releveCount, csv.recordLength, fill, "imported")) {
        case HeaderWrite::Written:
            break;
        case HeaderWrite::Refused:
            return ImportOutcome::Refused;
        case HeaderWrite::Cancelled:
            return ImportOutcome::Cancelled;
    }
    WorkFileUpdate structureUpdate(headerStructureWorkFile(state));
    if (!structureUpdate.setContent(headerCsvStructure(csv))) {
        tellRefusal(platform, ImportError{"the header work files cannot be written: " +
                                              utf8ToCp1250(structureUpdate.error()), "", 0});
        return ImportOutcome::Refused;
    }
    // Both files are ready at this point. Committing one before the other was prepared could leave
    // a structure that does not describe the data.
    structureUpdate.commit();
    dataUpdate.commit();
    // The old field table is dropped and the layout loaded only after the commits, when the new
    // work files are in place.
    state.headerFieldTable = HeaderFieldTable{};
    loadHeaderLayout(state, platform.ui);
    state.tableModified = true;
    return ImportOutcome::Imported;
}

// ---- species data ----

std::optional<std::string> chooseSpeciesInfoFile(AppState&, Platform& platform) {
    return openDialog(platform, "IMPORT INFO FILE", "", "Text info file TXT|*.txt|All files (*.*)|*.*");
}

SpeciesDataParams storedSpeciesDataParams(const AppState& state) {
    SpeciesDataParams p;
    // A stored number of zero or less gives way to the fallback.
    auto positive = [&](Setting id, int fallback) {
        const double v = settingNumber(settingText(state, id));
        return v > 0 ? static_cast<int>(wholeNumber(v)) : fallback;
    };
    // Without usable settings the name is taken from characters 1 to 5 and the value from 20 to
    // 25.
    p.nameRange = {positive(Setting::speciesDataNamePosition, 1), positive(Setting::speciesInfoData2, 5)};
    p.valueRange = {positive(Setting::speciesInfoData3, 20), positive(Setting::speciesInfoData4, 25)};
    const int paint = positive(Setting::speciesInfoData5, state.selectors.speciesColourIndex);
    p.paintColour = paint <= 7 ? paint : state.selectors.speciesColourIndex;
    const int species = positive(Setting::speciesInfoData6, 9);
    // A number above the last choice becomes 0 and not the fallback: a stored 12 gives 0.
    p.speciesChoice = species <= 9 ? species : 0;
    const int data = positive(Setting::speciesInfoData7, 9);
    p.dataChoice = data <= 9 ? data : 0;
    return p;
}

// Uses the same setting for each number as storedSpeciesDataParams, so the two must be changed
// together. The path, the wanted value and the mode are not stored.
void storeSpeciesDataParams(AppState& state, Platform& platform, const SpeciesDataParams& p) {
    setSettingText(state, Setting::speciesDataNamePosition, std::to_string(p.nameRange.first));
    setSettingText(state, Setting::speciesInfoData2, std::to_string(p.nameRange.last));
    setSettingText(state, Setting::speciesInfoData3, std::to_string(p.valueRange.first));
    setSettingText(state, Setting::speciesInfoData4, std::to_string(p.valueRange.last));
    setSettingText(state, Setting::speciesInfoData5, std::to_string(p.paintColour));
    setSettingText(state, Setting::speciesInfoData6, std::to_string(p.speciesChoice));
    setSettingText(state, Setting::speciesInfoData7, std::to_string(p.dataChoice));
    writeSettingsFile(state, platform);
}

// Takes the texts as first and last of the name, then first and last of the value. The parameters
// change only when all four numbers are accepted.
bool acceptCharRanges(UserInterface& ui, const std::array<std::string, 4>& texts, SpeciesDataParams& params) {
    constexpr double kLongestLine = 65535;
    const char* names[4] = {"Species name: first character", "Species name: last character",
                            "Value: first character", "Value: last character"};
    std::array<int, 4> numbers{};
    for (std::size_t i = 0; i < 4; ++i) {
        // A last character comes at or after its first.
        const double low = i % 2 == 0 ? 1 : numbers[i - 1];
        const auto n = acceptNumber(ui, texts[i], NumberField(names[i], low, kLongestLine).wholeOnly());
        if (!n) return false;
        numbers[i] = static_cast<int>(*n);
    }
    params.nameRange = {numbers[0], numbers[1]};
    params.valueRange = {numbers[2], numbers[3]};
    return true;
}

ImportOutcome importSpeciesData(AppState& state, Platform& platform, const SpeciesDataParams& params) {
    // Without a file the dialog's choices are still stored, though nothing is imported.
    if (settingIsBlank(params.path)) {
        storeSpeciesDataParams(state, platform, params);
        return ImportOutcome::Cancelled;
    }
    // The two optionals tell the failures apart: no lines means the file could not be read, lines
    // without a match means the user cancelled.
    std::optional<std::vector<std::string>> lines;
    std::optional<std::vector<std::int64_t>> match;
    Table& t = state.table;
    {
        ImportProgressBox box(platform.ui, "Import Species Data");
        if (const auto bytes = readWholeFile(params.path)) {
            lines = infoFileLines(*bytes);
            // Colour choice 9 is "all"; 8 ("-----") matches no row.
            const int choice = params.colourMode ? params.speciesChoice : params.dataChoice;
            match = matchSpeciesLines(*lines, params.nameRange, t, choice == 9 ? -1 : choice, box.progress());
        }
    }
    // A cancelled read leaves the dialog's choices unstored too.
    if (lines && !match) return ImportOutcome::Cancelled;
    // Comes before the test for an unreadable file, so the choices are kept even when that import
    // is refused.
    storeSpeciesDataParams(state, platform, params);
    if (!lines) {
        tellRefusal(platform, ImportError{"the file cannot be read", params.path, 0});
        return ImportOutcome::Refused;
    }
    // Taken after the last exit and before the first change, so a cancelled or refused import
    // makes no undo backup.
    takeUndoBackup(state);
    if (params.colourMode) {
        const std::string wanted = trim(params.value);
        // Keeps the colour inside the palette, as it is used as an index below.
        const int paint = std::clamp(params.paintColour, 0, kPaletteColours - 1);
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            const std::int64_t m = (*match)[static_cast<std::size_t>(r)];
            // The test for a missing line must stay first, since a negative number cannot index
            // the lines. Both texts are trimmed, so a cut of " 3 " equals a wanted "3".
            if (m < 0 || trim(rangeCut((*lines)[static_cast<std::size_t>(m)], params.valueRange)) != wanted) continue;
            // The colour value and its palette number are stored together and must agree.
            t.speciesColours[r] = ColourEntry{colourPalette()[static_cast<std::size_t>(paint)].speciesColour, paint};
        }
    } else {
        // Only the rows the file fills change: rows of another colour and
        // rows without a line keep their texts.
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            const std::int64_t m = (*match)[static_cast<std::size_t>(r)];
            if (m >= 0) t.speciesDataTexts[r] = rangeCut((*lines)[static_cast<std::size_t>(m)], params.valueRange);
        }
    }
    state.tableModified = true;
    return ImportOutcome::Imported;
}

// Joins name and text without a separator; any space between them has to come from the texts
// themselves.
std::string speciesDataItem(const AppState& state, std::int32_t row) {
    return state.table.speciesRecords[row].name + state.table.speciesDataTexts[row];
}

void takeSpeciesDataLine(AppState& state, const SpeciesDataParams& params, std::int32_t row, std::int64_t line) {
    if (row < 1 || row > state.table.shownSpeciesCount || line < 1) return;
    const auto bytes = readWholeFile(params.path);
    if (!bytes) return;
    const auto lines = infoFileLines(*bytes);
    if (line > static_cast<std::int64_t>(lines.size())) return;
    state.table.speciesDataTexts[row] = rangeCut(lines[static_cast<std::size_t>(line - 1)], params.valueRange);
    state.tableModified = true;
}

void clearSpeciesData(AppState& state, std::int32_t row) {
    // Rows count from 1, and rows beyond the shown species are left alone.
    if (row < 1 || row > state.table.shownSpeciesCount) return;
    state.table.speciesDataTexts[row].clear();
    state.tableModified = true;
}

// ---- conversion ----

ImportOutcome convertCsvFile(AppState&, Platform& platform) {
    // Goes over the same bytes twice: first to measure the columns, then to write the rows with
    // those widths. The open table is not touched.
    const auto input = openDialog(platform, "OPEN COMMA DELIMITED FILE", "",
                                  "TXT files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All files (*.*)|*.*");
    if (!input) return ImportOutcome::Cancelled;
    const auto bytes = readInput(platform, *input);
    if (!bytes) return ImportOutcome::Refused;
    const char* const caption = "Conversion of Comma Separated File to Fixed Length";
    const auto columns = [&] {
        ImportProgressBox box(platform.ui, caption);
        return measureCsvColumns(*bytes, *input, box.progress());
    }();
    if (!columns) {
        // Silent after a cancel; the next line keeps the two outcomes apart.
        tellRefusal(platform, *columns.error);
        return columns.error->cancelled ? ImportOutcome::Cancelled : ImportOutcome::Refused;
    }
    // The output name is asked only after the measuring pass, so a file that cannot be converted
    // is refused before the user chooses one.
    FileDialogRequest request;
    request.title = "SAVE TEXT FILE WITH FIXED LENGTH OF ROWS";
    request.fileName = "con_file.txt";
    request.filter = "TXT files (*.txt)|*.txt|All files (*.*)|*.*";
    request.save = true;
    const auto output = platform.ui.fileDialog(request);
    if (!output) return ImportOutcome::Cancelled;
    // Written as it is formed, through a temporary file: choosing the input
    // itself loses nothing, and a cancelled or failed write leaves no file.
    SafeFileWriter out(*output);
    const FixedLengthWrite written = [&] {
        // If the output could not be opened, the write is skipped without showing a progress box
        // and ends in the message below.
        if (!out.ok()) return FixedLengthWrite::WriteFailed;
        ImportProgressBox box(platform.ui, caption);
        return writeFixedLengthLines(*bytes, columns.value, [&](std::string_view piece) { return out.write(piece); },
                                     box.progress());
    }();
    if (written == FixedLengthWrite::Cancelled) {
        out.discard();
        return ImportOutcome::Cancelled;
    }
    // The order matters: the file is finished and committed only after every row was written, and
    // a failure at any of the three steps leads to the same message.
    if (!(written == FixedLengthWrite::Written && out.finish() && out.commit())) {
        tellRefusal(platform, ImportError{"the file cannot be written: " + utf8ToCp1250(out.error()), *output, 0});
        return ImportOutcome::Refused;
    }
    return ImportOutcome::Imported;
}

// Puts the species texts back as they were saved before the layer view; outside that view it does
// nothing, so it may be called at any time.
void leaveLayerView(AppState& state) {
    if (state.view.layerViewMode == 0) return;
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
    Table& t = state.table;
    // All texts are cleared first, so a row whose ID has no saved text ends up empty and does not
    // keep its layer text.
    for (auto& text : t.speciesDataTexts) text.clear();
    // Runs over all species rows and not just the shown ones, so hidden rows get their texts back
    // too. Texts are found by species ID: a row with ID 7 takes saved entry 7, wherever the row
    // now stands.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id >= 0 && id < static_cast<std::int32_t>(t.savedSpeciesDataById.size()))
            t.speciesDataTexts[r] = t.savedSpeciesDataById[id];
    }
}

// These menu commands just name the dialog to open; the import itself starts from there.
GuiRequest importTableFromSpreadsheet(AppState&, Platform&) { return GuiRequest{.dialog = "SpreadsheetImportDialog"}; }
GuiRequest importTableFromText(AppState&, Platform&) { return GuiRequest{.dialog = "TextImportDialog"}; }
GuiRequest importTableFromCsv(AppState&, Platform&) { return GuiRequest{.dialog = "CsvImportDialog"}; }
GuiRequest importShortHeadersMenu(AppState&, Platform&) { return GuiRequest{.dialog = "ShortHeaderImportDialog"}; }

GuiRequest importSpeciesDataMenu(AppState& state, Platform&) {
    // Must come before the dialog: the import writes to the same texts, and leaving the layer view
    // later would overwrite them with the saved ones.
    leaveLayerView(state);
    return GuiRequest{.dialog = "SpeciesDataImportDialog"};
}

GuiRequest importHeaderFromCsvMenu(AppState& state, Platform& platform) {
    // Needs no dialog of its own, so the import runs at once and its outcome is dropped.
    importHeaderCsv(state, platform);
    return {};
}

GuiRequest convertCsvMenu(AppState& state, Platform& platform) {
    convertCsvFile(state, platform);
    return {};
}

}  // namespace kavro
