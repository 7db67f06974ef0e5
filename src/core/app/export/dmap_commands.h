#pragma once
// File > Export > "&DMAP File": the distribution and names files of the
// mapping program DMAP, which is then started when it is set up here.

#include "core/app/command.h"
#include "core/platform/platform.h"
#include "core/export/dmap_files.h"

namespace kavro {

struct AppState;

// Both files, then DMAP when dmapPath names an executable file; otherwise
// the user is told where the files are.
GuiRequest exportDmap(AppState& state, Platform& platform, DmapGrouping grouping);

}  // namespace kavro
