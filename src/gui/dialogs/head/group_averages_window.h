#pragma once
// "Short Head Average/Minimum/Maximum": one line per relevé group (or per
// group of species rows) with its average, minimum or maximum. Modeless, one
// window; its options run the report that filled it again.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <array>

#include "core/app/head/group_average_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class GroupAveragesWindow : public QDialog {
    Q_OBJECT
public:
    GroupAveragesWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Fills the list from this source with the statistic.
    void fill(GroupAverageSource source, GroupStatistic statistic);
    void chooseStatistic(GroupStatistic statistic);  // an option clicked

    QListWidget* groupList() const { return groupList_; }
    QRadioButton* option(int k) const { return options_[static_cast<std::size_t>(k)]; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    GroupAverageSource source_ = GroupAverageSource::ShortHeaders;
    QListWidget* groupList_ = nullptr;
    std::array<QRadioButton*, 3> options_{};
};

// Opens the window (an open one is refilled) for Short Header Averages or
// Species Data Averages, with the average.
void showGroupAverages(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                       GroupAverageSource source);

}  // namespace kavro::gui
