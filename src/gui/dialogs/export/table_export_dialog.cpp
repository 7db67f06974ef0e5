/*
 * Collects the options of a table export and of a synoptic table export and passes them to the
 * matching export commands through the caller's runner. In the table window the export kind, fixed
 * at construction, decides which controls are enabled and how they are preset; disabled controls
 * are still read, so their presets reach the writer too. The symbol list is itself the store of
 * the symbols: fillSymbols writes them as text lines, editSymbol changes one line, and symbols()
 * reads them back by column. Those methods and symbolLine therefore have to agree on one line
 * layout.
 */
#include "gui/dialogs/export/table_export_dialog.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Caption rows above the percentages: row 3 holds 1 %, so percentage p is in row p + 2.
constexpr int kHeadingRows = 3;

// Seven columns for the number and fifteen blanks put the symbol at index 22, where symbols() and
// editSymbol look for it. For 5 % the digit is at index 6 and for 100 % the digits are at 4 to 6,
// which is the part editSymbol quotes in its prompt. Changing a width here means changing those
// indices.
QString symbolLine(int percent, char symbol) {
    return QString::number(percent).rightJustified(7, ' ') + QString(15, ' ') + fromCp1250(std::string(1, symbol));
}

// "Exported Values" of the second spreadsheet layout; no Cancel.
void askExportedValues(QWidget* parent, TableExportParams& params) {
    QDialog dialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    dialog.setObjectName(QStringLiteral("ExportedValuesDialog"));
    auto* layout = bannerDialog(&dialog, 300, QStringLiteral("Exported Values"), arialFont(12, true), 10, 6);
    auto* percentages = new QRadioButton(QStringLiteral("Percentage cover values"), &dialog);
    auto* codes = new QRadioButton(QStringLiteral("Braun-Blanquet cover codes"), &dialog);
    auto* presence = new QRadioButton(QStringLiteral("Presence/absence data"), &dialog);
    auto* layers = new QCheckBox(QStringLiteral("Export layers"), &dialog);
    percentages->setChecked(true);
    layers->setChecked(true);
    // The element type is spelled out because radio buttons and a check box have no common type
    // that could be deduced from the list.
    for (QWidget* w : std::initializer_list<QWidget*>{percentages, codes, presence, layers}) layout->addWidget(w);
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), &dialog);
    go->setDefault(true);
    layout->addWidget(go);
    QObject::connect(go, &QPushButton::clicked, &dialog, &QDialog::accept);
    // exec() blocks until the window closes and its result is not used, so the state of the
    // buttons counts however it was closed. The dialog lives on the stack, so its buttons can
    // still be read afterwards.
    dialog.exec();
    // The radio buttons exclude one another, so if neither codes nor presence is checked, the
    // percentages are.
    params.valueKind = codes->isChecked()      ? ExportValueKind::CoverCode
                       : presence->isChecked() ? ExportValueKind::Presence
                                               : ExportValueKind::Percentage;
    params.layerColumn = layers->isChecked();
}

}  // namespace

// The kind comes from the state as a plain number and is clamped to 0 to 4 before the cast, so a
// stored 7 is treated as 4. The frames are then built for that kind.
TableExportDialog::TableExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      kind_(static_cast<TableExportKind>(std::clamp(state.shell.tableExportKind, 0, 4))) {
    setObjectName(QStringLiteral("TableExportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    auto* layout = toolBanner(this, 560, QStringLiteral("Table Export"));
    const int kind = static_cast<int>(kind_);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    left->addWidget(rareSpeciesFrame(kind));
    left->addWidget(releveFrame(kind));
    right->addWidget(speciesFrame(kind));
    // Has to run before addSymbolList, which reads percentBox_ to decide whether the list is
    // enabled.
    addExportBoxes(right, kind);
    addSymbolList(right, kind);

    auto* go = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    go->setDefault(true);
    layout->addLayout(buttonRow({cancel, go}));
    connect(go, &QPushButton::clicked, this, &TableExportDialog::continueExport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QGroupBox* TableExportDialog::rareSpeciesFrame(int kind) {
    // The captions are CP1250 bytes, where E9 is é. The escape ends at the following s because s
    // is no hex digit; a letter from a to f there would be taken into it.
    const OptionFrame rare = optionFrame(QStringLiteral("Species below the table  "),
                                         {fromCp1250("   None"), fromCp1250("   In less than 2 relev\xE9s"),
                                          fromCp1250("   In less than 3 relev\xE9s"), fromCp1250("   In less than 4 relev\xE9s")},
                                         this);
    rareChoice_ = rare.group;
    // Kinds 0 and 2 start with button 1, the others with button 0. For kind 2 the frame is
    // disabled below, so id 1 is what continueExport passes on as the threshold.
    rareChoice_->button(kind == 0 || kind == 2 ? 1 : 0)->setChecked(true);
    auto* rareNote = new QLabel(QStringLiteral("Rare species will be moved below the table into the text form. "
                                               "Please, define their maximum frequency."), rare.box);
    rareNote->setWordWrap(true);
    rare.rows->addWidget(rareNote);
    rare.box->setEnabled(kind == 0);
    return rare.box;
}

QGroupBox* TableExportDialog::releveFrame(int kind) {
    const OptionFrame releves =
        optionFrame(QStringLiteral("Export relev\u00e9s  "),
                    {QStringLiteral("   White"), QStringLiteral("   Red"), QStringLiteral("   Blue"),
                     QStringLiteral("   Sea-green"), QStringLiteral("   Green"), QStringLiteral("   Yellow"),
                     QStringLiteral("   Violet"), QStringLiteral("   Grey")},
                    this);
    releveChoice_ = releves.group;
    auto* all = new QRadioButton(QStringLiteral("   All"), releves.box);
    // Joining the group makes this button exclusive with the colours and gives it an id of its
    // own, which checkedId() returns as the colour when all relevés are wanted.
    releveChoice_->addButton(all, kAllReleves);
    releves.rows->addWidget(all);
    all->setChecked(true);
    // For kinds 2 and 3 the choice stays at All, since the frame cannot be used.
    releves.box->setEnabled(kind == 0 || kind == 1 || kind == 4);
    return releves.box;
}

QGroupBox* TableExportDialog::speciesFrame(int kind) {
    auto* speciesFrame = new QGroupBox(QStringLiteral("Species exported: "), this);
    auto* speciesLayout = new QVBoxLayout(speciesFrame);
    auto* nonZero = new QRadioButton(QStringLiteral("with non-zero value"), speciesFrame);
    nonZero->setToolTip(QStringLiteral("Sp. frequency higher than 0 "));
    allSpecies_ = new QRadioButton(QStringLiteral("all"), speciesFrame);
    // Only the other button is kept in a member: the two exclude one another, so allSpecies_ alone
    // tells the choice.
    nonZero->setChecked(true);
    speciesLayout->addWidget(nonZero);
    speciesLayout->addWidget(allSpecies_);
    auto* speciesNote = new QLabel(QStringLiteral("useful for large tables which need to be printed in sections and "
                                                  "completed in paper form"), speciesFrame);
    speciesNote->setWordWrap(true);
    speciesLayout->addWidget(speciesNote);
    speciesFrame->setEnabled(kind == 0);
    return speciesFrame;
}

void TableExportDialog::addExportBoxes(QVBoxLayout* column, int kind) {
    auto* separators = new QCheckBox(QStringLiteral("Export separators"), this);
    separators->setEnabled(kind == 0);
    headerBox_ = new QCheckBox(QStringLiteral("Export header data"), this);
    headerBox_->setChecked(true);
    // Kind 1 alone lets the user change this box; for the other kinds it stays ticked and is
    // passed on as such.
    headerBox_->setEnabled(kind == 1);
    percentBox_ = new QCheckBox(QStringLiteral("Export covers in %"), this);
    // Kind 3 has the percentages ticked and locked, kind 1 leaves them open, and the remaining
    // kinds have them unticked and locked.
    percentBox_->setChecked(kind == 3);
    percentBox_->setEnabled(kind == 1);
    for (QCheckBox* b : {separators, headerBox_, percentBox_}) column->addWidget(b);
    auto* nameLabel = new QLabel(QStringLiteral("Species name length:"), this);
    nameLengthBox_ = new QLineEdit(QStringLiteral("35"), this);
    nameLengthBox_->setFixedWidth(50);
    // Kinds 0 to 2 take a name length; for 3 and 4 the field is greyed but its text still goes
    // into the params.
    nameLabel->setEnabled(kind <= 2);
    nameLengthBox_->setEnabled(kind <= 2);
    column->addLayout(fieldRow(nameLabel, nameLengthBox_, false));
}

// The export symbol of every cover percentage, with its Load and Save.
void TableExportDialog::addSymbolList(QVBoxLayout* column, int kind) {
    symbolList_ = new QListWidget(this);
    symbolList_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    symbolList_->setToolTip(QStringLiteral("Double click allows character changes"));
    symbolList_->setMinimumHeight(160);
    fillSymbols(tableExportSymbols(state_));
    column->addWidget(symbolList_);
    column->addWidget(new QLabel(QStringLiteral("Double-click on any line and change the value"), this));
    auto* listButtons = new QHBoxLayout;
    loadButton_ = new QPushButton(QStringLiteral("&Load"), this);
    saveButton_ = new QPushButton(QStringLiteral("&Save"), this);
    listButtons->addWidget(loadButton_);
    listButtons->addWidget(saveButton_);
    column->addLayout(listButtons);
    // The symbols are of use only while covers are not written in percent, so for kind 1 ticking
    // the percent box greys the list with its buttons and unticking it brings them back. The kind
    // is captured by value because the connection outlives this call.
    auto enableList = [this, kind] {
        const bool on = kind != 3 && !percentBox_->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{symbolList_, loadButton_, saveButton_}) w->setEnabled(on);
    };
    enableList();
    connect(percentBox_, &QCheckBox::toggled, this, enableList);
    // Double clicks on the caption rows arrive here as well; editSymbol turns them away.
    connect(symbolList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editSymbol(symbolList_->row(item)); });
    connect(loadButton_, &QPushButton::clicked, this, [this] {
        // Stays empty when no list was loaded, and the symbols on show are then left as they are.
        std::optional<std::string> loaded;
        runner_([&] { loaded = loadCodeList(state_, platform_); });
        if (loaded) fillSymbols(*loaded);
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        const std::string s = symbols();
        runner_([&] { saveCodeList(state_, platform_, s); });
    });
}

// Replaces the whole list, edits included. The character at index 0 belongs to 1 %, and the string
// must have at least kExportSymbolCount characters, as it is indexed without a check.
void TableExportDialog::fillSymbols(const std::string& symbols) {
    symbolList_->clear();
    symbolList_->addItem(QStringLiteral("Double click = value change"));
    symbolList_->addItem(QString(27, QChar(0x2013)));
    symbolList_->addItem(QStringLiteral("Perc. value      Phyt. code"));
    for (int p = 1; p <= kExportSymbolCount; ++p) symbolList_->addItem(symbolLine(p, symbols[static_cast<std::size_t>(p - 1)]));
}

// Reverses fillSymbols: the symbol of p % is read from row p + 2 and stored at index p - 1. A line
// too short to hold a symbol yields a blank, so the result has kExportSymbolCount characters in
// every case.
std::string TableExportDialog::symbols() const {
    std::string s;
    for (int p = 1; p <= kExportSymbolCount; ++p) {
        const std::string line = toCp1250(symbolList_->item(p + kHeadingRows - 1)->text());
        s += line.size() >= 23 ? line[22] : ' ';
    }
    return s;
}

// Asks for a new symbol for one line; rows outside the percentages are ignored.
void TableExportDialog::editSymbol(int row) {
    if (row < kHeadingRows || row >= kHeadingRows + kExportSymbolCount) return;
    const std::string line = toCp1250(symbolList_->item(row)->text());
    const std::string current = line.size() >= 23 ? line.substr(22, 1) : " ";
    const auto answer = platform_.ui.inputBox("Write the character code for the abundance of " + line.substr(4, 3) + "%",
                                              "ABUNDANCE", current);
    if (!answer) return;
    // Only the first character left after trimming is used, so "ab" sets a. An answer that trims
    // to nothing changes nothing, so a blank cannot be entered as a symbol.
    const std::string trimmed = trim(*answer);
    if (trimmed.empty()) return;
    // The percentage is worked out from the row, not from the text: row 7 gives 7 - 3 + 1 = 5.
    symbolList_->item(row)->setText(symbolLine(row - kHeadingRows + 1, trimmed[0]));
}

void TableExportDialog::continueExport() {
    TableExportParams p;
    p.kind = kind_;
    p.releveColour = releveChoice_->checkedId();
    p.rareThreshold = rareChoice_->checkedId();
    p.allSpecies = allSpecies_->isChecked();
    p.headerData = headerBox_->isChecked();
    p.coversInPercent = percentBox_->isChecked();
    p.nameLengthText = toCp1250(nameLengthBox_->text());
    p.symbols = symbols();
    // This layout needs two more settings, asked for before the export starts so that the params
    // are complete when the runner takes over.
    if (kind_ == TableExportKind::SpreadsheetSecond) askExportedValues(this, p);
    TableExportOutcome outcome;
    runner_([&] { outcome = continueTableExport(state_, platform_, p); });
    // The command may hand back a name length text to show in place of the typed one. It is
    // written before the window may close, and only where the user could have edited the field.
    if (!outcome.nameLengthText.empty() && nameLengthBox_->isEnabled())
        nameLengthBox_->setText(fromCp1250(outcome.nameLengthText));
    // Otherwise the window stays open with its choices for another attempt.
    if (outcome.closeDialog) accept();
}

SynopticExportDialog::SynopticExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SynopticExportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = bannerDialog(this, 380, QStringLiteral("Synoptic Table Export"), arialFont(12, true), 10, 6);
    const SynopticExportParams stored = storedSynopticExportParams(state);
    const QString captions[] = {QStringLiteral("Export species in original colours"),
                                QStringLiteral("Highlight important frequency or fidelity values "),
                                QStringLiteral("Bold style of important frequency or fidelity values")};
    // Captions, ticks and boxes_ share one order, and continueExport fills the params by the same
    // positions. A new option has to be put at the same place in each of them.
    const bool ticked[] = {stored.originalColours, stored.highlightValues, stored.boldValues};
    for (std::size_t i = 0; i < 3; ++i) {
        boxes_[i] = new QCheckBox(captions[i], this);
        boxes_[i]->setChecked(ticked[i]);
        setCaptionColour(boxes_[i], QColor(255, 128, 0));
        layout->addWidget(boxes_[i]);
    }
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* go = new QPushButton(QStringLiteral("Continue >>>"), this);
    go->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, &SynopticExportDialog::continueExport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The window closes after the run whatever came of it, as no outcome is read back.
void SynopticExportDialog::continueExport() {
    const SynopticExportParams p{boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked()};
    runner_([&] { exportSimpleSynopticToRtf(state_, platform_, p); });
    accept();
}

}  // namespace kavro::gui
