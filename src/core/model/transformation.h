#pragma once

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Table > Transformation: every cover becomes 1 % below its species'
// species-data number and 2 % at or above it, in both occurrence strings.
void tabltransf(AppState& state, UserInterface& ui);

}  // namespace kavro
