/*
 * Two dialogs that attach data from a text file to the species of the table. The import dialog
 * cuts a name and a value out of each line by character ranges; setPath() loads the lines, and the
 * previews show the cuts for the selected line. importData() checks the ranges and runs the
 * import, and unless species were only being marked it then opens the matching dialog, where lines
 * can be assigned by hand to single species. The matching dialog keeps no settings of its own for
 * path and ranges: it asks the import dialog's params() each time, so that dialog must stay open
 * meanwhile.
 */
#include "gui/dialogs/data_import/species_data_import_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/import/staged_table.h"
#include "core/platform/number_entry.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// A character position for the previews, 0 when the box holds none; Continue
// refuses such a box by name.
int boxNumber(const QLineEdit* box) {
    return static_cast<int>(numberInField(toCp1250(box->text()), NumberField("", 1, 65535).wholeOnly()).value_or(0));
}

QFont fixedFont(bool bold = false) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(bold);
    return f;
}

// params() passes on the index in the box rather than the colour stored with the item, so the
// order of the entries matters. With withAll, the separator and "all" take the two indexes after
// the last colour.
QComboBox* colourBox(QWidget* parent, bool withAll) {
    auto* box = new QComboBox(parent);
    for (const auto& entry : speciesSelectorEntries()) box->addItem(fromCp1250(entry.name), entry.colour);
    if (withAll) {
        box->addItem(QStringLiteral("-----"), 0);
        box->addItem(QStringLiteral("all"), 0);
    }
    return box;
}

QLabel* white(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = colouredLabel(text, Qt::white, arialFont(8.25, bold), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SpeciesDataImportDialog::SpeciesDataImportDialog(AppState& state, Platform& platform, ImportRunner runner,
                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SpeciesDataImportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(640);
    auto* layout = bannerDialog(this, 640, QStringLiteral("Species Data from External File"), arialFont(9.75, true), 10, 4);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    rulerList_ = new QListWidget(this);
    rulerList_->setFont(fixedFont());
    rulerList_->setFixedHeight(24);
    rulerList_->setEnabled(false);
    lineList_ = new QListWidget(this);
    lineList_->setFont(fixedFont());
    lineList_->setMinimumHeight(170);
    body->addWidget(rulerList_);
    body->addWidget(lineList_);
    // Connected before the boxes that params() reads exist. That works because the list has no
    // rows until setPath() fills it, and by then the constructor has built them.
    connect(lineList_, &QListWidget::currentRowChanged, this, [this] { refreshPreviews(true, true); });

    // Boxes 0 and 1 hold the name range, 2 and 3 the value range, and 4, empty at first, the value
    // to mark by. Box 4 gets no handler below because neither preview depends on it.
    const QString defaults[5] = {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("25"), QStringLiteral("30"), {}};
    for (int i = 0; i < 5; ++i) boxes_[static_cast<std::size_t>(i)] = new QLineEdit(defaults[i], this);
    for (int i = 0; i < 4; ++i) {
        boxes_[static_cast<std::size_t>(i)]->setFixedWidth(40);
        connect(boxes_[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i] {
            // i / 2 * 2 finds the first box of the pair: for i = 3 it gives 2, so boxes 2 and 3
            // are read together.
            const int first = boxNumber(boxes_[static_cast<std::size_t>(i / 2 * 2)]);
            const int last = boxNumber(boxes_[static_cast<std::size_t>(i / 2 * 2 + 1)]);
            // Half-typed numbers leave the preview alone. With 25 in the first box and 30 being
            // typed in the last, the "3" gives 25 to 3 and is skipped; the full 30 refreshes. Only
            // the preview belonging to the edited pair is redrawn.
            if (0 < first && first < last) refreshPreviews(i < 2, i >= 2);
        });
    }
    auto* ranges = new QHBoxLayout;
    // Builds one group box around a pair of existing line edits, which the grid moves from the
    // dialog into the frame. The value label is handed back through preview, a reference to the
    // member that refreshPreviews() writes to later.
    auto rangeFrame = [this](const QString& title, const QString& note, QLineEdit* first, QLineEdit* last, QLabel*& preview) {
        auto* frame = new QGroupBox(title, this);
        setCaptionColour(frame, Qt::white);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(white(note, frame), 0, 0, 1, 2);
        grid->addWidget(white(QStringLiteral("First character:"), frame), 1, 0);
        grid->addWidget(first, 1, 1);
        grid->addWidget(white(QStringLiteral("Last character:"), frame), 2, 0);
        grid->addWidget(last, 2, 1);
        grid->addWidget(white(QStringLiteral("Value:"), frame), 3, 0);
        preview = colouredLabel(QString(), Qt::yellow, fixedFont(true), frame);
        grid->addWidget(preview, 3, 1);
        return frame;
    };
    ranges->addWidget(rangeFrame(QStringLiteral("Parameters for species selection  "),
                                 QStringLiteral("Define range of species name.\nSpecies name"), boxes_[0], boxes_[1],
                                 namePreview_));
    ranges->addWidget(rangeFrame(QStringLiteral("Species information  "),
                                 QStringLiteral("Define range of Species data information to be added into the table."),
                                 boxes_[2], boxes_[3], valuePreview_));
    body->addLayout(ranges);

    paintColourBox_ = colourBox(this, false);
    markedSpeciesBox_ = colourBox(this, true);
    dataSpeciesBox_ = colourBox(this, true);
    // Both radio buttons have the dialog as parent, and Qt makes radio buttons with the same
    // parent exclude each other. That is why params() needs to look at markOption_ alone.
    markOption_ = new QRadioButton(QStringLiteral("Mark"), this);
    importOption_ = new QRadioButton(QStringLiteral("Import data for"), this);
    for (auto* o : {markOption_, importOption_}) setCaptionColour(o, Qt::white);
    importOption_->setChecked(true);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(markOption_);
    colourRow->addWidget(markedSpeciesBox_);
    colourRow->addWidget(white(QStringLiteral("species with the value"), this));
    colourRow->addWidget(boxes_[4]);
    colourRow->addWidget(white(QStringLiteral("with the colour"), this));
    colourRow->addWidget(paintColourBox_);
    body->addLayout(colourRow);
    body->addWidget(white(QStringLiteral("This option selects species by defined colour, if the value field will be the "
                                         "same as in the external file. The 'Species data' field will not be filled."),
                          this));
    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(importOption_);
    dataRow->addWidget(dataSpeciesBox_);
    dataRow->addWidget(white(QStringLiteral("species"), this));
    dataRow->addStretch();
    body->addLayout(dataRow);
    body->addWidget(white(QStringLiteral("The program will import selected species information for all species of the table "
                                         "found in opened external file. This information will appear in the 'Species "
                                         "data' field."),
                          this));
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(go, &QPushButton::clicked, this, [this] { importData(); });

    // Starting choices for the case that no file is picked below; a picked file replaces them with
    // the stored ones.
    paintColourBox_->setCurrentIndex(state_.selectors.speciesColourIndex);
    markedSpeciesBox_->setCurrentIndex(0);
    dataSpeciesBox_->setCurrentIndex(0);
    std::optional<std::string> chosen;
    // The file is asked for while the dialog is still being constructed, so everything the
    // handlers use has to be built above this point. If the user picks nothing, the dialog keeps
    // its defaults and an empty path.
    runner_([&] { chosen = chooseSpeciesInfoFile(state_, platform_); });
    if (!chosen) return;
    const SpeciesDataParams stored = storedSpeciesDataParams(state_);
    // These changes fire the handlers of boxes 0 to 3, but no row is selected yet, so
    // refreshPreviews() returns at once. The stored ranges go in before setPath() so that its
    // first preview already uses them.
    boxes_[0]->setText(QString::number(stored.nameRange.first));
    boxes_[1]->setText(QString::number(stored.nameRange.last));
    boxes_[2]->setText(QString::number(stored.valueRange.first));
    boxes_[3]->setText(QString::number(stored.valueRange.last));
    paintColourBox_->setCurrentIndex(stored.paintColour);
    markedSpeciesBox_->setCurrentIndex(stored.speciesChoice);
    dataSpeciesBox_->setCurrentIndex(stored.dataChoice);
    setPath(*chosen);
}

void SpeciesDataImportDialog::setPath(const std::string& path) {
    path_ = path;
    const auto bytes = readWholeFile(path_);
    // A file that cannot be read counts as one without lines, which leaves the list empty.
    fileLines_ = bytes ? infoFileLines(*bytes) : std::vector<std::string>{};
    lineList_->clear();
    for (const auto& line : fileLines_) lineList_->addItem(fromCp1250(line));
    rulerList_->clear();
    rulerList_->addItem(fromCp1250(rulerLine(fileLines_.empty() ? 0 : fileLines_.back().size())));
    // The previews need a current row, and filling the list does not promise one.
    if (!fileLines_.empty()) lineList_->setCurrentRow(0);
    refreshPreviews(true, true);
}

// Cuts the ranges out of the selected line and shows them; the flags say which of the two labels
// to redraw. The cut is made on the CP1250 bytes and converted afterwards, so one position is one
// byte even where the text has accented letters.
void SpeciesDataImportDialog::refreshPreviews(bool name, bool value) {
    const int row = lineList_->currentRow();
    // currentRow() is -1 when nothing is selected, for example just after the list was cleared.
    if (row < 0 || row >= static_cast<int>(fileLines_.size())) return;
    const SpeciesDataParams p = params();
    const std::string& line = fileLines_[static_cast<std::size_t>(row)];
    if (name) namePreview_->setText(fromCp1250(rangeCut(line, p.nameRange)));
    if (value) valuePreview_->setText(fromCp1250(rangeCut(line, p.valueRange)));
}

// Reads every widget anew and stores nothing, so a caller gets the settings as they stand now. A
// range box without a usable number appears here as 0; importData() therefore has the ranges
// checked before it uses them.
SpeciesDataParams SpeciesDataImportDialog::params() const {
    SpeciesDataParams p;
    p.path = path_;
    p.nameRange = {boxNumber(boxes_[0]), boxNumber(boxes_[1])};
    p.valueRange = {boxNumber(boxes_[2]), boxNumber(boxes_[3])};
    p.colourMode = markOption_->isChecked();
    p.value = toCp1250(boxes_[4]->text());
    p.paintColour = paintColourBox_->currentIndex();
    p.speciesChoice = markedSpeciesBox_->currentIndex();
    p.dataChoice = dataSpeciesBox_->currentIndex();
    return p;
}

void SpeciesDataImportDialog::importData() {
    platform_.ui.setTopmost("SpeciesDataImportDialog", false);
    SpeciesDataParams p = params();
    // The texts go along as typed, because p holds just 0 for an unusable box and the user's entry
    // could not be told from it.
    const std::array<std::string, 4> ranges = {toCp1250(boxes_[0]->text()), toCp1250(boxes_[1]->text()),
                                               toCp1250(boxes_[2]->text()), toCp1250(boxes_[3]->text())};
    // Starts as Refused, so when acceptCharRanges() says no and the import is skipped, the test
    // below ends the method.
    ImportOutcome outcome = ImportOutcome::Refused;
    runner_([&] {
        if (acceptCharRanges(platform_.ui, ranges, p)) outcome = importSpeciesData(state_, platform_, p);
    });
    // Matching by hand makes sense only after data was imported; marking species by colour fills
    // no data texts.
    if (outcome != ImportOutcome::Imported || p.colourMode) return;
    // The matching dialog is a child of this one and is refilled rather than created again while
    // it exists.
    if (!matching_) matching_ = new SpeciesDataMatchingDialog(state_, platform_, runner_, this);
    matching_->species()->clear();
    // Table rows count from 1 up to and including shownSpeciesCount, while list positions count
    // from 0. The row is therefore stored with the item: the first item, at position 0, carries
    // row 1, and the matching dialog reads that number instead of the position.
    for (std::int32_t r = 1; r <= state_.table.shownSpeciesCount; ++r) {
        auto* item = new QListWidgetItem(fromCp1250(speciesDataItem(state_, r)));
        item->setData(Qt::UserRole, r);
        matching_->species()->addItem(item);
    }
    matching_->show();
    matching_->raise();
}

SpeciesDataMatchingDialog::SpeciesDataMatchingDialog(AppState& state, Platform& platform, ImportRunner runner,
                                                     SpeciesDataImportDialog* importDialog)
    : QDialog(importDialog, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      importDialog_(importDialog) {
    setObjectName(QStringLiteral("SpeciesDataMatchingDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(640);
    auto* layout = bannerDialog(this, 640, QStringLiteral("New Species Data"), arialFont(9.75, true), 10, 4);
    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(12, 4, 12, 0);
    speciesList_ = new QListWidget(this);
    speciesList_->setFont(fixedFont(true));
    candidateList_ = new QListWidget(this);
    candidateList_->setFont(fixedFont(true));
    for (auto* l : {speciesList_, candidateList_}) l->setMinimumHeight(260);
    lists->addWidget(speciesList_);
    lists->addWidget(candidateList_);
    layout->addLayout(lists);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    auto* alphabetical = new QRadioButton(QStringLiteral("Sort alphabetically"), this);
    // Only this button is kept as a member, since showCandidates() needs to ask about one of the
    // two. It is asked each time candidates are listed, so a changed order applies from the next
    // species selected.
    byPriority_ = new QRadioButton(QStringLiteral("Sort by priority"), this);
    for (auto* o : {alphabetical, byPriority_}) {
        setCaptionColour(o, Qt::white);
        bottom->addWidget(o);
    }
    alphabetical->setChecked(true);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(speciesList_, &QListWidget::currentRowChanged, this, [this] { showCandidates(); });
    connect(candidateList_, &QListWidget::itemDoubleClicked, this, [this] { takeCandidate(); });
    // Key presses reach the list before the dialog, so Escape has to be caught at the list itself;
    // see eventFilter().
    speciesList_->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The table shows the new texts at once.
        runner_([] {});
        // Closing the import dialog leads to the deletion of this child as well. Qt puts that off
        // until control is back in the event loop, so the close() that follows still works on a
        // living object.
        if (importDialog_) importDialog_->close();
        close();
    });
}

// Fills the right-hand list for the species selected on the left. The file is read again on each
// call, with the path and name range the import dialog holds at that moment. The list is cleared
// first, so with no selection or an unreadable file it stays empty.
void SpeciesDataMatchingDialog::showCandidates() {
    candidateList_->clear();
    QListWidgetItem* item = speciesList_->currentItem();
    if (!item || !importDialog_) return;
    const auto row = static_cast<std::int32_t>(item->data(Qt::UserRole).toInt());
    const SpeciesDataParams p = importDialog_->params();
    const auto bytes = readWholeFile(p.path);
    if (!bytes) return;
    // The row stored with the item indexes speciesRecords directly, without subtracting 1. Blanks
    // around the name are trimmed so that they play no part in the comparison.
    const std::string name = trim(state_.table.speciesRecords[row].name);
    for (const auto& c : speciesCandidates(infoFileLines(*bytes), p.nameRange, name, byPriority_->isChecked())) {
        auto* candidate = new QListWidgetItem(fromCp1250(c.text));
        // The line number travels with the item, because the order shown depends on the sorting
        // and two lines may have the same text.
        candidate->setData(Qt::UserRole, static_cast<qlonglong>(c.line));
        candidateList_->addItem(candidate);
    }
}

// Assigns the chosen file line to the selected species. It needs a current item in both lists and
// does nothing otherwise.
void SpeciesDataMatchingDialog::takeCandidate() {
    QListWidgetItem* species = speciesList_->currentItem();
    QListWidgetItem* candidate = candidateList_->currentItem();
    if (!species || !candidate || !importDialog_) return;
    const auto row = static_cast<std::int32_t>(species->data(Qt::UserRole).toInt());
    const auto line = candidate->data(Qt::UserRole).toLongLong();
    const SpeciesDataParams p = importDialog_->params();
    runner_([&] { takeSpeciesDataLine(state_, p, row, line); });
    // The item text is built again from the state after runner_ has finished, so the list shows
    // what was really stored. The selection does not move, and the candidates stay as they are.
    species->setText(fromCp1250(speciesDataItem(state_, row)));
}

// Undoes an assignment for the selected species and rewrites its item in the same way as
// takeCandidate(). It is reached by pressing Escape in the species list.
void SpeciesDataMatchingDialog::clearSelectedSpecies() {
    QListWidgetItem* species = speciesList_->currentItem();
    if (!species) return;
    const auto row = static_cast<std::int32_t>(species->data(Qt::UserRole).toInt());
    runner_([&] { clearSpeciesData(state_, row); });
    species->setText(fromCp1250(speciesDataItem(state_, row)));
}

bool SpeciesDataMatchingDialog::eventFilter(QObject* watched, QEvent* event) {
    // The order of the tests matters: the cast to QKeyEvent is valid only once the type is known
    // to be KeyPress.
    if (watched == speciesList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        clearSelectedSpecies();
        // Returning true ends the handling of the key here. Passed on, Escape would reach QDialog,
        // which answers it by closing the window.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
