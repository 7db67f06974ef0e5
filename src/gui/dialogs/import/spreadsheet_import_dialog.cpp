/*
 * Leads the user through the import of a delimited table in seven steps, from the choice of file
 * to the cover values. The constructor builds the controls once; backOrNext() then moves
 * wizardStep_ and calls a step method, which shows its share of them through showOnly(). Steps
 * that need the file read it again with fileBytes() and pass the bytes on, most with options().
 * Their results stay in counts_, coverCodes_ and covers_ until finish() hands them to
 * importSpreadsheetTable(). Order matters: counting needs the separator, and the cover list needs
 * the codes gathered by the preview.
 */
#include "gui/dialogs/import/spreadsheet_import_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/platform/number_entry.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Word wrap is needed because the explanatory notes are far longer than one line of the fixed 620
// pixel window.
QLabel* text(const QString& s, QWidget* parent, bool heading = false) {
    auto* label = colouredLabel(s, heading ? QColor(255, 200, 120) : Qt::white, arialFont(heading ? 9.75 : 8.25, heading),
                                parent);
    label->setWordWrap(true);
    return label;
}

// Fixed pitch and no wrapping keep one file row on one line, so that columns stay aligned and rows
// can be compared between the boxes.
QPlainTextEdit* previewBox(const QString& s, QWidget* parent) {
    auto* box = new QPlainTextEdit(s, parent);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    box->setFont(fixed);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

// Only the pair \r\n is replaced; a \r or \n standing alone stays in the text.
QString fromCrLf(const std::string& s) { return fromCp1250(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

// Builds the controls, then asks for the file at once through step1(), so a file dialog can open
// before the constructor returns. The window deletes itself when closed, so callers must not keep
// the pointer beyond that.
SpreadsheetImportDialog::SpreadsheetImportDialog(AppState& state, Platform& platform, ImportRunner runner,
                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SpreadsheetImportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(620);
    auto* layout = bannerDialog(this, 620, QStringLiteral(" Import Manager for Spreadsheet Format File (Step 1/7)"),
                                arialFont(9.75, true), 10, 4);
    // bannerDialog() returns the layout and not the label, so the label is looked up by the start
    // of its text. The prefix must match the title given above, because backOrNext() and banner()
    // use banner_ without a null check. The search runs before the other labels exist.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral(" Import Manager"))) banner_ = l;
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(text(QStringLiteral("Table file"), this, true));
    fileLabel_ = text(QStringLiteral("Please, select the file..."), this);
    body->addWidget(fileLabel_);
    fileNote_ =
        text(QStringLiteral("The selected file should be created as a comma-delimited spreadsheet file with title, "
                            "relevé identifiers and table data."),
             this);
    body->addWidget(fileNote_);
    addTitleStep();
    // The row of separator buttons has no member of its own; the steps reach it later as
    // stepWidgets_[5].
    QWidget* separatorWidget = separatorStep();
    addLayerStep();
    addSizeStep();
    QWidget* previews = previewPanel();
    addCoverStep();
    // The builders above must have run, since the list copies the pointers as they are now. The
    // order is both the order on screen and a set of fixed positions: [5] is the separator row and
    // [13] the preview panel. A widget inserted earlier in the list shifts these numbers, and the
    // step methods must follow.
    stepWidgets_ = {stepHeading_,    titleLabel_,        titleNote_,        separatorHeading_, separatorNote_,
                    separatorWidget, layerHeading_,      layerNote_,        layerColumnBox_,   sizeHeading_,
                    sizeNote_,       speciesCountLabel_, releveCountLabel_, previews,          coverFrame_,
                    coverNote_,      coverList_};
    for (QWidget* w : stepWidgets_) body->addWidget(w);
    body->addStretch();
    layout->addLayout(body);

    back_ = new QPushButton(QStringLiteral("< &Back"), this);
    next_ = new QPushButton(QStringLiteral("&Next >"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = buttonRow({back_, next_, cancel});
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, [this] { backOrNext(0); });
    connect(next_, &QPushButton::clicked, this, [this] { backOrNext(1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // Hides the step controls before the file dialog opens; it works through stepWidgets_, so the
    // list has to be filled by now.
    showOnly({});
    step1();
    // With no file chosen the wizard stands before the first step: Next raises -1 to 0 and so asks
    // for the file again, instead of going on to the title.
    if (path_.empty()) wizardStep_ = -1;
}

void SpreadsheetImportDialog::addTitleStep() {
    stepHeading_ = text(QStringLiteral("Title"), this, true);
    titleLabel_ = text(QStringLiteral("File Title"), this);
    titleLabel_->setFont(arialFont(9.75, true));
    titleNote_ =
        text(QStringLiteral("The program has detected this table's title. The title is the first non-empty line of "
                            "your file. If the detected title is not correct, please press the Cancel button and "
                            "modify the source file."),
             this);
}

// The column separators in a row of their own.
QWidget* SpreadsheetImportDialog::separatorStep() {
    separatorHeading_ = text(QStringLiteral("Character delimiting columns"), this, true);
    separatorNote_ = text(QStringLiteral("Please select the separator used in your file."), this);
    auto* separators = new QHBoxLayout;
    const QString separatorNames[3] = {QStringLiteral("Semi-colon [;]"), QStringLiteral("Comma [,]"),
                                       QStringLiteral("Space [ ]")};
    auto* separatorGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        separatorOptions_[static_cast<std::size_t>(i)] = new QRadioButton(separatorNames[i], this);
        setCaptionColour(separatorOptions_[static_cast<std::size_t>(i)], Qt::white);
        // The button id is its position, 0 to 2, and the handler below and step3() use the same
        // order: semicolon, comma, space.
        separatorGroup->addButton(separatorOptions_[static_cast<std::size_t>(i)], i);
        separators->addWidget(separatorOptions_[static_cast<std::size_t>(i)]);
    }
    // Agrees with the initial value of separator_, which setChecked() does not set, because
    // idClicked comes only from a click.
    separatorOptions_[0]->setChecked(true);
    connect(separatorGroup, &QButtonGroup::idClicked, this, [this](int id) {
        separator_ = id == 0 ? ';' : id == 1 ? ',' : ' ';
    });
    auto* separatorWidget = new QWidget(this);
    separatorWidget->setLayout(separators);
    return separatorWidget;
}

void SpreadsheetImportDialog::addLayerStep() {
    layerHeading_ = text(QStringLiteral("Layer information"), this, true);
    layerNote_ =
        text(QStringLiteral("The program can import information about species layer. Species layer is recorded as "
                            "a number 0-9 (1-3 = tree layer, 4-5 shrub layer, 6 herb layer, 7 juveniles, 8 "
                            "seedlings, 9 moss layer). Layer will be displayed in the Species Data field. The layer "
                            "should be recorded in the second column of the source file (the column following the "
                            "species name)."),
             this);
    layerColumnBox_ = new QCheckBox(QStringLiteral("Use the second column as tree layer information."), this);
    setCaptionColour(layerColumnBox_, Qt::white);
    layerColumnBox_->setChecked(true);
}

void SpreadsheetImportDialog::addSizeStep() {
    sizeHeading_ = text(QStringLiteral("Table size"), this, true);
    sizeNote_ =
        text(QStringLiteral("The program has detected the table size indicated below. If these figures are "
                            "incorrect, it may be necessary to manually alter your file. In particular, check to be "
                            "sure it includes a list of relevé identifiers. The number of identifiers must "
                            "match the number given in the No. of relevés line, and each relevé must have an "
                            "identifier."),
             this);
    speciesCountLabel_ = text(QStringLiteral("Species (Rows):"), this);
    releveCountLabel_ = text(QStringLiteral("Relevés (Columns):"), this);
}

// The table beside its species and layer columns, as the file holds them.
QWidget* SpreadsheetImportDialog::previewPanel() {
    tablePreview_ = previewBox(QStringLiteral("Table"), this);
    speciesPreview_ = previewBox(QStringLiteral("Species"), this);
    layerPreview_ = previewBox(QStringLiteral("L a y e r"), this);
    layerPreview_->setFixedWidth(60);
    auto* previews = new QWidget(this);
    auto* previewGrid = new QGridLayout(previews);
    previewGrid->setContentsMargins(0, 0, 0, 0);
    // The table spans both grid rows while the species and layer boxes sit in the second, so these
    // two begin lower by the 18 pixel first row and the grid spacing.
    previewGrid->addWidget(tablePreview_, 0, 2, 2, 1);
    previewGrid->addWidget(speciesPreview_, 1, 0);
    previewGrid->addWidget(layerPreview_, 1, 1);
    previewGrid->setRowMinimumHeight(0, 18);
    previews->setMinimumHeight(260);
    return previews;
}

// How covers are written in the file, and the list of the covers found.
void SpreadsheetImportDialog::addCoverStep() {
    auto* frame = new QGroupBox(QStringLiteral("Cover values "), this);
    setCaptionColour(frame, Qt::white);
    auto* frameLayout = new QVBoxLayout(frame);
    const QString coverModeNames[3] = {QStringLiteral("Percentage Values"), QStringLiteral("Braun-Blanquet Codes"),
                                       QStringLiteral("User Defined")};
    auto* coverModeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        coverModeOptions_[static_cast<std::size_t>(i)] = new QRadioButton(coverModeNames[i], frame);
        setCaptionColour(coverModeOptions_[static_cast<std::size_t>(i)], Qt::white);
        // The ids are cast to CoverValueMode and the mode is used as an index into the buttons, so
        // the order of the captions must stay the same as that of the enum.
        coverModeGroup->addButton(coverModeOptions_[static_cast<std::size_t>(i)], i);
        frameLayout->addWidget(coverModeOptions_[static_cast<std::size_t>(i)]);
    }
    // Only presets the choice; no list is built yet, as there are no codes. step7() reads the
    // checked button when it is first reached.
    coverModeOptions_[2]->setChecked(true);
    connect(coverModeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { setCoverMode(static_cast<CoverValueMode>(id)); });
    coverFrame_ = frame;
    coverNote_ =
        text(QStringLiteral("There are several ways cover codes can be represented in the table. All cover codes are "
                            "transformed for KAVRO into percentage numbers. If the cover codes are defined as "
                            "percentage values or codes from the Braun-Blanquet scale, the program will interpret "
                            "the values automatically. The user can define percentage numbers manually by "
                            "double-clicking on the corresponding line in the displayed list window."),
             this);
    coverList_ = new QListWidget(this);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    coverList_->setFont(fixed);
    coverList_->setMinimumHeight(180);
    connect(coverList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editCoverPercentage(coverList_->row(item)); });
    // Lets eventFilter() see Enter in the list before the list handles it.
    coverList_->installEventFilter(this);
}

// Sets the visibility of each widget in stepWidgets_, so a step names just what it wants and need
// not know which step came before. An empty list hides them all. The height is then fitted to what
// is left.
void SpreadsheetImportDialog::showOnly(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : stepWidgets_) w->setVisible(std::find(widgets.begin(), widgets.end(), w) != widgets.end());
    adjustSize();
}

// Put together afresh on each call from the current separator, the check box and the table limits,
// so that counting, preview and final import work from the same settings as long as the user
// changes none of them.
SpreadsheetOptions SpreadsheetImportDialog::options() const {
    SpreadsheetOptions o;
    o.separator = separator_;
    o.layerColumn = layerColumnBox_->isChecked();
    o.maxReleves = state_.table.maxReleves;
    o.maxSpecies = state_.table.maxSpecies;
    return o;
}

// Reads the file anew on each call, so a step sees changes saved since the previous one. On
// failure the user has already been told, and callers just return.
std::optional<std::string> SpreadsheetImportDialog::fileBytes() {
    auto bytes = readWholeFile(path_);
    if (!bytes)
        platform_.ui.messageBox("The file " + path_ + " cannot be read.", MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
    return bytes;
}

// Enter edits the current code, like a double click. Returning true ends the handling of the key
// there, so it cannot also press a default button of the dialog. With no current row, currentRow()
// is -1 and editCoverPercentage() ignores it.
bool SpreadsheetImportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == coverList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCoverPercentage(coverList_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves wizardStep_ first and then enters the new step. For example, Next on step 4 raises 3 to 4
// and calls step5(true), which counts the table; Back from step 6 lowers 5 to 4 and calls
// step5(false), which shows the counts already held. Back on the first step stays at 0 and offers
// the file choice again.
void SpreadsheetImportDialog::backOrNext(int index) {
    // Back before a file was ever chosen changes nothing.
    if (index == 0 && wizardStep_ < 0) return;
    bool fromNext = false;
    if (index == 0) {
        if (wizardStep_ > 0) --wizardStep_;
    } else {
        ++wizardStep_;
        fromNext = true;
    }
    // Seven is Finish and not a step, so it leaves before the banner could read 8/7.
    if (wizardStep_ == 7) {
        finish();
        return;
    }
    banner_->setText(QStringLiteral(" Import Manager for Spreadsheet Format File (Step %1/7)").arg(wizardStep_ + 1));
    // Every step but the first needs a readable file.
    if (wizardStep_ > 0 && path_.empty()) wizardStep_ = 0;
    switch (wizardStep_) {
        case 0: step1(); break;
        case 1: step2(); break;
        case 2: step3(); break;
        // Step 4 has no method because nothing is read from the file; it adds the layer controls
        // to those of step 3. The check box takes effect when options() is next called.
        case 3:
            showOnly({stepHeading_, titleLabel_, titleNote_, separatorHeading_, separatorNote_, stepWidgets_[5],
                      layerHeading_, layerNote_, layerColumnBox_});
            break;
        case 4: step5(fromNext); break;
        case 5: step6(); break;
        case 6: step7(); break;
        default: break;
    }
}

// When the choice is cancelled the earlier path_ and label stay, so going back here does not lose
// the file. Back is disabled once a file is chosen, until step2() enables it.
void SpreadsheetImportDialog::step1() {
    showOnly({});
    back_->setEnabled(true);
    std::optional<std::string> chosen;
    // The lambda writes to a local by reference and the result is read on the next line, so the
    // runner has to finish the call before it returns.
    runner_([&] { chosen = chooseSpreadsheetFile(state_, platform_); });
    if (!chosen) return;
    path_ = *chosen;
    fileLabel_->setText(fromCp1250(path_));
    back_->setEnabled(false);
}

bool SpreadsheetImportDialog::step2() {
    back_->setEnabled(true);
    const auto bytes = fileBytes();
    if (!bytes) return false;
    titleLabel_->setText(fromCp1250(spreadsheetTitle(*bytes)));
    showOnly({stepHeading_, titleLabel_, titleNote_});
    stepHeading_->setText(QStringLiteral("Title"));
    return true;
}

// Detects the separator each time the step is entered, so coming back from step 4 replaces a
// choice made by hand. If none is found the import ends here, with the dialog closed.
bool SpreadsheetImportDialog::step3() {
    const auto bytes = fileBytes();
    if (!bytes) return false;
    const auto separator = detectSpreadsheetSeparator(*bytes);
    if (!separator) {
        platform_.ui.setTopmost("SpreadsheetImportDialog", false);
        // The platform text is in single bytes, where \xE9 is é in code page 1250; the captions of
        // the dialog are Unicode literals instead.
        platform_.ui.messageBox("Relev\xE9 identifiers are not separated by ';', ',' or ' '. Import will terminate. "
                                "Please create correct comma delimited spreadsheet file.",
                                MsgButtons::Ok, MsgIcon::Information, "Program Info");
        // With WA_DeleteOnClose the deletion is left to the event loop, so the method can still
        // return normally.
        close();
        return false;
    }
    // Both lines are needed: checking the button from code does not emit idClicked, so separator_
    // would keep its old value.
    separator_ = *separator;
    separatorOptions_[*separator == ';' ? 0 : *separator == ',' ? 1 : 2]->setChecked(true);
    showOnly({stepHeading_, titleLabel_, titleNote_, separatorHeading_, separatorNote_, stepWidgets_[5]});
    return true;
}

// The flag is true when the step is reached with Next, where separator or layer choice may have
// changed and the table must be counted. On the way back counts_ still holds and the file is not
// read.
void SpreadsheetImportDialog::step5(bool counted) {
    if (counted) {
        const auto bytes = fileBytes();
        if (!bytes) return;
        const auto result = countSpreadsheet(*bytes, path_, options());
        if (!result) {
            platform_.ui.messageBox(describeImportError(*result.error), MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
            // Puts the wizard back on step 4, whose controls are still shown. The user can correct
            // the layer choice there, and the next press of Next raises 3 to 4 and counts again.
            wizardStep_ = 3;
            return;
        }
        counts_ = result.value;
    }
    speciesCountLabel_->setText(QStringLiteral("Species (Rows): %1").arg(counts_.species));
    releveCountLabel_->setText(QStringLiteral("Relevés (Columns): %1").arg(counts_.releves));
    // step6() changes this heading to "Table", so it has to be restored when the user comes back
    // from there.
    stepHeading_->setText(QStringLiteral("Title"));
    showOnly({stepHeading_, titleLabel_, titleNote_, separatorHeading_, separatorNote_, stepWidgets_[5], layerHeading_,
              layerNote_, layerColumnBox_, sizeHeading_, sizeNote_, speciesCountLabel_, releveCountLabel_});
    // Codes gathered under earlier settings no longer count, so the next visit to step6() reads
    // the file again.
    codeListCurrent_ = false;
}

// Fills the three preview boxes and gathers the cover codes that step7() works on. Coming back
// from step 7 the flag is set, so the boxes and codes are kept and the file is not parsed a second
// time.
void SpreadsheetImportDialog::step6() {
    stepHeading_->setText(QStringLiteral("Table"));
    showOnly({stepHeading_, stepWidgets_[13]});
    if (!codeListCurrent_) {
        const auto bytes = fileBytes();
        if (!bytes) return;
        const auto preview = previewSpreadsheet(*bytes, path_, options());
        if (!preview) {
            platform_.ui.messageBox(describeImportError(*preview.error), MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
            return;
        }
        speciesPreview_->setPlainText(fromCrLf(preview.value.speciesText));
        layerPreview_->setPlainText(fromCrLf(preview.value.layerText));
        tablePreview_->setPlainText(fromCrLf(preview.value.tableText));
        coverCodes_ = preview.value.coverCodes;
    }
    // The flag serves for one return from step 7; only setCoverMode() sets it again.
    codeListCurrent_ = false;
    // Undoes the "Finish" caption of step7() when the user comes back.
    next_->setText(QStringLiteral("&Next >"));
}

void SpreadsheetImportDialog::step7() {
    stepHeading_->setText(QStringLiteral("Cover values"));
    showOnly({stepHeading_, coverFrame_, coverNote_, coverList_});
    next_->setText(QStringLiteral("&Finish"));
    for (const auto& code : coverCodes_) {
        // A code exactly at the limit is accepted; the first longer one ends the import. The test
        // comes before setCoverMode(), so no list is built from such codes.
        if (code.size() <= kMaxCoverCodeLength) continue;
        platform_.ui.setTopmost("SpreadsheetImportDialog", false);
        platform_.ui.messageBox("The filter was not able to open selected file!", MsgButtons::Ok, MsgIcon::Critical,
                                "KAVRO");
        close();
        return;
    }
    // Rebuilds the list for the checked button on each entry, because coverCodes_ may be new since
    // the last visit.
    setCoverMode(static_cast<CoverValueMode>(coverModeOptions_[0]->isChecked()   ? 0
                                             : coverModeOptions_[1]->isChecked() ? 1
                                                                                 : 2));
}

// Builds the list of codes and percentages anew from coverCodes_, so percentages typed in by hand
// are replaced. A code that does not fit the wanted mode is reported in refusedCode, and the user
// is told which one it was.
void SpreadsheetImportDialog::setCoverMode(CoverValueMode mode) {
    covers_ = buildCoverCodeList(coverCodes_, mode);
    if (covers_.refusedCode) {
        // The dialog gives up its topmost place while the message is open and takes it back
        // afterwards.
        platform_.ui.setTopmost("SpreadsheetImportDialog", false);
        const char* what = covers_.refusedIn == CoverValueMode::Percentages ? " cannot be used as percentage value!!!"
                                                                            : " cannot be used as Braun-Blanquet cover code!!!";
        platform_.ui.messageBox("The value " + *covers_.refusedCode + what, MsgButtons::Ok, MsgIcon::Critical,
                                "Program Info");
        platform_.ui.setTopmost("SpreadsheetImportDialog", true);
    }
    // The button follows the mode of the list that was built, which need not be the one asked for.
    // Checking it from code emits no idClicked, so this method is not entered again.
    coverModeOptions_[static_cast<std::size_t>(covers_.mode)]->setChecked(true);
    codeListCurrent_ = true;
    showCoverList();
}

void SpreadsheetImportDialog::showCoverList() {
    coverList_->clear();
    for (const auto& line : covers_.lines) coverList_->addItem(fromCp1250(line));
}

// The row is an index into codes, percentages and lines alike, and the list on screen keeps the
// same order, so it must not be sorted. Any row outside the codes, such as -1 for no selection, is
// ignored.
void SpreadsheetImportDialog::editCoverPercentage(int row) {
    if (row < 0 || row >= static_cast<int>(covers_.codes.size())) return;
    const auto at = static_cast<std::size_t>(row);
    platform_.ui.setTopmost("SpreadsheetImportDialog", false);
    const auto answer = platform_.ui.inputBox("The cover code '" + covers_.codes[at] +
                                                  "' will be converted by KAVRO as percentage value:",
                                              "Cover value", offeredNumber(covers_.percentages[at]));
    const NumberField field = NumberField("Cover value", -1, 100).aboveLow();
    // A cancelled box or a refused number changes nothing. The tests are nested and do not return
    // early, so that the topmost state at the end is restored on each path.
    if (answer) {
        if (const auto value = acceptNumber(platform_.ui, *answer, field)) {
            covers_.percentages[at] = *value;
            // The stored line and the shown item are both renewed, since showCoverList() would
            // otherwise bring the old text back.
            covers_.lines[at] = coverCodeLine(covers_.codes[at], *value);
            coverList_->item(row)->setText(fromCp1250(covers_.lines[at]));
            // Moves on to the next code, so that the list can be worked through with Enter alone.
            // With five codes, row 2 leads to row 3, while row 4 stays selected.
            if (row + 1 < coverList_->count()) coverList_->setCurrentRow(row + 1);
        }
    }
    platform_.ui.setTopmost("SpreadsheetImportDialog", true);
}

// Collects what the steps left in members and runs the import. The outcome starts as Refused, so
// the dialog closes only when the import reports success.
void SpreadsheetImportDialog::finish() {
    SpreadsheetImportParams params;
    params.path = path_;
    params.options = options();
    params.counts = counts_;
    params.covers = covers_;
    ImportOutcome outcome = ImportOutcome::Refused;
    runner_([&] { outcome = importSpreadsheetTable(state_, platform_, params); });
    if (outcome == ImportOutcome::Imported) {
        close();
        return;
    }
    // Goes back from 7 to the last step, whose controls are still shown; the next press of Finish
    // raises 6 to 7 and tries again.
    wizardStep_ = 6;
}

}  // namespace kavro::gui
