#pragma once
// Relevés > Delete <colour> Relevés.

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// "delerele": after the question, removes the relevés of the relevé
// selector's colour with everything the table and the header data work file
// hold for them, renumbers the relevé IDs and hides the species left
// without occurrences. All or nothing: a refusal, a failed work file or
// Cancel leaves table and work file as they were.
GuiRequest deleteColourReleves(AppState& state, Platform& platform);

}  // namespace kavro
