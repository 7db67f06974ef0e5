#pragma once
// The Ellenberg table text file: one record a line, the species number in
// columns 1-5, the name in 6-45 (blank-padded), then six 2-character
// indicator values (light, temperature, continentality, moisture, soil
// reaction, nutrients) in columns 46-57. Lines end in CR LF, LF or CR.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

inline constexpr std::size_t kEllenbergNumberWidth = 5;
inline constexpr std::size_t kEllenbergNameWidth = 40;
inline constexpr std::size_t kEllenbergValuesColumn = 45;  // 0-based start of the values
inline constexpr std::size_t kEllenbergLineLength = 57;
// A last line shorter than this is a fragment, not a record.
inline constexpr std::size_t kEllenbergFragment = 30;

struct EllenbergRecord {
    std::int64_t number = 0;  // the number field read as a number; 0 when blank
    std::string nameField;    // the 40 bytes, blank-padded
    std::string values;       // the 12 value characters, missing ones blank
    std::string name() const;  // the name field without blanks around it

    // Value k (1..6) as its two characters.
    std::string_view value(int k) const { return std::string_view(values).substr(static_cast<std::size_t>(k - 1) * 2, 2); }
};

struct EllenbergTable {
    std::vector<EllenbergRecord> records;
    // The first record of each number and of each trimmed name; the names
    // are views into the records' name fields, so a table is moved, never copied.
    std::unordered_map<std::int64_t, std::size_t> byNumber;
    std::unordered_map<std::string_view, std::size_t> byName;

    EllenbergTable() = default;
    EllenbergTable(EllenbergTable&&) = default;
    EllenbergTable& operator=(EllenbergTable&&) = default;
    EllenbergTable(const EllenbergTable&) = delete;
    EllenbergTable& operator=(const EllenbergTable&) = delete;

    const EllenbergRecord* findNumber(std::int64_t number) const;
    const EllenbergRecord* findName(std::string_view trimmedName) const;
};

// Reads the whole file; a line that is no record (longer than 57 characters,
// or a number field with anything but digits and blanks) refuses the file,
// naming its line. Empty lines and a last fragment are passed over.
ReadResult<EllenbergTable> readEllenbergTable(std::string_view bytes, WorkProgress* progress = nullptr);

}  // namespace kavro
