#pragma once
// The native table file's layout, shared by its reader, writer, the append
// and the species-group import. Not for use outside these.
//
// Occurrence strings (section "0005") are stored as an int32 length L and a
// typed text: type code 8, a 16-bit length, the bytes. The 16-bit length
// cannot hold a string of 65536 bytes or more (a species found in 16384 or
// more relevés), so for every string the int32 L is the true length: the
// 16-bit field holds L mod 65536 and all L bytes follow it. Files whose
// strings are all shorter are thus byte for byte the plain layout. An empty
// string is written as type code 0 without payload.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/binary_io.h"
#include "core/model/table.h"

namespace kavro {

struct AppState;
struct ProgressMeter;
class UserInterface;

inline constexpr std::string_view kWrittenVersion = "ve64";

// "0001", "ve51", "ve62", "ve63" or "ve64".
bool isNativeVersionTag(std::string_view tag);

// A native table file parsed into a staging table.
struct NativeImage {
    std::string version;
    Table table;                        // arrays sized by its limits, set before parsing
    std::vector<std::string> logLines;  // trailing blanks removed
};

// Counts of a file above what it may hold.
struct LimitBreach {
    bool releves = false;
    bool species = false;
    std::int32_t releveCount = 0;
    std::int32_t speciesCount = 0;
    explicit operator bool() const { return releves || species; }
};

// Parses bytes into image.table (emptied first at its own limits). A file
// may hold at most allowedReleves relevés and allowedSpecies species rows;
// beyond them the breach is returned before anything is read. Throws
// FormatError for a malformed or truncated file.
LimitBreach parseNativeTable(std::string_view bytes, NativeImage& image, std::int32_t allowedReleves,
                             std::int32_t allowedSpecies, ProgressMeter& progress, UserInterface& ui,
                             std::int32_t progressGroups);

// Writes the table in version "ve64".
void writeNativeTable(const Table& table, const std::vector<std::string>& logLines, ByteWriter& out,
                      ProgressMeter* progress, UserInterface* ui);

// Reads a typed number (codes 0 and 2 to 5) as a whole number.
std::int32_t readTypedWhole(ByteReader& in, std::string_view what);

// Reads count species-group records (name, typed member count, members),
// checking the counts against the bounds; step runs once per group.
// Throws FormatError.
std::vector<SpeciesGroup> readSpeciesGroupRecords(ByteReader& in, std::int32_t count,
                                                  const std::function<void()>& step = {});

// Why an old text table file is refused: its first line is not the marker,
// it ends before its end line (or has another), or a value is impossible.
struct OldTextError {
    enum Kind { NotATable, BadEnd, Malformed } kind;
    std::string problem;
};

// Parses an old text table file into t (emptied first at its own limits).
// Returns the breach when the counts exceed the limits; throws OldTextError.
LimitBreach parseOldTextTable(std::string_view bytes, Table& t, ProgressMeter& progress, UserInterface& ui,
                              std::int32_t progressGroups);
// The species groups of an old text table file; throws OldTextError.
std::vector<SpeciesGroup> readOldTextGroups(std::string_view bytes, ProgressMeter& progress, UserInterface& ui,
                                            std::int32_t groupsHeld);
// "File format is not correct!!!" or "File was incorrectly saved!!!", with file and problem.
void showOldTextError(UserInterface& ui, const std::string& path, const OldTextError& error);

// The two limit messages ("Program Info"), species first.
void showLimitMessages(UserInterface& ui, const LimitBreach& breach, std::int32_t maxReleves, std::int32_t maxSpecies);
// "The table file ... cannot be read: <problem>."
void showReadError(UserInterface& ui, const std::string& path, const std::string& problem);

// The bytes of a native table file, or nothing (after telling the user) when
// the name is too short or the file cannot be opened.
std::optional<std::string> readNativeFileBytes(UserInterface& ui, const std::string& path);

// Rebuilds the column-by-ID and row-by-ID indexes, the species counts of the
// columns and the frequencies of the rows from the occurrence strings.
void rebuildDerivedIndexes(Table& table);

// After a table has been put in memory: marks from the names, scroll bars,
// running-number header, current species row, redraw.
void showLoadedTable(AppState& state);

class WorkFileUpdate;

// Stages the table file's side files (.str, .exp) as the new header work
// files, or their removal when the table has none. Returns the problem when
// a copy fails; nothing is committed.
std::optional<std::string> stageSideFiles(const std::string& path, WorkFileUpdate& structure, WorkFileUpdate& data);

// Puts a table that was read whole into memory as the current file, takes
// its header layout from the work files and shows it.
void installReadTable(AppState& state, UserInterface& ui, Table&& table, const std::string& version,
                      const std::string& path);

}  // namespace kavro
