/*
 * Collects the settings for a dependence sort and starts it. Continue passes through sortAndClose,
 * which checks the table and the minimum frequency, copies the choices with params() and gives the
 * sort to the runner. The same frequency check also runs when the box loses the focus. The
 * expected time is worked out when the dialog is built and again on each click on a colour.
 */
#include "gui/dialogs/sorting/dependence_sorting_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/platform/number_entry.h"
#include "core/sorting/criteria/dependence.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

QRadioButton* option(const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setFont(arialFont(8.25, true));
    setCaptionColour(b, Qt::white);
    return b;
}

}  // namespace

DependenceSortingDialog::DependenceSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("DependenceSortingDialog"));
    setWindowTitle(QStringLiteral("Dependence Sorting"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, bannerPicture(420, 300));
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    auto* colours = new QVBoxLayout;
    colours->addWidget(whiteLabel(QStringLiteral("Sort species"), this));
    speciesColourChoice_ = new QButtonGroup(this);
    const char* names[] = {"   Black", "   Red", "   Blue", "   Sea-green", "   Green", "   Yellow", "   Violet", "   Grey"};
    for (int k = 0; k < 8; ++k) {
        auto* b = option(QString::fromUtf8(names[k]), this);
        speciesColourChoice_->addButton(b, k);
        colours->addWidget(b);
    }
    auto* all = option(QStringLiteral("   All"), this);
    // The id jumps from 7 to 9, as in the other colour frames; dependenceEstimate and the sort
    // both receive this number as it stands.
    speciesColourChoice_->addButton(all, 9);
    colours->addWidget(all);
    all->setChecked(true);
    // The colours take both rows on the left; the averages and the remaining fields share the
    // right column.
    grid->addLayout(colours, 0, 0, 2, 1);

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(whiteLabel(QStringLiteral("Average is calculated from:"), this));
    averages_ = new QButtonGroup(this);
    // The number beside each caption is the button's id, and params() passes it on as the number
    // averaged. The ids must differ from each other, and none may be -1, for which QButtonGroup
    // picks an id of its own.
    const std::pair<const char*, int> averageOptions[] = {{"the most dep. species (MDS)", 1},
                                                          {"first three MDS", 3},
                                                          {"first five MDS", 5},
                                                          {"first ten MDS", 10},
                                                          {"All common occurrences", sorting::kAllCommonOccurrences}};
    for (const auto& [caption, k] : averageOptions) {
        auto* b = option(QString::fromUtf8(caption), this);
        averages_->addButton(b, k);
        kinds->addWidget(b);
    }
    // Looks the button up by id, not by position: 10 is the fourth option. If that entry is
    // removed, this returns null.
    averages_->button(10)->setChecked(true);
    grid->addLayout(kinds, 0, 1);

    auto* rest = new QVBoxLayout;
    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(whiteLabel(QStringLiteral("Minimum frequency of sorted species:"), this));
    minFrequencyBox_ = new QLineEdit(QStringLiteral("1"), this);
    minFrequencyBox_->setAlignment(Qt::AlignRight);
    minFrequencyBox_->setFixedWidth(56);
    // Lets the dialog see the box lose the focus without a line edit class of its own.
    minFrequencyBox_->installEventFilter(this);
    frequencyRow->addWidget(minFrequencyBox_);
    rest->addLayout(frequencyRow);
    auto* estimateRow = new QHBoxLayout;
    estimateRow->addWidget(whiteLabel(QStringLiteral("Expected processing time:"), this));
    estimateLabel_ = whiteLabel(QString(), this);
    estimateRow->addWidget(estimateLabel_);
    estimateRow->addStretch();
    rest->addLayout(estimateRow);
    auto* buttons = new QHBoxLayout;
    continueButton_ = new QPushButton(QStringLiteral("C&ontinue"), this);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    continueButton_->setDefault(true);
    buttons->addWidget(continueButton_);
    buttons->addWidget(cancelButton_);
    rest->addLayout(buttons);
    grid->addLayout(rest, 1, 1);

    // idClicked comes from clicks only, not from setChecked, so the first estimate needs its own
    // call below.
    connect(speciesColourChoice_, &QButtonGroup::idClicked, this, [this] { showEstimate(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { sortAndClose(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The estimate is filled in before the size is fitted, so that its text counts towards the
    // width; centring needs the final size and comes last.
    showEstimate();
    adjustSize();
    centreOnScreen(this);
}

// Only the colour goes into the estimate; the kind of average and the minimum frequency do not
// change it.
void DependenceSortingDialog::showEstimate() {
    estimateLabel_->setText(fromCp1250(dependenceEstimate(state_, speciesColourChoice_->checkedId())));
}

bool DependenceSortingDialog::checkMinFrequency() {
    // Whole numbers from 1 to the number of relevés: with 40 relevés, 40 passes and 41 does not.
    // The inner maximum keeps the range at 1..1 for an empty table instead of 1..0.
    const NumberField field = NumberField("Minimum frequency", 1, std::max(1, state_.table.releveCount)).wholeOnly();
    if (acceptNumber(platform_.ui, toCp1250(minFrequencyBox_->text()), field)) return true;
    minFrequencyBox_->setFocus();
    return false;
}

bool DependenceSortingDialog::eventFilter(QObject* watched, QEvent* event) {
    // An empty table is left out here, as sortAndClose also gives up on it.
    if (watched == minFrequencyBox_ && event->type() == QEvent::FocusOut && state_.table.releveCount > 0)
        checkMinFrequency();
    // The event still goes on to the base class, so the box handles its own loss of focus as
    // usual.
    return QDialog::eventFilter(watched, event);
}

// Reads the frequency without checking it, so call checkMinFrequency() first if the value is to be
// used for a sort.
DependenceParams DependenceSortingDialog::params() const {
    DependenceParams p;
    p.speciesColour = speciesColourChoice_->checkedId();
    p.averaged = averages_->checkedId();
    p.minFrequency = static_cast<std::int32_t>(readLeadingNumber(toCp1250(minFrequencyBox_->text())));
    return p;
}

void DependenceSortingDialog::sortAndClose() {
    if (state_.table.releveCount < 1) return;
    // Checked again because Enter presses Continue while the focus stays in the box, so the event
    // filter has not run.
    if (!checkMinFrequency()) return;
    const DependenceParams p = params();
    // p is captured by reference, so the runner must finish the command before it returns. The
    // command reports nothing back, and the dialog is accepted whatever the sort did.
    runner_([&] { dependenceSorting(state_, p, platform_); });
    accept();
}

}  // namespace kavro::gui
