#pragma once
// "Relevé Interval with Optimal Fidelity Value": a thin window over
// findFactorRange and optimalFidelityInterval of the core. It shows the main
// window's current species and keeps itself on top while it is active.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPolygonF>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/platform/error_guard.h"
#include "core/platform/platform.h"
#include "core/stats/optimal_interval.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// The persistent picture: replays the polylines of the last run.
class IntervalPlot : public QFrame {
public:
    explicit IntervalPlot(QWidget* parent = nullptr);
    void setLines(std::vector<QPolygonF> lines);
    const std::vector<QPolygonF>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPolygonF> lines_;
};

class OptimalIntervalWindow : public QDialog {
    Q_OBJECT
public:
    // Runs the window's commands: the main window hands in its guarded
    // runner; without one the window's own guard serves.
    using Runner = std::function<bool(const std::function<void()>&)>;

    OptimalIntervalWindow(AppState& state, Platform& platform, QWidget* parent = nullptr, Runner runner = {});

    // "C&alculate".
    void calculate();
    // "&Cancel" (and Esc): off the top, hidden, still loaded; while the
    // calculation runs it cancels the calculation instead.
    void cancel();
    // Every 500 ms: the name of the main window's current species.
    void followCurrentSpecies();

    // Controls, for tests: the text boxes 1..3 and the labels 1..12.
    QLineEdit* textBox(int n) const;
    QLabel* label(int n) const;
    const IntervalPlot* plot() const { return plot_; }
    const FactorRange& factorRange() const { return range_; }

    void reject() override { cancel(); }

protected:
    bool event(QEvent* event) override;

private:
    void load();
    bool run(const std::function<void()>& command);
    void showSpecies(std::int32_t row);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ErrorGuard guard_;
    FactorRange range_;
    std::vector<QLabel*> labels_;    // Label1..Label12 at [1..12]
    std::vector<QLineEdit*> boxes_;  // Text1..Text3 at [1..3]
    IntervalPlot* plot_ = nullptr;
    QTimer speciesTimer_;
    bool calculating_ = false;
};

}  // namespace kavro::gui
