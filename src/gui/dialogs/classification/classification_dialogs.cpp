#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/dialogs/classification/mulva_cluster_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/classification/twinspan_run_dialog.h"

namespace kavro::gui {

// The windows of the classifications.
DialogList classificationDialogs() {
    return {
        modalDialog<TwinspanRunDialog>("TwinspanRunDialog"),
        {"ClusterPartitionViewer", DialogOpening::Kept,
         [](const DialogContext& c) { showClusterViewer(c.parent, c.state, c.platform, c.runner); }},
        keptDialog<PcOrdClusterDialog>("PcOrdClusterDialog", false),
        keptDialog<MulvaClusterDialog>("MulvaClusterDialog"),
    };
}

}  // namespace kavro::gui
