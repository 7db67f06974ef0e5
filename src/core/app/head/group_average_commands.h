#pragma once
// Head > Short Header Averages and Species > Species Data > Species Data
// Averages: one line per group into the averages window and the clipboard.

#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/header/group_averages.h"

namespace kavro {

struct AppState;

enum class GroupAverageSource { ShortHeaders = 1, SpeciesData = 2 };

// The lines the window shows after the run. Short headers also number the
// relevé groups into releveGroupNumbers; a short header that is no number
// gives the refusal lines and leaves the clipboard as it was.
std::vector<std::string> runGroupAverages(AppState& state, Platform& platform, GroupAverageSource source,
                                          GroupStatistic statistic);

// Species Data Averages: the undo backup, then the window.
GuiRequest openSpeciesDataAverages(AppState& state);

}  // namespace kavro
