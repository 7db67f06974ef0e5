/*
 * Supplies the wording, the colours and one extra check box that make the shared two-choice colour
 * dialog sort relevés. The result of look() goes to the base constructor, which has to provide the
 * check box and its row before the body here fills that row. A sort starts from sortCommand(),
 * which takes the current choices through params() and wraps them in a call to sortReleves.
 */
#include "gui/dialogs/sorting/releve_sorting_dialog.h"

#include <QLabel>

#include "core/app/app_state.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// checkCaption stays unset, because the constructor puts that text in a label of its own.
ColourSortingLook look() {
    ColourSortingLook look;
    look.objectName = QStringLiteral("ReleveSortingDialog");
    look.width = 380;
    look.title = QStringLiteral("Relev\u00e9 Sorting");
    look.sortedFrame = QStringLiteral("Sort relev\u00e9s ");
    look.sortedColours = colourOptions(ColourOf::Releves, {QColor(255, 255, 255), QColor(255, 0, 0), QColor(0, 0, 255),
                                                           QColor(0, 192, 192), QColor(0, 192, 0), QColor(192, 192, 0),
                                                           QColor(192, 0, 192), QColor(192, 192, 192)});
    look.byFrame = QStringLiteral("by species ");
    look.byColours = colourOptions(ColourOf::Species, {QColor(128, 128, 128), QColor(255, 128, 0), QColor(128, 128, 255),
                                                       QColor(0, 192, 192), QColor(0, 192, 0), QColor(192, 192, 0),
                                                       QColor(192, 0, 192), QColor(192, 192, 192)});
    return look;
}

}  // namespace

ReleveSortingDialog::ReleveSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : ColourSortingDialog(state, platform, std::move(runner), parent, look()) {
    // The long caption wraps beside the box.
    auto* caption = new QLabel(
        QStringLiteral("Sort only by number of species records in releve. (Ignore ranks of species and cover values.)"),
        this);
    // A QCheckBox keeps its text on one line, so only a separate label can wrap within the fixed
    // width.
    caption->setWordWrap(true);
    caption->setFont(arialFont(8.25, true));
    caption->setStyleSheet(QStringLiteral("color: rgb(255,192,128)"));
    caption->setBuddy(checkBox());
    checkRow()->addWidget(checkBox(), 0, Qt::AlignTop);
    checkRow()->addWidget(caption, 1);
}

SortRelevesParams ReleveSortingDialog::params() const {
    SortRelevesParams p;
    p.releveColour = sortedColourChoice()->checkedId();
    p.speciesColour = byColourChoice()->checkedId();
    p.countOnly = checkBox()->isChecked();
    return p;
}

// The choices are read when the command is made, not when it runs, so later clicks do not change
// it. It reaches state_ and platform_ through this, so the dialog must outlive it.
std::function<void()> ReleveSortingDialog::sortCommand() const {
    return [this, p = params()] { sortReleves(state_, p, platform_); };
}

}  // namespace kavro::gui
