/*
 * Turns a command's request into windows: an association result goes to the reusable association
 * window, and a matching dialog name runs the export dialog modally until it closes. One request
 * can lead to both, in that order.
 */
#include "gui/dialogs/similarity/association_dialogs.h"

#include "gui/dialogs/similarity/association_export_dialog.h"
#include "gui/dialogs/similarity/association_window.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

void openAssociationDialog(const GuiRequest& request, QWidget* parent, AppState& state, Platform& platform,
                           const Runner& runner) {
    if (request.association) showAssociationWindow(parent, state, platform, runner, *request.association);
    if (request.dialog == "AssociationExportDialog") {
        AssociationExportDialog dialog(state, platform, runner, parent);
        dialog.show();
        centreOnScreen(&dialog);
        dialog.exec();
    }
}

}  // namespace kavro::gui
