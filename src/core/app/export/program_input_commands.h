#pragma once
// File > Export: MULVA and MATLAB input of the relevés of the relevé colour.

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

GuiRequest exportMulva(AppState& state, Platform& platform);
// Tells first which relevés it exports.
GuiRequest exportMatlab(AppState& state, Platform& platform);

}  // namespace kavro
