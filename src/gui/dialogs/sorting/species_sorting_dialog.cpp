/*
 * Supplies the wording, the colours and the layer check box that make the shared two-choice colour
 * dialog sort species. It mirrors the relevé sorting: here the first choice is the species colour
 * and the second the relevé colour. sortCommand() takes the choices through params() and wraps
 * them in a call to sortSpecies.
 */
#include "gui/dialogs/sorting/species_sorting_dialog.h"

#include "core/app/app_state.h"

namespace kavro::gui {

namespace {

ColourSortingLook look() {
    ColourSortingLook look;
    look.objectName = QStringLiteral("SpeciesSortingDialog");
    look.width = 387;
    look.title = QStringLiteral("Species Sorting");
    look.sortedFrame = QStringLiteral("Sort species ");
    look.sortedColours = colourOptions(ColourOf::Species,
                                       {QColor(128, 128, 128), QColor(192, 64, 0), QColor(0, 0, 192), QColor(0, 128, 128),
                                        QColor(0, 128, 0), QColor(128, 128, 0), QColor(128, 0, 128), QColor(128, 128, 128)});
    look.byFrame = QStringLiteral("by relev\u00e9s ");
    look.byColours = colourOptions(ColourOf::Releves, {QColor(255, 255, 255), QColor(255, 128, 0), QColor(128, 128, 255),
                                                       QColor(0, 192, 192), QColor(0, 192, 0), QColor(192, 192, 0),
                                                       QColor(192, 0, 192), QColor(192, 192, 192)});
    look.checkCaption = QStringLiteral("Layer as a main sorting criterion");
    return look;
}

}  // namespace

SpeciesSortingDialog::SpeciesSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : ColourSortingDialog(state, platform, std::move(runner), parent, look()) {
    // The tick is the starting choice, and it agrees with params(), which reads a hidden box as
    // ticked.
    checkBox()->setChecked(true);
    // Offered only while the species-data column shows the layers.
    checkBox()->setVisible(state_.view.layerViewMode != 0);
    checkRow()->addWidget(checkBox());
}

// isHidden() tells whether the box itself was hidden. isVisible() would not do, as it is also
// false while the dialog has not been shown, and a cleared box would then count as ticked.
SortSpeciesParams SpeciesSortingDialog::params() const {
    SortSpeciesParams p;
    p.speciesColour = sortedColourChoice()->checkedId();
    p.releveColour = byColourChoice()->checkedId();
    // A box that is not shown counts as ticked.
    p.layerAsMainCriterion = checkBox()->isHidden() || checkBox()->isChecked();
    return p;
}

// Holds a copy of the choices as they are now, but needs the living dialog for state_ and
// platform_.
std::function<void()> SpeciesSortingDialog::sortCommand() const {
    return [this, p = params()] { sortSpecies(state_, p, platform_); };
}

}  // namespace kavro::gui
