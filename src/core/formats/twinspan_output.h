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

// The line by which earlier versions marked an output of their own runs in
// front of it: their samples are named by relevé IDs, where an outside run
// on an exported file names them by the relevés' source-database numbers.
// Such kept files are still read; runs now leave the output as the engine
// wrote it and describe it in a TwinspanOrigin file beside it.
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

// What the program knows of the output a run kept, in a file of its own
// beside it: which output it describes (its size and checksum, so that
// another file put in its place is not taken for it), that its samples are
// relevé IDs, and the table the run was made on.
struct TwinspanOrigin {
    std::uint64_t outputBytes = 0;
    std::uint64_t outputChecksum = 0;
    std::string tablePath;  // the table's file as the program names it; "" for a table not saved
    std::int64_t releves = 0;
    std::uint64_t relevesChecksum = 0;  // of every relevé's ID and source-database number
};

// FNV-1a, continued from `checksum`.
inline constexpr std::uint64_t kChecksumStart = 14695981039346656037u;
std::uint64_t checksumOf(std::string_view bytes, std::uint64_t checksum = kChecksumStart);

// Five lines, each ended by CR LF: "KAVRO TWINSPAN OUTPUT",
// "samples=releve IDs", "output=" bytes and checksum, "table=" path (a
// path with a line break, CR or LF: "table hex=" and its bytes, two lowercase
// hexadecimal digits each), "releves=" count and checksum (checksums in 16
// hexadecimal digits).
std::string twinspanOriginText(const TwinspanOrigin& origin);
// Fails, naming the line, on anything but those lines in that order.
ReadResult<TwinspanOrigin> readTwinspanOrigin(std::string_view bytes);

}  // namespace kavro
