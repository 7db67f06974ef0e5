#pragma once
// Header data of the relevés of one colour as a ";"-separated text file:
// sequence number, source number and group number, then the chosen fields,
// LATITUDE and LONGITUDE in decimal degrees on request.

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

struct HeaderExportOptions {
    std::int32_t colourIndex = 0;
    std::vector<std::int32_t> fields;  // field numbers 1..fieldCount, in list order
    bool decimalDegrees = true;        // "Format DD.DDDD"
};

// A DDMMSS or DDDMMSS text (sign, digits before any "." six or seven) in
// decimal degrees, rounded to four places, in print form (" 49.21",
// "-49.21"); nothing for any other text, which is written as stored.
std::optional<std::string> decimalDegrees(std::string_view text);

struct HeaderExportResult {
    bool cancelled = false;
    std::int64_t coordinatesAsStored = 0;  // coordinate texts not in either form, written as stored
};

// The ranges of the header records the export reads: the chosen fields.
std::vector<RecordRange> headerExportRanges(const HeaderFieldTable& layout, const HeaderExportOptions& options);

// The lines are written by loops built for this processor where it has
// AVX2, or by the plain ones any x86-64 runs; the tests write both.
enum class HeaderLineLoops { ForThisProcessor, Plain };

// records holds the ranges of headerExportRanges (a field it lacks is
// written blank); groups[c] is the group number of display column c.
HeaderExportResult writeHeaderExport(const Table& table, const HeaderFieldTable& layout,
                                     const HeaderRecordRows& records, const std::vector<std::int32_t>& groups,
                                     const HeaderExportOptions& options, TextSink& out,
                                     const ProgressReport& progress = {},
                                     HeaderLineLoops loops = HeaderLineLoops::ForThisProcessor);

}  // namespace kavro
