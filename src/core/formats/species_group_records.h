#pragma once
// Species-group records of the native table file: a 38-byte name, a typed
// member count, then per member a 38-byte name and a typed value.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/formats/binary_io.h"
#include "core/formats/read_result.h"
#include "core/model/table.h"

namespace kavro {

// Reads count group records, checking the counts against the bounds (200
// groups of 200 members). Throws FormatError.
std::vector<SpeciesGroup> readSpeciesGroupRecords(ByteReader& in, std::int32_t count);

// The species groups of a native table file, found after its last group
// section ("0011", typed count, "0012"); an empty list when it has none.
ReadResult<std::vector<SpeciesGroup>> readNativeSpeciesGroups(std::string_view bytes);

}  // namespace kavro
