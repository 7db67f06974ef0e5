#pragma once
// "Euclidean Distance from Selected Relevé": distances of every relevé from
// the relevé last clicked on the table, listed most similar first or saved
// into the short headers.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>

#include "core/app/head/distance_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class ReleveDistanceDialog : public QDialog {
    Q_OBJECT
public:
    ReleveDistanceDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    DistanceParams params() const;
    void calculate();  // Calculate ED and find the most similar relevés
    void save();       // Save ED into short headers
    // Follows the main window's current relevé.
    void followCurrentReleve();

    QLabel* releveLabel() const { return releveLabel_; }
    QListWidget* distanceList() const { return distanceList_; }
    QRadioButton* option(int k) const { return options_[static_cast<std::size_t>(k)]; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLabel* releveLabel_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    std::array<QRadioButton*, 3> options_{};
    QListWidget* distanceList_ = nullptr;
    QTimer timer_;
};

}  // namespace kavro::gui
