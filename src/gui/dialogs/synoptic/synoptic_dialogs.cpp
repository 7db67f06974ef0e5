#include "gui/dialogs/synoptic/synoptic_dialogs.h"

#include "gui/dialogs/synoptic/column_analysis_windows.h"
#include "gui/dialogs/synoptic/constancy_column_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openSynopticDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                        const Runner& runner) {
    if (name == "ConstancyColumnDialog") {
        ConstancyColumnDialog dialog(state, platform, runner, parent);
        centreOnScreen(&dialog);
        dialog.exec();
    } else if (name == "SynopticSortDialog") {
        // Cancel and a single-column sort only hide it: it keeps its choices.
        auto* dialog = parent->findChild<SynopticSortDialog*>(QStringLiteral("SynopticSortDialog"), Qt::FindDirectChildrenOnly);
        if (!dialog) {
            dialog = new SynopticSortDialog(state, platform, runner, parent);
            centreOnScreen(dialog);
        }
        dialog->exec();
    } else if (name == "ColumnAveragesDialog") {
        showDialogOnce<ColumnAveragesDialog>(QStringLiteral("ColumnAveragesDialog"), parent, state, platform, runner, false);
    } else if (name == "UniquenessDialog") {
        showDialogOnce<UniquenessDialog>(QStringLiteral("UniquenessDialog"), parent, state, platform, runner, true);
    } else if (name == "CrispnessDialog") {
        showDialogOnce<CrispnessDialog>(QStringLiteral("CrispnessDialog"), parent, state, platform, runner, true);
    } else {
        return false;
    }
    return true;
}

}  // namespace kavro::gui
