#pragma once
// Analysis > Cluster Analysis > Randomly Clustered File: random partitions
// of the table along its column order, scored on the short-header values;
// the means and spreads of each pass go to the clipboard and the table keeps
// the last partition's separators (Undo brings the user's back).

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

GuiRequest runRandomClusterings(AppState& state, Platform& platform);

}  // namespace kavro
