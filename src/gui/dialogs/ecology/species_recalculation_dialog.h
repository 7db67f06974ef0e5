#pragma once
// "Ellenberg Indicator Values" of the current species: its six stored codes
// beside the means (and, for frequent species, deviations) recalculated from
// the stored means of its relevés; the export of every species' values.

#include <QDialog>
#include <array>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

class QLabel;
class QPushButton;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class SpeciesRecalculationDialog : public QDialog {
    Q_OBJECT
public:
    SpeciesRecalculationDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    QLabel* speciesLabel() const { return species_; }
    QLabel* storedLabel(int k) const { return stored_[static_cast<std::size_t>(k)]; }
    QLabel* meanLabel(int k) const { return means_[static_cast<std::size_t>(k)]; }
    QLabel* deviationLabel(int k) const { return deviations_[static_cast<std::size_t>(k)]; }
    QPushButton* exportButton() const { return export_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLabel* species_ = nullptr;
    std::array<QLabel*, 7> stored_{};
    std::array<QLabel*, 7> means_{};
    std::array<QLabel*, 7> deviations_{};
    QPushButton* export_ = nullptr;
};

}  // namespace kavro::gui
