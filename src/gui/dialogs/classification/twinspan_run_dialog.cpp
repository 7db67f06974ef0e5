/*
 * Collects the TWINSPAN parameters, runs the classification through runner_ and closes only when
 * the outcome leaves nothing to correct. The constructor fills the form from the stored answers
 * and the selected relevé colour; run takes a snapshot through params and gives it to runTwinspan.
 * The result is read as soon as the runner returns, so the runner must complete the work first.
 * The colour sample follows the combo box through its index signal, whether the index was changed
 * by the user or by stepColour.
 */
#include "gui/dialogs/classification/twinspan_run_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/classification/classification_layout.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The lowest byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor fromBgr(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

TwinspanRunDialog::TwinspanRunDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("TwinspanRunDialog"));
    auto* layout = headedBanner(this, 330, QStringLiteral("Initiation of Groups"), QStringLiteral("TWINSPAN parameters"));

    const TwinspanRunAnswers stored = storedTwinspanAnswers(state);
    auto* form = new QFormLayout;
    const QString colourTip = QStringLiteral("Only relev\u00e9s of selected colour will be analysed.");
    auto* colourRow = new QHBoxLayout;
    colourBox_ = new QComboBox(this);
    // An editable box can hold text that matches no item, a case that params has to sort out.
    colourBox_->setEditable(true);
    for (const auto& entry : releveSelectorEntries()) colourBox_->addItem(fromCp1250(entry.name), entry.colour);
    // The index is limited to 0 to 7, so a selector value of 9 would show item 7 and -1 item 0.
    colourBox_->setCurrentIndex(std::clamp(state.selectors.releveColourIndex, 0, 7));
    colourBox_->setToolTip(colourTip);
    sample_ = new QLabel(this);
    sample_->setFixedSize(40, 20);
    sample_->setAutoFillBackground(true);
    sample_->setToolTip(colourTip);
    sample_->installEventFilter(this);
    colourRow->addWidget(sample_);
    colourRow->addWidget(colourBox_, 1);
    form->addRow(parameterCaption("Colour:", this), colourRow);
    const CutLevelFields cutLevels = cutLevelFields(stored.cutLevelCount, stored.cutLevels, stored.minimumGroupSize, this);
    cutLevelCountBox_ = cutLevels.count;
    cutLevelsBox_ = cutLevels.levels;
    minimumGroupBox_ = cutLevels.minimumGroup;
    maximumLevelBox_ = parameterBox(stored.maximumLevel, rangeTip(maximumLevelField()), this);
    addCutLevelRows(form, cutLevels, this);
    form->addRow(parameterCaption("Maximum level of divisions:", this), maximumLevelBox_);
    layout->addLayout(form);

    speciesSortingBox_ = new QCheckBox(QStringLiteral("   Species sorting"), this);
    speciesSortingBox_->setToolTip(QStringLiteral("Analysis will sort species by relev\u00e9 order."));
    separatorsBox_ = new QCheckBox(QStringLiteral("   Make separators"), this);
    separatorsBox_->setChecked(true);
    separatorsBox_->setToolTip(QStringLiteral("The program will store separators within relev\u00e9 groups."));
    for (QCheckBox* check : {speciesSortingBox_, separatorsBox_}) {
        setCaptionColour(check, Qt::white);
        layout->addWidget(check);
    }
    waitLabel_ = colouredLabel(QStringLiteral("Please, wait a moment..."), Qt::yellow, arialFont(9, true), this);
    waitLabel_->hide();
    layout->addWidget(waitLabel_);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    runButton_ = new QPushButton(QStringLiteral("&Run TWINSPAN"), this);
    runButton_->setDefault(true);
    layout->addLayout(buttonRow({cancel, runButton_}, ButtonPlace::Apart));

    // This signal also fires when code changes the index, so stepColour needs no repaint of its
    // own. It is connected after the initial index was set, hence the direct call to paintSample
    // below.
    connect(colourBox_, &QComboBox::currentIndexChanged, this, [this] { paintSample(); });
    connect(runButton_, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    paintSample();
    centreOnScreen(this);
}

TwinspanRunParams TwinspanRunDialog::params() const {
    TwinspanRunParams p;
    p.answers.cutLevelCount = toCp1250(cutLevelCountBox_->text());
    p.answers.cutLevels = toCp1250(cutLevelsBox_->text());
    p.answers.minimumGroupSize = toCp1250(minimumGroupBox_->text());
    p.answers.maximumLevel = toCp1250(maximumLevelBox_->text());
    // Text typed into the box chooses no colour: no relevé has it.
    const int index = colourBox_->currentIndex();
    // Typing need not change the current index, so the text is compared with the item as well.
    // With item 3 current and its text overwritten, the result is -1 and not 3.
    p.colourIndex = index >= 0 && colourBox_->currentText() == colourBox_->itemText(index) ? index : -1;
    p.speciesSorting = speciesSortingBox_->isChecked();
    p.makeSeparators = separatorsBox_->isChecked();
    return p;
}

// Applied and NoDivision close the dialog; after any other outcome it stays open with its values.
// The outcome is returned in both cases.
TwinspanOutcome TwinspanRunDialog::run() {
    TwinspanRunParams p = params();
    // Shown only once the run has passed its checks: a refusal's box does not wait under it.
    p.started = [this] { waitLabel_->show(); };
    TwinspanRunResult result;
    // Disabled during the run so that a second click cannot start another one.
    runButton_->setEnabled(false);
    runner_([&] { result = runTwinspan(state_, platform_, p); });
    runButton_->setEnabled(true);
    waitLabel_->hide();
    // The options dialog belongs to the main window, so it opens only if the parent is a
    // MainWindow; with another parent, or none, the cast gives null and the step is skipped.
    if (result.askForProgram)
        if (auto* window = qobject_cast<MainWindow*>(parentWidget()))
            runner_([window] { window->optionsDialog()->openOnTab(6, false); });
    if (result.outcome == TwinspanOutcome::Applied || result.outcome == TwinspanOutcome::NoDivision) accept();
    return result.outcome;
}

void TwinspanRunDialog::paintSample() {
    const int index = colourBox_->currentIndex();
    // With no current item the sample keeps its last colour.
    if (index < 0) return;
    QPalette p = sample_->palette();
    p.setColor(QPalette::Window, fromBgr(colourBox_->itemData(index).toInt()));
    sample_->setPalette(p);
}

// The two directions wrap differently. Backward goes from 3 to 2 but from 1, or 0, straight to 7,
// so it never lands on 0; forward goes from 7 to 0.
void TwinspanRunDialog::stepColour(bool backward) {
    const int c = colourBox_->currentIndex();
    colourBox_->setCurrentIndex(backward ? (c > 1 ? c - 1 : 7) : (c < 7 ? c + 1 : 0));
}

// Turns a press on the sample label into a colour step, backward if Shift, Ctrl or Alt is held,
// and consumes it.
bool TwinspanRunDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sample_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        stepColour(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
