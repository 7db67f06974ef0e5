#pragma once
// The result file prinda of a MULVA cluster analysis as the program reads
// it: after the line holding "SEQUENCE RESULTS:" the record numbers of the
// MULVA data file in dendrogram order, after "CLASSIFICATION:" the cluster
// of each sequence position, up to the first blank line. Each line's first
// character is skipped; the rest is read as fields of 7 characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

struct MulvaResult {
    std::vector<std::int32_t> sequence;  // record number at each position
    std::vector<std::int32_t> clusters;  // cluster at each position (may be fewer)
};

inline constexpr const char* kMulvaNoExpectedData = "The file contains no expected data!";

// Fails with kMulvaNoExpectedData when a marker is missing or stands on the
// last line, and names the line of a field that is not a whole number of
// -2147483648 to 2147483647 ("1e308", "inf" and "2.5" among them).
ReadResult<MulvaResult> readMulvaResult(std::string_view text);

// Whether the sequence names records 1..records only, each once: "" when it
// does, else what is wrong.
std::string mulvaSequenceProblem(const MulvaResult& result, std::int32_t records);

}  // namespace kavro
