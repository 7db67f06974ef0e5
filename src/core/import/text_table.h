#pragma once
// Table text file set as the simple text export writes it: stem.TXT with
// one line per species row (name, five blanks, layer digit, five blanks,
// one cover character per relevé), stem.TAB with the relevés' numbers,
// and the header side files stem.str and stem.exp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

// The files of a set, found beside the chosen file without regard to
// letter case; the stem is cut at the last "." of the file name.
struct TextTableFiles {
    std::string stem;
    std::optional<std::string> text;
    std::optional<std::string> releveNumbers;  // .TAB
    std::optional<std::string> structure;      // .str
    std::optional<std::string> data;           // .exp
};
TextTableFiles findTextTableFiles(const std::string& chosen);

inline constexpr int kMaxCoverCharacters = 100;

// One found cell character and the percentage it stands for.
struct CoverValueRow {
    char character = 0;
    double percent = 0.0;
};

// The preset percentage of a cell character ("." and unknown ones 0).
double presetCoverPercent(char character);
// The list item of a row: percentage right-aligned in three, " %", five blanks, the character.
std::string coverValueItem(const CoverValueRow& row);

// A text file read, waiting for the percentages of its cell characters.
struct PendingTextTable {
    std::vector<std::string> names;
    std::vector<std::int16_t> layers;
    std::vector<std::string> runs;              // cell run of each species row
    std::int32_t releveCount = 0;
    std::vector<std::int32_t> releveNumbers;    // source numbers by column
    bool releveNumbersByPosition = false;       // the .TAB file did not fit
    std::vector<CoverValueRow> coverValues;     // in order of first appearance
};

// Reads the text file and the relevé-number file. Refuses a species line
// without its runs of five blanks, cell runs of different lengths, more
// species, relevés or cell characters than the limits allow. A .TAB file
// whose line count differs from the relevé count numbers the relevés by
// position; one that fits is refused at a number beyond 32 bits, naming
// releveNumberFile and the line.
ImportResult<PendingTextTable> readTextTable(std::string_view text, std::string_view releveNumbers,
                                             const std::string& file, const std::string& releveNumberFile,
                                             std::int32_t maxReleves,
                                             std::int32_t maxSpecies, const ImportProgress& progress = {});

// The table of a pending text file with the percentages given (above 95
// stored as 95; 0 or less: no occurrence).
StagedTable buildTextTable(const PendingTextTable& pending, const std::vector<CoverValueRow>& coverValues);

}  // namespace kavro
