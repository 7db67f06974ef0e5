#pragma once
// "Potential Annual Direct Incident Radiation and Heat Load": a test panel
// for one latitude, slope and aspect, and the values of every relevé
// written into the short headers.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "core/app/head/irradiation_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class IrradiationDialog : public QDialog {
    Q_OBJECT
public:
    IrradiationDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    void recalculate();  // Recalculation
    void write();        // Write to short headers

    QLabel* radiationLabel() const { return radiationLabel_; }
    QLabel* heatLabel() const { return heatLabel_; }
    QPushButton* writeButton() const { return writeButton_; }
    QRadioButton* model(int k) const { return models_[static_cast<std::size_t>(k)]; }

private:
    int chosenModel() const;
    void showUnits();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLineEdit* latitudeBox_ = nullptr;
    QLineEdit* slopeBox_ = nullptr;
    QLineEdit* aspectBox_ = nullptr;
    QLabel* radiationLabel_ = nullptr;
    QLabel* heatLabel_ = nullptr;
    QLabel* radiationUnit_ = nullptr;
    QLabel* heatUnit_ = nullptr;
    std::array<QRadioButton*, 3> models_{};
    QRadioButton* heatLoadOption_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    Irradiation last_;
};

}  // namespace kavro::gui
