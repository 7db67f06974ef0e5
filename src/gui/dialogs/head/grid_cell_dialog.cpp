/*
 * Asks for the latitude and longitude spacing of a grid and a grouping option, then passes them to
 * the command that stores cell numbers. The fields start with the defaults of GridCellParams, and
 * params() gathers their current contents. Continue runs the command through the runner and closes
 * the window only on success; Cancel closes it without running anything. Closing also deletes the
 * object.
 */
#include "gui/dialogs/head/grid_cell_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

GridCellDialog::GridCellDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("GridCellDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 300;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Geographical grid spacing"), arialFont(9.75, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 0);
    // The starting texts come from the parameter type itself, so a changed default there appears
    // here without further work.
    const GridCellParams defaults;
    latitudeBox_ = new QLineEdit(QString::fromStdString(defaults.latitudeMinutes), this);
    longitudeBox_ = new QLineEdit(QString::fromStdString(defaults.longitudeMinutes), this);
    latitudeBox_->setObjectName(QStringLiteral("latitudeBox"));
    longitudeBox_->setObjectName(QStringLiteral("longitudeBox"));
    grid->addWidget(colouredLabel(QStringLiteral("Latitude ('):"), Qt::white, arialFont(8.25, true), this), 0, 0);
    grid->addWidget(latitudeBox_, 0, 1);
    grid->addWidget(colouredLabel(QStringLiteral("Longitude ('):"), Qt::white, arialFont(8.25, true), this), 1, 0);
    grid->addWidget(longitudeBox_, 1, 1);
    groupBox_ = colouredCheck(QStringLiteral("Group aggregation support"), Qt::white, this);
    grid->addWidget(groupBox_, 2, 0, 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    // Must come before the buttons are placed and connected, because both pointers are still null
    // until this call.
    cancelAndContinue(this, cancelButton_, continueButton_, QStringLiteral("Continue >>>"));
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(continueButton_, &QPushButton::clicked, this, [this] { numberAndClose(); });
    adjustSize();
}

// The spacings are handed over as typed, in code page 1250; nothing here checks that they are
// numbers.
GridCellParams GridCellDialog::params() const {
    return {toCp1250(latitudeBox_->text()), toCp1250(longitudeBox_->text()), groupBox_->isChecked()};
}

void GridCellDialog::numberAndClose() {
    const GridCellParams p = params();
    // Remains false when the runner does not finish the command or the command reports failure.
    // The window then stays open with the entries as typed, so they can be corrected and tried
    // again.
    bool done = false;
    runner_([&] { done = storeGridCellNumbers(state_, platform_, p); });
    if (done) close();
}

}  // namespace kavro::gui
