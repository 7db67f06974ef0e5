/*
 * Fills the submenu for cluster analysis, binding each entry to the command it runs. The PC-ORD
 * and MULVA entries pass through a wrapper that answers an empty table with an empty request; the
 * other entries are bound directly.
 */
#include "core/app/classification/cluster_menu.h"

#include "core/app/app_state.h"
#include "core/app/classification/delmora_commands.h"
#include "core/app/classification/mulva_commands.h"
#include "core/app/classification/pcord_commands.h"
#include "core/app/classification/random_clusterings_commands.h"

namespace kavro {

namespace {

// Every entry does nothing while the table holds no relevé.
Command withReleves(Command command) {
    // The closure takes ownership of the command, so the entry does not depend on the caller's
    // copy. The relevé count is read when the entry is chosen, not when the menu is built.
    return [command = std::move(command)](AppState& state, Platform& platform) -> GuiRequest {
        if (state.table.releveCount < 1) return {};
        return command(state, platform);
    };
}

}  // namespace

void appendClusterAnalysisMenu(std::vector<MenuEntry>& t, const std::string& analysisMenu) {
    const std::string menu = "clusteranalysis";
    t.push_back(menuFolder(menu, analysisMenu, "CLUSTER ANAL&YSIS"));
    t.push_back(menuItem("cluster(0)", menu, "PC-ORD (Optimised for Version 4.17)", "",
                         withReleves(showPcOrdClusterDialog), RunOptions{RetryPolicy::Rerun, false}));
    t.push_back(menuItem("cluster(1)", menu, "MULVA (Optimised for Version 5.1)", "",
                         withReleves(showMulvaClusterDialog), RunOptions{RetryPolicy::Rerun, false}));
    t.push_back(menuSeparator(menu));
    // Both DELMORA commands test for an empty table themselves, so they need no wrapper.
    t.push_back(menuItem("cluster(3)", menu, "&DELMORA Analysis", "", showDelmoraRunDialog,
                         RunOptions{RetryPolicy::Rerun, false}));
    t.push_back(menuItem("cluster(4)", menu, "Results of DELMORA Analysis", "", showDelmoraResults,
                         RunOptions{RetryPolicy::Rerun, false}));
    t.push_back(menuItem("cluster(5)", menu, "Randomly Clustered File", "", runRandomClusterings));
}

}  // namespace kavro
