/*
 * Builds the table that maps dialog names to the functions opening them for the Head menu. Each
 * entry says whether its window is modal or kept, and its opener receives the parent, state,
 * platform and runner in a DialogContext. Most entries only forward to a class or function, but
 * the header-field chooser is first set up for one fixed task.
 */
#include "gui/dialog_registry.h"
#include "gui/dialogs/head/grid_cell_dialog.h"
#include "gui/dialogs/head/group_averages_window.h"
#include "gui/dialogs/head/header_analysis_dialog.h"
#include "gui/dialogs/head/irradiation_dialog.h"
#include "gui/dialogs/head/releve_distance_dialog.h"
#include "gui/dialogs/head/stratified_resampling_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"

namespace kavro::gui {

namespace {

// The header-field chooser preset to move a field into the short headers.
void moveHeaderFieldToShortHeaders(const DialogContext& c) {
    auto* dialog = new HeaderFieldSortDialog(c.state, c.platform, c.runner, c.parent);
    // The options are fixed and then hidden, so the user cannot change them; a hidden check box
    // keeps its checked state and can still be read.
    dialog->separatorsBox()->setChecked(false);
    dialog->separatorsBox()->hide();
    dialog->sortBox()->setChecked(false);
    dialog->sortBox()->hide();
    dialog->shortHeadBox()->setChecked(true);
    dialog->shortHeadBox()->hide();
    dialog->lengthBox()->setEnabled(true);
    dialog->titleLabel()->setText(QStringLiteral("Move Header Field to Short Headers"));
    // Follows the hiding of the boxes, so the dialog shrinks to the controls that are left.
    dialog->adjustSize();
    dialog->exec();
}

// Two entries share one window and differ only in the source, which the lambda copies so that it
// remains valid after this function returns.
DialogEntry groupAverages(std::string_view name, GroupAverageSource source) {
    return {name, DialogOpening::Kept,
            [source](const DialogContext& c) { showGroupAverages(c.parent, c.state, c.platform, c.runner, source); }};
}

}  // namespace

// The windows of the Head menu.
DialogList headDialogs() {
    // Entry names need not equal the window's object name. The grid entry answers to
    // "GridCellIndexDialog" while its window is named "GridCellDialog" in its constructor, so both
    // are given.
    return {
        {"HeaderFieldToShortHeaders", DialogOpening::Modal, moveHeaderFieldToShortHeaders},
        {"HeaderAnalysisDialog", DialogOpening::Modal,
         [](const DialogContext& c) { openHeaderAnalysisWindow(c.parent, c.state, c.platform, c.runner); }},
        groupAverages("ShortHeaderAverages", GroupAverageSource::ShortHeaders),
        groupAverages("SpeciesDataAverages", GroupAverageSource::SpeciesData),
        keptDialog<StratifiedResamplingDialog>("StratifiedResamplingDialog"),
        keptDialog<GridCellDialog>("GridCellIndexDialog", true, "GridCellDialog"),
        keptDialog<ReleveDistanceDialog>("ReleveDistanceDialog"),
        keptDialog<IrradiationDialog>("IrradiationDialog"),
    };
}

}  // namespace kavro::gui
