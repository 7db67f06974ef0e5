/*
 * Runs a two-step import window: step 1 reads a TURBOVEG XML file, step 2 lets the user pick which
 * of its header fields go into the table's header data. runImport() fills session_ from the file;
 * the buttons then change session_.choice, and fillChosen() redraws the chosen list and the total
 * from it. The lists mirror the session, and session_ is what finish() hands on. The constructor
 * starts no import, so runImport() has to be called by the opener or started with the Back button.
 */
#include "gui/dialogs/import/turboveg_xml_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/util/numtext.h"

namespace kavro::gui {

namespace {
// Field names arrive as CP1250 bytes and have to pass through here; fromStdString() alone reads
// its input as UTF-8 and would spoil accented letters.
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }
}  // namespace

TurbovegXmlImportDialog::TurbovegXmlImportDialog(AppState& state, Platform& platform, ImportRunner runner,
                                                 QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    // With this attribute accept() and reject() end in the dialog deleting itself, so it has to be
    // created on the heap and not used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TurbovegXmlImportDialog"));
    setWindowTitle(QStringLiteral("TURBOVEG XML Import"));
    auto* v = new QVBoxLayout(this);
    stepTitle_ = new QLabel(QStringLiteral("TURBOVEG XML Import (Step 1/2)"));
    stepTitle_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(stepTitle_);
    v->addWidget(new QLabel(QStringLiteral("XML format file")));
    auto* description = new QLabel(QStringLiteral(
        "This type of import supports easy communication between TURBOVEG and KAVRO. One file contains all "
        "information about table data, full species names and headers. All possible synonyms are translated into "
        "valid nomenclature automatically."));
    description->setWordWrap(true);
    v->addWidget(description);
    fileLabel_ = new QLabel(QStringLiteral("Please, select the file..."));
    v->addWidget(fileLabel_);

    // All of step 2 sits in one widget, so showStep2() can hide or show the lists, their buttons
    // and the total with a single call.
    step2_ = new QWidget;
    auto* g = new QGridLayout(step2_);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Header data")), 0, 0, 1, 3);
    auto* headerNote = new QLabel(QStringLiteral(
        "The XML file contains all header data. Please select fields to import as header data into KAVRO."));
    headerNote->setWordWrap(true);
    g->addWidget(headerNote, 1, 0, 1, 3);
    availableList_ = new QListWidget;
    availableList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosenList_ = new QListWidget;
    chosenList_->setSelectionMode(QAbstractItemView::MultiSelection);
    g->addWidget(availableList_, 2, 0, 5, 1);
    g->addWidget(chosenList_, 2, 2, 5, 1);
    auto* add = new QPushButton(QStringLiteral("&Add >>>"));
    auto* addAll = new QPushButton(QStringLiteral("A&dd all fields"));
    auto* remove = new QPushButton(QStringLiteral("<<< R&emove"));
    auto* removeAll = new QPushButton(QStringLiteral("Re&move all fields"));
    g->addWidget(add, 2, 1);
    g->addWidget(addAll, 3, 1);
    g->addWidget(remove, 4, 1);
    g->addWidget(removeAll, 5, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("Total string length: ")));
    totalLabel_ = new QLabel(QStringLiteral("0"));
    totalLabel_->setMinimumWidth(60);
    totalRow->addWidget(totalLabel_);
    totalRow->addStretch();
    g->addLayout(totalRow, 7, 2);
    v->addWidget(step2_);

    auto* buttons = new QHBoxLayout;
    backButton_ = new QPushButton(QStringLiteral("<<< &Back"));
    cancelButton_ = new QPushButton(QStringLiteral("Ca&ncel"));
    finishButton_ = new QPushButton(QStringLiteral("&Finish"));
    buttons->addWidget(backButton_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(finishButton_);
    v->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { addChosen(); });
    connect(addAll, &QPushButton::clicked, this, [this] {
        session_.choice.addAll();
        fillChosen();
    });
    connect(remove, &QPushButton::clicked, this, [this] { removeChosen(); });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        session_.choice.removeAll();
        fillChosen();
    });
    connect(finishButton_, &QPushButton::clicked, this, [this] { finish(); });
    connect(backButton_, &QPushButton::clicked, this, [this] { runImport(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    showStep2(false);
    resize(640, 480);
}

void TurbovegXmlImportDialog::showStep2(bool on) {
    step2_->setVisible(on);
    finishButton_->setVisible(on);
    // Cancel is offered in step 1 and Finish in step 2; Back stays in both, since it is the button
    // that runs the import.
    cancelButton_->setVisible(!on);
    backButton_->setVisible(true);
    stepTitle_->setText(on ? QStringLiteral("TURBOVEG XML Import (Step 2/2)")
                           : QStringLiteral("TURBOVEG XML Import (Step 1/2)"));
    setWindowTitle(on ? QStringLiteral("TURBOVEG XML Import File (Step 2/2)") : QStringLiteral("TURBOVEG XML Import"));
}

void TurbovegXmlImportDialog::runImport() {
    XmlImportSession session;
    // The result goes into a local first, so an import that ends early leaves session_ and the
    // fields already picked untouched.
    runner_([&] { session = kavro::importTurbovegXml(state_, platform_); });
    if (!session.imported) {
        // The previous table, if any, stays; the user may choose again or cancel.
        showStep2(session_.imported);
        return;
    }
    session_ = std::move(session);
    fileLabel_->setText(QString::fromStdString(session_.path));
    availableList_->clear();
    // The list rows must keep the order of choice.available, because addChosen() passes row
    // numbers as indexes into it.
    for (const XmlHeaderField& field : session_.choice.available) availableList_->addItem(qt(field.name));
    fillChosen();
    showStep2(true);
}

void TurbovegXmlImportDialog::fillChosen() {
    chosenList_->clear();
    // chosen holds indexes into available, so {2, 0} lists the third field and then the first.
    for (const int i : session_.choice.chosen)
        chosenList_->addItem(qt(session_.choice.available[static_cast<std::size_t>(i)].name));
    totalLabel_->setText(QString::number(session_.choice.total()));
}

void TurbovegXmlImportDialog::addChosen() {
    std::vector<int> selected;
    for (int i = 0; i < availableList_->count(); ++i)
        if (availableList_->item(i)->isSelected()) selected.push_back(i);
    session_.choice.add(selected);
    fillChosen();
}

void TurbovegXmlImportDialog::removeChosen() {
    std::vector<int> selected;
    for (int i = 0; i < chosenList_->count(); ++i)
        if (chosenList_->item(i)->isSelected()) selected.push_back(i);
    // These are rows of the chosen list, that is positions in choice.chosen and not field indexes:
    // with chosen {4, 1}, selecting the first row passes 0, not 4.
    session_.choice.remove(selected);
    fillChosen();
}

void TurbovegXmlImportDialog::finish() {
    // Starts false, so if the runner does not carry the task through, the window stays open with
    // its choices kept.
    bool written = false;
    setCursor(Qt::WaitCursor);
    runner_([&] { written = finishXmlHeaders(state_, platform_, session_); });
    unsetCursor();
    if (written) accept();
}

}  // namespace kavro::gui
