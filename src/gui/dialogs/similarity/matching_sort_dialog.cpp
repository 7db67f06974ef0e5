/*
 * Builds a modal window in three columns: the colour options, the matching indices, and a scroll
 * bar for the column with the buttons below it. Both commands first copy the widgets' state
 * through choice() and then hand the work to the runner. The number of groups is read once, in the
 * constructor; the bar's range and the text of the column label both depend on that one number and
 * must change together.
 */
#include "gui/dialogs/similarity/matching_sort_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/similarity/matching_commands.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The place in the array decides the button's id in colourFrame: "Red" at 1 gets id 1, but "All"
// at 8 gets id 9. Black and Grey share one colour, so only the caption tells them apart.
ColourOptions sortColourOptions() {
    return {{{"   Black", QColor(128, 128, 128)},
             {"   Red", QColor(192, 0, 0)},
             {"   Blue", QColor(0, 0, 255)},
             {"   Sea-green", QColor(0, 128, 128)},
             {"   Green", QColor(0, 128, 0)},
             {"   Yellow", QColor(128, 128, 0)},
             {"   Violet", QColor(128, 0, 128)},
             {"   Grey", QColor(128, 128, 128)},
             {"   All", QColor(255, 255, 255)}}};
}

// Uses the same font and orange as colourFrame, so that the frames standing side by side look
// alike.
QGroupBox* orangeFrame(const QString& title, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    frame->setFont(arialFont(9, true));
    setCaptionColour(frame, QColor(255, 128, 0));
    return frame;
}

}  // namespace

MatchingSortDialog::MatchingSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("MatchingSortDialog"));
    setModal(true);
    auto* layout = bannerDialog(this, 570, QStringLiteral("Sorting"), arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    // colourFrame takes colourChoice_ by reference and sets it; until this call the pointer is
    // null and choice() cannot be used.
    frames->addWidget(colourFrame(QStringLiteral("Sort species "), sortColourOptions(), colourChoice_, this));

    auto* by = orangeFrame(QStringLiteral("Sort by "), this);
    auto* byLayout = new QVBoxLayout(by);
    indexChoice_ = new QButtonGroup(by);
    const std::pair<const char*, MatchingIndex> indices[] = {{"Freq.-Pos. Fid. (FPFI)", MatchingIndex::FPFI},
                                                             {"Pos. Fid. (PFDI)", MatchingIndex::PFDI},
                                                             {"Frequency (FQI)", MatchingIndex::FQI}};
    for (const auto& [caption, index] : indices) {
        auto* option = new QRadioButton(QString::fromUtf8(caption), by);
        option->setFont(arialFont(9, true));
        setCaptionColour(option, QColor(255, 192, 128));
        // The enum's value serves as the button's id, which lets choice() cast checkedId()
        // straight back to a MatchingIndex.
        indexChoice_->addButton(option, static_cast<int>(index));
        byLayout->addWidget(option);
    }
    // One button must be checked from the start. The group is exclusive, so from here on
    // checkedId() names a real index and not -1.
    indexChoice_->button(static_cast<int>(MatchingIndex::FPFI))->setChecked(true);
    byLayout->addStretch();
    frames->addWidget(by);

    auto* right = new QVBoxLayout;
    auto* sort = orangeFrame(QStringLiteral("Sort "), this);
    auto* sortLayout = new QVBoxLayout(sort);
    auto* labels = new QHBoxLayout;
    labels->addWidget(colouredLabel(QStringLiteral("Column:"), QColor(255, 128, 0), arialFont(9, true), sort));
    columnLabel_ = colouredLabel(QStringLiteral("1"), QColor(255, 255, 255), arialFont(9, true), sort);
    columnLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labels->addWidget(columnLabel_);
    sortLayout->addLayout(labels);
    groups_ = matchingSortGroupCount(state_);
    columnBar_ = new QScrollBar(Qt::Horizontal, sort);
    // Two positions follow the groups, for "Max." and "Qual.". groups_ must be set before this
    // line, and showColumn must use the same offsets.
    columnBar_->setRange(1, groups_ + 2);
    columnBar_->setPageStep(5);
    columnBar_->setValue(1);
    sortLayout->addWidget(columnBar_);
    right->addWidget(sort);
    sortButton_ = new QPushButton(QStringLiteral("&Sort single column"), this);
    shortHeadButton_ = new QPushButton(QStringLiteral("Add &value to short head"), this);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    sortButton_->setDefault(true);
    for (QPushButton* b : {sortButton_, shortHeadButton_, cancelButton_}) right->addWidget(b);
    right->addStretch();
    frames->addLayout(right);
    layout->addLayout(frames);

    connect(columnBar_, &QScrollBar::valueChanged, this, [this](int v) { showColumn(v); });
    connect(sortButton_, &QPushButton::clicked, this, [this] { sortSingleColumn(); });
    connect(shortHeadButton_, &QPushButton::clicked, this, [this] { addToShortHead(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    sortButton_->setFocus();
}

// The column counts from 1, and the values groups_ + 1 and groups_ + 2 go through unchanged, so
// the receiver has to know them as the two extra columns. The colour is 0..7, or 9 for "All".
MatchingColumnChoice MatchingSortDialog::choice() const {
    MatchingColumnChoice c;
    c.colour = colourChoice_->checkedId();
    c.index = static_cast<MatchingIndex>(indexChoice_->checkedId());
    c.column = columnBar_->value();
    return c;
}

// With 4 groups the bar runs from 1 to 6: 1 to 4 show their number, 5 shows "Max." and 6 shows
// "Qual.".
void MatchingSortDialog::showColumn(int value) {
    if (value == groups_ + 2) columnLabel_->setText(QStringLiteral("Qual."));
    else if (value == groups_ + 1) columnLabel_->setText(QStringLiteral("Max."));
    else columnLabel_->setText(QString::number(value));
    // Paints at once instead of waiting for the event loop, so the label keeps up while the bar is
    // dragged.
    columnLabel_->repaint();
}

void MatchingSortDialog::sortSingleColumn() {
    const MatchingColumnChoice c = choice();
    bool sorted = false;
    // The command writes to a local variable by reference and the next line reads it, so the
    // runner has to run the command before it returns. If the command does not run, sorted stays
    // false and the dialog stays open.
    runner_([&] { sorted = sortRelevesByMatching(state_, platform_, c); });
    if (sorted) accept();
}

void MatchingSortDialog::addToShortHead() {
    // The choice is read anew on each click, so several columns can be stored one after another.
    const MatchingColumnChoice c = choice();
    runner_([&] { storeMatchingInShortHeads(state_, platform_, c); });
}

}  // namespace kavro::gui
