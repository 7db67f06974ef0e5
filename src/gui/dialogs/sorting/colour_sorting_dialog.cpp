#include "gui/dialogs/sorting/colour_sorting_dialog.h"

#include "gui/window_helpers.h"

namespace kavro::gui {

ColourSortingDialog::ColourSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                                         const ColourSortingLook& look)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(look.objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(look.width);
    auto* layout = bannerDialog(this, look.width, look.title, arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    frames->addWidget(colourFrame(look.sortedFrame, look.sortedColours, option3D2_, this));
    frames->addWidget(colourFrame(look.byFrame, look.byColours, option3D1_, this));
    layout->addLayout(frames);
    check1_ = colouredCheck(look.checkCaption, QColor(255, 192, 128), this);
    checkRow_ = new QHBoxLayout;
    checkRow_->setContentsMargins(14, 0, 10, 0);
    layout->addLayout(checkRow_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 0);
    cancelAndContinue(this, command2_, command1_, QStringLiteral("C&ontinue >>>"));
    buttons->addWidget(command2_);
    buttons->addStretch();
    buttons->addWidget(command1_);
    layout->addLayout(buttons);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void ColourSortingDialog::Command1_Click() {
    const std::function<void()> sort = sortCommand();
    hide();
    runner_(sort);
    close();
}

}  // namespace kavro::gui
