#pragma once
// Potential annual direct irradiation and heat load: the test panel and
// the values written into the short headers.

#include <optional>
#include <string>

#include "core/header/irradiation.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct IrradiationTestParams {
    std::string latitude = "492450";
    std::string slope = "25";
    std::string aspect = "180";
    int model = 0;
};

struct IrradiationWriteParams {
    int model = 0;          // 0, 1, 2: Model 1, 2, 3
    bool heatLoad = false;  // the saved value: radiation or heat load
};

// The test panel; nothing after a message refusing the latitude, slope or aspect.
std::optional<Irradiation> testIrradiation(Platform& platform, const IrradiationTestParams& params);
// Whether the header has the fields Write needs.
bool canWriteIrradiation(const AppState& state);
// Write to short headers; relevés without usable data get "------".
void writeIrradiation(AppState& state, Platform& platform, const IrradiationWriteParams& params);

}  // namespace kavro
