#pragma once
// File > Import: tables from comma-separated, spreadsheet-format and text
// files, short headers, header data from a comma-separated file, species
// data from a text info file; File > Conversion of a comma-separated file
// to fixed length. A table import reads the whole file into a staged
// table first; only then, after the save question when a table is loaded,
// does it replace the table in memory. Every read runs in the progress
// box with Cancel; a refused or cancelled file changes nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/import/csv_table.h"
#include "core/import/short_header_import.h"
#include "core/import/species_data_import.h"
#include "core/import/spreadsheet_table.h"
#include "core/import/text_table.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class ImportOutcome {
    Imported,   // the table (or the side data) was replaced
    Refused,    // told to the user; nothing changed
    Cancelled,  // a dialog or the save question was cancelled; nothing changed
};

// Puts a staged table in memory as a new table, as Open does
// (installNewTable): the old table's groups, header layout, layer view and
// undo backup go. The caller has replaced or removed the header work files
// first. The table counts as modified and has no table file
// (leaveWithoutTableFile): the caption names sourcePath, the file it was
// imported from, and Save proposes a name beside it.
void installStagedTable(AppState& state, UserInterface& ui, const StagedTable& staged, const std::string& sourcePath);

// Open dialog of the comma-separated table import ("OPEN INPUT FILE").
std::optional<std::string> chooseCsvTableFile(AppState& state, Platform& platform);
// The dialog's preview of a file; an unreadable file previews empty.
CsvPreview csvTablePreview(const std::string& path, bool omitFirstLine);

struct CsvImportParams {
    std::string path;
    CsvTableOptions options;  // limits are taken from the table
    int fieldCount = 4;       // the fields the dialog shows for the file
};
// The four column boxes as typed (relevé number, species code, layer code,
// cover value) into the options; false after telling which box holds what
// it does not take, a whole number from 1 to fieldCount. The layer box counts
// only while the layer column is used.
bool acceptCsvColumns(UserInterface& ui, const std::array<std::string, 4>& texts, int fieldCount,
                      CsvTableOptions& options);
// Continue of the comma-separated import. Refused with "References on some
// columns are incorrect!" when a column lies outside 1..fieldCount.
ImportOutcome importCsvTable(AppState& state, Platform& platform, const CsvImportParams& params);

// Open dialog of the spreadsheet wizard ("IMPORT TABLE").
std::optional<std::string> chooseSpreadsheetFile(AppState& state, Platform& platform);

struct SpreadsheetImportParams {
    std::string path;
    SpreadsheetOptions options;  // limits are taken from the table
    SpreadsheetCounts counts;
    CoverCodeList covers;
};
// Finish of the wizard: every code needs a percentage in 0..100 ("Some
// percentage value for used cover code was not filled correctly!").
ImportOutcome importSpreadsheetTable(AppState& state, Platform& platform, const SpreadsheetImportParams& params);

// The first half of the text import: the file dialog, the text file and
// its relevé numbers read. Nothing changes in the table.
struct TextImport {
    TextTableFiles files;
    PendingTextTable pending;
};
std::optional<TextImport> readTextTableSet(AppState& state, Platform& platform);
// The second half (Continue of the cover value list): the table of the
// text file with these percentages replaces the table; the set's header
// side files become the header work files.
ImportOutcome importTextTable(AppState& state, Platform& platform, const TextImport& text,
                              const std::vector<CoverValueRow>& coverValues);

// Short headers ("OPEN SHORT HEADERS").
std::optional<std::string> chooseShortHeaderFile(AppState& state, Platform& platform);
struct ShortHeaderParams {
    std::string path;
    ShortHeaderPositions positions;
    int colour = -1;  // relevé colour index 0..7, -1 for all
};
ImportOutcome importShortHeaders(AppState& state, Platform& platform, const ShortHeaderParams& params);
// What position box `box` takes (1, 2: the source's first and last position,
// 3, 4: the destination's), the other boxes standing at `positions`: a whole
// number from 1 to 6 that keeps each first position at or before its last.
NumberField shortHeaderPositionField(int box, const ShortHeaderPositions& positions);

// Header data from a comma-separated file: rewrites both header work files.
ImportOutcome importHeaderCsv(AppState& state, Platform& platform);

// Species data from a text info file.
std::optional<std::string> chooseSpeciesInfoFile(AppState& state, Platform& platform);
struct SpeciesDataParams {
    std::string path;
    CharRange nameRange{1, 5};
    CharRange valueRange{20, 25};
    bool colourMode = false;
    int speciesChoice = 9;    // 0..7 a colour index, 8 none, 9 all
    std::string value;        // colour mode: the value looked for
    int paintColour = 0;      // colour mode: the colour index given
    int dataChoice = 9;       // data mode: 0..7, 8 none, 9 all
};
// The four character-position boxes as typed (species name first and last,
// value first and last) into the ranges; false after telling which box
// holds what it does not take.
bool acceptCharRanges(UserInterface& ui, const std::array<std::string, 4>& texts, SpeciesDataParams& params);
// The dialog's remembered choices (settings lines "Species data1::".."7").
SpeciesDataParams storedSpeciesDataParams(const AppState& state);
void storeSpeciesDataParams(AppState& state, Platform& platform, const SpeciesDataParams& params);
// Continue. Data mode: the selected rows take the value of their line; rows
// of another colour and rows without a line keep their species data. Colour mode: selected rows whose line
// carries the value take the colour; species data stay as they were.
ImportOutcome importSpeciesData(AppState& state, Platform& platform, const SpeciesDataParams& params);
// The matching list's item of a row: its name followed by its species data.
std::string speciesDataItem(const AppState& state, std::int32_t row);
// Gives a row the value of line (from 1) of the file.
void takeSpeciesDataLine(AppState& state, const SpeciesDataParams& params, std::int32_t row, std::int64_t line);
void clearSpeciesData(AppState& state, std::int32_t row);

// File > Conversion > of Comma Separated File to Fixed Length.
ImportOutcome convertCsvFile(AppState& state, Platform& platform);

// Leaves the layer view as its toolbar button does: the species-data column
// gets back the texts kept by species ID.
void leaveLayerView(AppState& state);

// Menu commands of File > Import and File > Conversion; the dialogs are
// opened by the GUI from the request.
GuiRequest importTableFromSpreadsheet(AppState& state, Platform& platform);  // "SpreadsheetImportDialog"
GuiRequest importTableFromText(AppState& state, Platform& platform);         // "TextImportDialog"
GuiRequest importTableFromCsv(AppState& state, Platform& platform);          // "CsvImportDialog"
GuiRequest importShortHeadersMenu(AppState& state, Platform& platform);      // "ShortHeaderImportDialog"
GuiRequest importSpeciesDataMenu(AppState& state, Platform& platform);       // "SpeciesDataImportDialog"
GuiRequest importHeaderFromCsvMenu(AppState& state, Platform& platform);
GuiRequest convertCsvMenu(AppState& state, Platform& platform);

}  // namespace kavro
