#pragma once
// What the table imports share: the error they return (what, file, line),
// the staged table they read a file into, the cutting of lines into cells
// and the conversion of percentages into cover codes. Nothing here touches
// the table in memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/table.h"

namespace kavro {

// Why a file was refused; line 0 stands for the file as a whole. A
// cancelled read is no failure to report.
struct ImportError {
    std::string what;
    std::string file;
    std::int64_t line = 0;
    bool cancelled = false;
};

// Told the bytes done of the total now and then; false cancels the read.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// "<file>, line <n>: <what>" (without the line part for line 0).
std::string describeImportError(const ImportError& error);

// A result or the reason there is none.
template <typename T>
struct ImportResult {
    T value{};
    std::optional<ImportError> error;
    explicit operator bool() const { return !error; }
};

struct StagedCell {
    std::int32_t species = 0;  // row 1..speciesCount
    std::int32_t releve = 0;   // relevé 1..releveCount
    unsigned char cover = 0;   // cover code 161..255
};

// A table read from a file, rows and columns in file order, before it
// replaces the table in memory. Relevé k's cells go into its occurrence
// string in the order in which they are listed here.
struct StagedTable {
    std::vector<std::string> speciesNames;     // row r at r - 1
    std::vector<std::int16_t> speciesLayers;   // row r at r - 1
    std::vector<std::int32_t> releveNumbers;   // source number of relevé k at k - 1
    std::vector<StagedCell> cells;

    std::int32_t speciesCount() const { return static_cast<std::int32_t>(speciesNames.size()); }
    std::int32_t releveCount() const { return static_cast<std::int32_t>(releveNumbers.size()); }
};

// A table at the given limits holding the staged one: rows and columns in
// identity order, both occurrence strings (a species' cells in relevé
// order), frequencies and species counts. The caller has checked the counts.
Table buildStagedTable(const StagedTable& staged, std::int32_t maxReleves, std::int32_t maxSpecies);

// The problem when the staged counts exceed the limits, else nothing.
std::optional<std::string> stagedLimitProblem(const StagedTable& staged, std::int32_t maxReleves,
                                              std::int32_t maxSpecies);

// One line of a text file without its line end, with where it ends in the
// file (after its line end) for progress.
struct TextLine {
    std::string_view text;
    std::int64_t number = 0;  // from 1
    std::size_t end = 0;
};
// The lines of a text, split at CR LF, LF or CR; a last line end adds no line.
std::vector<TextLine> textLines(std::string_view bytes);

// Tells progress the bytes read at the first line and every 256th after it;
// true when the read is to stop.
bool readStopped(const ImportProgress& progress, const TextLine& line, std::size_t total);

// A line cut at every separator; two separators in a row enclose an empty cell.
std::vector<std::string> cutCells(std::string_view line, char separator);

// Comma-separated fields as spreadsheets and R write them: a double-quoted
// field may hold commas, "" in it stands for one quote; quotes are not kept.
std::vector<std::string> splitCsvFields(std::string_view line);

// The cover code of a percentage: nothing for 0 or less (no occurrence);
// rounded halves to even, at least 1 % (a recorded species is never lost)
// and at most 95 %.
std::optional<unsigned char> coverCodeOfPercent(double percent);

// A whole number from a value, halves to the even neighbour, kept within
// the range of a 32-bit number.
std::int32_t wholeNumber(double value);

// Layer code of a cell: its whole number when it lies in 0..9, else 0.
std::int16_t layerCode(double value);

// A relevé number of an import file: the number its field begins with (0
// when none), halves to the even neighbour; nothing when that lies beyond
// a 32-bit number, where keeping it within would make it another relevé's.
std::optional<std::int32_t> releveNumberIn(std::string_view field);
// Why such a field is refused, for the error of its line.
std::string releveNumberRefusal(std::string_view field);

}  // namespace kavro
