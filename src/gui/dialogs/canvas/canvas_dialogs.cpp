#include "gui/dialogs/canvas/canvas_dialogs.h"

#include "core/app/app_state.h"
#include "core/app/view/releve_window_commands.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"
#include "gui/dialogs/canvas/releve_window.h"
#include "gui/dialogs/species/species_dialogs.h"

namespace kavro::gui {

bool openCanvasDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const CanvasRunner& runner) {
    if (name == "ReleveWindow") {
        const std::int32_t id = releveWindowReleveId(state);
        if (id > 0)
            showReleveWindow(parent, state, platform, runner, id);
        else if (editsSpeciesInstead(state))
            openSpeciesDialog("SpeciesParametersDialog", parent, state, platform, runner);
        return true;
    }
    if (name == "ReleveFidelityWindow") {
        const std::int32_t id = state.releveFidelityPickedReleve;
        if (id >= 1 && id <= state.table.releveCount) showReleveFidelityWindow(parent, state, platform, id);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
