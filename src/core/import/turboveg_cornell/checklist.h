#pragma once
// Check list files: species abbreviations with their full names (and, in
// one field set, ID numbers), in fixed-length or comma-delimited lines.
// Lines that contain "--I" are rulers and skipped; every other line, an
// empty one too, is an entry numbered from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/import_problem.h"

namespace kavro {

struct Table;
class UserInterface;

// How a check list is laid out (settings lines 19, 28, 29, 30, 70, 71).
struct CheckListLayout {
    bool commaDelimited = false;  // line 70
    bool threeFields = true;      // line 71 = 0: ID number, abbreviation, species name
    int idWidth = 5;              // line 28
    int abbreviationWidth = 7;    // line 29
    int nameWidth = 38;           // line 30
    bool encoded = false;         // line 19 (fixed length with three fields only)

    int lineLength() const { return (threeFields ? idWidth : 0) + abbreviationWidth + nameWidth; }
};

// The widest fields, in characters, a check list's layout may give.
inline constexpr int kCheckListIdWidthLimit = 20;
inline constexpr int kCheckListAbbreviationWidthLimit = 8;
inline constexpr int kCheckListNameWidthLimit = 200;

struct CheckListEntry {
    std::int32_t number = 0;   // ID number, or the running number
    std::string abbreviation;  // as cut from the line
    std::string name;          // as cut, decoded when the file is encoded
};

// A ruler line's field set and widths (two fields leave idWidth at 0).
struct CheckListRuler {
    bool threeFields = true;
    int idWidth = 0;
    int abbreviationWidth = 0;
    int nameWidth = 0;
};
bool isRulerLine(std::string_view line);
// The widths of a ruler line; nothing when it has too few "I" pieces.
std::optional<CheckListRuler> parseRuler(std::string_view line);

// Name-field encoding: position p (from 1) of the name is shifted by p
// against a fixed offset; a blank at the marker column of the default
// layout is stored as the marker character.
inline constexpr int kCheckListEncodingOffset = 100;
inline constexpr int kCheckListMarkerColumn = 50;  // the name field's last column at widths 5, 7, 38
inline constexpr char kCheckListMarker = static_cast<char>(' ' - 38 + kCheckListEncodingOffset);  // '^'
std::string decodeCheckListName(std::string_view field);
std::string encodeCheckListName(std::string_view name);

// Reads every entry; refuses an ID number outside the 32-bit range. A
// cancelled read leaves a problem marked cancelled and no entries.
struct CheckListRead {
    std::optional<ImportProblem> problem;
    std::vector<CheckListEntry> entries;
};
CheckListRead readCheckList(std::string_view bytes, const std::string& path, const CheckListLayout& layout,
                            const ImportProgress& progress = {});

// Replaces the name and number of every species row (formally deleted ones
// too) whose name, trimmed, is an abbreviation of the list (trimmed, exact
// case). Rows not found get "Abbreviation: Unknown" in their species data
// (once). With several equal abbreviations, the first from the entry
// matched last is taken. Returns the number of rows expanded.
std::int32_t expandSpeciesAbbreviations(Table& table, const std::vector<CheckListEntry>& entries, const ImportProgress& progress = {});

// The silent structure test: true when the file fits the layout.
bool closedCheckListTest(std::string_view bytes, const CheckListLayout& layout);

// Rows of the excerpt: a header row and at most the first 1000 entries,
// fields joined by "|".
std::vector<std::string> checkListExcerpt(std::string_view bytes, const CheckListLayout& layout);

// The interactive structure test of the check-list tab. It may change the
// layout (ruler, the user's answers) and calls showLine to show the file at
// a line in the program's own viewer. Returns true when the test passed.
struct CheckListTestRun {
    std::string path;
    CheckListLayout layout;
    bool layoutChanged = false;
    bool excerptCleared = false;
};
bool testCheckListStructure(CheckListTestRun& run, UserInterface& ui,
                            const std::function<void(std::int64_t line)>& showLine);

}  // namespace kavro
