#pragma once
// Euclidean distance from the current relevé: the sorted list with the
// clipboard copy, or the distances into the short headers.

#include <string>
#include <vector>

#include "core/header/releve_distance.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct DistanceParams {
    CoverTransformation transformation = CoverTransformation::None;
};

// Calculate: the list lines (most similar first); the clipboard gets the
// same fields in display order and the relevé groups are numbered anew.
std::vector<std::string> calculateReleveDistances(AppState& state, Platform& platform, const DistanceParams& params);
// Save: each relevé's distance ("#0.000") as its short header.
void saveReleveDistances(AppState& state, Platform& platform, const DistanceParams& params);

}  // namespace kavro
