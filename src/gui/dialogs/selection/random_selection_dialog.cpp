/*
 * Lets the user pick a number of relevés or species at random from one separator group, or relevés
 * by one of three automatic modes, and hands the choice to a core command through runner_. One
 * class serves both kinds: species_ decides which widgets exist, which groups are counted and
 * which colour selector is used. Moving the group bar calls setGroup(), which refits the count bar
 * to the size of that group; moving the count bar calls setCount(), which remembers the number
 * asked for. select() then reads both numbers from the labels, so the labels must be kept up to
 * date. The colour is not held here but in the shared selectors, which the patch mirrors.
 */
#include "gui/dialogs/selection/random_selection_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The low byte is red, the third blue: 0x0080FF becomes (255, 128, 0).
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

const QColor kOrange(255, 128, 0);
const QColor kLightOrange(255, 192, 128);

// The range of 1 to 1 is a placeholder until the group count and group size are known.
QScrollBar* countingBar(QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(1, 1);
    bar->setPageStep(5);
    return bar;
}

}  // namespace

// For species the manual, automatic and mode buttons and the number box with its caption are never
// created and stay null, so code that touches them must first check species_.
RandomSelectionDialog::RandomSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                                             bool species)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      species_(species) {
    setObjectName(species ? QStringLiteral("RandomSpeciesSelectionDialog") : QStringLiteral("RandomReleveSelectionDialog"));
    setModal(true);
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    const QString title = species ? QStringLiteral("Random Species Selection") : QStringLiteral("Random Relev\u00e9 Selection");
    auto* layout = bannerDialog(this, kWidth, title, arialFont(12, true), 10, 6);
    const QFont bold = arialFont(9, true);

    if (!species) {
        manualOption_ = new QRadioButton(QStringLiteral("Select relev\u00e9s with &manual switches"), this);
        manualOption_->setFont(bold);
        setCaptionColour(manualOption_, kOrange);
        // Checked before its toggled signal is connected, because modeChanged() needs widgets that
        // are created further down.
        manualOption_->setChecked(true);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 0, 12, 0);
        row->addWidget(manualOption_);
        layout->addLayout(row);
    }
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 12, 0);
    grid->addWidget(colouredLabel(QStringLiteral("Total"), kLightOrange, bold, this), 0, 2, Qt::AlignRight);
    grid->addWidget(colouredLabel(QStringLiteral("Separator group:"), species ? kOrange : kLightOrange, bold, this), 1, 0);
    groupLabel_ = colouredLabel(QStringLiteral("1"), Qt::white, bold, this);
    groupTotal_ = colouredLabel(QString(), kLightOrange, bold, this);
    grid->addWidget(groupLabel_, 1, 1);
    grid->addWidget(groupTotal_, 1, 2, Qt::AlignRight);
    groupBar_ = countingBar(this);
    grid->addWidget(groupBar_, 2, 0, 1, 3);
    const QString countCaption =
        species ? QStringLiteral("No. of selected species:") : QStringLiteral("No. of selected relev\u00e9s:");
    grid->addWidget(colouredLabel(countCaption, species ? kOrange : kLightOrange, bold, this), 3, 0);
    countLabel_ = colouredLabel(QStringLiteral("1"), Qt::white, bold, this);
    countTotal_ = colouredLabel(QString(), kLightOrange, bold, this);
    grid->addWidget(countLabel_, 3, 1);
    grid->addWidget(countTotal_, 3, 2, Qt::AlignRight);
    countBar_ = countingBar(this);
    grid->addWidget(countBar_, 4, 0, 1, 3);
    grid->addWidget(colouredLabel(species ? QStringLiteral("Selection colour:") : QStringLiteral("Select colour:"),
                                  species ? kOrange : kLightOrange, bold, this),
                    5, 0);
    colourPatch_ = new QLabel(QStringLiteral("<Click>"), this);
    colourPatch_->setObjectName(QStringLiteral("colourPatch"));
    colourPatch_->setAlignment(Qt::AlignCenter);
    colourPatch_->setFont(arialFont(8));
    colourPatch_->setFixedSize(70, 20);
    colourPatch_->setAutoFillBackground(true);
    colourPatch_->installEventFilter(this);
    grid->addWidget(colourPatch_, 5, 1, 1, 2, Qt::AlignLeft);
    layout->addLayout(grid);

    if (!species) {
        automaticOption_ = new QRadioButton(QStringLiteral("Select relev\u00e9s &automatically"), this);
        automaticOption_->setFont(bold);
        setCaptionColour(automaticOption_, kOrange);
        auto* automatic = new QGridLayout;
        automatic->setContentsMargins(12, 4, 12, 0);
        automatic->addWidget(automaticOption_, 0, 0, 1, 2);
        numberCaption_ = colouredLabel(QStringLiteral("Number of sel. relev\u00e9s at all table:"), kLightOrange, bold, this);
        // Room for the longer of its two captions.
        numberCaption_->setMinimumWidth(
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Max. number of relev\u00e9s at each group:")) + 8);
        numberBox_ = new QLineEdit(QStringLiteral("0"), this);
        numberBox_->setFixedWidth(70);
        numberBox_->setAlignment(Qt::AlignRight);
        automatic->addWidget(numberCaption_, 1, 0);
        automatic->addWidget(numberBox_, 1, 1, Qt::AlignLeft);
        // The frame is the parent of the three mode buttons, which makes them an exclusive set of
        // their own. Directly in the dialog they would also exclude the manual and automatic
        // buttons.
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* modes = new QVBoxLayout(frame);
        const QString captions[3] = {QStringLiteral("&Random selection"), QStringLiteral("&Proportionally from all groups"),
                                     QStringLiteral("Pr&oportionally at each group")};
        for (int k = 0; k < 3; ++k) {
            modeOptions_[k] = new QRadioButton(captions[k], frame);
            modeOptions_[k]->setFont(bold);
            setCaptionColour(modeOptions_[k], kOrange);
            modes->addWidget(modeOptions_[k]);
            connect(modeOptions_[k], &QRadioButton::toggled, this, [this] { modeChanged(); });
        }
        // The signals are already connected, so this calls modeChanged() at once. It must stay
        // after the loop and after the caption and the automatic button are created.
        modeOptions_[0]->setChecked(true);
        automatic->addWidget(frame, 2, 0, 1, 2);
        layout->addLayout(automatic);
        // Watching one button of the pair is enough, since checking the automatic one unchecks
        // this one.
        connect(manualOption_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    }

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    selectButton_ = new QPushButton(QStringLiteral("&Select"), this);
    selectButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 6, 12, 0);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(selectButton_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectButton_, &QPushButton::clicked, this, [this] { select(); });

    const SeparatorGroups g = groups();
    // With no groups the range stays 1 to 1, while the total shows 0.
    groupBar_->setRange(1, std::max(1, g.count()));
    groupTotal_->setText(QString::number(g.count()));
    // The bar already stands at 1 and is not connected yet, so the first group has to be loaded by
    // a direct call.
    setGroup(1);
    connect(groupBar_, &QScrollBar::valueChanged, this, [this](int v) {
        // After a species selection the button is disabled; moving to another group makes it
        // available again.
        selectButton_->setEnabled(true);
        setGroup(v);
    });
    connect(countBar_, &QScrollBar::valueChanged, this, [this](int v) { setCount(v); });
    if (!species) modeChanged();
    showColour();
    centreOnScreen(this);
}

// Worked out from the state on each call, so the groups are never older than the call that uses
// them.
SeparatorGroups RandomSelectionDialog::groups() const {
    return species_ ? speciesSelectionGroups(state_) : releveSelectionGroups(state_);
}

// Shows a group and offers as many items as were last asked for, or the whole group if it is
// smaller. Having asked for 7, a group of 4 shows 4, and a following group of 10 shows 7 again.
void RandomSelectionDialog::setGroup(int group) {
    const SeparatorGroups g = groups();
    group = std::clamp(group, 1, std::max(1, g.count()));
    groupLabel_->setText(QString::number(group));
    // Sizes are indexed by group number, counted from 1. The group can exceed the count only when
    // there are no groups, and then the size is 0.
    const int size = group <= g.count() ? g.size[static_cast<std::size_t>(group)] : 0;
    countTotal_->setText(QString::number(size));
    const int requested = std::max(1, requestedCount_);
    const int count = size > requested ? requested : size;
    // Without the block, moving the bar would call setCount() and overwrite requestedCount_ with
    // the reduced number, so the original request would be lost at the first small group.
    const QSignalBlocker block(countBar_);
    countBar_->setRange(1, std::max(1, size));
    countBar_->setValue(std::max(1, count));
    // The bar cannot go below 1, but the label shows 0 for an empty group, and the label is what
    // select() reads.
    countLabel_->setText(QString::number(count));
}

// The one place where requestedCount_ changes, so it holds the user's own choice and not a number
// cut down by setGroup().
void RandomSelectionDialog::setCount(int count) {
    countLabel_->setText(QString::number(count));
    requestedCount_ = count;
}

// Relevé dialog only. Switching between two buttons emits toggled for both, so this can run twice
// in a row; it just derives everything afresh from the buttons. The caption follows the chosen
// mode even while the mode buttons are disabled.
void RandomSelectionDialog::modeChanged() {
    const bool automatic = automaticOption_->isChecked();
    for (QRadioButton* b : modeOptions_) b->setEnabled(automatic);
    numberCaption_->setText(modeOptions_[2]->isChecked() ? QStringLiteral("Max. number of relev\u00e9s at each group:")
                                                         : QStringLiteral("Number of sel. relev\u00e9s at all table:"));
}

void RandomSelectionDialog::select() {
    const int group = groupLabel_->text().toInt();
    const int count = countLabel_->text().toInt();
    if (species_) {
        runner_([&] { selectRandomSpecies(state_, platform_, {group, count}); });
        // The button stays disabled until the group bar moves; a new count or colour does not
        // enable it.
        selectButton_->setEnabled(false);
        return;
    }
    RandomReleveParams p;
    p.manual = manualOption_->isChecked();
    p.group = group;
    p.count = count;
    // The manual and the automatic settings are both filled in whichever is active, with p.manual
    // telling them apart. The first mode button is the fallback, giving WholeTable.
    p.mode = modeOptions_[1]->isChecked()   ? AutomaticMode::FromAllGroups
             : modeOptions_[2]->isChecked() ? AutomaticMode::AtEachGroup
                                            : AutomaticMode::WholeTable;
    p.number = toCp1250(numberBox_->text());
    runner_([&] { selectRandomReleves(state_, platform_, p); });
}

// Moves the shared selector on by one, wrapping from the last colour to the first. The patch is
// repainted afterwards because it reads the new index from the state.
void RandomSelectionDialog::stepColour() {
    runner_([this] {
        if (species_)
            chooseSpeciesColour(state_, (state_.selectors.speciesColourIndex + 1) % kPaletteColours);
        else
            chooseReleveColour(state_, (state_.selectors.releveColourIndex + 1) % kPaletteColours);
    });
    showColour();
}

void RandomSelectionDialog::showColour() {
    const int index = std::clamp(species_ ? state_.selectors.speciesColourIndex : state_.selectors.releveColourIndex, 0,
                                 kPaletteColours - 1);
    const auto entries = species_ ? speciesSelectorEntries() : releveSelectorEntries();
    QPalette pal = colourPatch_->palette();
    const QColor colour = rgbColour(entries[static_cast<std::size_t>(index)].colour);
    pal.setColor(QPalette::Window, colour);
    // Keeps the caption on the patch readable: a dark blue (0, 0, 128) has lightness 64 and gets
    // white text, a pale orange (255, 192, 128) has 191 and gets black.
    pal.setColor(QPalette::WindowText, colour.lightness() < 128 ? Qt::white : Qt::black);
    colourPatch_->setPalette(pal);
}

// Any mouse button on the patch steps the colour, and returning true keeps the press from reaching
// the label.
bool RandomSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourPatch_ && event->type() == QEvent::MouseButtonPress) {
        stepColour();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RandomSelectionDialog::changeEvent(QEvent* event) {
    // This event comes on both gaining and losing activation, and only the gain matters: the
    // shared colour may have changed while another window was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) showColour();
    QDialog::changeEvent(event);
}

}  // namespace kavro::gui
