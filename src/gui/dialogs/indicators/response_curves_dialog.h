#pragma once
// "Gradient Analysis" (modeless, topmost): what is analysed (the current
// species, a group of one species colour, every species), the relevé
// colour, the gradient's name, its transformation and the model within each
// family; "C&alculate" runs R (runResponseCurves) under a progress box and
// shows the graph window, or stores the values of every species.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <string>

#include "core/app/indicators/response_curve_commands.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class ResponseCurvesDialog : public QDialog {
public:
    ResponseCurvesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    ResponseCurveParams params() const;
    // "C&alculate": the outcome of the run (the graph window has closed when it returns).
    ResponseOutcome calculate();
    void chooseMode(int mode);
    void refreshCaptions();  // the 100 ms tick
    void stepColour();       // a click on the colour sample

    QRadioButton* modeOption(int mode) const { return modes_[static_cast<std::size_t>(mode)]; }
    QCheckBox* functionBox(int function) const { return functionBoxes_[static_cast<std::size_t>(function)]; }
    QButtonGroup* groupFunctions() const { return groupFunctions_; }
    QButtonGroup* savedFunctions() const { return savedFunctions_; }
    QButtonGroup* savedValues() const { return savedValues_; }
    QButtonGroup* transforms() const { return transforms_; }
    QButtonGroup* hofModels() const { return hofModels_; }
    QButtonGroup* glmModels() const { return glmModels_; }
    QButtonGroup* gamModels() const { return gamModels_; }
    QComboBox* colours() const { return colourBox_; }
    QLineEdit* gradientBox() const { return gradientBox_; }
    QPushButton* calculateButton() const { return calculateButton_; }
    // The graph window, while it is open (tests close it).
    std::function<void(QDialog&)> onGraphShown;

protected:
    // Stores the position: Escape closes through here without a close event.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* speciesFunctionFrame();
    QGroupBox* groupFunctionFrame();
    QGroupBox* savedValueFrame();
    QGroupBox* releveColourFrame();
    QGroupBox* coverFrame();
    void addModelFrames(QGridLayout* body);
    void paintSample();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::array<QRadioButton*, 3> modes_{};
    std::array<QCheckBox*, 4> functionBoxes_{};  // Gauss, GLM, GAM, HOF
    QButtonGroup* groupFunctions_ = nullptr;
    QButtonGroup* savedFunctions_ = nullptr;
    QButtonGroup* savedValues_ = nullptr;
    QButtonGroup* transforms_ = nullptr;
    QButtonGroup* hofModels_ = nullptr;
    QButtonGroup* glmModels_ = nullptr;
    QButtonGroup* gamModels_ = nullptr;
    QComboBox* colourBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QLineEdit* gradientBox_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QTimer captionTimer_;
};

}  // namespace kavro::gui
