/*
 * Builds a modal grid with one text box per percent of cover and moves symbols between those boxes
 * and the application state. The constructor creates the widgets and then loads the current scale
 * into them. Picking a predefined scale just records its index; the fill button copies its symbols
 * into the boxes. Edits stay in the boxes until OK passes them to the apply command, and the
 * dialog closes when that command reports success. Text is converted from CP1250 on the way in and
 * back to it on the way out.
 */
#include "gui/dialogs/options/user_scale_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/app/app_state.h"
#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// With 95 boxes this gives five full columns of label and box pairs.
constexpr int kRowsPerColumn = 19;

}  // namespace

UserScaleDialog::UserScaleDialog(AppState& state, Platform& platform, std::function<bool(const std::function<void()>&)> run,
                                 QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), run_(std::move(run)) {
    setObjectName(QStringLiteral("UserScaleDialog"));
    setModal(true);
    QVBoxLayout* layout = bannerDialog(this, 640, QStringLiteral("User Defined Scale"), arialFont(14, true), 10, 8);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (int i = 1; i <= kUserScaleLength; ++i) {
        const QString caption = i == kUserScaleLength ? QStringLiteral(">94 %") : QString::number(i) + QStringLiteral(" %");
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("scaleCoverLabel_%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("scaleSymbolBox_%1").arg(i));
        edit->setFixedWidth(32);
        // The box for percent i sits at index i - 1, the mapping box() relies on.
        scaleBoxes_[static_cast<std::size_t>(i - 1)] = edit;
        // Boxes run down each column first, and a pair takes two grid columns: i = 20 gives row 0,
        // column 2, and i = 95 gives row 18, column 8.
        const int row = (i - 1) % kRowsPerColumn;
        const int column = 2 * ((i - 1) / kRowsPerColumn);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
    }
    layout->addLayout(grid);

    auto* options = new QHBoxLayout;
    const char* names[] = {"Braun-Blanquet old scale", "Braun-Blanquet new scale", "Ordinal scale", "Presence/absence"};
    for (int k = 0; k < 4; ++k) {
        auto* option = new QRadioButton(QString::fromLatin1(names[k]), this);
        option->setObjectName(QStringLiteral("predefinedScaleOption_%1").arg(k));
        predefinedScaleOptions_[static_cast<std::size_t>(k)] = option;
        connect(option, &QRadioButton::clicked, this, [this, k] { chosenScale_ = k; });
        options->addWidget(option);
    }
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    auto* fill = new QPushButton(QStringLiteral("&Fill in the predefined scale"), this);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    fill->setObjectName(QStringLiteral("fillButton"));
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(fill);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(fill, &QPushButton::clicked, this, [this] { fillPredefinedScale(); });
    connect(ok, &QPushButton::clicked, this, [this] { applyScale(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must come after the grid loop, because load() writes through the pointers stored in
    // scaleBoxes_.
    load();
}

void UserScaleDialog::load() {
    // -1 means that no predefined scale has been picked yet.
    chosenScale_ = -1;
    centreOnScreen(this);
    const UserScaleBoxes boxes = userScaleBoxes(state_);
    for (std::size_t i = 0; i < boxes.size(); ++i) scaleBoxes_[i]->setText(fromCp1250(boxes[i]));
}

void UserScaleDialog::fillPredefinedScale() {
    const std::string symbols = predefinedUserScale(chosenScale_);
    // With no symbols to copy, whatever the user has typed stays in place.
    if (symbols.empty()) return;
    // Byte i of the string is the symbol for i + 1 percent. substr throws if i is beyond the
    // string's length, so a non-empty scale must cover the boxes.
    for (std::size_t i = 0; i < scaleBoxes_.size(); ++i) scaleBoxes_[i]->setText(fromCp1250(symbols.substr(i, 1)));
}

void UserScaleDialog::applyScale() {
    UserScaleBoxes boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = toCp1250(scaleBoxes_[i]->text());
    // Stays false if the runner does not execute the command, which keeps the dialog open with its
    // text. The command captures locals by reference, so it has to run before this method returns.
    bool applied = false;
    const auto command = [&] { applied = applyUserDefinedScale(state_, boxes, platform_.ui); };
    if (run_)
        run_(command);
    else
        command();
    if (applied) accept();
}

}  // namespace kavro::gui
