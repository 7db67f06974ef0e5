/*
 * Finds header fields by name and cuts their values out of fixed-width relevé records. The
 * coordinate lookup supplies the start and width that recordField needs, and that width also
 * decides how packedArcSeconds splits the text. Field numbers, starts and relevé IDs count from 1,
 * so 0 can mean that nothing was found.
 */
#include "core/header/header_fields.h"

#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

std::int32_t findHeaderField(const HeaderFieldTable& fields, std::string_view name) {
    std::int32_t found = 0;
    for (std::int32_t j = 1; j <= fields.fieldCount && static_cast<std::size_t>(j) < fields.fields.size(); ++j)
        if (toUpperAscii(trim(fields.fields[static_cast<std::size_t>(j)].name)) == name) found = j;
    return found;
}

GridCoordinateFields findGridCoordinateFields(const HeaderFieldTable& fields) {
    GridCoordinateFields c;
    auto make = [&](std::string_view name) {
        GridCoordinateField f;
        f.field = findHeaderField(fields, name);
        if (f.field > 0) {
            f.start = fields.fields[static_cast<std::size_t>(f.field)].start;
            f.width = fields.fieldLength(f.field);
        }
        return f;
    };
    c.latitude = make("LATITUDE");
    c.longitude = make("LONGITUDE");
    if (!c.found()) return c;
    const bool latitudeLast = c.latitude.field == fields.fieldCount;
    const bool longitudeLast = c.longitude.field == fields.fieldCount;
    if (latitudeLast && !longitudeLast) c.latitude.width = c.longitude.width;
    if (longitudeLast && !latitudeLast) c.longitude.width = c.latitude.width;
    return c;
}

std::int64_t packedArcSeconds(std::string_view text, std::int32_t width) {
    // Width 6 with "485020" gives 48 * 3600 + 50 * 60 + 20 = 175820. Any other width takes three
    // degree digits; a piece starting past the text's end counts as 0.
    const std::size_t d = width == 6 ? 2 : 3;
    auto piece = [&](std::size_t from, std::size_t length) {
        return from < text.size() ? readLeadingNumber(text.substr(from, length)) : 0.0;
    };
    const double seconds = piece(0, d) * 3600 + piece(d, 2) * 60 + piece(d + 2, 2);
    return std::llround(seconds);
}

std::string recordField(const HeaderDataFile& file, std::int32_t id, std::int32_t start, std::int32_t width) {
    if (id < 1 || start < 1 || width < 1) return std::string(static_cast<std::size_t>(std::max(0, width)), ' ');
    // Both numbers are 1-based, the offset 0-based: with a stride of 100, relevé 3's field at 11
    // begins at byte 210.
    return file.bytesAt((id - 1) * file.stride() + start - 1, width);
}

}  // namespace kavro
