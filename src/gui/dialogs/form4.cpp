/*
 * Asks for a species colour and a relevé colour and sorts the species by them. The constructor
 * builds the two colour frames, the layer box and the buttons. Continue reads the choices through
 * params, hides the dialog, sorts through the runner and closes. Closing also deletes the dialog,
 * so the choices do not outlast it.
 */
#include "gui/dialogs/form4.h"

#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "gui/dialogs/colour_options.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Black and Grey both stand in (128, 128, 128), so only the caption tells them apart. The species
// shades are darker than those of the relevés: Red is (192, 64, 0) here and (255, 128, 0) there.
const ColourOptions kSpecies = {{{"   Black", QColor(128, 128, 128)},
                                 {"   Red", QColor(192, 64, 0)},
                                 {"   Blue", QColor(0, 0, 192)},
                                 {"   Sea-green", QColor(0, 128, 128)},
                                 {"   Green", QColor(0, 128, 0)},
                                 {"   Yellow", QColor(128, 128, 0)},
                                 {"   Violet", QColor(128, 0, 128)},
                                 {"   Grey", QColor(128, 128, 128)},
                                 {"   All", QColor(255, 255, 255)}}};
const ColourOptions kReleves = {{{"   White", QColor(255, 255, 255)},
                                 {"   Red", QColor(255, 128, 0)},
                                 {"   Blue", QColor(128, 128, 255)},
                                 {"   Sea-green", QColor(0, 192, 192)},
                                 {"   Green", QColor(0, 192, 0)},
                                 {"   Yellow", QColor(192, 192, 0)},
                                 {"   Violet", QColor(192, 0, 192)},
                                 {"   Grey", QColor(192, 192, 192)},
                                 {"   All", QColor(255, 255, 255)}}};

}  // namespace

// state and platform are kept as references and must outlive the dialog.
Form4::Form4(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form4"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 387;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Species Sorting"), arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    // The species frame belongs to option3D2_ and the relevé frame to option3D1_; params has to
    // read them the same way round.
    frames->addWidget(colourFrame(QStringLiteral("Sort species "), kSpecies, option3D2_, this));
    frames->addWidget(colourFrame(QStringLiteral("by relev\u00e9s "), kReleves, option3D1_, this));
    layout->addLayout(frames);
    check1_ = colouredCheck(QStringLiteral("Layer as a main sorting criterium"), QColor(255, 192, 128), this);
    check1_->setChecked(true);
    // Offered only while the species-data column shows the layers.
    check1_->setVisible(state_.view.layerViewMode != 0);
    auto* checkRow = new QHBoxLayout;
    checkRow->setContentsMargins(14, 0, 10, 0);
    checkRow->addWidget(check1_);
    layout->addLayout(checkRow);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 0);
    // Both button pointers are null before this call, so placing and connecting them must come
    // after it.
    cancelAndContinue(this, command2_, command1_, QStringLiteral("C&ontinue >>>"));
    buttons->addWidget(command2_);
    buttons->addStretch();
    buttons->addWidget(command1_);
    layout->addLayout(buttons);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// checkedId gives -1 when no button of a group is checked. For the layer box isHidden is asked, as
// it tells whether the box itself was hidden; isVisible would also be false whenever the dialog is
// off the screen.
SortSpeciesParams Form4::params() const {
    SortSpeciesParams p;
    p.speciesColour = option3D2_->checkedId();
    p.releveColour = option3D1_->checkedId();
    // A box that is not shown counts as ticked.
    p.layerAsMainCriterion = check1_->isHidden() || check1_->isChecked();
    return p;
}

void Form4::Command1_Click() {
    // The choices are copied before the dialog goes away. The command borrows p by reference, so
    // the runner must finish it before it returns.
    const SortSpeciesParams p = params();
    hide();
    runner_([&] { sortSpecies(state_, p, platform_); });
    // Comes last because it releases the dialog, while the command above still uses its members.
    close();
}

}  // namespace kavro::gui
