/*
 * Walks the user through importing a Cornell condensed table: file parameters, cover values, check
 * list and headers. The pages are sections of one window, shown or hidden as manager_ says, and
 * the decisions lie in the core commands that change manager_. A click normally passes through
 * run(), which executes a command in the runner and then calls refresh() to copy manager_ into the
 * controls. The constructor only builds the window; load() has to be called afterwards to open the
 * file.
 */
#include "gui/dialogs/import/import_manager_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/util/numtext.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/options/checklist_tab.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Core strings are in cp1250 while Qt is given UTF-8, so texts with letters such as é must pass
// through here to appear correctly.
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

// Field captions are light orange, values white, notes light grey and
// group titles orange, on the dark slate of the window.
const QColor kCaptionColour(255, 192, 128);

QLabel* colouredText(const QString& text, const QColor& colour) {
    auto* label = new QLabel(text);
    setCaptionColour(label, colour);
    return label;
}

QLabel* note(const QString& text) {
    auto* label = colouredText(text, QColor(192, 192, 192));
    label->setWordWrap(true);
    return label;
}

QLabel* groupTitle(const QString& text) {
    auto* label = colouredText(text, QColor(255, 128, 0));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* value(const QString& text = {}) { return colouredText(text, Qt::white); }

// Returns the control it was given with its own type, so a new control can be coloured and stored
// in a member in one expression.
template <typename Control>
Control* captioned(Control* control) {
    setCaptionColour(control, kCaptionColour);
    return control;
}

}  // namespace

// The sections are made without a parent and become children of the dialog when added to its
// layout. All of them must exist before the first refresh(), which uses their controls without
// checking for null.
ImportManagerDialog::ImportManagerDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ImportManagerDialog"));
    setWindowTitle(QStringLiteral("Import Manager"));
    setAutoFillBackground(true);
    QPalette slate = palette();
    slate.setColor(QPalette::Window, darkDialogColour());
    // Only the active and inactive groups get the caption colour, so text of disabled controls
    // keeps the palette's own disabled colour and still looks switched off.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        slate.setColor(group, QPalette::WindowText, kCaptionColour);
    setPalette(slate);
    // Set before any command can run, so that core code can open the check list options through
    // manager_ without knowing about Qt. The callback holds this, which is sound because manager_
    // is a member and goes with the dialog.
    manager_.openCheckListOptions = [this] { editCheckListModal(this, state_, platform_); };

    auto* v = new QVBoxLayout(this);
    title_ = value();
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSize(13);
    title_->setFont(titleFont);
    v->addWidget(title_);
    v->addWidget(groupTitle(QStringLiteral("Table file")));
    v->addWidget(note(QStringLiteral(
        "The selected file is an output from TURBOVEG or any other file in Cornell Condensed format.")));
    fileLabel_ = value();
    v->addWidget(fileLabel_);
    v->addWidget(parameterSection());
    v->addWidget(coverSection());
    v->addWidget(checkListSection());
    v->addWidget(headerSection());
    v->addStretch();

    back_ = new QPushButton(QStringLiteral("< &Back"));
    next_ = new QPushButton(QStringLiteral("&Next >"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    next_->setDefault(true);
    v->addLayout(buttonRow({back_, next_, cancel}));

    connect(back_, &QPushButton::clicked, this, [this] { backOrNext(0); });
    connect(next_, &QPushButton::clicked, this, [this] { backOrNext(1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The timer runs for the whole life of the window, but a tick does nothing unless
    // layerWarningBlink is set. While it is, each tick switches the frame's caption between pink
    // and white, so a full cycle takes two seconds.
    blinkTimer_.setInterval(1000);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        if (!manager_.layerWarningBlink) return;
        blinkOn_ = !blinkOn_;
        setCaptionColour(abbreviationFrame_, blinkOn_ ? QColor(255, 196, 196) : QColor(Qt::white));
    });
    blinkTimer_.start();
    // Brings the controls in line with the initial manager_ before the window is first shown;
    // load() refreshes them again once the file has been opened.
    refresh();
    resize(640, 640);
}

// The counts read from the file beside the scale and the kind of abbreviations.
QWidget* ImportManagerDialog::parameterSection() {
    parameters_ = new QWidget;
    auto* pg = new QGridLayout(parameters_);
    pg->addWidget(groupTitle(QStringLiteral("File parameters")), 0, 0, 1, 4);
    // \xE9 is é in cp1250, hence the call to qt(). The escape ends before the s because s is not a
    // hexadecimal digit; a letter from a to f there would be taken into it.
    const QString captions[] = {QStringLiteral("Species:"), qt("Relev\xE9s:"), QStringLiteral("File size:"),
                                QStringLiteral("Zero elements:")};
    // Pointers to the label members let one loop create the labels and store them. The order must
    // match the captions: index 1 is both "Relevés:" and releves_. Row 0 holds the title, so pair
    // i goes to row i + 1.
    QLabel** values[] = {&species_, &releves_, &size_, &zero_};
    for (int i = 0; i < 4; ++i) {
        pg->addWidget(colouredText(captions[i], kCaptionColour), i + 1, 0);
        *values[i] = value(QStringLiteral("0"));
        pg->addWidget(*values[i], i + 1, 1);
    }
    const FrameStyle captionedStyle{{std::nullopt, kCaptionColour}, {std::nullopt, kCaptionColour}};
    const OptionFrame scale = optionFrame(
        QStringLiteral(" Scale "), {QStringLiteral("Percentage"), QStringLiteral("Ordinal (123456789)")}, nullptr,
        captionedStyle);
    // The options come back in the order of the captions given, so index 0 is the percentage
    // button and index 1 the ordinal one.
    percentageOption_ = scale.options[0];
    ordinalOption_ = scale.options[1];
    pg->addWidget(scale.box, 1, 2, 2, 1);
    const OptionFrame abbreviations = optionFrame(
        QStringLiteral("Abbreviations"), {QStringLiteral("8 characters"), QStringLiteral("7+1 (layer)")}, nullptr,
        captionedStyle);
    abbreviationFrame_ = abbreviations.box;
    eightCharactersOption_ = abbreviations.options[0];
    layerCharacterOption_ = abbreviations.options[1];
    pg->addWidget(abbreviationFrame_, 3, 2, 2, 1);
    // The clicked signal is sent for the user's clicks but not for setChecked, so refresh() can
    // set these buttons without starting the command again.
    connect(percentageOption_, &QRadioButton::clicked, this,
            [this] { run([&] { selectImportScale(manager_, state_, platform_, CcScale::Percentage); }); });
    connect(ordinalOption_, &QRadioButton::clicked, this,
            [this] { run([&] { selectImportScale(manager_, state_, platform_, CcScale::Ordinal); }); });
    // The kind of abbreviations is just stored in manager_, with no command and no refresh, as the
    // button clicked already shows the choice.
    connect(eightCharactersOption_, &QRadioButton::clicked, this,
            [this] { manager_.abbreviations = CcAbbreviations::Eight; });
    connect(layerCharacterOption_, &QRadioButton::clicked, this,
            [this] { manager_.abbreviations = CcAbbreviations::SevenPlusLayer; });
    return parameters_;
}

QWidget* ImportManagerDialog::coverSection() {
    covers_ = new QWidget;
    auto* cv = new QVBoxLayout(covers_);
    cv->addWidget(groupTitle(QStringLiteral("Covers:")));
    cv->addWidget(note(QStringLiteral(
        "All cover values contained in the selected file are displayed in the list below. KAVRO can accept only "
        "integer values from 1 to 95.  All other values must be converted. Double click on a line in the list to "
        "change its value.")));
    coverList_ = new QListWidget;
    coverList_->setFont(QFont(QStringLiteral("Courier"), 10));
    cv->addWidget(coverList_);
    // The double click also makes the line current, which is how editCoverValue knows the line
    // meant.
    connect(coverList_, &QListWidget::itemDoubleClicked, this, [this] { editCoverValue(); });
    return covers_;
}

QWidget* ImportManagerDialog::checkListSection() {
    checkList_ = new QWidget;
    auto* kv = new QVBoxLayout(checkList_);
    kv->addWidget(groupTitle(QStringLiteral("Check list")));
    kv->addWidget(note(QStringLiteral(
        "A Cornell condensed file contains only abbreviations of species names. The structure of abbreviations is "
        "fixed: first seven characters are reserved for the species name, while the last character represents the "
        "layer. If the last character is not a number, the program will use the '0' layer for that species.  If "
        "there is no check list, the program will use abbreviations as species names. An appropriate check list can "
        "be exported from TURBOVEG - see KAVRO program on-line help.")));
    checkListLabel_ = new QLabel;
    kv->addWidget(checkListLabel_);
    useCheckListBox_ = captioned(new QCheckBox(QStringLiteral("Use check list")));
    useCheckListBox_->setObjectName(QStringLiteral("useCheckListBox"));
    appendCheckListButton_ = new QPushButton(QStringLiteral("A&ppend new check list"));
    kv->addLayout(fieldRow(useCheckListBox_, appendCheckListButton_));
    // The new state of the box goes to the command, but the refresh afterwards sets the box from
    // manager_.useCheckList. If the command leaves that flag as it was, the tick returns to its
    // former state.
    connect(useCheckListBox_, &QCheckBox::clicked, this,
            [this](bool on) { run([&] { setUseCheckList(manager_, state_, on); }); });
    connect(appendCheckListButton_, &QPushButton::clicked, this,
            [this] { run([&] { appendCheckList(manager_, state_); }); });
    return checkList_;
}

// The header files, their columns, and the relevés the test found with and without a header.
QWidget* ImportManagerDialog::headerSection() {
    headers_ = new QWidget;
    auto* hg = new QGridLayout(headers_);
    hg->addWidget(groupTitle(QStringLiteral("Header data")), 0, 0, 1, 3);
    hg->addWidget(note(qt("Additional information about relev\xE9s (samples) can be saved into two text files with "
                          "defined structure. (See on-line help). TURBOVEG will export these files automatically with "
                          "the same name as the table file. However, the user can append header data from another "
                          "file. Headers will be connected with relev\xE9s using the 'Releve number' field.")),
                  1, 0, 1, 3);
    headerFileLabel_ = value();
    hg->addWidget(headerFileLabel_, 2, 0, 1, 3);
    hg->addWidget(colouredText(QStringLiteral("Header data columns"), kCaptionColour), 3, 0);
    headerColumnList_ = new QComboBox;
    hg->addWidget(headerColumnList_, 3, 1, 1, 2);
    useHeadersBox_ = captioned(new QCheckBox(QStringLiteral("Use headers")));
    auto* appendHeadersButton = new QPushButton(QStringLiteral("A&ppend new header files"));
    auto* testButton = new QPushButton(QStringLiteral("&Test"));
    hg->addWidget(useHeadersBox_, 4, 0);
    hg->addWidget(appendHeadersButton, 4, 1);
    hg->addWidget(testButton, 4, 2);
    // The two counts sit in a widget of their own so that refresh() can hide them together, apart
    // from the rest of the header section.
    results_ = new QWidget;
    auto* rg = new QGridLayout(results_);
    rg->addWidget(colouredText(QStringLiteral("Correct headers:"), kCaptionColour), 0, 0);
    correctHeadersLabel_ = value(QStringLiteral("0"));
    rg->addWidget(correctHeadersLabel_, 0, 1);
    rg->addWidget(colouredText(qt("Relev\xE9s without header:"), kCaptionColour), 1, 0);
    missingHeadersLabel_ = value(QStringLiteral("0"));
    rg->addWidget(missingHeadersLabel_, 1, 1);
    hg->addWidget(results_, 5, 0, 1, 3);
    // As with the check list, the box ends up showing manager_.useHeaders after the command,
    // whatever the click made of it.
    connect(useHeadersBox_, &QCheckBox::clicked, this,
            [this](bool on) { run([&] { setUseHeaders(manager_, state_, platform_, on); }); });
    connect(appendHeadersButton, &QPushButton::clicked, this,
            [this] { run([&] { appendHeaderFiles(manager_, state_, platform_); }); });
    connect(testButton, &QPushButton::clicked, this,
            [this] { run([&] { testImportHeaders(manager_, state_, platform_); }); });
    return headers_;
}

// The refresh follows whether or not the runner reports success, so the controls show what
// manager_ holds even after a step that was refused or broke off. The step must be finished when
// the runner returns, since callers capture local variables by reference.
void ImportManagerDialog::run(const std::function<void()>& step) {
    runner_(step);
    refresh();
}

// Kept out of the constructor so that the window can be shown and centred before the file is
// opened.
void ImportManagerDialog::load() {
    run([&] { openImportManager(manager_, state_, platform_); });
}

// Index 0 goes back and any other value goes forward.
void ImportManagerDialog::backOrNext(int index) {
    run([&] {
        if (index == 0)
            importManagerBack(manager_, state_, platform_);
        else
            importManagerNext(manager_, state_, platform_);
    });
    // Checked after run() has returned, so the window closes only when the command and the refresh
    // are over. accept() on a dialog with WA_DeleteOnClose also has it deleted, so nothing may use
    // the dialog after the event is handled.
    if (manager_.finished) accept();
}

void ImportManagerDialog::editCoverValue() {
    QListWidgetItem* item = coverList_->currentItem();
    if (!item) return;
    // The list is sorted, so its row number is not the number of the cover value; the value's own
    // index was stored with the item by refresh().
    const int valueIndex = item->data(Qt::UserRole).toInt();
    run([&] { changeCoverTarget(manager_, platform_, valueIndex); });
}

// Copies manager_ into the controls and changes nothing in manager_ itself, so it may be called at
// any time after construction. A new field of manager_ that the user should see has to be added
// here.
void ImportManagerDialog::refresh() {
    refreshing_ = true;
    title_->setText(QString::fromStdString(manager_.title()));
    fileLabel_->setText(qt(manager_.fileLine));
    back_->setEnabled(manager_.backEnabled);
    parameters_->setVisible(manager_.parametersShown);
    covers_->setVisible(manager_.coversShown);
    checkList_->setVisible(manager_.checkListShown);
    headers_->setVisible(manager_.headersShown);
    results_->setVisible(manager_.headerResultsShown);
    percentageOption_->setChecked(manager_.scale == CcScale::Percentage);
    ordinalOption_->setChecked(manager_.scale == CcScale::Ordinal);
    eightCharactersOption_->setChecked(manager_.abbreviations == CcAbbreviations::Eight);
    layerCharacterOption_->setChecked(manager_.abbreviations == CcAbbreviations::SevenPlusLayer);
    // Until a test exists, the counts keep the "0" they were created with. The zero elements label
    // is also left alone when zeroElements() gives no value.
    if (manager_.test) {
        species_->setText(QString::number(manager_.test->highestSpecies));
        releves_->setText(QString::number(manager_.test->lastReleve));
        if (auto zero = manager_.test->zeroElements()) zero_->setText(QString::fromStdString(*zero));
    }
    size_->setText(QString::fromStdString(manager_.fileSize));
    // Clearing the list loses the selection, so the row is remembered and set again below. It is
    // kept by position, not by value; -1 means no line was selected, and setting -1 selects none.
    const int row = coverList_->currentRow();
    coverList_->clear();
    if (manager_.test)
        for (const int p : manager_.test->covers.sortedOrder()) {
            auto* item = new QListWidgetItem(QString::fromStdString(manager_.test->covers.line(p)));
            // Each line carries its index in covers. If sortedOrder() gives 2, 0, 1, the first
            // line stores 2, and a double click on it passes 2 to changeCoverTarget, not 0.
            item->setData(Qt::UserRole, p);
            coverList_->addItem(item);
        }
    coverList_->setCurrentRow(row);
    checkListLabel_->setText(qt(manager_.checkListLine));
    const QColor colours[] = {kCaptionColour, QColor(255, 255, 128), QColor(255, 255, 220), QColor(255, 128, 196)};
    // The number of checkListLook picks the colour, so its values must run from 0 to 3 in the
    // order of this array; a new look needs a new colour here.
    setCaptionColour(checkListLabel_, colours[static_cast<int>(manager_.checkListLook)]);
    useCheckListBox_->setChecked(manager_.useCheckList);
    checkListLabel_->setEnabled(manager_.useCheckList);
    appendCheckListButton_->setEnabled(manager_.useCheckList);
    useHeadersBox_->setChecked(manager_.useHeaders);
    headerFileLabel_->setText(qt(manager_.headerFileLine));
    // The columns are rebuilt at each refresh, so the box is empty when there is no header test
    // and does not keep the entry the user had selected.
    headerColumnList_->clear();
    if (manager_.headerTest)
        for (const std::string& line : manager_.headerTest->structureLines) headerColumnList_->addItem(qt(line));
    if (manager_.connection) {
        correctHeadersLabel_->setText(QString::number(manager_.connection->correct));
        missingHeadersLabel_->setText(QString::number(manager_.connection->withoutHeader));
    }
    refreshing_ = false;
    // The window grows to the room the groups now shown need (their wrapped
    // notes included), so that no option or box is squeezed, as far as its
    // screen has room; it stays inside the screen.
    if (QLayout* l = layout()) {
        // Sections may just have been shown or hidden, so the layout is brought up to date before
        // it is asked for its size.
        l->activate();
        // Wrapped notes need more height in a narrower window, so the height is worked out for the
        // present width. At 640 by 640 a need of 700 gives 640 by 700, while a need of 500 changes
        // nothing: the window grows here but does not shrink.
        const int needed = l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height();
        if (height() < needed) {
            resize(width(), needed);
            fitOnScreen(this);
        }
    }
}

}  // namespace kavro::gui
