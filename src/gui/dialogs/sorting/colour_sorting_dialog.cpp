/*
 * Builds the common window from a ColourSortingLook and runs the sort that the derived dialog
 * supplies through sortCommand(). The derived constructor still has to place the check box in the
 * empty row.
 */
#include "gui/dialogs/sorting/colour_sorting_dialog.h"

#include "gui/window_helpers.h"

namespace kavro::gui {

ColourSortingDialog::ColourSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                                         const ColourSortingLook& look)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(look.objectName);
    // Closing deletes the dialog, so it must be created with new, and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(look.width);
    auto* layout = bannerDialog(this, look.width, look.title, arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    frames->addWidget(colourFrame(look.sortedFrame, look.sortedColours, sortedColourChoice_, this));
    frames->addWidget(colourFrame(look.byFrame, look.byColours, byColourChoice_, this));
    layout->addLayout(frames);
    checkBox_ = colouredCheck(look.checkCaption, QColor(255, 192, 128), this);
    checkRow_ = new QHBoxLayout;
    checkRow_->setContentsMargins(14, 0, 10, 0);
    layout->addLayout(checkRow_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 0);
    cancelAndContinue(this, cancelButton_, continueButton_, QStringLiteral("C&ontinue >>>"));
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(continueButton_, &QPushButton::clicked, this, [this] { sortAndClose(); });
}

void ColourSortingDialog::sortAndClose() {
    // Calls the derived class, which is why it happens on the click and not in the constructor,
    // where the override is not yet in place. close() comes last because it gives the dialog up
    // for deletion.
    const std::function<void()> sort = sortCommand();
    hide();
    runner_(sort);
    close();
}

}  // namespace kavro::gui
