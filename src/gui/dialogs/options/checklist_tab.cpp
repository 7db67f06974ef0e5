/*
 * Builds the controls for choosing a check-list text file and describing its layout, and keeps
 * them in step with the settings held in AppState. The settings are the meeting point: a choice is
 * stored first, and the excerpt is then cut from the file using what was stored. load() runs the
 * other way, from settings to controls, with loading_ raised so that the control handlers do not
 * write back. The structure test may hand back a changed layout, which is stored and loaded again.
 * The same tab can stand in a modal window, which writes the settings file once it closes.
 */
#include "gui/dialogs/options/checklist_tab.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/util/files.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro::gui {

namespace {

// Text read from the check list is in code page 1250 and is converted here. Paths go straight to
// QString::fromStdString, which reads UTF-8.
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

}  // namespace

CheckListTab::CheckListTab(AppState& state, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(platform) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Check list file")), 0, 0);
    pathLabel_ = new QLabel(QStringLiteral("   No file is opened."));
    pathLabel_->setWordWrap(true);
    grid->addWidget(pathLabel_, 0, 1, 1, 2);
    auto* openButton = new QPushButton(QStringLiteral("&Open new check list file"));
    grid->addWidget(openButton, 0, 3);

    // Radio buttons exclude one another within one parent, so the two group boxes keep the format
    // choice and the fields choice independent.
    auto* format = new QGroupBox(QStringLiteral("File format "));
    auto* fv = new QVBoxLayout(format);
    fixedLengthOption_ = new QRadioButton(QStringLiteral("Fixed Length"));
    commaDelimitedOption_ = new QRadioButton(QStringLiteral("Comma Delimited"));
    fv->addWidget(fixedLengthOption_);
    fv->addWidget(commaDelimitedOption_);
    grid->addWidget(format, 1, 0);
    auto* fields = new QGroupBox(QStringLiteral("Fields "));
    auto* fl = new QVBoxLayout(fields);
    threeFieldsOption_ = new QRadioButton(QStringLiteral("ID Number, Abbrev., Spec. Name"));
    twoFieldsOption_ = new QRadioButton(QStringLiteral("Abbreviation, Species Name"));
    fl->addWidget(threeFieldsOption_);
    fl->addWidget(twoFieldsOption_);
    grid->addWidget(fields, 1, 1);

    auto* widths = new QGridLayout;
    idWidthCaption_ = new QLabel(QStringLiteral("ID Number:"));
    abbreviationWidthCaption_ = new QLabel(QStringLiteral("Abbreviation:"));
    nameWidthCaption_ = new QLabel(QStringLiteral("Species Name:"));
    // These starting widths are replaced by the stored ones when load() runs at the end of the
    // constructor.
    idWidthBox_ = new QLineEdit(QStringLiteral("5"));
    abbreviationWidthBox_ = new QLineEdit(QStringLiteral("7"));
    nameWidthBox_ = new QLineEdit(QStringLiteral("38"));
    widths->addWidget(idWidthCaption_, 0, 0);
    widths->addWidget(idWidthBox_, 0, 1);
    widths->addWidget(abbreviationWidthCaption_, 1, 0);
    widths->addWidget(abbreviationWidthBox_, 1, 1);
    widths->addWidget(nameWidthCaption_, 2, 0);
    widths->addWidget(nameWidthBox_, 2, 1);
    grid->addLayout(widths, 1, 2);
    encodedBox_ = new QCheckBox(QStringLiteral("                Check list encoding"));
    grid->addWidget(encodedBox_, 2, 0, 1, 2);
    auto* testButton = new QPushButton(QStringLiteral("&Test file structure"));
    grid->addWidget(testButton, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Excerpt from the check list file")), 3, 0, 1, 4);
    excerpt_ = new QListWidget;
    excerpt_->setFont(QFont(QStringLiteral("Courier"), 9));
    grid->addWidget(excerpt_, 4, 0, 1, 4);
    auto* note = new QLabel(QStringLiteral(
        "Cornell condensed files use abbreviated species names.  The check list file enables KAVRO to expand "
        "abbreviations to full species names automatically. The check list file can be exported from TURBOVEG - see "
        "KAVRO on-line help."));
    note->setWordWrap(true);
    grid->addWidget(note, 5, 0, 1, 4);

    connect(openButton, &QPushButton::clicked, this, [this] { openCheckListFile(); });
    connect(testButton, &QPushButton::clicked, this, [this] { testFileStructure(); });
    for (QRadioButton* option : {fixedLengthOption_, commaDelimitedOption_, twoFieldsOption_, threeFieldsOption_})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on. Dropping the off signal
            // stores the layout once for the pair.
            if (!on || loading_) return;
            // A choice that leaves comma delimited or two fields in force clears the encoding. If
            // the box was ticked, its own handler runs at this point too.
            if (commaDelimitedOption_->isChecked() || twoFieldsOption_->isChecked()) encodedBox_->setChecked(false);
            // The layout must be stored before the excerpt is drawn, because showExcerpt() reads
            // it from the settings and not from the buttons.
            storeLayout();
            showWidths();
            showExcerpt();
        });
    // textEdited fires for the user's typing and not for setText(), so load() and checkWidth() can
    // fill the boxes without storing anything.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = widthBox(i);
        // Widths are whole numbers of characters: other keys do not reach the box.
        box->setValidator(new QIntValidator(0, 999, box));
        // A width the box takes is stored as it is typed; leaving the box refuses any other.
        connect(box, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { storeCheckListWidth(state_, i, text.toStdString()); });
        // The focus event is watched because editingFinished stays silent while the validator
        // finds the text incomplete, as with an empty box.
        box->installEventFilter(this);
    }
    connect(encodedBox_, &QCheckBox::toggled, this, [this] {
        if (loading_) return;
        storeLayout();
        showExcerpt();
    });
    load();
}

// The layout is copied before a control changes, and loading_ silences the toggled handlers.
// Without it, ticking the format would store the fields choice before that had been set: a stored
// three-field layout would be saved as two fields on first load.
void CheckListTab::load() {
    loading_ = true;
    const CheckListLayout layout = checkListLayout(state_);
    (layout.commaDelimited ? commaDelimitedOption_ : fixedLengthOption_)->setChecked(true);
    (layout.threeFields ? threeFieldsOption_ : twoFieldsOption_)->setChecked(true);
    idWidthBox_->setText(QString::number(layout.idWidth));
    abbreviationWidthBox_->setText(QString::number(layout.abbreviationWidth));
    nameWidthBox_->setText(QString::number(layout.nameWidth));
    const std::string path = checkListPath(state_);
    pathLabel_->setText(path.empty() ? QStringLiteral("   No file is opened.") : QString::fromStdString(path));
    encodedBox_->setChecked(layout.encoded);
    loading_ = false;
    // The handlers did nothing while loading_ was up, so the widths and the excerpt are brought up
    // to date here.
    showWidths();
    showExcerpt();
}

// An index other than 0 or 1 gives the species name box, so callers must keep to 0..2.
QLineEdit* CheckListTab::widthBox(int box) const {
    return box == 0 ? idWidthBox_ : box == 1 ? abbreviationWidthBox_ : nameWidthBox_;
}

// Also returns true while a refusal is already under way: the message can take the focus and bring
// a second FocusOut for the same box.
bool CheckListTab::checkWidth(int box) {
    QLineEdit* edit = widthBox(box);
    // Kept before the box is reset, since the refusal needs the text that was typed.
    const std::string typed = edit->text().toStdString();
    if (checking_ || numberInField(typed, checkListWidthField(box))) return true;
    checking_ = true;
    const CheckListLayout stored = checkListLayout(state_);
    // Same order as widthBox(). If box 1 is refused while 7 is stored for the abbreviation, it
    // shows 7 again.
    const int widths[] = {stored.idWidth, stored.abbreviationWidth, stored.nameWidth};
    edit->setText(QString::number(widths[box]));
    acceptNumber(platform_.ui, typed, checkListWidthField(box));
    edit->setFocus();
    checking_ = false;
    return false;
}

// Checks a width box as it loses the focus. A hidden box is passed over, since the user could
// neither see nor mend it.
bool CheckListTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 3; ++i)
            if (watched == widthBox(i) && widthBox(i)->isVisible()) checkWidth(i);
    return QWidget::eventFilter(watched, event);
}

void CheckListTab::storeLayout() {
    // The widths as stored: the boxes write theirs as they are typed.
    CheckListLayout layout = checkListLayout(state_);
    // Just these three choices come from the controls. The widths survive a spell in comma
    // delimited format and are there again when fixed length returns.
    layout.commaDelimited = commaDelimitedOption_->isChecked();
    layout.threeFields = threeFieldsOption_->isChecked();
    layout.encoded = encodedBox_->isChecked();
    storeCheckListLayout(state_, layout);
}

// Widths matter to the user only in fixed length format, and the ID number width also needs the
// three-field choice. With fixed length and two fields, two boxes remain.
void CheckListTab::showWidths() {
    const bool fixed = fixedLengthOption_->isChecked();
    // The list type is spelled out because line edits and labels are different pointer types and
    // would not deduce to one.
    for (QWidget* w : std::initializer_list<QWidget*>{abbreviationWidthBox_, nameWidthBox_, abbreviationWidthCaption_, nameWidthCaption_}) w->setVisible(fixed);
    idWidthBox_->setVisible(fixed && threeFieldsOption_->isChecked());
    idWidthCaption_->setVisible(fixed && threeFieldsOption_->isChecked());
}

// The list is emptied first, so it stays blank when no file is set or the file cannot be read.
void CheckListTab::showExcerpt() {
    excerpt_->clear();
    const std::string path = checkListPath(state_);
    const auto bytes = path.empty() ? std::nullopt : readWholeFile(path);
    if (!bytes) return;
    for (const std::string& row : checkListExcerpt(*bytes, checkListLayout(state_))) excerpt_->addItem(qt(row));
}

void CheckListTab::openCheckListFile() {
    FileDialogRequest request;
    request.title = "Open a new check list";
    request.fileName = "*.txt";
    request.filter = "Checklist text file|*.txt|All files (*.*)|*.*";
    const auto path = platform_.ui.fileDialog(request);
    if (!path) return;
    // Stored before the test, which takes the path from the settings. The new path stays stored
    // even if the test fails; a cancelled dialog changes nothing.
    setSettingText(state_, Setting::checkListFile, *path);
    pathLabel_->setText(QString::fromStdString(*path));
    testFileStructure();
}

// The test works on run, a copy of the path and layout, and reports back through its flags. The
// callback lets it show the file at a given line.
void CheckListTab::testFileStructure() {
    CheckListTestRun run{checkListPath(state_), checkListLayout(state_)};
    const bool passed = testCheckListStructure(run, platform_.ui, [this, path = run.path](std::int64_t line) {
        showFileAtLine(this, path, line);
    });
    if (run.layoutChanged) {
        // Stored first, because load() fills the controls from the settings.
        storeCheckListLayout(state_, run.layout);
        load();
    }
    // This has to follow load(), which draws the excerpt again and would undo an earlier clearing.
    if (run.excerptCleared) excerpt_->clear();
    if (passed) showExcerpt();
}

void showFileAtLine(QWidget* parent, const std::string& path, std::int64_t line) {
    const auto bytes = readWholeFile(path);
    QDialog viewer(parent);
    viewer.setWindowTitle(QString::fromStdString(path));
    auto* layout = new QVBoxLayout(&viewer);
    auto* text = new QPlainTextEdit(&viewer);
    text->setReadOnly(true);
    // With wrapping off, one line of the file is one line on screen, so the selection below covers
    // it whole.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFont(QStringLiteral("Courier"), 10));
    std::string joined;
    // A file that cannot be read gives an empty viewer. Otherwise each split line ends in a
    // newline and becomes one text block.
    if (bytes)
        for (const std::string& l : splitTextLines(*bytes)) joined += l + "\n";
    text->setPlainText(qt(joined));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    layout->addWidget(buttons);
    const QTextBlock block = text->document()->findBlockByNumber(static_cast<int>(std::max<std::int64_t>(line, 1) - 1));
    QTextCursor cursor(block);
    cursor.select(QTextCursor::LineUnderCursor);
    text->setTextCursor(cursor);
    viewer.resize(760, 480);
    viewer.exec();
}

// The tab stores choices in state as they are made, so there is nothing to collect from it and no
// way to cancel. The settings file is written however the window is closed.
void editCheckListModal(QWidget* parent, AppState& state, Platform& platform) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Options - Check List Import"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new CheckListTab(state, platform, &dialog));
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    dialog.resize(820, 520);
    dialog.exec();
    writeSettingsFile(state, platform);
}

}  // namespace kavro::gui
