#pragma once
// Spreadsheet-format file: a title line, a line of relevé identifiers, then
// one line per species (name, optionally its layer, one cover cell per
// relevé), cells cut at one separator character (";", "," or a blank).
// The wizard finds its parts step by step with the functions here, then
// builds the table from it with the percentages given to its cover codes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

struct SpreadsheetOptions {
    char separator = ';';
    bool layerColumn = true;  // the second cell of a species line is its layer
    std::int32_t maxReleves = kDefaultMaxReleves;
    std::int32_t maxSpecies = kDefaultMaxSpecies;
    ImportProgress progress;
};

// The title: the first non-empty line, trimmed, up to its first ";" or,
// without one, its first ","; "" when the file has no non-empty line.
std::string spreadsheetTitle(std::string_view bytes);

// The separator proposed for the file: ";", "," or a blank, whichever the
// sample line (the fifth non-empty line after the title, or the last line
// read) holds first; nothing when it holds none.
std::optional<char> detectSpreadsheetSeparator(std::string_view bytes);

// The table size as the wizard counts it: relevés are the non-blank cells
// of the identifier line, species the species lines. identifiersNotNumeric
// is set when one identifier is not a whole number above 0: the relevés are
// then numbered 1, 2, 3, ...
struct SpreadsheetCounts {
    std::int32_t species = 0;
    std::int32_t releves = 0;
    bool identifiersNotNumeric = false;
};
ImportResult<SpreadsheetCounts> countSpreadsheet(std::string_view bytes, const std::string& file,
                                                 const SpreadsheetOptions& options);

// The preview of the wizard's table step (species names, layers, the first
// cells of the table) and the distinct cover codes of the file, trimmed, in
// the order in which they first occur.
struct SpreadsheetPreview {
    std::string speciesText;
    std::string layerText;
    std::string tableText;
    std::vector<std::string> coverCodes;
};
ImportResult<SpreadsheetPreview> previewSpreadsheet(std::string_view bytes, const std::string& file,
                                                    const SpreadsheetOptions& options);

// How cover codes become percentages.
enum class CoverValueMode { Percentages = 0, BraunBlanquet = 1, UserDefined = 2 };

inline constexpr std::size_t kMaxCoverCodeLength = 7;

// The wizard's list of cover codes with their percentages (-1: none yet).
// A code the mode cannot read switches the list to user-defined values and
// names that code in refusedCode.
struct CoverCodeList {
    CoverValueMode mode = CoverValueMode::UserDefined;
    std::vector<std::string> codes;
    std::vector<double> percentages;
    std::vector<std::string> lines;
    std::optional<std::string> refusedCode;
    CoverValueMode refusedIn = CoverValueMode::UserDefined;
};
CoverCodeList buildCoverCodeList(const std::vector<std::string>& codes, CoverValueMode mode);
// The list line of a code with a percentage ("      2 - 13 %").
std::string coverCodeLine(const std::string& code, double percent);
// Index of the first code whose percentage lies outside 0..100, or nothing.
std::optional<std::size_t> firstUndefinedCover(const CoverCodeList& list);

// Builds the staged table: relevé k takes the k-th cover cell of every
// species line; a cell whose code has a percentage above 0 is an
// occurrence. Refuses counts above the limits.
ImportResult<StagedTable> readSpreadsheetTable(std::string_view bytes, const std::string& file,
                                               const SpreadsheetOptions& options, const SpreadsheetCounts& counts,
                                               const CoverCodeList& covers);

}  // namespace kavro
