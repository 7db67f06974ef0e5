#include "gui/dialogs/selection/selection_dialogs.h"

#include "gui/dialogs/selection/header_colour_dialog.h"
#include "gui/dialogs/selection/random_selection_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openSelectionDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                         const Runner& runner) {
    if (name == "RandomReleveSelectionDialog" || name == "RandomSpeciesSelectionDialog") {
        RandomSelectionDialog dialog(state, platform, runner, parent, name == "RandomSpeciesSelectionDialog");
        dialog.exec();
        return true;
    }
    if (name == "HeaderColourDialog") {
        showDialogOnce<HeaderColourDialog>(QStringLiteral("HeaderColourDialog"), parent, state, platform, runner, true);
        return true;
    }
    if (name == "ShortHeaderSelectionDialog") {
        showDialogOnce<ShortHeaderSelectionDialog>(QStringLiteral("ShortHeaderSelectionDialog"), parent, state, platform,
                                                   runner, true);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
