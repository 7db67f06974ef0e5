#pragma once
// File > Export > Table: the Table Export dialog's Continue for each kind,
// and the Load and Save of its code list file.

#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/export/table_export.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

enum class TableExportKind { Rtf = 0, Spreadsheet = 1, SpreadsheetSecond = 2, Database = 3, TextFiles = 4 };

// The dialog's choices.
struct TableExportParams {
    TableExportKind kind = TableExportKind::Rtf;
    int releveColour = kAllReleves;
    int rareThreshold = 1;
    bool allSpecies = false;
    bool headerData = true;
    bool coversInPercent = false;
    std::string nameLengthText = "35";
    std::string symbols;  // the list's 95 symbols
    // "Exported Values" of the second spreadsheet layout.
    ExportValueKind valueKind = ExportValueKind::Percentage;
    bool layerColumn = true;
};

struct TableExportOutcome {
    bool closeDialog = false;
    std::string nameLengthText;  // the box as corrected
};

// Continue: keeps the symbols in the settings and runs the kind's writer.
TableExportOutcome continueTableExport(AppState& state, Platform& platform, const TableExportParams& params);

// The dialog's symbols when it opens: the kept ones, else the defaults.
std::string tableExportSymbols(const AppState& state);

// Code list file: 99 bytes, 08 00 5F 00 and the 95 symbols.
std::string codeListFileBytes(const std::string& symbols);
// "&Save": false when cancelled or not written (told).
bool saveCodeList(AppState& state, Platform& platform, const std::string& symbols);
// "&Load": the symbols read (also kept in the settings); nothing when
// cancelled or refused (told).
std::optional<std::string> loadCodeList(AppState& state, Platform& platform);

// File > Export > Table items: the kind for the dialog.
GuiRequest openTableExport(AppState& state, int kind);

}  // namespace kavro
