/*
 * Builds the expert system window and ties its widgets to the program's AppState and to the
 * window's own dialog_. A button click goes through run(), which hands a core command to runner_
 * and then lets sync() copy dialog_ back into the labels, the list and the enabled flags. The edit
 * fields and the check box work the other way and write into dialog_ as the user changes them.
 * Refreshes of the main window come in through followMainWindow(). Since sync() uses its widgets
 * without testing for null, the layout has to be built before it first runs.
 */
#include "gui/dialogs/groups/expert_system_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Serves both as object name and as the name given to registerWindow. groupsDialogs() lists the
// dialog under the same string, so they have to change together.
constexpr const char* kName = "ExpertSystemDialog";
const QColor kYellow(255, 255, 0);

}  // namespace

// The order of the steps counts: addFileAndList() and sideColumn() create the widgets,
// connectFields() attaches to them, and sync() then fills them from the fresh dialog_. The state
// and the platform are held by reference, so both must outlive the window.
ExpertSystemDialog::ExpertSystemDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(kName));
    // Closing resets it: opened again, it starts without an expert file.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Expert System"));
    setModal(false);
    constexpr int kWidth = 720;
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Expert System"), arialFont(14, true), 10, 6);

    auto* body = new QGridLayout;
    body->setContentsMargins(10, 4, 10, 4);
    body->setHorizontalSpacing(10);
    addFileAndList(body);
    // The side column spans the three grid rows that addFileAndList() fills: file name, list and
    // Copy button.
    body->addLayout(sideColumn(), 0, 1, 3, 1);
    layout->addLayout(body);
    connectFields();

    // With a ui that is not the Qt one the cast gives null and the window is simply not
    // registered.
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform_.ui)) qt->registerWindow(kName, this);
    // Under a parent of another class nothing calls followMainWindow() from here, and the relevé
    // label then changes only with the dialog's own commands.
    if (auto* main = qobject_cast<MainWindow*>(parent)) main->followRefresh(this, [this] { followMainWindow(); });
    sync();
}

// Enters the button in buttons_, where button() looks it up, and wraps the command in run() so
// that a click ends with sync(). The lambda holds a copy of the command, because the reference may
// not outlive this call.
QPushButton* ExpertSystemDialog::makeButton(const QString& caption, QWidget* parent,
                                            const std::function<void()>& command) {
    auto* b = new QPushButton(caption, parent);
    b->setMinimumWidth(215);
    buttons_.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, command] { run(command); });
    return b;
}

// The expert file's name above the list, Copy below it.
void ExpertSystemDialog::addFileAndList(QGridLayout* body) {
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(colouredLabel(QStringLiteral("Current  expert  file:"), kYellow, arialFont(9, true), this));
    file_ = colouredLabel(QStringLiteral("---"), Qt::white, arialFont(9, true), this);
    file_->setWordWrap(true);
    fileRow->addWidget(file_, 1);
    body->addLayout(fileRow, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("expertList"));
    // The style hint makes Qt look for another fixed-pitch font where Courier New is not
    // installed, which keeps text columns aligned.
    QFont fixed(QStringLiteral("Courier New"), 7);
    fixed.setStyleHint(QFont::Monospace);
    list_->setFont(fixed);
    list_->setMinimumSize(460, 300);
    body->addWidget(list_, 1, 0);
    auto* copy = makeButton(QStringLiteral("Co&py to Clipboard"), this, [this] { copyExpertList(platform_, dialog_); });
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copy);
    copyRow->addStretch();
    body->addLayout(copyRow, 2, 0);
}

QVBoxLayout* ExpertSystemDialog::sideColumn() {
    auto* side = new QVBoxLayout;
    side->addWidget(authoringPanel());
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    side->addLayout(fieldRow(yellowCaption(QStringLiteral("Password:")), password_, false));
    side->addWidget(makeButton(QStringLiteral("&Load ES File"), this, [this] { loadExpertFile(state_, platform_, dialog_); }));
    automatic_ = new QCheckBox(QStringLiteral("Analyse relev\u00e9 automatically after selection."), this);
    automatic_->setFont(arialFont(8, true));
    setCaptionColour(automatic_, kYellow);
    side->addWidget(automatic_);
    auto* releveRow = new QHBoxLayout;
    releveRow->addWidget(yellowCaption(QStringLiteral("Relev\u00e9:")));
    releve_ = colouredLabel(QStringLiteral("0"), Qt::white, arialFont(9, true), this);
    releve_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    releveRow->addWidget(releve_, 1);
    former_ = colouredLabel(QString(), Qt::white, arialFont(9, true), this);
    releveRow->addWidget(former_, 1);
    side->addLayout(releveRow);
    side->addWidget(speciesNameFrame());
    side->addWidget(makeButton(QStringLiteral("Classify &Relev\u00e9"), this,
                               [this] { classifyExpertReleve(state_, platform_, dialog_); }));
    // Kept in a member because sync() rewrites this caption, so button() could not be relied on to
    // find it by the text given here.
    classifyTable_ = makeButton(QStringLiteral("C&lassify Table"), this,
                                [this] { classifyExpertTable(state_, platform_, dialog_); });
    markCancelOfLongWork(classifyTable_);
    side->addWidget(classifyTable_);
    side->addStretch();
    limit_ = new QLineEdit(QStringLiteral("0"), this);
    limit_->setMaximumWidth(80);
    side->addLayout(fieldRow(yellowCaption(QStringLiteral("Limit (0-100):")), limit_, false));
    return side;
}

// The two parts of the expert file written from the table, on green.
QWidget* ExpertSystemDialog::authoringPanel() {
    auto* authoring = new QWidget(this);
    // A plain child widget does not paint its own background by default; without this the green
    // palette would not show.
    authoring->setAutoFillBackground(true);
    QPalette green = authoring->palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    authoring->setPalette(green);
    auto* authoringLayout = new QVBoxLayout(authoring);
    authoringLayout->addWidget(makeButton(QStringLiteral("&Create Expert File (Part 1 and 2)"), authoring,
                                          [this] { createExpertSections(state_, platform_, dialog_); }));
    authoringLayout->addWidget(makeButton(QStringLiteral("&Create Expert File (Part 4)"), authoring,
                                          [this] { createFrequencyTableFile(state_, platform_, dialog_); }));
    return authoring;
}

QGroupBox* ExpertSystemDialog::speciesNameFrame() {
    auto* names = frame(QStringLiteral("Species name modif. "), this, {std::nullopt, kYellow});
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->addWidget(makeButton(QStringLiteral("&Modify Species Names"), names,
                                      [this] { modifySpeciesNames(state_, platform_, dialog_); }));
    namesLayout->addWidget(makeButton(QStringLiteral("&Delete Juveniles"), names,
                                      [this] { deleteJuveniles(state_, platform_, dialog_); }));
    namesLayout->addWidget(makeButton(QStringLiteral("&Merge Same Spec. Names"), names,
                                      [this] { mergeSameSpeciesNames(state_, platform_, dialog_); }));
    return names;
}

QLabel* ExpertSystemDialog::yellowCaption(const QString& text) {
    return colouredLabel(text, kYellow, arialFont(9, true), this);
}

// The fields write into dialog_ at each change, so a command started by a click finds the current
// texts there. These handlers bypass runner_; the password handler calls sync() itself, so that
// what typeExpertPassword changes in dialog_ shows after each keystroke.
void ExpertSystemDialog::connectFields() {
    connect(password_, &QLineEdit::textChanged, this, [this](const QString& text) {
        typeExpertPassword(state_, dialog_, toCp1250(text));
        sync();
    });
    // Checked when Enter is pressed or the focus leaves the field, not while a number is half
    // typed; a refused text brings the focus back.
    connect(limit_, &QLineEdit::editingFinished, this, [this] {
        dialog_.limitText = toCp1250(limit_->text());
        if (!limitTextAccepted(dialog_.limitText)) limit_->setFocus();
    });
    connect(limit_, &QLineEdit::textChanged, this, [this](const QString& text) { dialog_.limitText = toCp1250(text); });
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { dialog_.automatic = on; });
}

// Compares the whole caption, ampersand included: "&Delete Juveniles" finds its button, "Delete
// Juveniles" gives null.
QPushButton* ExpertSystemDialog::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void ExpertSystemDialog::run(const std::function<void()>& command) {
    runner_(command);
    sync();
}

// The list is rebuilt from nothing, so a selection in it does not survive. The results of button()
// are used directly, so a caption altered where its button is made has to be altered here as well.
void ExpertSystemDialog::sync() {
    file_->setText(fromCp1250(dialog_.currentFile));
    list_->clear();
    for (const std::string& line : dialog_.list) list_->addItem(fromCp1250(line));
    for (const char* caption : {"&Create Expert File (Part 1 and 2)", "&Create Expert File (Part 4)"})
        button(QString::fromLatin1(caption))->setEnabled(dialog_.authoringOpen);
    // These three share one flag; the table button goes by its pointer because its text varies.
    for (QPushButton* b : {button(QStringLiteral("&Modify Species Names")), button(QStringLiteral("Classify &Relev\u00e9")),
                           classifyTable_})
        b->setEnabled(dialog_.classificationOpen);
    button(QStringLiteral("&Delete Juveniles"))->setEnabled(dialog_.deleteJuvenilesOpen);
    button(QStringLiteral("&Merge Same Spec. Names"))->setEnabled(dialog_.mergeOpen);
    releve_->setText(fromCp1250(dialog_.releveLabel));
    former_->setText(fromCp1250(dialog_.formerHeaderLabel));
    // The caption names the relevé colour chosen in the main window.
    classifyTable_->setText(QStringLiteral("C&") + fromCp1250(classifyTableCaption(state_)).mid(1));
}

// Compares label texts: id 12 gives "12", while 0 or less gives a single blank. Only a differing
// label runs followCurrentReleve, and run() then renews all that sync() shows. Otherwise just the
// caption is renewed, since it depends on the state of the main window. There mid(1) drops the
// first letter and "C&" takes its place, so a text like "Classify Table" becomes "C&lassify Table"
// and answers to Alt+L.
void ExpertSystemDialog::followMainWindow() {
    const std::int32_t current = state_.gesture.currentReleveId;
    const std::string label = current > 0 ? std::to_string(current) : std::string(" ");
    if (label != dialog_.releveLabel) run([this] { followCurrentReleve(state_, platform_, dialog_); });
    else
        classifyTable_->setText(QStringLiteral("C&") + fromCp1250(classifyTableCaption(state_)).mid(1));
}

}  // namespace kavro::gui
