#include "gui/dialogs/head/head_dialogs.h"

#include "gui/dialogs/head/grid_cell_dialog.h"
#include "gui/dialogs/head/group_averages_window.h"
#include "gui/dialogs/head/header_analysis_dialog.h"
#include "gui/dialogs/head/irradiation_dialog.h"
#include "gui/dialogs/head/releve_distance_dialog.h"
#include "gui/dialogs/head/stratified_resampling_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

void moveHeaderFieldToShortHeaders(QWidget* parent, AppState& state, Platform& platform, const Runner& runner) {
    auto* dialog = new HeaderFieldSortDialog(state, platform, runner, parent);
    dialog->separatorsBox()->setChecked(false);
    dialog->separatorsBox()->hide();
    dialog->sortBox()->setChecked(false);
    dialog->sortBox()->hide();
    dialog->shortHeadBox()->setChecked(true);
    dialog->shortHeadBox()->hide();
    dialog->lengthBox()->setEnabled(true);
    dialog->titleLabel()->setText(QStringLiteral("Move Header Field to Short Headers"));
    dialog->adjustSize();
    dialog->exec();
}

// A modeless window: an open one comes forward.
template <class Dialog>
void showOnce(const QString& name, QWidget* parent, AppState& state, Platform& platform, const Runner& runner) {
    QDialog* open = parent->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
    if (!open) {
        open = new Dialog(state, platform, runner, parent);
        open->show();
        centreOnScreen(open);
    }
    open->raise();
    open->activateWindow();
}

}  // namespace

bool openHeadDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                    const Runner& runner) {
    if (name == "HeaderFieldToShortHeaders") {
        moveHeaderFieldToShortHeaders(parent, state, platform, runner);
        return true;
    }
    if (name == "HeaderAnalysisDialog") {
        openHeaderAnalysisWindow(parent, state, platform, runner);
        return true;
    }
    if (name == "ShortHeaderAverages" || name == "SpeciesDataAverages") {
        showGroupAverages(parent, state, platform, runner,
                          name == "SpeciesDataAverages" ? GroupAverageSource::SpeciesData
                                                        : GroupAverageSource::ShortHeaders);
        return true;
    }
    if (name == "StratifiedResamplingDialog") {
        showOnce<StratifiedResamplingDialog>(QStringLiteral("StratifiedResamplingDialog"), parent, state, platform,
                                             runner);
        return true;
    }
    if (name == "GridCellIndexDialog") {
        showOnce<GridCellDialog>(QStringLiteral("GridCellDialog"), parent, state, platform, runner);
        return true;
    }
    if (name == "ReleveDistanceDialog") {
        showOnce<ReleveDistanceDialog>(QStringLiteral("ReleveDistanceDialog"), parent, state, platform, runner);
        return true;
    }
    if (name == "IrradiationDialog") {
        showOnce<IrradiationDialog>(QStringLiteral("IrradiationDialog"), parent, state, platform, runner);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
