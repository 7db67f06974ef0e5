/*
 * Lets the user type four counts and see the fidelity value calculated from them. dialog_ holds
 * the texts exchanged with the core: openFidelityTest fills it once, showDialog copies it into the
 * widgets, and recalculate copies the boxes back before calculateFidelityTest works on it. Both
 * commands run through the runner and have to be finished when it returns, since the labels are
 * set from dialog_ straight afterwards.
 */
#include "gui/dialogs/fidelity/fidelity_measure_test_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kOrange(255, 128, 0);

}  // namespace

FidelityMeasureTestDialog::FidelityMeasureTestDialog(AppState& state, Platform& platform, Runner runner,
                                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("FidelityMeasureTestDialog"));
    setFixedWidth(328);
    auto* layout = bannerDialog(this, 328, QStringLiteral("Test Presence/Absence Fidelity Measure Yourself "),
                                arialFont(9.75, true), 10, 6);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 4, 14, 0);
    body->setSpacing(6);
    // Created empty; showDialog puts in the name of the measure once dialog_ has been filled.
    measureCaption_ = colouredLabel(QString(), Qt::yellow, arialFont(13.5, true), this);
    body->addWidget(measureCaption_);

    // The order is tied to dialog_.counts: caption i labels box i, which is read into and written
    // from counts[i]. Moving a caption alone would put a count under the wrong name.
    const QString captions[4] = {
        QStringLiteral("N (no. of relevés in the dataset):"),
        QStringLiteral("Np (no. of relevés in the vegetation unit):"),
        QStringLiteral("n (no. of species occurrences in the dataset:"),
        QStringLiteral("np (no. of species occurrences in the vegetation unit):"),
    };
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* caption = colouredLabel(captions[i], kOrange, arialFont(8.25, true), this);
        caption->setWordWrap(true);
        boxes_[static_cast<std::size_t>(i)] = new QLineEdit(this);
        boxes_[static_cast<std::size_t>(i)]->setFont(arialFont(11.25, true));
        boxes_[static_cast<std::size_t>(i)]->setFixedWidth(80);
        grid->addWidget(caption, i, 0);
        grid->addWidget(boxes_[static_cast<std::size_t>(i)], i, 1);
    }
    body->addLayout(grid);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(colouredLabel(QStringLiteral("Fidelity value:"), kOrange, arialFont(8.25, true), this));
    valueLabel_ = colouredLabel(QStringLiteral("0.000"), Qt::white, arialFont(15, true), this);
    valueLabel_->setAlignment(Qt::AlignCenter);
    valueRow->addWidget(valueLabel_, 1);
    body->addLayout(valueRow);

    auto* note = colouredLabel(QStringLiteral("The value will be copied into the clipboard."), Qt::white, arialFont(8.25, false), this);
    note->setAlignment(Qt::AlignCenter);
    body->addWidget(note);

    auto* buttons = new QHBoxLayout;
    auto* recalculation = new QPushButton(QStringLiteral("&Recalculation"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    // Enter in one of the boxes then recalculates, without a click on the button.
    recalculation->setDefault(true);
    buttons->addWidget(recalculation);
    buttons->addWidget(close);
    body->addLayout(buttons);
    layout->addLayout(body);

    connect(recalculation, &QPushButton::clicked, this, &FidelityMeasureTestDialog::recalculate);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Comes before showDialog, which reads the caption, counts and value from dialog_.
    runner_([this] { dialog_ = openFidelityTest(state_, platform_); });
    showDialog();
    // The caption and value have their final texts only now, so the size is settled first and the
    // window centred by that size.
    adjustSize();
    centreOnScreen(this);
}

// Fills every text that depends on dialog_; the counts are set by index, so box 2 shows counts[2].
void FidelityMeasureTestDialog::showDialog() {
    measureCaption_->setText(fromCp1250(dialog_.measureCaption));
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(fromCp1250(dialog_.counts[i]));
    valueLabel_->setText(fromCp1250(dialog_.valueText));
}

// The boxes are copied as typed, without a check of their content here. Afterwards only the value
// label is refreshed, so the entries stay as the user wrote them.
void FidelityMeasureTestDialog::recalculate() {
    for (std::size_t i = 0; i < boxes_.size(); ++i) dialog_.counts[i] = toCp1250(boxes_[i]->text());
    runner_([this] { calculateFidelityTest(state_, platform_, dialog_); });
    valueLabel_->setText(fromCp1250(dialog_.valueText));
}

// Runs the window modally and returns when it is closed. The dialog is a local object, so its
// constructor must not set WA_DeleteOnClose as the export windows do: Qt would then delete an
// object on the stack.
void showFidelityMeasureTest(QWidget* parent, kavro::AppState& state, kavro::Platform& platform, Runner runner) {
    FidelityMeasureTestDialog dialog(state, platform, std::move(runner), parent);
    dialog.exec();
}

}  // namespace kavro::gui
