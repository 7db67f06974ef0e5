/*
 * Holds five dialogs that show entries computed by the core, collect the user's choice and pass it
 * to a core command. List items carry a row or id in Qt::UserRole, so a selection is traced back
 * by that number and not by its text or place. Most commands go through runner_ and report through
 * a local variable captured by reference, so the runner must finish the command before it returns.
 * The layer combination and the autorepeat keep their progress in state_.speciesEdit, and their
 * lists are redrawn from there after each step.
 */
#include "gui/dialogs/species/species_editing_dialogs.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/species/autorepeat_commands.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The style hint asks for another fixed-width font where Courier New is not installed, so that
// texts laid out in columns still line up.
QFont courier(double points, bool bold = false) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QListWidget* fixedList(QWidget* parent, double points, bool bold = false) {
    auto* list = new QListWidget(parent);
    list->setFont(courier(points, bold));
    return list;
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them. With this off, a command here needs a click or its shortcut.
QPushButton* button(const char* caption, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- Undelete Species ----

UndeleteSpeciesDialog::UndeleteSpeciesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("UndeleteSpeciesDialog"));
    setWindowTitle(QStringLiteral("Undelete Species"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Hidden species"), this));
    list_ = fixedList(this, 9);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(520, 300);
    layout->addWidget(list_);
    layout->addWidget(new QLabel(QStringLiteral("Select species to undelete..."), this));
    auto* orderRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* captions[] = {"Layer", "Name", "Time"};
    for (int k = 0; k < 3; ++k) {
        orders_[static_cast<std::size_t>(k)] = new QRadioButton(QString::fromUtf8(captions[k]), this);
        // The id is the order number that fill() passes to undeleteEntries: 0 layer, 1 name, 2
        // time.
        group->addButton(orders_[static_cast<std::size_t>(k)], k);
        orderRow->addWidget(orders_[static_cast<std::size_t>(k)]);
    }
    layout->addLayout(orderRow);
    auto* buttons = new QHBoxLayout;
    auto* close = button("&Close", this);
    undeleteButton_ = button("&Undelete", this);
    buttons->addWidget(close);
    buttons->addWidget(undeleteButton_);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(undeleteButton_, &QPushButton::clicked, this, [this] { undelete(); });
    connect(group, &QButtonGroup::idClicked, this, [this](int k) { fill(k); });
    orders_[1]->setChecked(true);
    // setChecked() sends no idClicked, which comes only from a user's click, so the first fill is
    // called by hand with the same order as the ticked button.
    fill(1);
}

// Rebuilds the whole list, so a selection is lost when the order changes. The row stored with each
// item keeps its meaning in whichever order the entries are shown.
void UndeleteSpeciesDialog::fill(int order) {
    list_->clear();
    for (const UndeleteEntry& e : undeleteEntries(state_, order)) {
        auto* item = new QListWidgetItem(fromCp1250(e.text), list_);
        item->setData(Qt::UserRole, e.row);
    }
}

// Collects the stored rows in the order of display, not sorted by number: with rows 7, 3, 5 listed
// and the first and last selected, the command gets 7, 5. An empty selection is passed on too.
// close starts false, so the dialog stays open unless the command returns true.
void UndeleteSpeciesDialog::undelete() {
    UndeleteParams params;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) params.rows.push_back(list_->item(i)->data(Qt::UserRole).toInt());
    bool close = false;
    runner_([&] { close = undeleteSpecies(state_, platform_, params); });
    if (close) accept();
}

// ---- Merge ALL Same Species ----

SameSpeciesDialog::SameSpeciesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SameSpeciesDialog"));
    setWindowTitle(QStringLiteral("Same Species Names and Layers "));
    auto* layout = new QVBoxLayout(this);
    list_ = fixedList(this, 8.25);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(560, 300);
    // The entries must be in the state before the dialog is built; they are read once, here.
    for (const SameNameEntry& e : state.speciesEdit.sameNames.entries) {
        auto* item = new QListWidgetItem(fromCp1250(e.text), list_);
        item->setData(Qt::UserRole, e.firstId);
    }
    list_->installEventFilter(this);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = button("&Cancel", this);
    removeButton_ = button("&Remove species", this);
    removeButton_->setEnabled(false);
    continueButton_ = button("C&ontinue >>>", this);
    buttons->addWidget(cancel);
    buttons->addWidget(removeButton_);
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(removeButton_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { mergeAndClose(); });
}

// Remove becomes available once the list has had the focus, and is not disabled again when the
// focus moves to the button itself.
bool SameSpeciesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::FocusIn) removeButton_->setEnabled(true);
    return QDialog::eventFilter(watched, event);
}

// Runs from the end because taking an item moves the later ones up. With items 1 and 2 selected, a
// forward loop would take 1, find the old 2 in its place and step past it. takeItem() gives up
// ownership, so the item is deleted here. Only the list shrinks; the species are not touched.
void SameSpeciesDialog::removeSelected() {
    for (int i = list_->count() - 1; i >= 0; --i)
        if (list_->item(i)->isSelected()) delete list_->takeItem(i);
}

// Merges everything still listed, selected or not; removing an entry is how the user leaves it
// out. close starts true, unlike in undelete(), so the dialog also closes if the runner returns
// without the command having set it.
void SameSpeciesDialog::mergeAndClose() {
    SameSpeciesParams params;
    for (int i = 0; i < list_->count(); ++i) params.firstIds.push_back(list_->item(i)->data(Qt::UserRole).toInt());
    bool close = true;
    runner_([&] { close = mergeSameSpecies(state_, platform_, params); });
    if (close) accept();
}

// ---- Layer Combination ----

LayerCombinationDialog::LayerCombinationDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("LayerCombinationDialog"));
    setWindowTitle(QStringLiteral("Layer Combination"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Combine sel. layers"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("into one layer"), this), 0, 1);
    const char* captions[] = {"None layer (value: 0)",         "Tree layer - high (value: 1)",
                              "Tree layer - middle (value: 2)", "Tree layer - low (value: 3)",
                              "Shrub layer - high (value: 4)",  "Shrub layer - low (value: 5)",
                              "Herb layer (value: 6)",          "Juveniles (value: 7)",
                              "Seedling (value: 8)",            "Moss layer (value: 9)"};
    // The group lets one target at most be chosen, and its ids are the layer values 0 to 9.
    auto* targets = new QButtonGroup(this);
    for (int k = 0; k < 10; ++k) {
        const auto i = static_cast<std::size_t>(k);
        boxes_[i] = new QCheckBox(QString::fromUtf8(captions[k]), this);
        options_[i] = new QRadioButton(this);
        targets->addButton(options_[i], k);
        grid->addWidget(boxes_[i], k + 1, 0);
        grid->addWidget(options_[i], k + 1, 1);
        // Before the walk the ticks matter only when start() reads them. During the walk each
        // change sends all ten ticks to the state, so that the current combination follows the
        // boxes.
        connect(boxes_[i], &QCheckBox::toggled, this, [this] {
            std::array<bool, 10> checked{};
            for (std::size_t j = 0; j < 10; ++j) checked[j] = boxes_[j]->isChecked();
            if (state_.speciesEdit.layerCombination.walking) setCombinedLayers(state_, checked);
        });
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("List of combined species"), this));
    auto* header = fixedList(this, 6.75, true);
    header->addItem(QStringLiteral("0.1.2.3.4.5.6.7.8.9  Comb.  Species name ----------------------------------------------"));
    // The heading is a list of one row in the same font as the list below, so that its columns
    // stand over the entries. The height is that row plus a few pixels for the frame.
    header->setFixedHeight(header->sizeHintForRow(0) + 6);
    layout->addWidget(header);
    list_ = fixedList(this, 6.75, true);
    list_->setMinimumSize(560, 160);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    cancelButton_ = button("&Cancel", this);
    continueButton_ = button("C&ontinue >>>", this);
    confirmButton_ = button("C&onfirm merging >>>", this);
    skipButton_ = button("&Skip >>>", this);
    walkCancelButton_ = button("&Cancel", this);
    automaticButton_ = button("Merge automatically", this);
    for (QPushButton* b : {cancelButton_, continueButton_, confirmButton_, skipButton_, walkCancelButton_, automaticButton_})
        buttons->addWidget(b);
    // The first two buttons serve the setup, these four the walk that start() switches to.
    // Continue and Confirm can share the shortcut O because they are not shown together.
    for (QPushButton* b : {confirmButton_, skipButton_, walkCancelButton_, automaticButton_}) b->hide();
    layout->addLayout(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(continueButton_, &QPushButton::clicked, this, [this] { start(); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(skipButton_, &QPushButton::clicked, this, [this] { skip(); });
    connect(walkCancelButton_, &QPushButton::clicked, this, [this] { cancelWalk(); });
    connect(automaticButton_, &QPushButton::clicked, this, [this] { mergeAutomatically(); });
}

// Passes the ticked layers and the chosen target to the core. The target is taken only while
// targetLayer is negative, and without a chosen option it keeps its default. If the command does
// not report a start, the setup buttons stay and the user can correct the choice.
void LayerCombinationDialog::start() {
    LayerCombinationParams params;
    for (std::size_t k = 0; k < 10; ++k) {
        params.checked[k] = boxes_[k]->isChecked();
        if (params.targetLayer < 0 && options_[k]->isChecked()) params.targetLayer = static_cast<std::int32_t>(k);
    }
    bool started = false;
    runner_([&] { started = startLayerCombination(state_, platform_, params); });
    if (!started) return;
    cancelButton_->hide();
    continueButton_->hide();
    for (QPushButton* b : {confirmButton_, skipButton_, walkCancelButton_, automaticButton_}) b->show();
    showWalk();
}

// Called after each step of the walk. It redraws the entries from the state and makes the last one
// current, which also scrolls it into view. When the step has ended the walk, the dialog closes
// itself, and that can happen right after start().
void LayerCombinationDialog::showWalk() {
    const LayerCombinationState& walk = state_.speciesEdit.layerCombination;
    list_->clear();
    for (const std::string& entry : walk.entries) list_->addItem(fromCp1250(entry));
    if (list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
    if (!walk.walking) accept();
}

void LayerCombinationDialog::confirm() {
    runner_([&] { confirmLayerCombination(state_, platform_); });
    showWalk();
}

void LayerCombinationDialog::skip() {
    runner_([&] { skipLayerCombination(state_); });
    showWalk();
}

void LayerCombinationDialog::mergeAutomatically() {
    runner_([&] { mergeLayerCombinationAutomatically(state_, platform_); });
    showWalk();
}

// Needs no clean-up of its own, as reject() leads to done(), which ends the walk.
void LayerCombinationDialog::cancelWalk() { reject(); }

// accept(), reject() and Escape all pass through here, so a walk still open in the state is ended
// however the dialog is left. After a finished walk the flag is already false and nothing is ended
// twice.
void LayerCombinationDialog::done(int result) {
    if (state_.speciesEdit.layerCombination.walking) runner_([&] { endLayerCombination(state_); });
    QDialog::done(result);
}

// ---- Autorepeat Function ----

AutorepeatDialog::AutorepeatDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("AutorepeatDialog"));
    setWindowTitle(QStringLiteral("Autorepeat Function"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("This function can be used to automatically repeat merging, deleting and "
                                           "undeleting steps performed in previously edited files."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* load = button("&Load Editing Steps From ZMB File", this);
    layout->addWidget(load);
    steps_ = fixedList(this, 9);
    steps_->setMinimumSize(560, 180);
    layout->addWidget(steps_);
    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(new QLabel(QStringLiteral("Current step:"), this));
    current_ = new QLabel(QStringLiteral("---"), this);
    current_->setFont(courier(9));
    currentRow->addWidget(current_, 1);
    layout->addLayout(currentRow);
    species_ = fixedList(this, 9);
    species_->setMinimumHeight(120);
    layout->addWidget(species_);
    auto* buttons = new QHBoxLayout;
    auto* run = button("&Run Step", this);
    auto* skip = button("&Skip Step", this);
    auto* all = button("&Run All", this);
    auto* close = button("&Close", this);
    for (QPushButton* b : {run, skip, all, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // The local button named load hides the method, hence the explicit this.
    connect(load, &QPushButton::clicked, this, [this] { this->load(); });
    connect(run, &QPushButton::clicked, this, [this] { runStep(); });
    connect(skip, &QPushButton::clicked, this, [this] { skipStep(); });
    connect(all, &QPushButton::clicked, this, [this] { runAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // itemClicked comes only from the user's clicks, so the setCurrentRow() in showSteps() does
    // not call this again.
    connect(steps_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        selectAutorepeatStep(state_, steps_->row(item));
        showSteps();
    });
}

// The step list is refilled only when its length differs from the state, so running or skipping a
// step does not rebuild it. The species and the current step are renewed each time. A negative
// selected means no step, and the current row is then left alone.
void AutorepeatDialog::showSteps() {
    const AutorepeatState& a = state_.speciesEdit.autorepeat;
    if (steps_->count() != static_cast<int>(a.stepTexts.size())) {
        steps_->clear();
        for (const std::string& text : a.stepTexts) steps_->addItem(fromCp1250(text));
    }
    if (a.selected >= 0) steps_->setCurrentRow(a.selected);
    species_->clear();
    for (const std::string& item : a.speciesItems) species_->addItem(fromCp1250(item));
    current_->setText(fromCp1250(a.currentStep));
}

void AutorepeatDialog::load() {
    runner_([&] { loadAutorepeatSteps(state_, platform_); });
    // Emptying the list forces showSteps() to refill it. If a list of 12 steps were replaced by
    // another 12, the counts would match and the old texts would stay.
    steps_->clear();
    showSteps();
}

void AutorepeatDialog::runStep() {
    runner_([&] { runAutorepeatStep(state_, platform_); });
    showSteps();
}

void AutorepeatDialog::skipStep() {
    skipAutorepeatStep(state_);
    showSteps();
}

void AutorepeatDialog::runAll() {
    runner_([&] { runAllAutorepeatSteps(state_, platform_); });
    showSteps();
}

// ---- Add species to the relevé ----

AddSpeciesDialog::AddSpeciesDialog(AppState& state, Platform& platform, Runner runner, std::int32_t releveId,
                                   QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)), releveId_(releveId) {
    setObjectName(QStringLiteral("AddSpeciesDialog"));
    setWindowTitle(QStringLiteral("Add Apecies to Selected Relev\u00e9"));
    auto* layout = new QVBoxLayout(this);
    list_ = fixedList(this, 9.75);
    list_->setMinimumSize(520, 280);
    layout->addWidget(list_);
    auto* coverRow = new QHBoxLayout;
    coverRow->addWidget(new QLabel(QStringLiteral("Cover:"), this));
    cover_ = new QLineEdit(this);
    cover_->setFixedWidth(60);
    coverRow->addWidget(cover_);
    coverRow->addWidget(new QLabel(QStringLiteral("Cover code:"), this));
    code_ = new QLabel(this);
    code_->setMinimumWidth(30);
    coverRow->addWidget(code_);
    coverRow->addStretch(1);
    layout->addLayout(coverRow);
    auto* buttons = new QHBoxLayout;
    auto* cancel = button("&Cancel", this);
    auto* addNew = button("&Add new species", this);
    auto* add = button("&Add species", this);
    for (QPushButton* b : {cancel, addNew, add}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(addNew, &QPushButton::clicked, this, [this] { addNewSpecies(); });
    connect(add, &QPushButton::clicked, this, [this] { addSpecies(); });
    connect(cover_, &QLineEdit::textChanged, this, [this] { showCode(); });
    fill();
    cover_->setText(fromCp1250(trim(settingText(state_, Setting::coverForNewSpecies))));
    // setText() sends textChanged only when the text really changes, so an empty stored cover
    // would not bring showCode() about.
    showCode();
    mover(this, 2, {Setting::addSpeciesDialogLeft, Setting::addSpeciesDialogTop}, state_, platform_);
    list_->setFocus();
}

// Also used after a new species is added, when the current row goes back to the first. Having a
// current row lets Add species work without a click in the list.
void AddSpeciesDialog::fill() {
    list_->clear();
    for (const AddSpeciesEntry& e : addSpeciesEntries(state_)) {
        auto* item = new QListWidgetItem(fromCp1250(e.text), list_);
        item->setData(Qt::UserRole, e.row);
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
}

// Runs at each change of the cover text. A text with a known code shows its symbol and is stored,
// trimmed, as the default for the next time. A text without one clears the label but leaves the
// setting alone, so the last valid cover survives half-typed input.
void AddSpeciesDialog::showCode() {
    const auto code = newSpeciesCoverCode(toCp1250(cover_->text()));
    code_->setText(code ? fromCp1250(state_.displaySymbols[*code]) : QString());
    if (code) setSettingText(state_, Setting::coverForNewSpecies, trim(toCp1250(cover_->text())));
}

void AddSpeciesDialog::addSpecies() {
    AddSpeciesParams params;
    params.releveId = releveId_;
    params.cover = toCp1250(cover_->text());
    // An item can be current without being selected, for example after a Ctrl+click that clears
    // it. The row then keeps its default and the command decides what to do; the dialog closes
    // only if it reports success.
    if (QListWidgetItem* item = list_->currentItem(); item && item->isSelected())
        params.row = item->data(Qt::UserRole).toInt();
    bool added = false;
    runner_([&] { added = addSpeciesToReleve(state_, platform_, params); });
    if (added) accept();
}

// Leaves the dialog open and refills the list, so that the new species can be picked and added
// with a cover.
void AddSpeciesDialog::addNewSpecies() {
    bool added = false;
    runner_([&] { added = addEmptySpecies(state_, platform_).has_value(); });
    if (added) fill();
}

// Stores the position in the two settings the constructor gave to mover(). It stands here because
// accept(), reject() and Escape all come this way, and it runs before QDialog::done() hides the
// window.
void AddSpeciesDialog::done(int result) {
    storePosition(this, {Setting::addSpeciesDialogLeft, Setting::addSpeciesDialogTop}, state_);
    QDialog::done(result);
}

}  // namespace kavro::gui
