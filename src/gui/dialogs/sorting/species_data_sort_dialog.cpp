/*
 * Lets the user pick three either-or settings and sorts the species rows by their species data
 * with them. Each pair is a button group with the ids 0 and 1, which params() turns into flags for
 * applySort() to pass to the command. A timer keeps the first colour caption equal to the colour
 * selector in the shared state, which can change while this modeless window is open.
 */
#include "gui/dialogs/sorting/species_data_sort_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Builds one framed pair of radio buttons and returns its group. The frame owns the group and the
// buttons, so they go when the dialog does. The first option gets id 0 and starts ticked, so
// checkedId() is 0 or 1 from the outset; params() relies on these numbers.
QButtonGroup* optionPair(QVBoxLayout* layout, const QString& first, const QString& second, QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("Sort species data "), parent);
    frame->setFont(arialFont(9, true));
    setCaptionColour(frame, QColor(255, 128, 0));
    auto* row = new QHBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    for (int k = 0; k < 2; ++k) {
        auto* b = new QRadioButton(k == 0 ? first : second, frame);
        b->setFont(arialFont(8.25, true));
        setCaptionColour(b, Qt::white);
        group->addButton(b, k);
        row->addWidget(b);
    }
    group->button(0)->setChecked(true);
    layout->addWidget(frame);
    return group;
}

}  // namespace

SpeciesDataSortDialog::SpeciesDataSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SpeciesDataSortDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 360;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Species Sorting Parameters"), arialFont(12, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    colourChoice_ = optionPair(body, QStringLiteral("&Black"), QStringLiteral("&All"), this);
    comparisonChoice_ = optionPair(body, QStringLiteral("&Alphabetically"), QStringLiteral("&Numerically"), this);
    directionChoice_ =
        optionPair(body, QStringLiteral("In &ascending order"), QStringLiteral("In &descending order"), this);
    layout->addLayout(body);
    QPushButton* cancel = nullptr;
    QPushButton* proceed = nullptr;
    cancelAndContinue(this, cancel, proceed, QStringLiteral("&Continue >>>"));
    cancel->setText(QStringLiteral("C&ancel"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(proceed, &QPushButton::clicked, this, [this] { applySort(); });
    connect(&selectorTimer_, &QTimer::timeout, this, [this] { followColourSelector(); });
    // Sets the caption at once; the timer's first tick comes only after 200 ms.
    followColourSelector();
    selectorTimer_.start(200);
}

// Only the caption changes, not the ticked option. The first letter is raised and the ampersand
// makes it the shortcut: a colour name "black" would give "&Black". The cast to unsigned char
// matters because a CP1250 letter above 127 may be a negative char, which toupper does not accept.
void SpeciesDataSortDialog::followColourSelector() {
    std::string name = speciesColourName(state_.selectors.speciesColourIndex);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    colourChoice_->button(0)->setText(QStringLiteral("&") + fromCp1250(name));
}

SpeciesDataSortParams SpeciesDataSortDialog::params() const {
    SpeciesDataSortParams p;
    p.allSpecies = colourChoice_->checkedId() == 1;
    p.numerically = comparisonChoice_->checkedId() == 1;
    p.descending = directionChoice_->checkedId() == 1;
    return p;
}

// The window is not closed here, so another sort can follow with other choices. The command refers
// to the local p, so runner_ has to finish it before returning.
void SpeciesDataSortDialog::applySort() {
    const SpeciesDataSortParams p = params();
    runner_([&] { sortSpeciesBySpeciesData(state_, p); });
}

}  // namespace kavro::gui
