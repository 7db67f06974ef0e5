/*
 * Lists how each window is opened under its name; two entries come from templates and the export
 * dialog brings its own function.
 */
#include "gui/dialog_registry.h"
#include "gui/dialogs/similarity/association_export_dialog.h"
#include "gui/dialogs/similarity/beta_diversity_dialog.h"
#include "gui/dialogs/similarity/matching_sort_dialog.h"

namespace kavro::gui {

// The windows of the associations, the matching and the beta diversity.
DialogList similarityDialogs() {
    return {
        {"AssociationExportDialog", DialogOpening::Modal,
         [](const DialogContext& c) {
             // Lives on the stack: exec() blocks until the dialog is closed, and leaving the
             // function destroys it.
             AssociationExportDialog dialog(c.state, c.platform, c.runner, c.parent);
             dialog.show();
             centreOnScreen(&dialog);
             dialog.exec();
         }},
        modalDialog<MatchingSortDialog>("MatchingSortDialog", true),
        keptDialog<BetaDiversityDialog>("BetaDiversityDialog"),
    };
}

}  // namespace kavro::gui
