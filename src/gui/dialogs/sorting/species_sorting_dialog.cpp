#include "gui/dialogs/sorting/species_sorting_dialog.h"

#include "core/app/app_state.h"

namespace kavro::gui {

namespace {

ColourSortingLook look() {
    ColourSortingLook look;
    look.objectName = QStringLiteral("Form4");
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
    look.checkCaption = QStringLiteral("Layer as a main sorting criterium");
    return look;
}

}  // namespace

Form4::Form4(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : ColourSortingDialog(state, platform, std::move(runner), parent, look()) {
    check1()->setChecked(true);
    // Offered only while the species-data column shows the layers.
    check1()->setVisible(state_.view.layerViewMode != 0);
    checkRow()->addWidget(check1());
}

SortSpeciesParams Form4::params() const {
    SortSpeciesParams p;
    p.speciesColour = option3D2()->checkedId();
    p.releveColour = option3D1()->checkedId();
    // A box that is not shown counts as ticked.
    p.layerAsMainCriterion = check1()->isHidden() || check1()->isChecked();
    return p;
}

std::function<void()> Form4::sortCommand() const {
    return [this, p = params()] { sortSpecies(state_, p, platform_); };
}

}  // namespace kavro::gui
