/*
 * Shows a report of averages, minima or maxima, one list row per line returned by the core
 * command. The window remembers the source of its last report, so clicking an option runs the same
 * report again with another statistic. showGroupAverages() is the way in: it reuses a window that
 * already exists under the parent or makes one, fills it and brings it to the front.
 */
#include "gui/dialogs/head/group_averages_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

GroupAveragesWindow::GroupAveragesWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), state_(state),
      platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("GroupAveragesWindow"));
    // A closed window is destroyed, so the next call of showGroupAverages() finds none and builds
    // a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 360;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Short Head Average/Minimum/Maximum"),
                                arialFont(9.75, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    groupList_ = new QListWidget(this);
    groupList_->setObjectName(QStringLiteral("groupList"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    groupList_->setFont(mono);
    groupList_->setMinimumHeight(160);
    body->addWidget(groupList_);
    auto* row = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("Average"), QStringLiteral("Minimum"), QStringLiteral("Maximum")};
    // The index is cast straight to GroupStatistic, so the captions must stand in the order of
    // that enumeration's values.
    for (int k = 0; k < 3; ++k) {
        auto* option = new QRadioButton(captions[k], this);
        setCaptionColour(option, Qt::white);
        options_[static_cast<std::size_t>(k)] = option;
        row->addWidget(option);
        // Uses clicked rather than toggled: checking the first option from code below runs no
        // report, and switching options runs one report instead of two.
        connect(option, &QRadioButton::clicked, this,
                [this, k] { chooseStatistic(static_cast<GroupStatistic>(k)); });
    }
    options_[0]->setChecked(true);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    row->addWidget(close);
    body->addLayout(row);
    body->addWidget(colouredLabel(QStringLiteral("List is copied to the clipboard"), Qt::white,
                                  arialFont(8.25, true), this));
    layout->addLayout(body);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
}

// The source is stored before the command runs, because chooseStatistic() relies on it later. If
// the runner does not carry out the command, the lines stay empty and the list is cleared, so no
// rows of an earlier report remain.
void GroupAveragesWindow::fill(GroupAverageSource source, GroupStatistic statistic) {
    source_ = source;
    std::vector<std::string> lines;
    runner_([&] { lines = runGroupAverages(state_, platform_, source, statistic); });
    groupList_->clear();
    for (const std::string& line : lines) groupList_->addItem(fromCp1250(line));
}

void GroupAveragesWindow::chooseStatistic(GroupStatistic statistic) { fill(source_, statistic); }

void showGroupAverages(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                       GroupAverageSource source) {
    // Only direct children of the parent are searched, by the name set in the constructor. The
    // parent must not be null, as it is used without a test.
    auto* window = parent->findChild<GroupAveragesWindow*>(QStringLiteral("GroupAveragesWindow"),
                                                            Qt::FindDirectChildrenOnly);
    const bool made = !window;
    if (made) window = new GroupAveragesWindow(state, platform, runner, parent);
    // Species Data Averages names the window; Short Header Averages leaves its name.
    if (source == GroupAverageSource::SpeciesData) window->setWindowTitle(QStringLiteral("Species Data Averages"));
    window->fill(source, GroupStatistic::Average);
    window->show();
    // Only a new window is centred; one that is already open stays where the user put it.
    if (made) centreOnScreen(window);
    window->raise();
}

}  // namespace kavro::gui
