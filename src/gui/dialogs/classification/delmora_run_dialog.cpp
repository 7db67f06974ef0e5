/*
 * Collects parameter sets for a series of cluster analyses, runs them and opens the results. The
 * sets come from the PC-ORD cluster dialog opened beside this one, or from a saved selection, and
 * live in sets_; the list widget mirrors them row by row through refill. runList gathers the sets
 * and options, hands them to the core with two callbacks that check and cluster a set, and then
 * acts on the outcome. While this dialog is open, the buttons of the cluster dialog are disabled,
 * and done enables them again.
 */
#include "gui/dialogs/classification/delmora_run_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/app/app_state.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/delmora_results_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr WindowPositionSetting kPosition{Setting::clusterOptimisationDialogLeft, Setting::clusterOptimisationDialogTop};

}  // namespace

// The parent matters beyond ownership: the cluster dialog is looked up among its children, and the
// windows opened later are parented to it.
DelmoraRunDialog::DelmoraRunDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("DelmoraRunDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = bannerDialog(this, 620, QStringLiteral("Optimisation of CA for Selected File"), arialFont(12, true),
                                10, 6);
    const QFont bold = arialFont(9, true);
    layout->addWidget(colouredLabel(QStringLiteral("Selected parameters for cluster analyses:"), Qt::white, bold, this));
    list_ = new QListWidget(this);
    // Several rows can be selected at once, and deleteSelected removes them together.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumHeight(140);
    layout->addWidget(list_);
    auto* listButtons = new QHBoxLayout;
    // Makes a button, connects it and appends it to the given row. The handler is a template
    // parameter, so each lambda can be passed as it is.
    const auto button = [this](const char* caption, QHBoxLayout* row, auto onClick) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        connect(b, &QPushButton::clicked, this, onClick);
        row->addWidget(b);
        return b;
    };
    button("&Add switches", listButtons, [this] { addSwitches(); });
    button("&Delete selected switches", listButtons, [this] { deleteSelected(); });
    button("&Save selection", listButtons, [this] { saveSelection(); });
    button("&Open selection", listButtons, [this] { openSelection(); });
    layout->addLayout(listButtons);

    auto* clusters = new QHBoxLayout;
    clusters->addWidget(colouredLabel(QStringLiteral("No. of analysed clusters:"), Qt::white, bold, this));
    largestBox_ = new QLineEdit(this);
    largestBox_->setMaximumWidth(60);
    clusters->addWidget(largestBox_);
    clusters->addStretch();
    layout->addLayout(clusters);
    external_ = new QRadioButton(QStringLiteral("External criteria (metric values of environmental factors)"), this);
    internal_ = new QRadioButton(QStringLiteral("Internal criteria (Average positive fidelity score)"), this);
    for (QRadioButton* o : {external_, internal_}) {
        o->setFont(bold);
        setCaptionColour(o, Qt::white);
        layout->addWidget(o);
    }
    // Radio buttons with the same parent exclude each other, so no button group is needed; runList
    // looks at the internal one alone.
    external_->setChecked(true);

    auto* runButtons = new QHBoxLayout;
    button("&Load env. data", runButtons, [this] { loadEnvironmentalData(); });
    button("&Run list of classifications", runButtons, [this] { runList(); });
    runButtons->addStretch();
    button("&Close", runButtons, [this] { accept(); });
    layout->addLayout(runButtons);

    // The cluster dialog stands beside it; its own Continue and Cancel wait meanwhile.
    openDialog("PcOrdClusterDialog", parent, state_, platform_, runner_);
    // The lookup goes by object name and gives null without a parent or when the dialog did not
    // open. pcord_ is a QPointer, so it also turns null once the cluster dialog is destroyed; test
    // it before use.
    pcord_ = parent ? parent->findChild<PcOrdClusterDialog*>(QStringLiteral("PcOrdClusterDialog")) : nullptr;
    if (pcord_) {
        pcord_->continueButton()->setEnabled(false);
        pcord_->cancelButton()->setEnabled(false);
        // Every set is built there: without it (Escape closes it) the driver has nothing to add.
        connect(pcord_, &QDialog::finished, this, &QWidget::close);
    }
    // colour() reads pcord_, so the starting number must be worked out after the lookup above.
    largestBox_->setText(QString::fromStdString(startingLargestClusters(state_, colour())));
    mover(this, 2, kPosition, state_, platform_);
    // Beside the cluster dialog, which keeps on top: every set is built there.
    if (pcord_) placeBeside(this, pcord_);
}

// The colour chosen in the cluster dialog wins; the selector of the core stands in when that
// dialog is gone.
std::int32_t DelmoraRunDialog::colour() const {
    return pcord_ ? pcord_->params().colourIndex : state_.selectors.releveColourIndex;
}

// Rows are rebuilt in the order of sets_, so a row number is also an index into sets_;
// deleteSelected depends on this. The last row becomes current, and an empty list gives -1, which
// means no current row.
void DelmoraRunDialog::refill() {
    list_->clear();
    for (const DelmoraParameterSet& set : sets_) list_->addItem(fromCp1250(set.description));
    list_->setCurrentRow(list_->count() - 1);
}

void DelmoraRunDialog::addSwitches() {
    if (!pcord_) return;
    // A copy of the settings as they stand now; later changes in the cluster dialog do not alter a
    // set already added.
    const PcOrdParams p = pcord_->params();
    runner_([&] {
        // The limit is tested before the parameters, so a full list is reported first. The returns
        // leave just the lambda, and refill still runs after a refusal.
        if (static_cast<std::int32_t>(sets_.size()) >= kMaxDelmoraSets) {
            platform_.ui.messageBox("The list holds " + std::to_string(kMaxDelmoraSets) +
                                        " parameter sets, as many as a run takes.",
                                    MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return;
        }
        const PcOrdCheck check = checkPcOrdParams(state_, p);
        if (!check.ok()) {
            platform_.ui.messageBox(check.message, MsgButtons::Ok, check.icon, check.title);
            return;
        }
        sets_.push_back(delmoraSetOf(p));
    });
    refill();
}

// Copies the unselected sets in order: of four sets with rows 1 and 2 selected, sets 0 and 3
// remain. With nothing selected the sizes match and the list is left alone, current row included.
void DelmoraRunDialog::deleteSelected() {
    std::vector<DelmoraParameterSet> kept;
    for (int row = 0; row < list_->count(); ++row)
        if (!list_->item(row)->isSelected()) kept.push_back(sets_[static_cast<std::size_t>(row)]);
    if (kept.size() == sets_.size()) return;
    sets_ = std::move(kept);
    refill();
}

void DelmoraRunDialog::saveSelection() {
    runner_([this] { saveDelmoraParameters(state_, platform_, sets_); });
}

// A selection that was read replaces the whole list instead of being appended; if none was read,
// the present sets stay.
void DelmoraRunDialog::openSelection() {
    std::optional<std::vector<DelmoraParameterSet>> read;
    runner_([&] { read = openDelmoraParameters(state_, platform_); });
    if (!read) return;
    sets_ = std::move(*read);
    refill();
}

void DelmoraRunDialog::loadEnvironmentalData() {
    bool yes = false;
    runner_([&] { yes = askForEnvironmentalData(platform_); });
    if (!yes) return;
    // The header sort dialog serves here as a picker for one field, so its separator, sort and
    // short-head options are fixed and hidden.
    auto* chooser = new HeaderFieldSortDialog(state_, platform_, runner_, parentWidget());
    chooser->separatorsBox()->setChecked(false);
    chooser->separatorsBox()->hide();
    chooser->sortBox()->setChecked(false);
    chooser->sortBox()->hide();
    chooser->shortHeadBox()->setChecked(true);
    chooser->shortHeadBox()->hide();
    chooser->lengthBox()->setEnabled(true);
    chooser->setWindowTitle(QStringLiteral("Load Header data Field to the Analysis"));
    chooser->titleLabel()->setText(QStringLiteral("Load Header data Field to the Analysis"));
    chooser->adjustSize();
    HeaderSortResult chosen;
    // The result is copied while the chooser still exists, and nothing touches the chooser after
    // exec. exec blocks until it closes, so the reference to the local stays valid.
    connect(chooser, &QDialog::finished, this, [chooser, &chosen] { chosen = chooser->result(); });
    chooser->exec();
    if (chosen.done) runner_([&] { takeEnvironmentalValues(state_, chosen.fieldName); });
}

DelmoraRunOutcome DelmoraRunDialog::runList() {
    DelmoraRunParams p;
    p.sets = sets_;
    p.largestClusters = toCp1250(largestBox_->text());
    p.criterion = internal_->isChecked() ? DelmoraCriterion::Internal : DelmoraCriterion::External;
    // Read once, so that the relevé count, the check and the clustering of the sets all work with
    // the same colour.
    const std::int32_t c = colour();
    p.releveCount = relevesOfColourIndex(state_, c);
    // This value stands if the command is cut short before it returns an outcome, so the dialog
    // stays open.
    DelmoraRunOutcome outcome = DelmoraRunOutcome::Refused;
    runner_([&] {
        outcome = runDelmora(
            state_, platform_, p,
            [c](const AppState& s, const DelmoraParameterSet& set) { return delmoraSetProblem(s, set, c); },
            [c](AppState& s, Platform& pl, const DelmoraParameterSet& set) { return clusterDelmoraSet(s, pl, set, c); });
    });
    // Asks for the missing data and returns; the run does not restart by itself, so Run has to be
    // pressed again.
    if (outcome == DelmoraRunOutcome::NeedsEnvData) {
        loadEnvironmentalData();
        return outcome;
    }
    if (outcome != DelmoraRunOutcome::Written) return outcome;
    if (p.criterion == DelmoraCriterion::External) {
        // Parented to this dialog's own parent, because accept below closes this dialog and would
        // take a child window with it. The internal criterion opens no viewer here.
        auto* results = new DelmoraResultsDialog(state_, platform_, runner_, parentWidget());
        results->show();
        results->load(state_.clusters.delmora.resultPath);
    }
    accept();
    return outcome;
}

void DelmoraRunDialog::done(int result) {
    storePosition(this, kPosition, state_);
    // Undoes the disabling from the constructor. The pointer may be null by now, since the cluster
    // dialog can go first.
    if (pcord_) {
        pcord_->continueButton()->setEnabled(true);
        pcord_->cancelButton()->setEnabled(true);
    }
    QDialog::done(result);
}

}  // namespace kavro::gui
