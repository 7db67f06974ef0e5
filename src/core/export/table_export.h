#pragma once
// The table written through File > Export > Table: to the RTF export file,
// two spreadsheet layouts, database files and the text file set. Each writer
// reads the const table, the header records and its options; the cells of a
// species come from one pass over its own occurrence cells.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/text_sink.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

inline constexpr int kExportSymbolCount = 95;
inline constexpr int kAllReleves = 9;

// The symbols of the covers 1..95 % when none are kept.
std::string defaultExportSymbols();
// The kept symbols when there are 95 of them, else the defaults.
std::string exportSymbolsOrDefault(std::string_view kept);
// A typed species name length forced into 5..60, a fraction rounded.
std::int32_t clampNameLength(double typed);

// The relevé colour names of the selectors, by index; "" for all (9).
std::string exportColourName(int colour);
// The table file's own name for titles: after the last folder separator,
// at most 50 characters, trimmed; "" for no file.
std::string tableFileTitleName(std::string_view path);

struct TableExportOptions {
    int releveColour = kAllReleves;   // 0..7, or 9 all
    int rareThreshold = 1;            // RTF: species in at most this many relevés go below
    bool allSpecies = false;          // RTF: every shown row, rare and empty ones too
    bool headerData = true;           // spreadsheet layouts
    bool coversInPercent = false;     // first spreadsheet layout
    std::int32_t nameLength = 35;     // 5..60
    std::string symbols = defaultExportSymbols();  // 95 symbols, cover 1..95 %
    // RTF only.
    bool separatorHierarchy = false;
    std::int32_t separatorLevel = 6;
    bool nativeNames = false;
    std::string tableFileName;        // Windows-1250, as the title shows it
};

// The header fields and the records of the table's relevés; both may be
// missing (no header data).
struct HeaderRecords {
    const HeaderFieldTable* layout = nullptr;
    const HeaderDataFile* data = nullptr;

    std::int32_t fieldCount() const { return layout ? layout->fieldCount : 0; }
    // Field names, trimmed.
    std::vector<std::string> names() const;
    // The trimmed values of the relevé's record (blanks past the file's end).
    std::vector<std::string> values(std::int32_t releveId) const;
};

// Display columns whose relevé has the colour (every column for 9).
std::vector<std::int32_t> exportedColumns(const Table& table, int colour);

// Export position 1..n of each relevé ID (0: not exported), for one pass
// over a species' own cells.
std::vector<std::int32_t> exportPositionById(const Table& table, const std::vector<std::int32_t>& columns);

// The RTF fragment of the table, streamed into out (appendRtfFragment puts
// it in place); false when the progress report asked to stop. With fewer
// than two relevés it ends after "Export terminated!!!".
bool writeTableRtf(const Table& table, const TableExportOptions& options, const HeaderRecords& header, TextSink& out,
                   const ProgressReport& progress = {});

// First spreadsheet layout; false when the report asked to stop. With fewer
// than two relevés only the title block and "Export terminated!!!".
bool writeSpreadsheet(const Table& table, const TableExportOptions& options, const HeaderRecords& header,
                      TextSink& out, const ProgressReport& progress = {});

// Second spreadsheet layout.
enum class ExportValueKind { Percentage = 1, CoverCode = 2, Presence = 3 };
bool writeSpreadsheetSecond(const Table& table, const TableExportOptions& options, ExportValueKind kind,
                            bool layerColumn, const HeaderRecords& header, TextSink& out,
                            const ProgressReport& progress = {});

// Database files: species and occurrences (the header file is a copy).
void writeDatabaseSpecies(const Table& table, TextSink& out);
bool writeDatabaseOccurrences(const Table& table, const std::array<std::string, 256>& displaySymbols,
                              TextSink& out, const ProgressReport& progress = {});

// Text file set: the table (.TXT) and the relevé numbers (.TAB).
bool writeTextTable(const Table& table, const TableExportOptions& options, TextSink& txt, TextSink& tab,
                    const ProgressReport& progress = {});
// The header data lines (.EXP) of the exported relevés, in column order.
void writeTextHeaderData(const Table& table, const std::vector<std::int32_t>& columns, const HeaderDataFile& data,
                         TextSink& out);

}  // namespace kavro
