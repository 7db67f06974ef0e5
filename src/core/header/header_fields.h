#pragma once
// Header fields by name and the values the header analyses read from a
// relevé's record: packed coordinates.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"

namespace kavro {

// The last field whose name, trimmed and in upper case, is `name`; 0 for none.
std::int32_t findHeaderField(const HeaderFieldTable& fields, std::string_view name);

// A coordinate field: its number and the width its values are read over.
struct GridCoordinateField {
    std::int32_t field = 0;
    std::int32_t width = 0;
    std::int32_t start = 0;
};

// LATITUDE and LONGITUDE; a field that is the last of the structure takes
// the other one's width. Fields of 0 when a name is missing.
struct GridCoordinateFields {
    GridCoordinateField latitude, longitude;
    bool found() const { return latitude.field > 0 && longitude.field > 0; }
};
GridCoordinateFields findGridCoordinateFields(const HeaderFieldTable& fields);

// Packed degrees, minutes, seconds in whole arc-seconds: DDMMSS when the
// field is 6 characters wide, else DDDMMSS; each piece read as a leading
// number (blanks read as 0).
std::int64_t packedArcSeconds(std::string_view text, std::int32_t width);

// The text of a field of relevé id's record (blanks past the file's end).
std::string recordField(const HeaderDataFile& file, std::int32_t id, std::int32_t start, std::int32_t width);

}  // namespace kavro
