#pragma once
// "Ecological Analysis": the histogram of one indicator's classes over the
// whole data set, the current species' relevés, the picked relevé or the
// plasticity of its species; it follows the table's current species and
// picked relevé once a second and carries the three batch buttons.

#include <QDialog>
#include <QWidget>
#include <array>

#include "core/app/ecology/ecological_analysis.h"
#include "gui/command_runner.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kavro::gui {

// Replays the histogram's display list at the widget's size.
class HistogramView : public QWidget {
    Q_OBJECT
public:
    explicit HistogramView(QWidget* parent = nullptr);
    void setFigures(const ecology::HistogramFigures& figures);
    DisplayList picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ecology::HistogramFigures figures_;
};

class EcologicalAnalysisWindow : public QDialog {
    Q_OBJECT
public:
    EcologicalAnalysisWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    const EcologicalAnalysisView& view() const { return view_; }
    QRadioButton* factorOption(int index) const { return factor_[static_cast<std::size_t>(index)]; }
    QRadioButton* informationOption(int index) const { return information_[static_cast<std::size_t>(index)]; }
    QRadioButton* displayedOption(int index) const { return displayed_[static_cast<std::size_t>(index)]; }
    QLabel* speciesLabel() const { return speciesLabel_; }
    QLabel* releveLabel() const { return releveLabel_; }
    QLabel* averageLabel() const { return average_; }
    QLabel* deviationLabel() const { return deviation_; }
    QPushButton* averagesButton() const { return averagesButton_; }
    QPushButton* speciesButton() const { return speciesButton_; }
    QPushButton* relevesButton() const { return relevesButton_; }
    HistogramView* histogram() const { return histogram_; }
    // The follow timer's step.
    void follow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void chooseFactor(int index);
    void chooseInformation(int index);
    void chooseDisplayed(int index);
    void showView();
    void runBatch(int which);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    EcologicalAnalysisView view_;
    std::array<QRadioButton*, 6> factor_{};
    std::array<QRadioButton*, 4> information_{};
    std::array<QRadioButton*, 4> displayed_{};
    QLabel* speciesLabel_ = nullptr;
    QLabel* releveLabel_ = nullptr;
    QLabel* average_ = nullptr;
    QLabel* deviation_ = nullptr;
    QPushButton* averagesButton_ = nullptr;
    QPushButton* speciesButton_ = nullptr;
    QPushButton* relevesButton_ = nullptr;
    HistogramView* histogram_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kavro::gui
