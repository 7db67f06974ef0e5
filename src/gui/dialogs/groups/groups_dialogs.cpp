#include "gui/dialogs/groups/groups_dialogs.h"

#include "gui/dialogs/groups/releve_selection_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openGroupsDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const Runner& runner) {
    if (name == "ReleveSelectionDialog") {
        showDialogOnce<ReleveSelectionDialog>(QStringLiteral("ReleveSelectionDialog"), parent, state, platform, runner,
                                              false);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
