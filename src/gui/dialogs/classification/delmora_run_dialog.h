#pragma once
// "Optimisation of CA for Selected File": a list of parameter sets of the
// PC-ORD cluster analysis (added from its dialog beside it, saved to and
// read from PAR files), the largest number of clusters and the criterion;
// Run clusters every set and writes the scores of 2..N clusters.

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "core/app/classification/delmora_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class PcOrdClusterDialog;

class DelmoraRunDialog : public QDialog {
public:
    DelmoraRunDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    void addSwitches();
    void deleteSelected();
    void saveSelection();
    void openSelection();
    void loadEnvironmentalData();
    DelmoraRunOutcome runList();

    const std::vector<DelmoraParameterSet>& sets() const { return sets_; }
    QListWidget* setList() const { return list_; }
    QLineEdit* largestBox() const { return largestBox_; }
    QRadioButton* externalOption() const { return external_; }
    QRadioButton* internalOption() const { return internal_; }
    PcOrdClusterDialog* clusterDialog() const { return pcord_; }

protected:
    void done(int result) override;

private:
    void refill();
    std::int32_t colour() const;

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::vector<DelmoraParameterSet> sets_;
    QPointer<PcOrdClusterDialog> pcord_;
    QListWidget* list_ = nullptr;
    QLineEdit* largestBox_ = nullptr;
    QRadioButton* external_ = nullptr;
    QRadioButton* internal_ = nullptr;
};

}  // namespace kavro::gui
