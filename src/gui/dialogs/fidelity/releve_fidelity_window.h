#pragma once
// The relevé-to-relevé fidelity view ("Rel-Rel fidelity"): a plot window
// over releveFidelityView of the core, computed once when it is created.

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointF>
#include <cstdint>
#include <vector>

#include "core/platform/error_guard.h"
#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// One circle as the plot hands it to the painter, in pixels of the plot.
struct PlotMark {
    QPointF centre;
    double radius = 0;
    QColor colour;
};

// The persistent picture: replays its marks on every paint.
class FidelityPlot : public QFrame {
public:
    explicit FidelityPlot(QWidget* parent = nullptr);
    void setMarks(std::vector<PlotMark> marks);
    const std::vector<PlotMark>& marks() const { return marks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PlotMark> marks_;
};

class ReleveFidelityWindow : public QDialog {
    Q_OBJECT
public:
    ReleveFidelityWindow(AppState& state, Platform& platform, std::int32_t pickedReleve, QWidget* parent = nullptr);

    QString labelText() const { return valueLabel_->text(); }
    const FidelityPlot* plot() const { return plot_; }

private:
    void computeView();

    AppState& state_;
    Platform& platform_;
    std::int32_t pickedReleve_;
    ErrorGuard guard_;
    QLabel* valueLabel_ = nullptr;
    FidelityPlot* plot_ = nullptr;
};

// Shows the view of the picked relevé (an ID) modeless; a view still open
// under the same parent is only brought to the front, without computing again.
void showReleveFidelityWindow(QWidget* parent, kavro::AppState& state, kavro::Platform& platform,
                              std::int32_t pickedReleve);

}  // namespace kavro::gui
