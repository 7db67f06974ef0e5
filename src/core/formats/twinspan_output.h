#pragma once
// Reader of a TWINSPAN output file (.pun): its "SPECIES CLASSIFICATION" and
// "SAMPLE CLASSIFICATION" sections, each a count line (the count in the
// seven characters before "ITEM") and that many entries of four
// blank-separated fields: a number, the item's name (a whole number), its
// group and its division code (digits 0 and 1). The whole file is checked
// before anything is handed back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

struct TwinspanEntry {
    std::int64_t name = 0;  // the item's name: a species or relevé ID, or a relevé number
    std::string code;       // the division code as written
    std::int64_t line = 0;  // where it stands, for messages
};

// The line by which the program marks an output of its own runs: their
// samples are named by relevé IDs, where an outside run on an exported file
// names them by the relevés' source-database numbers.
inline constexpr const char* kTwinspanReleveIdMark = "SAMPLE NAMES ARE RELEVE IDS";

struct TwinspanOutput {
    bool hasSpecies = false;
    bool hasSamples = false;
    bool namesReleveIds = false;  // the file carries kTwinspanReleveIdMark
    // Entries of every section of each kind, in file order (a later entry
    // for the same item stands over an earlier one).
    std::vector<TwinspanEntry> species;
    std::vector<TwinspanEntry> samples;
};

// Fails on a count line without a count before "ITEM", a file that ends
// before the counted entries, or an entry that is not four fields with a
// whole-number name and a code of 0s and 1s.
ReadResult<TwinspanOutput> readTwinspanOutput(std::string_view bytes);

}  // namespace kavro
