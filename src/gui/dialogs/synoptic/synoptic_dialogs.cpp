#include "gui/dialog_registry.h"
#include "gui/dialogs/synoptic/column_analysis_windows.h"
#include "gui/dialogs/synoptic/constancy_column_dialog.h"

namespace kavro::gui {

namespace {

// Cancel and a single-column sort only hide it: it keeps its choices.
void openSynopticSort(const DialogContext& c) {
    auto* dialog =
        c.parent->findChild<SynopticSortDialog*>(QStringLiteral("SynopticSortDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new SynopticSortDialog(c.state, c.platform, c.runner, c.parent);
        centreOnScreen(dialog);
    }
    dialog->exec();
}

}  // namespace

// The windows of the synoptic column analyses.
DialogList synopticDialogs() {
    return {
        modalDialog<ConstancyColumnDialog>("ConstancyColumnDialog", true),
        {"SynopticSortDialog", DialogOpening::Kept, openSynopticSort},
        keptDialog<ColumnAveragesDialog>("ColumnAveragesDialog", false),
        keptDialog<UniquenessDialog>("UniquenessDialog"),
        keptDialog<CrispnessDialog>("CrispnessDialog"),
    };
}

}  // namespace kavro::gui
