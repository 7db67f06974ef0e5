#pragma once
// The fidelity measure test dialog (Help > Fidelity Measure Test): a thin
// window over openFidelityTest and calculateFidelityTest of the core; Recalculation runs
// through the main window's runner.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <array>

#include "core/platform/platform.h"
#include "core/stats/fidelity_test_dialog.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class FidelityMeasureTestDialog : public QDialog {
    Q_OBJECT
public:
    FidelityMeasureTestDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    // "&Recalculation".
    void recalculate();
    QString valueText() const { return valueLabel_->text(); }

private:
    void showDialog();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    FidelityTestDialog dialog_;
    QLabel* measureCaption_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    std::array<QLineEdit*, 4> boxes_{};
};

// Shows the dialog modal; the caller repaints the main window afterwards.
void showFidelityMeasureTest(QWidget* parent, kavro::AppState& state, kavro::Platform& platform, Runner runner);

}  // namespace kavro::gui
