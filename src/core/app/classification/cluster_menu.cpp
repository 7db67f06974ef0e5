#include "core/app/classification/cluster_menu.h"

#include "core/app/app_state.h"
#include "core/app/classification/random_clusterings_commands.h"

namespace kavro {

namespace {

bool never(const AppState&) { return false; }

}  // namespace

void appendClusterAnalysisMenu(std::vector<MenuEntry>& t, const std::string& analysisMenu) {
    const std::string menu = "clusteranalysis";
    t.push_back(menuFolder(menu, analysisMenu, "CLUSTER ANAL&YSIS"));
    const auto unbuilt = [&](int index, const char* caption) {
        t.push_back(enabledBy(menuItem("cluster(" + std::to_string(index) + ")", menu, caption, "", {}), never));
    };
    unbuilt(0, "PC-ORD (Optimised for Version 4.17)");
    unbuilt(1, "MULVA (Optimised for Version 5.1)");
    t.push_back(menuSeparator(menu));
    unbuilt(3, "&DELMORA Analysis");
    unbuilt(4, "Results of DELMORA Analysis");
    t.push_back(menuItem("cluster(5)", menu, "Randomly Clustered File", "", runRandomClusterings));
}

}  // namespace kavro
