#pragma once
// Comma-separated table file: one occurrence per line, with columns for the
// relevé number, the species code, optionally the layer, and the cover in
// whole percent; all other columns are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

struct CsvTableOptions {
    int releveColumn = 1;   // columns count from 1
    int speciesColumn = 2;
    int layerColumn = 3;
    int coverColumn = 4;
    bool useLayer = true;
    bool omitFirstLine = true;  // the first line holds the column names
    std::int32_t maxReleves = kDefaultMaxReleves;
    std::int32_t maxSpecies = kDefaultMaxSpecies;
    ImportProgress progress;
};

inline constexpr int kCsvPreviewLines = 100;

// The first lines of the file as the dialog lists them, and the number of
// fields of its second line (0 when it has none).
struct CsvPreview {
    std::vector<std::string> lines;
    int fieldCount = 0;
};
CsvPreview previewCsvTable(std::string_view bytes, bool omitFirstLine);

// Every column used lies within 1..fieldCount.
bool csvColumnsValid(const CsvTableOptions& options, int fieldCount);

// One relevé per distinct relevé number (compared as whole numbers), one
// species row per distinct code (and layer, with the layer column), in the
// order of their first line. Covers are whole percentages limited to 1..95.
// A line that repeats a relevé and species row keeps the higher cover.
// Refuses a line with fewer fields than a column used, and more relevés or
// species rows than the limits allow; empty lines are passed over.
ImportResult<StagedTable> readCsvTable(std::string_view bytes, const std::string& file, const CsvTableOptions& options);

}  // namespace kavro
