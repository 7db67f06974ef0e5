/*
 * Collects the settings for dividing relevés, a colour plus either short headers or a number of
 * equal groups, and runs the division through the supplied runner. Changes of colour or group
 * count refresh the relevés-per-group figure, while switching the mode enables or disables the
 * group fields. The colour can be picked from the list or stepped by clicking the patch; both
 * routes go through the list's current index, so the patch and the figure follow it. Continue
 * takes a snapshot of the settings, checks the group count where it matters, and then divides.
 */
#include "gui/dialogs/releves/divide_releves_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Red is in the lowest byte and blue in the third, the reverse of Qt's own QRgb order: 0x0000FF
// gives red and 0xFF0000 gives blue.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

const QColor kLightOrange(255, 192, 128);

}  // namespace

DivideRelevesDialog::DivideRelevesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("DivideRelevesDialog"));
    setModal(true);
    constexpr int kWidth = 470;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Divide Relev\u00e9s"), arialFont(12, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 4);
    grid->addWidget(colouredLabel(QStringLiteral("Parameters:"), QColor(255, 128, 0), arialFont(9, true), this), 0, 0, 1, 3);
    grid->addWidget(colouredLabel(QStringLiteral("Colour:"), kLightOrange, arialFont(9, true), this), 1, 0);
    colourPatch_ = new QLabel(this);
    colourPatch_->setFixedSize(24, 20);
    colourPatch_->setAutoFillBackground(true);
    // A QLabel has no clicked signal, so presses on the patch are caught in eventFilter().
    colourPatch_->installEventFilter(this);
    grid->addWidget(colourPatch_, 1, 1);
    colourList_ = new QComboBox(this);
    colourList_->setFont(arialFont(9));
    // The colour value travels as item data, which colourChanged() reads back to paint the patch.
    for (const SelectorEntry& e : releveSelectorEntries()) colourList_->addItem(fromCp1250(e.name), e.colour);
    grid->addWidget(colourList_, 1, 2);
    shortHeaderOption_ =
        new QRadioButton(QStringLiteral("Divide relev\u00e9s by short headers (previous sort is recommended)"), this);
    equalSizeOption_ = new QRadioButton(QStringLiteral("Divide relev\u00e9s into groups of the same size"), this);
    for (QRadioButton* b : {shortHeaderOption_, equalSizeOption_}) {
        b->setFont(arialFont(9, true));
        setCaptionColour(b, kLightOrange);
    }
    shortHeaderOption_->setChecked(true);
    grid->addWidget(shortHeaderOption_, 2, 0, 1, 3);
    grid->addWidget(equalSizeOption_, 3, 0, 1, 3);
    groupsLabel_ = colouredLabel(QStringLiteral("No. of groups:"), kLightOrange, arialFont(9, true), this);
    groupsBox_ = new QLineEdit(QStringLiteral("1"), this);
    groupsBox_->setAlignment(Qt::AlignRight);
    groupsBox_->setFixedWidth(60);
    perGroupCaption_ =
        colouredLabel(QStringLiteral("No. of relev\u00e9s in one group:"), kLightOrange, arialFont(9, true), this);
    perGroupLabel_ = colouredLabel(QString(), Qt::white, arialFont(9, true), this);
    perGroupLabel_->setObjectName(QStringLiteral("perGroupLabel"));
    grid->addWidget(groupsLabel_, 4, 0, 1, 2);
    grid->addWidget(groupsBox_, 4, 2, Qt::AlignLeft);
    grid->addWidget(perGroupCaption_, 5, 0, 1, 2);
    grid->addWidget(perGroupLabel_, 5, 2);
    layout->addLayout(grid);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    auto* proceed = new QPushButton(QStringLiteral("&Continue >>>"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, this, [this] { divide(); });
    connect(colourList_, &QComboBox::currentIndexChanged, this, [this] { colourChanged(); });
    connect(groupsBox_, &QLineEdit::textChanged, this, [this] { showPerGroup(); });
    // Radio buttons with the same parent exclude each other, so this one toggled signal reports a
    // switch in either direction.
    connect(shortHeaderOption_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    // The clamp keeps a stored index within the eight positions that stepColour() cycles through.
    colourList_->setCurrentIndex(std::clamp(state.selectors.releveColourIndex, 0, 7));
    // Called directly because the combo box already stands at 0 after its first item is added;
    // setting index 0 again emits no signal, and the patch and figure would stay unset.
    // modeChanged() is called for a similar reason, as the default option was checked before its
    // signal was connected.
    colourChanged();
    modeChanged();
    centreOnScreen(this);
}

bool DivideRelevesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourPatch_ && event->type() == QEvent::MouseButtonPress) {
        const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        // Holding Shift, Ctrl or Alt while clicking steps backwards.
        stepColour(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Returning true consumes the press, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DivideRelevesDialog::stepColour(bool backwards) {
    const int index = colourList_->currentIndex();
    // Adding 7 modulo 8 steps back without going negative: 0 becomes 7 and 3 becomes 2. Forwards,
    // 7 wraps to 0. The resulting index change triggers colourChanged().
    colourList_->setCurrentIndex(backwards ? (index + 7) % 8 : (index + 1) % 8);
}

void DivideRelevesDialog::colourChanged() {
    QPalette pal = colourPatch_->palette();
    pal.setColor(QPalette::Window, rgbColour(colourList_->currentData().toInt()));
    colourPatch_->setPalette(pal);
    // The figure depends on the selected colour as well as on the group count.
    showPerGroup();
}

void DivideRelevesDialog::showPerGroup() {
    // While the number does not read above 0 the figure stays as it was.
    if (const auto perGroup = relevesPerGroup(state_, colourList_->currentIndex(), toCp1250(groupsBox_->text())))
        perGroupLabel_->setText(QString::number(*perGroup));
}

// Disabling the fields keeps their text, so a typed group count survives a switch to short headers
// and back.
void DivideRelevesDialog::modeChanged() {
    const bool equalSize = equalSizeOption_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{groupsLabel_, groupsBox_, perGroupCaption_, perGroupLabel_})
        w->setEnabled(equalSize);
}

// The group count is passed as raw text, unchecked; divide() validates it before use in equal-size
// mode.
DivideRelevesParams DivideRelevesDialog::params() const {
    return {colourList_->currentIndex(), equalSizeOption_->isChecked(), toCp1250(groupsBox_->text())};
}

void DivideRelevesDialog::divide() {
    const DivideRelevesParams p = params();
    // In short-header mode the number is not checked, so leftover text in the disabled box cannot
    // block the division. If the check fails, the text is selected for retyping and nothing is
    // divided.
    if (p.equalSize && !acceptNumber(platform_.ui, p.groupsText, groupCountField(state_, p.colour))) {
        groupsBox_->setFocus();
        groupsBox_->selectAll();
        return;
    }
    // The command refers to the local p, so the runner has to execute it before returning. The
    // dialog is not closed here, which lets the user go on with another colour.
    runner_([&] { divideReleves(state_, p); });
}

}  // namespace kavro::gui
