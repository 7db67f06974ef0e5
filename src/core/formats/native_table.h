#pragma once
// The native binary table file (versions "0001", "ve51", "ve62", "ve63",
// "ve64"; written as "ve64"). Layout of the occurrence strings (section
// "0005"): an int32 length L and a typed text: type code 8, a 16-bit length,
// the bytes. The 16-bit length cannot hold 65536 bytes or more (a species in
// 16384 or more relevés), so the int32 L is the true length: the 16-bit field
// holds L mod 65536 and all L bytes follow it. Files whose strings are all
// shorter are byte for byte the plain layout. An empty string is written as
// type code 0 without payload.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/binary_io.h"
#include "core/formats/read_result.h"
#include "core/model/table.h"

namespace kavro {

inline constexpr std::string_view kWrittenVersion = "ve64";
inline constexpr std::int32_t kMaxColourIndex = 7;

// "0001", "ve51", "ve62", "ve63" or "ve64".
bool isNativeVersionTag(std::string_view tag);
// The first four bytes, blanks where the data is shorter.
std::string versionTagOf(std::string_view bytes);

// A native table file as read: the table at the limits given (species marks
// not yet taken from the names), its editing-steps log, and what was mended.
struct NativeTableData {
    std::string version;
    Table table;
    std::vector<std::string> logLines;  // trailing blanks removed
    // Colour indexes outside 0..7, read as 0.
    std::int32_t colourIndexesReset = 0;
};

// Reads a whole native table file. Its counts must stay within limits (the
// staged table's arrays are sized by them); every count is checked against
// the file's length, both copies of the occurrences against each other.
ReadResult<NativeTableData> readNativeTable(std::string_view bytes, const TableLimits& limits,
                                            WorkProgress* progress = nullptr);
// The same from a reader (a file read in pieces). The two copies of the
// occurrences are compared by sums over their cells as they are read, and
// cell by cell only when those differ; crossChecked: a check pass over the
// same bytes found them in agreement, so the sums are left out.
// storage: a table whose arrays the new one takes over when its limits are
// those given (its contents are dropped first); when the file is refused or
// the read cancelled, it gets them back, emptied.
ReadResult<NativeTableData> readNativeTable(ByteReader& in, const TableLimits& limits, WorkProgress* progress,
                                            bool crossChecked = false, Table* storage = nullptr);

// What a check pass found in a good file.
struct NativeTableCheck {
    std::string version;
    std::vector<std::string> logLines;
    std::int32_t colourIndexesReset = 0;
    // Both copies of the occurrences list the same cells; when false, a
    // full read tells which relevé and species disagree.
    bool occurrencesAgree = false;
    // The tag after the indicator values: "0021" the log, "0014" an older file without it.
    std::string tagAfterIndicators;
};

// Reads the whole file as readNativeTable does and checks everything it
// checks, but keeps no table: Open checks a file this way before it lets
// the table in memory go, then reads it again to build the new one. The
// copies of the occurrences are compared by sums over their cells.
ReadResult<NativeTableCheck> checkNativeTable(ByteReader& in, const TableLimits& limits,
                                              WorkProgress* progress = nullptr);

// Writes the table in version "ve64".
void writeNativeTable(const Table& table, const std::vector<std::string>& logLines, ByteWriter& out,
                      WorkProgress* progress = nullptr);

// Reads a typed number (codes 0 and 2 to 5) as a whole number; throws FormatError.
std::int32_t readTypedWhole(ByteReader& in, std::string_view what);

// Rebuilds the column-by-ID and row-by-ID indexes, the species counts of the
// columns and the frequencies of the rows from the occurrence strings.
void rebuildDerivedIndexes(Table& table);

}  // namespace kavro
