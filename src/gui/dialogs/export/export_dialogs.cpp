#include "gui/dialogs/export/export_dialogs.h"

#include "gui/dialog_registry.h"
#include "gui/dialogs/export/cornell_export_dialog.h"
#include "gui/dialogs/export/header_export_dialog.h"
#include "gui/dialogs/export/table_export_dialog.h"

namespace kavro::gui {

// The windows of File > Export that belong to the exchange files. A hidden
// Cornell export window keeps its choices; after Close it is made anew.
DialogList exportDialogs() {
    return {
        keptDialog<CornellExportDialog>("CornellExportDialog", false),
        modelessDialog<HeaderExportDialog>("HeaderExportDialog"),
        {"TableExportDialog", DialogOpening::Modal,
         [](const DialogContext& c) { (new TableExportDialog(c.state, c.platform, c.runner, c.parent))->open(); }},
        modelessDialog<SynopticExportDialog>("SynopticExportDialog"),
    };
}

}  // namespace kavro::gui
