#include "core/app/app_state.h"
#include "core/app/view/releve_window_commands.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/canvas/releve_window.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"

namespace kavro::gui {

namespace {

void openReleveWindow(const DialogContext& c) {
    const std::int32_t id = releveWindowReleveId(c.state);
    if (id > 0)
        showReleveWindow(c.parent, c.state, c.platform, c.runner, id);
    else if (editsSpeciesInstead(c.state))
        openDialog("SpeciesParametersDialog", c.parent, c.state, c.platform, c.runner);
}

void openReleveFidelityWindow(const DialogContext& c) {
    const std::int32_t id = c.state.releveFidelityPickedReleve;
    if (id >= 1 && id <= c.state.table.releveCount) showReleveFidelityWindow(c.parent, c.state, c.platform, id);
}

}  // namespace

// The windows a canvas gesture opens: the relevé window (or, where the
// gesture edits a species, its parameters) and the relevé-to-relevé
// fidelity view.
DialogList canvasDialogs() {
    return {
        {"ReleveWindow", DialogOpening::Kept, openReleveWindow},
        {"ReleveFidelityWindow", DialogOpening::Kept, openReleveFidelityWindow},
    };
}

}  // namespace kavro::gui
