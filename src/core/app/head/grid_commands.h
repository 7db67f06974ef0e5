#pragma once
// Head > Store Values > Geographical Position Index: the grid-cell numbers
// of the relevés into the short headers.

#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct GridCellParams {
    std::string latitudeMinutes = "0.75";
    std::string longitudeMinutes = "1.25";
    bool perGroup = false;  // "Group aggregation support"
};

// True when the dialog is done (numbered, or the header has no position);
// false when a spacing was refused and the dialog stays for a correction.
bool storeGridCellNumbers(AppState& state, Platform& platform, const GridCellParams& params);

}  // namespace kavro
