/*
 * Two dialogs that put buttons in front of import functions living in the core. In the first, each
 * button hands dialog_ to a core function through runner_, and refresh() then redraws the widgets
 * from whatever that left in dialog_, so dialog_ is the one source of what is shown. The second
 * counts presses of its Continue button: the first press opens the check list editor and reveals
 * the check list line, the second expands the abbreviations and closes. Work that touches the
 * state goes through runner_, except the check list editing, which is called directly.
 */
#include "gui/dialogs/data_import/header_data_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/dialogs/options/checklist_tab.h"

namespace kavro::gui {

namespace {
// Core texts and the literals below that hold \xE9 are single-byte CP1250, while
// QString::fromStdString expects UTF-8. Without the conversion step the byte E9 (é) would be
// invalid UTF-8 and show as a replacement character.
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }
}  // namespace

HeaderDataImportDialog::HeaderDataImportDialog(AppState& state, Platform& platform, ImportRunner runner,
                                               QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    // Qt deletes the dialog once it is closed, so it has to be created with new and not used after
    // accept() or reject().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HeaderDataImportDialog"));
    setWindowTitle(QStringLiteral("Header Data Import"));
    auto* v = new QVBoxLayout(this);
    stepTitle_ = new QLabel(QStringLiteral(" Header Data Import (Step 1/2)"));
    stepTitle_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(stepTitle_);
    v->addWidget(new QLabel(QStringLiteral("Header data")));
    // A hex escape takes in every hex digit that follows it. Here \xE9 is followed by "s" or a
    // space, which ends it; before a letter from a to f the literal would have to be split in two.
    auto* description = new QLabel(qt(
        "Additional information about relev\xE9s (samples) can be saved into two text files with defined structure (see "
        "on-line help). TURBOVEG will export these files automatically with the same name as table file. However, the "
        "user can append header data from the other file. Headers will be connected with relev\xE9s by 'Relev\xE9 number' "
        "field."));
    description->setWordWrap(true);
    v->addWidget(description);

    step2_ = new QWidget;
    auto* g = new QGridLayout(step2_);
    // This text lasts only until refresh() at the end of the constructor, which replaces it with
    // dialog_.fileLine.
    fileLabel_ = new QLabel(QStringLiteral("No header data files are available..."));
    g->addWidget(fileLabel_, 0, 0, 1, 2);
    auto* change = new QPushButton(QStringLiteral("C&hange header files"));
    g->addWidget(change, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Header data columns")), 1, 0);
    columnList_ = new QComboBox;
    g->addWidget(columnList_, 1, 1);
    auto* test = new QPushButton(QStringLiteral("&Test"));
    g->addWidget(test, 1, 2);
    results_ = new QWidget;
    auto* r = new QGridLayout(results_);
    r->addWidget(new QLabel(QStringLiteral("Correct headers:")), 0, 0);
    correctHeadersLabel_ = new QLabel(QStringLiteral("0"));
    r->addWidget(correctHeadersLabel_, 0, 1);
    r->addWidget(new QLabel(qt("Relev\xE9s without header:")), 1, 0);
    missingHeadersLabel_ = new QLabel(QStringLiteral("0"));
    r->addWidget(missingHeadersLabel_, 1, 1);
    g->addWidget(results_, 2, 0, 1, 3);
    // Adding step2_ to the layout gives it this dialog as parent. That has to happen before
    // refresh(), because making a widget without a parent visible would open it as a window of its
    // own.
    v->addWidget(step2_);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* next = new QPushButton(QStringLiteral("Continue >"));
    next->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    v->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, [this] { continueImport(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(change, &QPushButton::clicked, this, [this] { changeHeaderFiles(); });
    connect(test, &QPushButton::clicked, this, [this] { testHeaders(); });
    // Runs last, since it touches the labels, the combo box and both containers built above and
    // would meet null pointers any earlier.
    refresh();
    resize(560, 320);
}

// Rebuilds everything changeable from dialog_ and keeps nothing from the previous call, so it can
// be run after any button, whether or not the core function changed something.
void HeaderDataImportDialog::refresh() {
    // The second step needs both a step count of at least 1 and a test result; with either one
    // lacking, the whole block stays hidden.
    step2_->setVisible(dialog_.step >= 1 && dialog_.test.has_value());
    // isVisible() is true only if the parents are visible too, so during the constructor the title
    // reads Step 1/2 whatever dialog_ holds.
    stepTitle_->setText(step2_->isVisible() ? QStringLiteral(" Header Data Import (Step 2/2)")
                                            : QStringLiteral(" Header Data Import (Step 1/2)"));
    fileLabel_->setText(qt(dialog_.fileLine));
    // Cleared before the check, so columns of an earlier pair of files do not linger when the new
    // test has no number field.
    columnList_->clear();
    if (dialog_.test && dialog_.test->numberFieldFound)
        for (const std::string& line : dialog_.test->structureLines) columnList_->addItem(qt(line));
    results_->setVisible(dialog_.connection.has_value());
    if (dialog_.connection) {
        correctHeadersLabel_->setText(QString::number(dialog_.connection->correct));
        missingHeadersLabel_->setText(QString::number(dialog_.connection->withoutHeader));
    }
}

void HeaderDataImportDialog::continueImport() {
    bool close = false;
    // The lambda writes to a local by reference, so runner_ must have finished it by the time it
    // returns; close is read on the next line. If the lambda is not run, close stays false and the
    // dialog remains open.
    runner_([&] { close = continueHeaderImport(state_, platform_, dialog_); });
    if (close) {
        // Closing also schedules the deletion of the dialog, hence the return without a refresh().
        accept();
        return;
    }
    refresh();
}

void HeaderDataImportDialog::changeHeaderFiles() {
    runner_([&] { chooseHeaderFiles(state_, platform_, dialog_, "Header Data Files (*.EXP, *.STR)"); });
    refresh();
}

void HeaderDataImportDialog::testHeaders() {
    runner_([&] { testHeaderDialog(state_, platform_, dialog_); });
    refresh();
}

FullSpeciesNamesDialog::FullSpeciesNamesDialog(AppState& state, Platform& platform, ImportRunner runner,
                                               QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FullSpeciesNamesDialog"));
    setWindowTitle(QStringLiteral("Conversion of Short Cuts"));
    auto* v = new QVBoxLayout(this);
    stepTitle_ = new QLabel(QStringLiteral("Conversion of Short Cuts Into Full Species Names (Step 1/2)"));
    stepTitle_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(stepTitle_);
    v->addWidget(new QLabel(QStringLiteral("Check list")));
    auto* description = new QLabel(QStringLiteral(
        "When the species names are imported into the KAVRO program only as short cuts from the Cornell Condensed or "
        "text file, this function will convert them into full names.  "));
    description->setWordWrap(true);
    v->addWidget(description);
    // Built hidden together with the button below; nextStep() reveals both when the second step
    // begins.
    checkListLabel_ = new QLabel(QString::fromStdString(checkListPath(state_)));
    checkListLabel_->setVisible(false);
    v->addWidget(checkListLabel_);
    appendCheckListButton_ = new QPushButton(QStringLiteral("A&ppend new check list"));
    appendCheckListButton_->setVisible(false);
    v->addWidget(appendCheckListButton_, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* next = new QPushButton(QStringLiteral("Continue >>>"));
    next->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, [this] { nextStep(); });
    connect(appendCheckListButton_, &QPushButton::clicked, this, [this] { appendCheckList(); });
    resize(520, 240);
}

// Lets the user edit the check list, then shows in the label whether acceptCheckList() took it.
// The check comes after the modal editor returns, so it judges what the user left there. later is
// false for the opening made by nextStep() and true for the append button; it affects nothing but
// the shade of yellow, while a list that is not accepted turns the label pink.
void FullSpeciesNamesDialog::chooseCheckList(bool later) {
    editCheckListModal(this, state_, platform_);
    if (acceptCheckList(state_)) {
        checkListLabel_->setText(QString::fromStdString(checkListPath(state_)));
        checkListLabel_->setStyleSheet(later ? QStringLiteral("background: rgb(255,255,220);")
                                             : QStringLiteral("background: rgb(255,255,128);"));
    } else {
        checkListLabel_->setText(QStringLiteral("No correct check list was opened..."));
        checkListLabel_->setStyleSheet(QStringLiteral("background: rgb(255,128,196);"));
    }
}

void FullSpeciesNamesDialog::nextStep() {
    // Counted up before the test: the first press makes it 1 and leads to the check list, the
    // second makes it 2 and falls through to the conversion.
    ++conversionStep_;
    if (conversionStep_ == 1) {
        stepTitle_->setText(QStringLiteral(" Conversion of Abbreviations into Full Species Names (Step 2/2)"));
        chooseCheckList(false);
        // The label and button appear after chooseCheckList() has returned, so the user first sees
        // the label with its result and colour already set.
        checkListLabel_->setVisible(true);
        appendCheckListButton_->setVisible(true);
        return;
    }
    runner_([&] { expandAbbreviations(state_, platform_); });
    accept();
}

void FullSpeciesNamesDialog::appendCheckList() { chooseCheckList(true); }

}  // namespace kavro::gui
