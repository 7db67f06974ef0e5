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

class Form73 : public QDialog {
    Q_OBJECT
public:
    // Runs the window's commands: the main window hands in its guarded
    // runner; without one the window's own guard serves.
    using Runner = std::function<bool(const std::function<void()>&)>;

    Form73(AppState& state, Platform& platform, QWidget* parent = nullptr, Runner runner = {});

    // "C&alculate".
    void Command1_Click();
    // "&Cancel" (and Esc): off the top, hidden, still loaded.
    void Command2_Click();
    // Every 500 ms: the name of the main window's current species.
    void Timer1_Timer();

    // Controls, for tests: the text boxes 1..3 and the labels 1..12.
    QLineEdit* textBox(int n) const;
    QLabel* label(int n) const;
    const IntervalPlot* plot() const { return picture1_; }
    const FactorRange& factorRange() const { return range_; }

    void reject() override { Command2_Click(); }

protected:
    bool event(QEvent* event) override;

private:
    void Form_Load();
    bool run(const std::function<void()>& command);
    void showSpecies(std::int32_t row);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ErrorGuard guard_;
    FactorRange range_;
    std::vector<QLabel*> labels_;    // Label1..Label12 at [1..12]
    std::vector<QLineEdit*> texts_;  // Text1..Text3 at [1..3]
    IntervalPlot* picture1_ = nullptr;
    QTimer timer1_;
};

}  // namespace kavro::gui
