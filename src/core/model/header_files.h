#pragma once
// Header data of the relevés: the header structure file (one line per field:
// start column right-aligned in 4, two blanks, name) and the header data file
// (one fixed-length record per relevé ID, each followed by CR LF). The table
// in memory works on the pair of work files hlavicka.stc / hlavicka.exc in
// the folder of this run; a table file carries copies beside it as .str/.exp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct AppState;
class UserInterface;

inline constexpr int kMaxHeaderFields = 1000;

struct HeaderField {
    std::int32_t start = 0;  // 1-based column in the record
    std::string name;        // as read; users trim it
};

// Layout of the header data records as last loaded by inichlava.
struct HeaderFieldTable {
    std::int32_t fieldCount = 0;
    std::int32_t recordLength = 0;  // characters of a record before its CR LF
    std::vector<HeaderField> fields;  // fields[j] for j = 1..fieldCount; index 0 unused

    // Length of field j: up to the next field's start, the last one to the record's end.
    std::int32_t fieldLength(std::int32_t j) const {
        if (j < 1 || j > fieldCount) return 0;
        if (j < fieldCount) return fields[j + 1].start - fields[j].start;
        return recordLength - fields[j].start + 1;
    }
};

// The folder of this run's work files (created when missing).
std::string workFolder(const AppState& state);
std::string headerStructureWorkFile(const AppState& state);  // hlavicka.stc
std::string headerDataWorkFile(const AppState& state);       // hlavicka.exc
std::string editingLogFile(const AppState& state);           // teacd.tmp

// The side file of a table file: its stem (cut at the last "." of the file
// name, never of a folder) + "." + extension.
std::string sideFilePath(const std::string& tablePath, std::string_view extension);
// True when the side file would be the table file itself (a table named
// plots.exp or plots.STR): such a table has no side file of that kind.
bool sideFileIsTheTable(const std::string& tablePath, std::string_view extension);
// The side file as it exists, the name compared without regard to letter
// case (an exact match first); nothing when there is none.
std::optional<std::string> findSideFile(const std::string& tablePath, std::string_view extension);
// Every existing file that matches the side file name without regard to case.
std::vector<std::string> findSideFileVariants(const std::string& tablePath, std::string_view extension);

// True when a structure line names the relevé-number field.
bool isReleveNumberField(std::string_view line);

// Loads the header field layout from the structure work file and the record
// length from the data work file (inichlava: "initialise the header").
void inichlava(AppState& state, UserInterface& ui);

// Imports an outside header structure and data file into the work files,
// each record put at the relevé whose source number it holds (imp_head:
// "import header"). Changes no work file when it refuses; reloads the field
// layout after an import. Returns whether it imported.
bool imp_head(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath);

}  // namespace kavro
