/*
 * Gathers the settings of the modified TWINSPAN run, starts it through runner_ and opens whatever
 * the returned GuiRequest asks for. The constructor fills the boxes from the stored parameters,
 * and run reads them back through params. A cancelled request leaves the dialog open; otherwise it
 * closes first, and the follow-up dialog or options tab is opened from local copies. The
 * dissimilarity option is stored at each click, without waiting for a run.
 */
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/classification_layout.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The same pair serves mover in the constructor and storePosition in done.
constexpr WindowPositionSetting kPosition{Setting::modifiedTwinspanDialogLeft, Setting::modifiedTwinspanDialogTop};

// Makes a sunken horizontal line to divide the sections; the parent owns it.
QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

WeightedTwinspanDialog::WeightedTwinspanDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("WeightedTwinspanDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout =
        headedBanner(this, 360, QStringLiteral("Modified TWINSPAN Algorithm"), QStringLiteral("TWINSPAN parameters"));

    const WeightedTwinspanParams stored = storedWeightedTwinspanParams(state);
    // One call creates the three boxes, which are kept in members for params; addCutLevelRows then
    // places them in the form.
    const CutLevelFields cutLevels = cutLevelFields(stored.cutLevelCount, stored.cutLevels, stored.minimumGroupSize, this);
    cutLevelCountBox_ = cutLevels.count;
    cutLevelsBox_ = cutLevels.levels;
    minimumGroupBox_ = cutLevels.minimumGroup;
    auto* form = new QFormLayout;
    addCutLevelRows(form, cutLevels, this);
    layout->addLayout(form);
    layout->addWidget(rule(this));

    auto* clusters = new QFormLayout;
    // Run refuses a number outside the range shown under the box.
    clusterCountBox_ = parameterBox(stored.clusterCount, rangeTip(clusterCountField(state)), this);
    clusters->addRow(parameterCaption("Number of clusters:", this), clusterCountBox_);
    layout->addLayout(clusters);
    // The text is worked out once, when the dialog is built, and is not refreshed while it is
    // open.
    limitLabel_ = colouredLabel(fromCp1250(weightedTwinspanLimitText(state)), Qt::yellow, arialFont(9), this);
    layout->addWidget(limitLabel_);
    layout->addWidget(rule(this));

    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(parameterCaption("Sorensen dissimilarity:", this));
    optionGroup_ = new QButtonGroup(this);
    const char* captions[] = {"Maximum", "Average", "Max + Aver"};
    // The button id equals the index in options_: Maximum 0, Average 1, Max + Aver 2.
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        setCaptionColour(options_[i], Qt::white);
        optionGroup_->addButton(options_[i], i);
        optionRow->addWidget(options_[i]);
    }
    // The stored value is used directly as an array index, so it has to be 0, 1 or 2.
    options_[stored.dissimilarity]->setChecked(true);
    layout->addLayout(optionRow);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    runButton_ = new QPushButton(QStringLiteral("&Run TWINSPAN"), this);
    runButton_->setDefault(true);
    layout->addLayout(buttonRow({cancel, runButton_}, ButtonPlace::Apart));

    // The idClicked signal comes from clicks, not from setChecked, so preselecting the stored
    // option writes nothing. A clicked option stays stored even if the dialog is then cancelled.
    connect(optionGroup_, &QButtonGroup::idClicked, this,
            [this](int index) { runner_([this, index] { storeWeightedTwinspanOption(state_, index); }); });
    connect(runButton_, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    mover(this, 2, kPosition, state_, platform_);
}

WeightedTwinspanParams WeightedTwinspanDialog::params() const {
    WeightedTwinspanParams p;
    p.cutLevelCount = toCp1250(cutLevelCountBox_->text());
    p.cutLevels = toCp1250(cutLevelsBox_->text());
    p.minimumGroupSize = toCp1250(minimumGroupBox_->text());
    p.clusterCount = toCp1250(clusterCountBox_->text());
    // With no button checked, checkedId gives -1, which becomes 0, the Maximum option.
    p.dissimilarity = std::max(0, optionGroup_->checkedId());
    return p;
}

void WeightedTwinspanDialog::run() {
    const WeightedTwinspanParams p = params();
    GuiRequest request;
    // Starting out as cancelled means that the dialog stays open if the runner returns without
    // having assigned a request.
    request.cancelled = true;
    // The dialog stays up while Run works: a refusal's box stands in front of
    // it, and the box to mend is in sight.
    runButton_->setEnabled(false);
    runner_([&] { request = runWeightedTwinspan(state_, platform_, p); });
    runButton_->setEnabled(true);
    if (request.cancelled) return;
    // What comes next opens once this dialog is gone (it is deleted on close).
    QWidget* window = parentWidget();
    // These copies let the steps after accept work without touching members of a dialog that is on
    // its way to deletion; the parent was fetched beforehand for the same reason.
    AppState& state = state_;
    Platform& platform = platform_;
    const Runner runner = runner_;
    accept();
    // An empty name means no dialog to open, and a negative tab means no options page. The two are
    // checked separately, so one request may ask for both.
    if (!request.dialog.empty()) openDialog(request.dialog, window, state, platform, runner);
    if (request.optionsTab >= 0)
        if (auto* main = qobject_cast<MainWindow*>(window))
            runner([main, &request] { main->optionsDialog()->openOnTab(request.optionsTab, false); });
}

// Run and Cancel both end here through accept and reject, so the position is stored either way,
// before the window is hidden.
void WeightedTwinspanDialog::done(int result) {
    storePosition(this, kPosition, state_);
    QDialog::done(result);
}

}  // namespace kavro::gui
