/*
 * Asks which relevés to sort and by which species, or by their number of species records alone,
 * and then runs the sort. The constructor builds two colour frames, a tick box with a separate
 * wrapping caption and the two buttons. Continue copies the choices with params, hides the dialog,
 * sorts through the runner and closes, which also deletes the dialog.
 */
#include "gui/dialogs/form5.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/app/app_state.h"
#include "gui/dialogs/colour_options.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// White and All share one colour and differ by caption only. Red and Blue are pure here, while the
// species list has them as (255, 128, 0) and (128, 128, 255).
const ColourOptions kReleves = {{{"   White", QColor(255, 255, 255)},
                                 {"   Red", QColor(255, 0, 0)},
                                 {"   Blue", QColor(0, 0, 255)},
                                 {"   Sea-green", QColor(0, 192, 192)},
                                 {"   Green", QColor(0, 192, 0)},
                                 {"   Yellow", QColor(192, 192, 0)},
                                 {"   Violet", QColor(192, 0, 192)},
                                 {"   Grey", QColor(192, 192, 192)},
                                 {"   All", QColor(255, 255, 255)}}};
// Black stands in the grey (128, 128, 128); the entry Grey is lighter, with 192 in each part.
const ColourOptions kSpecies = {{{"   Black", QColor(128, 128, 128)},
                                 {"   Red", QColor(255, 128, 0)},
                                 {"   Blue", QColor(128, 128, 255)},
                                 {"   Sea-green", QColor(0, 192, 192)},
                                 {"   Green", QColor(0, 192, 0)},
                                 {"   Yellow", QColor(192, 192, 0)},
                                 {"   Violet", QColor(192, 0, 192)},
                                 {"   Grey", QColor(192, 192, 192)},
                                 {"   All", QColor(255, 255, 255)}}};

}  // namespace

Form5::Form5(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 380;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Relev\u00e9 Sorting"), arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    // option3D2_ is again the group of what is sorted, so it holds the relevé colour here and the
    // species colour in Form4. Code carried over between the two dialogs has to swap them.
    frames->addWidget(colourFrame(QStringLiteral("Sort relev\u00e9s "), kReleves, option3D2_, this));
    frames->addWidget(colourFrame(QStringLiteral("by species "), kSpecies, option3D1_, this));
    layout->addLayout(frames);
    check1_ = colouredCheck(
        QStringLiteral("Sort only by number of species records in releve. (Ignore ranks of species and cover values.)"),
        QColor(255, 192, 128), this);
    auto* checkRow = new QHBoxLayout;
    checkRow->setContentsMargins(14, 0, 10, 0);
    // The long caption wraps beside the box.
    check1_->setText(QString());
    // A QCheckBox does not wrap its text but a QLabel can, so the box is emptied and this label
    // shows the words.
    auto* caption = new QLabel(
        QStringLiteral("Sort only by number of species records in releve. (Ignore ranks of species and cover values.)"),
        this);
    caption->setWordWrap(true);
    caption->setFont(arialFont(8.25, true));
    caption->setStyleSheet(QStringLiteral("color: rgb(255,192,128)"));
    caption->setBuddy(check1_);
    // Top alignment keeps the box level with the first line of the caption, which gets the
    // remaining width to wrap in.
    checkRow->addWidget(check1_, 0, Qt::AlignTop);
    checkRow->addWidget(caption, 1);
    layout->addLayout(checkRow);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 0);
    // Creates both buttons, so the lines that place and connect them have to follow.
    cancelAndContinue(this, command2_, command1_, QStringLiteral("C&ontinue >>>"));
    buttons->addWidget(command2_);
    buttons->addStretch();
    buttons->addWidget(command1_);
    layout->addLayout(buttons);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Both colours are filled in even when countOnly is ticked; what they then count for is up to
// sortReleves. A group without a checked button gives -1.
SortRelevesParams Form5::params() const {
    SortRelevesParams p;
    p.releveColour = option3D2_->checkedId();
    p.speciesColour = option3D1_->checkedId();
    p.countOnly = check1_->isChecked();
    return p;
}

void Form5::Command1_Click() {
    const SortRelevesParams p = params();
    // Hidden during the sort, so that the dialog does not stand over the table, but still alive,
    // because the command uses state_ and platform_.
    hide();
    runner_([&] { sortReleves(state_, p, platform_); });
    // No test follows the runner, so the dialog also closes when the sort changed nothing.
    close();
}

}  // namespace kavro::gui
