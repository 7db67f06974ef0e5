#pragma once
// "DELMORA - Comparison of Cluster Analyses": the curves of a DELMORA result
// file, one per parameter set, with a cursor on a number of clusters at
// which the sets are ranked; the first of the ranking is drawn in red.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>

#include "core/app/classification/delmora_commands.h"
#include "core/classification/delmora_chart.h"
#include "gui/command_runner.h"

namespace kavro::gui {

// The plot area: replays the chart's display list; a press or a drag
// moves the cursor to the nearest number of clusters.
class DelmoraPlot : public QWidget {
public:
    explicit DelmoraPlot(QWidget* parent);
    void setChart(const DelmoraChart* chart) {
        chart_ = chart;
        update();
    }
    std::function<void(int x, bool released)> onCursor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const DelmoraChart* chart_ = nullptr;
};

class DelmoraResultsDialog : public QDialog {
public:
    DelmoraResultsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Loads a result file (the run driver's, or one chosen).
    void load(const std::string& path);
    void chooseFile();
    // The number of clusters at the cursor, held within 2..N: ranks the sets.
    void setClusters(std::int32_t clusters);
    std::int32_t clusters() const { return clusters_; }

    QComboBox* setList() const { return setList_; }
    // "Analysed external variable:" or, for the internal criterion, "Analysed internal criterion:".
    QLabel* criterionLabel() const { return criterionLabel_; }
    QLabel* variableLabel() const { return variableLabel_; }
    QLabel* clustersLabel() const { return clustersLabel_; }
    QLabel* topLabel() const { return topLabel_; }
    QLabel* bottomLabel() const { return bottomLabel_; }
    QLabel* largestLabel() const { return largestLabel_; }
    const DelmoraChart& chart() const { return chart_; }

protected:
    void done(int result) override;

private:
    void showResult(std::optional<DelmoraResult> result);
    void redraw();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::optional<DelmoraResult> result_;
    std::int32_t clusters_ = 2;
    DelmoraChart chart_;
    QComboBox* setList_ = nullptr;
    QLabel* criterionLabel_ = nullptr;
    QLabel* variableLabel_ = nullptr;
    QLabel* topLabel_ = nullptr;
    QLabel* bottomLabel_ = nullptr;
    QLabel* largestLabel_ = nullptr;
    QLabel* clustersLabel_ = nullptr;
    QLabel* clipboardNote_ = nullptr;
    QPushButton* leftButton_ = nullptr;
    QPushButton* rightButton_ = nullptr;
    DelmoraPlot* plot_ = nullptr;
};

}  // namespace kavro::gui
