/*
 * Builds two frameless dialogs that colour relevés by what their headers hold, and turns the state
 * of their widgets into parameters for core commands. The value, field and option widgets are read
 * only when the action button is pressed; the command then goes through runner_ as a lambda that
 * writes its result into a local variable, which is read on the next line, so the runner has to
 * finish the command before it returns. The first dialog writes a newly chosen colour to the
 * shared selectors at once and sends no colour with its command. The second passes the colour
 * index among its parameters and leaves the shared selector to the command.
 */
#include "gui/dialogs/selection/header_colour_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Red sits in the low byte, then green, then blue, so 0x0080FF gives (255, 128, 0). Bits above the
// third byte are ignored.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

const QColor kOrange(255, 128, 0);
const QColor kLightOrange(255, 192, 128);

// Rows are added in the order of releveSelectorEntries(), so a row number doubles as the relevé
// colour index, and each item carries its colour as user data. An index outside the palette is
// clamped: -1 selects row 0 instead of leaving the list without a current row.
QComboBox* releveColourList(QWidget* parent, int index) {
    auto* list = new QComboBox(parent);
    list->setFont(arialFont(9));
    for (const SelectorEntry& e : releveSelectorEntries()) list->addItem(fromCp1250(e.name), e.colour);
    list->setCurrentIndex(std::clamp(index, 0, kPaletteColours - 1));
    return list;
}

void paint(QLabel* patch, std::int32_t rgb) {
    QPalette pal = patch->palette();
    pal.setColor(QPalette::Window, rgbColour(rgb));
    patch->setPalette(pal);
}

QLabel* colourPatch(QWidget* parent) {
    auto* patch = new QLabel(parent);
    patch->setFixedSize(28, 20);
    patch->setFrameShape(QFrame::Box);
    // A plain label leaves its background to the parent; with this set, the Window colour given by
    // paint() shows.
    patch->setAutoFillBackground(true);
    return patch;
}

}  // namespace

// The dialog has to be created with new, because finishing it leads to deleteLater. It keeps
// references to state and platform, so both must outlive it.
HeaderColourDialog::HeaderColourDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HeaderColourDialog"));
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    auto* layout =
        bannerDialog(this, kWidth, QStringLiteral("Relev\u00e9 Colour According to Header Data "), arialFont(11, true), 10, 4);
    const QFont bold = arialFont(9, true);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 4);
    grid->addWidget(colouredLabel(QStringLiteral("1st Step"), kOrange, bold, this), 0, 0);
    grid->addWidget(colouredLabel(QStringLiteral("Select colour:"), kLightOrange, bold, this), 0, 1);
    colourPatch_ = colourPatch(this);
    // QLabel has no clicked signal, so mouse presses on the patch are caught in eventFilter().
    colourPatch_->installEventFilter(this);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourPatch_);
    // The starting row is set before currentIndexChanged is connected further down, so filling the
    // list runs no command.
    colourList_ = releveColourList(this, state.selectors.releveColourIndex);
    colourRow->addWidget(colourList_, 1);
    grid->addLayout(colourRow, 0, 2);
    grid->addWidget(colouredLabel(QStringLiteral("2nd Step"), kOrange, bold, this), 1, 0, Qt::AlignTop);
    grid->addWidget(colouredLabel(QStringLiteral("Select header field:"), kLightOrange, bold, this), 1, 1, Qt::AlignTop);
    fieldList_ = new QListWidget(this);
    fieldList_->setFont(arialFont(9));
    fieldList_->setFixedHeight(120);
    const HeaderFieldTable& layoutTable = state.headerFieldTable;
    // Fields count from 1 and element 0 is skipped, so row = field - 1. The second condition
    // guards against a table shorter than its count: with fieldCount 5 and four elements, only
    // fields 1 to 3 are listed.
    for (std::int32_t f = 1; f <= layoutTable.fieldCount && static_cast<std::size_t>(f) < layoutTable.fields.size(); ++f)
        fieldList_->addItem(fromCp1250(layoutTable.fields[static_cast<std::size_t>(f)].name));
    // The syntaxon field is preselected if the table has one. Otherwise no row is selected, and
    // proceed() sends field 0 until the user picks one.
    if (const auto syntaxon = syntaxonField(layoutTable)) fieldList_->setCurrentRow(*syntaxon - 1);
    grid->addWidget(fieldList_, 1, 2);
    grid->addWidget(colouredLabel(QStringLiteral("3rd Step"), kOrange, bold, this), 2, 0);
    grid->addWidget(colouredLabel(QStringLiteral("Write the value (* stands for character string):"), kLightOrange, bold, this),
                    2, 1, 1, 2);
    valueBox_ = new QLineEdit(this);
    grid->addWidget(valueBox_, 3, 1, 1, 2);
    likeOption_ = new QRadioButton(QStringLiteral("Function LIKE"), this);
    inStrOption_ = new QRadioButton(QStringLiteral("Function InStr"), this);
    for (QRadioButton* b : {likeOption_, inStrOption_}) {
        b->setFont(bold);
        setCaptionColour(b, kLightOrange);
    }
    // Both buttons are children of the dialog, so Qt keeps them mutually exclusive and proceed()
    // needs to ask only one of them.
    likeOption_->setChecked(true);
    grid->addWidget(likeOption_, 4, 1);
    grid->addWidget(inStrOption_, 4, 2);
    grid->addWidget(colouredLabel(QStringLiteral("Total number of selected relev\u00e9s:"), kLightOrange, bold, this), 5, 1);
    countLabel_ = colouredLabel(QStringLiteral("0"), Qt::white, bold, this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    grid->addWidget(countLabel_, 5, 2);
    layout->addLayout(grid);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* proceedButton = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    // As the default button it also answers Enter in the value box, so several values can be tried
    // in a row from the keyboard.
    proceedButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(proceedButton);
    layout->addLayout(buttons);
    // Closed, it goes: the next opening loads it afresh.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceedButton, &QPushButton::clicked, this, [this] { proceed(); });
    connect(colourList_, &QComboBox::currentIndexChanged, this, [this](int i) { colourChosen(i); });
    // Paints the patch for the first time, since no signal has fired yet. Normally the row equals
    // the stored index and no command runs; if the stored index was out of range, the clamped one
    // is written back here.
    colourChosen(colourList_->currentIndex());
}

// Reached from the list itself, from a click on the patch and once from the constructor. The
// comparison avoids running a command for a colour that is already the current one.
void HeaderColourDialog::colourChosen(int index) {
    paint(colourPatch_, colourList_->itemData(index).toInt());
    if (index != state_.selectors.releveColourIndex) runner_([&] { chooseReleveColour(state_, index); });
}

bool HeaderColourDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourPatch_ && event->type() == QEvent::MouseButtonPress) {
        // The step goes through the list, whose signal then calls colourChosen() to repaint the
        // patch and update the state. The remainder wraps the last row round to row 0.
        colourList_->setCurrentIndex((colourList_->currentIndex() + 1) % kPaletteColours);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the colouring with the current entries and leaves the dialog open, except when the command
// reports that no field was selected.
void HeaderColourDialog::proceed() {
    HeaderColourParams p;
    // Turns the row back into a field number counted from 1, with 0 for no field. Being current is
    // not enough, as a list can have a current item that is not selected.
    p.field = fieldList_->currentItem() && fieldList_->currentItem()->isSelected() ? fieldList_->currentRow() + 1 : 0;
    p.value = toCp1250(valueBox_->text());
    p.like = likeOption_->isChecked();
    HeaderColourResult result;
    runner_([&] { result = colourRelevesByHeader(state_, platform_, p); });
    if (result.outcome == HeaderColourOutcome::NoFieldSelected) {
        reject();
        return;
    }
    // For other outcomes the label keeps the count of the last run that coloured.
    if (result.outcome == HeaderColourOutcome::Coloured) countLabel_->setText(QString::number(result.matched));
}

// Like the dialog above, it deletes itself once finished and so must live on the heap.
ShortHeaderSelectionDialog::ShortHeaderSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ShortHeaderSelectionDialog"));
    constexpr int kWidth = 330;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Short Header Selection"), arialFont(11, true), 10, 4);
    const QFont bold = arialFont(9, true);
    auto* colourRow = new QHBoxLayout;
    colourRow->setContentsMargins(12, 4, 12, 4);
    colourRow->addWidget(colouredLabel(QStringLiteral("Colour of selected relev\u00e9s:"), kLightOrange, bold, this));
    auto* sample = colourPatch(this);
    // The entries are indexed directly below, where a negative index turned into size_t would
    // become a huge one, so the value is clamped first.
    const int chosen = std::clamp(state.selectors.releveColourIndex, 0, kPaletteColours - 1);
    paint(sample, releveSelectorEntries()[static_cast<std::size_t>(chosen)].colour);
    colourRow->addWidget(sample);
    colourList_ = releveColourList(this, chosen);
    colourRow->addWidget(colourList_, 1);
    layout->addLayout(colourRow);

    // Radio buttons exclude each other within one parent. The two group boxes therefore keep the
    // choice of order independent of the choice of comparison.
    auto* kind = new QGroupBox(QStringLiteral("Select short headers "), this);
    setCaptionColour(kind, kLightOrange);
    auto* kindLayout = new QHBoxLayout(kind);
    alphabeticalOption_ = new QRadioButton(QStringLiteral("Alphabetically"), kind);
    numericalOption_ = new QRadioButton(QStringLiteral("Numerically"), kind);
    numericalOption_->setChecked(true);
    auto* parameters = new QGroupBox(QStringLiteral("Parameters "), this);
    setCaptionColour(parameters, kLightOrange);
    auto* parameterLayout = new QHBoxLayout(parameters);
    const QString signs[3] = {QStringLiteral(" <"), QStringLiteral(" ="), QStringLiteral(" >")};
    // Positions 0, 1 and 2 stand for less, equal and greater; confirm() and comparisonOption()
    // rely on this order.
    for (int k = 0; k < 3; ++k) {
        comparisonOptions_[k] = new QRadioButton(signs[k], parameters);
        parameterLayout->addWidget(comparisonOptions_[k]);
    }
    comparisonOptions_[1]->setChecked(true);
    valueBox_ = new QLineEdit(parameters);
    parameterLayout->addWidget(valueBox_, 1);
    for (QRadioButton* b : {alphabeticalOption_, numericalOption_, comparisonOptions_[0], comparisonOptions_[1],
                            comparisonOptions_[2]}) {
        b->setFont(bold);
        setCaptionColour(b, kLightOrange);
    }
    kindLayout->addWidget(alphabeticalOption_);
    kindLayout->addWidget(numericalOption_);
    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(12, 0, 12, 0);
    boxes->addWidget(kind);
    boxes->addWidget(parameters);
    layout->addLayout(boxes);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(ok);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Collects the choices, runs the selection and closes the dialog only if the command accepted the
// value.
void ShortHeaderSelectionDialog::confirm() {
    ShortHeaderSelectionParams p;
    p.colour = colourList_->currentIndex();
    p.numerically = !alphabeticalOption_->isChecked();
    // Equal is the fallback, so the middle button is never asked.
    p.mode = comparisonOptions_[0]->isChecked()   ? Comparison::Less
             : comparisonOptions_[2]->isChecked() ? Comparison::Greater
                                                  : Comparison::Equal;
    p.value = toCp1250(valueBox_->text());
    // Starts as false, so the dialog stays open unless the command itself reports success.
    bool taken = false;
    runner_([&] { taken = selectByShortHeader(state_, platform_, p); });
    // A refused value stays in the box to be put right.
    if (!taken) {
        valueBox_->setFocus();
        valueBox_->selectAll();
        return;
    }
    accept();
}

}  // namespace kavro::gui
