#pragma once
// Indicator codes filled from an Ellenberg table: by species number or by
// name for every shown species row, one record copied by hand, and the
// search of the browse list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/ellenberg_table.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/table.h"

namespace kavro {

// Codes by species ID, as Table::speciesIndicatorValues holds them.
using IndicatorCodes = std::vector<std::array<IndicatorText, kIndicatorCount + 1>>;

enum class EllenbergMatch { ByNumber, ByName };

// Copies the six values of a record into the codes of one species.
void copyEllenbergValues(const EllenbergRecord& record, std::array<IndicatorText, kIndicatorCount + 1>& codes);

// Fills the codes of the species of every shown row from the first record
// of the Ellenberg file at path with its number, or with its name (mark
// prefix and blanks around taken off, letter case kept); a row without a
// record keeps its codes. The file is read once, in pieces. Returns how
// many rows received values, or why the file was not taken (Unreadable
// when it cannot be read, or the reader's refusal), changing no code.
ReadResult<std::int32_t> fillIndicatorCodesFromFile(const Table& table, const std::string& path,
                                                    EllenbergMatch match, IndicatorCodes& codes,
                                                    WorkProgress* progress = nullptr);

// The same from the file's bytes, scanned where they are or, when
// pieceBytes is smaller, as if read in pieces of that size.
ReadResult<std::int32_t> fillIndicatorCodes(const Table& table, std::string_view file, EllenbergMatch match,
                                            IndicatorCodes& codes, WorkProgress* progress = nullptr,
                                            std::size_t pieceBytes = SIZE_MAX);

// The browse list's line of a record: its 12 value characters, three blanks, the trimmed name.
std::string ellenbergListLine(const EllenbergRecord& record);

// The first record whose name begins within the key's range: the key is the
// text trimmed, without a leading "(S)", its first letter in upper case and
// up to 40 more in lower case; a record's first n name characters (n the
// key's length) lie from the key to its first three characters + "zzz"
// ("zzzz" when the search comes from a click on the species name).
std::optional<std::size_t> findEllenbergName(const EllenbergTable& file, std::string_view text, bool fromNameClick);

}  // namespace kavro
