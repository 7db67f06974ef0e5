#pragma once
// Analysis > CLUSTER ANAL&YSIS ("cluster(0..5)"). Each classification fills
// its own entry; an entry without its command yet stays disabled.

#include <string>
#include <vector>

#include "core/app/command_table.h"

namespace kavro {

void appendClusterAnalysisMenu(std::vector<MenuEntry>& table, const std::string& analysisMenu);

}  // namespace kavro
