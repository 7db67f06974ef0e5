/*
 * Builds the list that ties each classification window's name to its way of opening. Most entries
 * come from the modalDialog and keptDialog helpers; the other two carry their own function.
 */
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/dialogs/classification/mulva_cluster_dialog.h"
#include "gui/dialogs/classification/delmora_results_dialog.h"
#include "gui/dialogs/classification/delmora_run_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/classification/twinspan_run_dialog.h"
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"

namespace kavro::gui {

// The windows of the classifications.
DialogList classificationDialogs() {
    return {
        modalDialog<TwinspanRunDialog>("TwinspanRunDialog"),
        {"ClusterPartitionViewer", DialogOpening::Kept,
         [](const DialogContext& c) { showClusterViewer(c.parent, c.state, c.platform, c.runner); }},
        keptDialog<PcOrdClusterDialog>("PcOrdClusterDialog", false),
        keptDialog<MulvaClusterDialog>("MulvaClusterDialog"),
        keptDialog<WeightedTwinspanDialog>("WeightedTwinspanDialog", false),
        keptDialog<DelmoraRunDialog>("DelmoraRunDialog", false),
        {"DelmoraResultsDialog", DialogOpening::Modal,
         [](const DialogContext& c) {
             DelmoraResultsDialog dialog(c.state, c.platform, c.runner, c.parent);
             // The dialog lives on the stack and is destroyed at the end of this function. With
             // delete-on-close set, Qt would delete it a second time.
             dialog.setAttribute(Qt::WA_DeleteOnClose, false);
             dialog.exec();
         }},
    };
}

}  // namespace kavro::gui
