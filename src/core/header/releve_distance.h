#pragma once
// Euclidean distance of every relevé from a reference relevé over the cover
// values of the species rows (a species in two layers is two variables).

#include <optional>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro {

enum class CoverTransformation { None = 0, PresenceAbsence = 1, SquareRoot = 2 };

// Distances by relevé ID (index 0 unused): the square root of the summed
// squared differences of the values / 100; nothing when cancelled.
std::optional<std::vector<double>> releveDistances(const Table& t, std::int32_t referenceId,
                                                   CoverTransformation transformation,
                                                   const ProgressReport& report = {});

// One line of the distance list per display column: EucDist, RelID, TurbID,
// three blanks, GroupNo, ShHead, each field right-aligned in 9 characters,
// in ascending order (most similar first).
std::vector<std::string> distanceListLines(const Table& t, const std::vector<double>& distances,
                                           const std::vector<std::int32_t>& groupNumbers);
// The same fields tab-separated, in display order, one line each ending in LF.
std::string distanceClipboardText(const Table& t, const std::vector<double>& distances,
                                  const std::vector<std::int32_t>& groupNumbers);

}  // namespace kavro
