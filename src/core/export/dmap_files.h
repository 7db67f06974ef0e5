#pragma once
// The distribution file and names file of the mapping program DMAP: points
// taken from the LATITUDE and LONGITUDE header fields, written in numbered
// groups (by species, by relevé colour, or by separator groups).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/text_sink.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

struct CoordinateFields {
    std::int32_t latitudeStart = 0, latitudeWidth = 0;    // 1-based start, characters
    std::int32_t longitudeStart = 0, longitudeWidth = 0;
};

// The fields named LATITUDE and LONGITUDE (any case, the later one when a
// name occurs twice), among all fields, cut to the record; nothing when one
// is missing.
std::optional<CoordinateFields> findCoordinateFields(const HeaderFieldTable& layout);

// The point line of a record: degrees, minutes and seconds of both
// coordinates, "a;b;c+d;e;f", each coordinate cut by its own digits (two
// degree digits for DDMMSS, three for DDDMMSS).
std::string dmapPointLine(std::string_view record, const CoordinateFields& fields);

enum class DmapGrouping {
    BySpecies,  // one group per shown species row of the species colour
    ByReleves,  // one group: the relevés of the relevé colour
    AllTable,   // every relevé, one group per separator group
};

struct DmapOptions {
    DmapGrouping grouping = DmapGrouping::ByReleves;
    std::int32_t colourIndex = 0;   // species colour (BySpecies) or relevé colour (ByReleves)
    std::string releveColourName;   // in capitals, for the names line of ByReleves
    std::vector<std::int32_t> groups;  // AllTable: the group number of each display column
};

// The ranges of the header records the files read: both coordinates.
std::vector<RecordRange> dmapRanges(const CoordinateFields& fields);

// Writes both files from records that hold the ranges of dmapRanges; false
// when cancelled.
bool writeDmapFiles(const Table& table, const CoordinateFields& fields, const HeaderRecordRows& records,
                    const DmapOptions& options, TextSink& distribution, TextSink& names,
                    const ProgressReport& progress = {});

}  // namespace kavro
