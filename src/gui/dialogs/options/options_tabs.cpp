// The tabs of the Options dialog. Each control edits the dialog's view of the
// settings; "&OK" stores the view. The cover scale, the table font and the
// separator selectors act on the main window at once through their commands.

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QMouseEvent>
#include <QPainter>

#include "core/app/app_state.h"
#include "core/app/shell/help.h"
#include "core/app/options/options_commands.h"
#include "core/app/view/separator_hierarchy.h"
#include "core/app/settings.h"
#include "core/app/view/view_commands.h"
#include "gui/dialogs/options/user_scale_dialog.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/qt_platform.h"

namespace kavro::gui {

namespace {

// Returns a label with no parent; the layout it is added to hands it to the page, which then owns
// it. The font is copied, changed and set back because font() gives a read-only reference.
QLabel* bold(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Word wrap lets these long explanations take the width the tab has. Unwrapped, the longest
// sentence would set the minimum width of the whole dialog.
QLabel* note(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// A settings colour is red + 256 green + 65536 blue.
QColor colourOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Puts a settings colour into the label's Window role, so 33023 (255 + 256 * 128) shows as red
// 255, green 128, blue 0. A QLabel paints that role only with autoFillBackground on, which
// synopticTab sets for its samples.
void paintSample(QLabel* sample, std::int32_t c) {
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, colourOf(c));
    sample->setPalette(palette);
}

// The standardisation illustrations: relevé groups as bars along the data
// set, the target group shaded. 0 A, 1 B, 2 C (all groups), 3 C (all but the last).
QPixmap standardisationPicture(int index) {
    // The index must be 0 to 3, as it selects a title from a table of four without a check. The
    // pixmap has the fixed size of illustrationLabel_, so a change here needs the same change in
    // standardisationModes.
    QPixmap pixmap(200, 96);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = p.font();
    small.setPixelSize(10);
    p.setFont(small);
    // In each of the four pictures the widths add up to 180, so the bars run from x = 10 to 190
    // and leave a margin of 10 in the 200-pixel pixmap. Keep that sum when changing a width: 28 +
    // 70 + 40 + 42, or 4 * 45.
    static const int unequal[4] = {28, 70, 40, 42};
    static const int equal[4] = {45, 45, 45, 45};
    const int* sizes = index <= 1 ? unequal : equal;
    int widths[4];
    for (int i = 0; i < 4; ++i) widths[i] = sizes[i];
    // Three equal groups and a last one left at its own size: 3 * 36 + 72 is again 180.
    if (index == 3) {
        widths[0] = widths[1] = widths[2] = 36;
        widths[3] = 72;
    }
    // The target group takes exactly half of the row here, 90 of 180, to show a fixed share Np /
    // N; the other three share the remaining 90 (38 + 25 + 27).
    if (index == 1) {
        widths[0] = 90;  // Np / N fixed
        widths[1] = 38;
        widths[2] = 25;
        widths[3] = 27;
    }
    int x = 10;
    for (int i = 0; i < 4; ++i) {
        // Bars are drawn two pixels narrower than their step, which keeps neighbours apart, while
        // x advances by the full width so that the total still comes to 180.
        const QRect bar(x, 30, widths[i] - 2, 34);
        // Green marks the target group, the first bar in each picture. The last bar turns light
        // grey only in picture 3, where it is the group left out of the equalising.
        p.fillRect(bar, i == 0 ? QColor(128, 200, 128) : (index == 3 && i == 3 ? QColor(225, 225, 225) : QColor(190, 210, 240)));
        p.setPen(QColor(90, 90, 90));
        p.drawRect(bar);
        p.drawText(bar, Qt::AlignCenter, i == 0 ? QStringLiteral("Np") : QString::number(i + 1));
        x += widths[i];
    }
    // After the loop x is 190, so the line spans 10 to 188, the visible ends of the first and last
    // bar, and stands for the whole data set N.
    p.drawLine(10, 74, x - 2, 74);
    p.drawText(QRect(10, 76, x - 12, 16), Qt::AlignCenter, QStringLiteral("N"));
    const char* titles[4] = {"A: group sizes as they are", "B: Np / N fixed", "C: all groups equal",
                             "C: all but the last equal"};
    p.setPen(Qt::black);
    p.drawText(QRect(4, 6, 192, 18), Qt::AlignCenter, QString::fromLatin1(titles[index]));
    return pixmap;
}

// A preview of a combined synoptic table layout: one sample cell, the main
// value large and the second value small at its upper right, each captioned.
QPixmap layoutPreview(int index) {
    struct Sample {
        const char* main;
        const char* mainCaption;
        const char* second;
        const char* secondCaption;
    };
    // The order is that of view_.combinedTableType and of layoutOptions_: entry i is the picture
    // beside button i and the value chooseLayout(i) stores. Reordering the samples alone would
    // show one layout and select another.
    static const Sample samples[7] = {{"67", "Frequency", "45.3", "Fidelity"}, {"67", "Frequency", "**", "Fidelity"},
                                      {"IV", "Category", "45.3", "Fidelity"},  {"IV", "Category", "**", "Fidelity"},
                                      {"45.3", "Fidelity", "67", "Freq."},     {"45.3", "Fidelity", "**", "Freq."},
                                      {"88", "Frequency", "r-2", "Cover"}};
    const Sample& s = samples[index];
    QPixmap pixmap(118, 58);
    pixmap.fill(QColor(245, 245, 235));
    QPainter p(&pixmap);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    // The pixmap is split into a left field, 62 wide from x = 4, for the main value and a right
    // field, 50 wide from x = 64, for the second one. The captions must fit these widths at 9
    // pixels, as drawText does not shrink them.
    QFont big(QStringLiteral("Courier New"));
    big.setPixelSize(20);
    big.setBold(true);
    QFont small(QStringLiteral("Courier New"));
    small.setPixelSize(11);
    QFont caption = p.font();
    caption.setPixelSize(9);
    p.setPen(Qt::black);
    p.setFont(big);
    p.drawText(QRect(4, 14, 62, 26), Qt::AlignCenter, QString::fromLatin1(s.main));
    p.setFont(small);
    p.setPen(QColor(170, 0, 0));
    p.drawText(QRect(64, 4, 50, 16), Qt::AlignCenter, QString::fromLatin1(s.second));
    p.setFont(caption);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(4, 40, 62, 14), Qt::AlignCenter, QString::fromLatin1(s.mainCaption));
    p.drawText(QRect(64, 20, 50, 14), Qt::AlignCenter, QString::fromLatin1(s.secondCaption));
    return pixmap;
}

// List row i stands for fidelityMeasureIndex i + 1, so row 0 is measure 1 and row 15 is measure
// 16. The null entry in row 2 becomes the divider and still takes up number 3; removing it would
// shift the number of each measure after it.
const char* const kMeasures[16] = {"u-value (hypergeometric) adj.",
                                   "phi coefficient",
                                   nullptr,
                                   "Chi-square",
                                   "Chi-square adj.",
                                   "G-test (likelihood ratio)",
                                   "G-test (likelihood ratio) adj.",
                                   "u-value (binomial B)",
                                   "u-value (binomial B) adj.",
                                   "u-value (binomial A)",
                                   "u-value (binomial A) adj.",
                                   "u-value (hypergeometric)",
                                   "Fisher's exact test",
                                   "Dufrene and Legendre",
                                   "G-test (SPEC/GROUP)",
                                   "G-test (GROUP/SPEC)"};

}  // namespace

// Builds the page from two parts, the measure column and the standardisation frame, with Help
// below the frame. The controls are created here, but their state comes from showView, which
// copies view_ into them.
QWidget* OptionsDialog::fidelityTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    QVBoxLayout* left = fidelityMeasureColumn();
    QGroupBox* standardisation = standardisationFrame();
    helpButton_ = new QPushButton(QStringLiteral("&Help"));
    connect(helpButton_, &QPushButton::clicked, this, [this] { runner_([this] { openHelpPage(state_, platform_, 1); }); });
    grid->addLayout(left, 0, 0);
    grid->addWidget(standardisation, 0, 1);
    auto* help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(helpButton_);
    grid->addLayout(help, 1, 1);
    // Extra width is shared 2 to 3, in favour of the standardisation frame, which has the longer
    // lines and the illustration.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    return page;
}

// The measure, the data it is calculated from and the relevés it counts.
QVBoxLayout* OptionsDialog::fidelityMeasureColumn() {
    auto* left = new QVBoxLayout;
    left->addWidget(bold(QStringLiteral("Type of Fidelity Measure")));
    fidelityMeasureList_ = new QComboBox;
    for (const char* m : kMeasures) fidelityMeasureList_->addItem(m ? QString::fromLatin1(m) : QString(102, QChar('-')));
    // The divider's 102 hyphens would set the width of the whole tab.
    fidelityMeasureList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the list's width hint comes from 28 characters and not from its
    // longest entry, so longer names may be cut in the closed list.
    fidelityMeasureList_->setMinimumContentsLength(28);
    left->addWidget(fidelityMeasureList_);
    left->addWidget(note(QStringLiteral(
        "Different measures of fidelity are included in this program. However, we recommend to use phi coefficient "
        "or hypergeometric u-value. For better understanding see the on-line help. ")));
    left->addWidget(fidelityDataFrame());
    auto* nScopeFrame = new QGroupBox(QStringLiteral("Restriction of relev\u00e9 No. for fidelity calcul. "));
    auto* nScopeRows = new QVBoxLayout(nScopeFrame);
    nScopeOptions_[0] = new QRadioButton(QStringLiteral("N = all data set"));
    nScopeOptions_[1] = new QRadioButton(QStringLiteral("N = within the next higher hierarchical level"));
    for (int i = 0; i < 2; ++i) {
        nScopeRows->addWidget(nScopeOptions_[i]);
        // clicked is sent for a user's click and not for setChecked, so showView can set these
        // buttons without writing back into view_. The standardisation frame is refreshed only
        // when chooseNScope returns true.
        connect(nScopeOptions_[i], &QRadioButton::clicked, this, [this, i] {
            if (chooseNScope(view_, i)) showStandardisation();
        });
    }
    left->addWidget(nScopeFrame);
    left->addStretch();
    // activated reports a choice by the user, while setCurrentIndex from code does not send it;
    // the reset below therefore does not call this handler again.
    connect(fidelityMeasureList_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        // The divider names no measure: the list goes back to the measure shown.
        if (!chooseFidelityMeasure(view_, row + 1, currentGroupNumbers(state_))) {
            fidelityMeasureList_->setCurrentIndex(view_.fidelityMeasureIndex - 1);
            return;
        }
        // A measure affects more than this list: for kDufreneLegendre the cover option and modes A
        // and B are locked. The whole dialog is therefore shown anew from view_, which also puts
        // the stored limits back into their boxes.
        showView();
    });
    return left;
}

// Presence/absence or cover data; covers with their transformation.
QGroupBox* OptionsDialog::fidelityDataFrame() {
    const QString tip = QStringLiteral(
        "Fidelity is calculated both for presence/absence data without consideration of cover values and for all "
        "cover data including zero values, which are averaged for each table group. ");
    auto* fidelityDataFrame = new QGroupBox(QStringLiteral("Fidelity calculation using: "));
    fidelityDataFrame->setToolTip(tip);
    auto* fidelityDataRows = new QVBoxLayout(fidelityDataFrame);
    fidelityDataOptions_[0] = new QRadioButton(QStringLiteral("Presence/absence data"));
    fidelityDataOptions_[1] = new QRadioButton(QStringLiteral("Cover data"));
    // A widget of its own serves two ends. The row can be hidden as one, and its three radio
    // buttons get a parent other than that of the two data options, so Qt keeps the two sets
    // exclusive separately. Under one parent, picking "Log" would uncheck "Cover data".
    coverTransformationRow_ = new QWidget;
    auto* coverTransformationLayout = new QHBoxLayout(coverTransformationRow_);
    coverTransformationLayout->setContentsMargins(16, 0, 0, 0);
    coverTransformationLayout->addWidget(new QLabel(QStringLiteral("Transform. of covers:")));
    const char* transforms[3] = {"None", "SQRT", "Log"};
    for (int i = 0; i < 3; ++i) {
        coverTransformationOptions_[i] = new QRadioButton(QString::fromLatin1(transforms[i]));
        coverTransformationLayout->addWidget(coverTransformationOptions_[i]);
        connect(coverTransformationOptions_[i], &QRadioButton::clicked, this, [this, i] { view_.coverTransformation = i; });
    }
    for (int i = 0; i < 2; ++i) {
        fidelityDataOptions_[i]->setToolTip(tip);
        fidelityDataRows->addWidget(fidelityDataOptions_[i]);
        // The button's number is the stored value, 0 for presence/absence and 1 for cover. The
        // transformation row is hidden for 0, but the transformation chosen before stays in view_
        // and returns with cover data.
        connect(fidelityDataOptions_[i], &QRadioButton::clicked, this, [this, i] {
            view_.fidelityWithCover = i;
            coverTransformationRow_->setVisible(i == 1);
        });
    }
    fidelityDataRows->addWidget(coverTransformationRow_);
    return fidelityDataFrame;
}

// The grid has the modes in row 0 over both columns, the Fisher caption and the levels in rows 1
// and 2 on the left, and the illustration over the same two rows on the right.
QGroupBox* OptionsDialog::standardisationFrame() {
    auto* standardisationFrame = new QGroupBox(QStringLiteral("Standardisation of Relev\u00e9 Group Size"));
    auto* standardisationGrid = new QGridLayout(standardisationFrame);
    // The illustration stands beside the Fisher's test rows rather than
    // beside the modes, so the tab fits a screen of 960 points across.
    standardisationGrid->addLayout(standardisationModes(standardisationFrame), 0, 0, 1, 2);
    // The label placed here is created by standardisationModes, so that call has to come first;
    // until then illustrationLabel_ is null.
    standardisationGrid->addWidget(illustrationLabel_, 1, 1, 2, 1, Qt::AlignTop | Qt::AlignRight);
    addFisherTestRows(standardisationGrid);
    // The empty row 3 takes the spare height. Without it the rows above would be pulled apart when
    // the dialog grows.
    standardisationGrid->setRowStretch(3, 1);
    return standardisationFrame;
}

// Modes A, B and C with the group scope of C and the target group's size.
QVBoxLayout* OptionsDialog::standardisationModes(QGroupBox* standardisationFrame) {
    // B and C are the first parts of sentences that the size box, the scope buttons and the
    // captions complete, so the order in which the layouts below receive these widgets is the
    // order in which the text is read.
    standardisationOptions_[0] = new QRadioButton(QStringLiteral("A. None"));
    standardisationOptions_[1] = new QRadioButton(QStringLiteral("B. Only the size of target group Np / N is fixed to"));
    standardisationOptions_[2] = new QRadioButton(QStringLiteral("C. The size of"));
    // The two scope buttons get a parent of their own, which makes them exclusive between
    // themselves and leaves mode C checked when one of them is picked.
    auto* groupScopeColumn = new QWidget;
    auto* groupScopeRows = new QVBoxLayout(groupScopeColumn);
    groupScopeRows->setContentsMargins(0, 0, 0, 0);
    groupScopeOptions_[0] = new QRadioButton(QStringLiteral("All groups"));
    groupScopeOptions_[1] = new QRadioButton(QStringLiteral("All but the last group"));
    groupScopeRows->addWidget(groupScopeOptions_[0]);
    groupScopeRows->addWidget(groupScopeOptions_[1]);
    targetSizeBox_ = new QCheckBox;
    targetSizeCaption_ = new QLabel(QStringLiteral("... and the size of target group is"));
    // The "50" is a placeholder until showStandardisation writes the size held in view_. No signal
    // of the box is connected here; the dialog watches it through its event filter.
    groupSizeBox_ = new QLineEdit(QStringLiteral("50"));
    groupSizeBox_->setMaximumWidth(70);
    groupSizeBox_->installEventFilter(this);
    groupSizePercentLabel_ = new QLabel(QStringLiteral("% of the total data set."));
    illustrationLabel_ = new QLabel;
    // Same size as the pixmap of standardisationPicture; a smaller label would crop the picture.
    illustrationLabel_->setFixedSize(200, 96);
    illustrationLabel_->setFrameShape(QFrame::StyledPanel);
    // The box stands on the line of option B in mode B, after "... and the
    // size of target group is" in mode C.
    optionBRow_ = new QWidget;
    // This row starts as button, stretch. In mode B showStandardisation inserts the size box at
    // position 1 and the "%" label at 2, before the stretch, so both stand right behind the
    // button, whose fixed size policy keeps it from widening.
    optionBBox_ = new QHBoxLayout(optionBRow_);
    optionBBox_->setContentsMargins(0, 0, 0, 0);
    standardisationOptions_[1]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    optionBBox_->addWidget(standardisationOptions_[1]);
    optionBBox_->addStretch();
    auto* modes = new QVBoxLayout;
    modes->addWidget(standardisationOptions_[0]);
    modes->addWidget(optionBRow_);
    auto* modeC = new QHBoxLayout;
    modeC->addWidget(standardisationOptions_[2]);
    modeC->addWidget(groupScopeColumn);
    modeC->addStretch();
    modes->addLayout(modeC);
    modes->addWidget(new QLabel(QStringLiteral("is standardised to equal size...")));
    // Positions here are check box 0, caption 1, size box 2, "%" label 3, stretch 4. The size box
    // starts in this row, so it has to be moved only once mode B is shown.
    targetRow_ = new QHBoxLayout;
    targetRow_->addWidget(targetSizeBox_);
    targetRow_->addWidget(targetSizeCaption_);
    targetRow_->addWidget(groupSizeBox_);
    targetRow_->addWidget(groupSizePercentLabel_);
    targetRow_->addStretch();
    modes->addLayout(targetRow_);
    // Option B sits in a row of its own: the group keeps the three exclusive.
    auto* modeGroup = new QButtonGroup(standardisationFrame);
    // The handlers take the mode from the captured i. They change view_ first and then refresh the
    // frame from it, because chooseStandardisation also gets the current group numbers and may
    // touch more of the view than the button shows.
    for (int i = 0; i < 3; ++i) {
        modeGroup->addButton(standardisationOptions_[i], i);
        connect(standardisationOptions_[i], &QRadioButton::clicked, this, [this, i] {
            chooseStandardisation(view_, i, currentGroupNumbers(state_));
            showStandardisation();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(groupScopeOptions_[i], &QRadioButton::clicked, this, [this, i] {
            chooseGroupScope(view_, i, currentGroupNumbers(state_));
            showStandardisation();
        });
    }
    // This only stores the flag; the refresh then shows or hides the size box. The size itself
    // stays in view_, so ticking the box again brings the former number back.
    connect(targetSizeBox_, &QCheckBox::clicked, this, [this](bool on) {
        view_.useTargetGroupSize = on;
        showStandardisation();
    });
    return modes;
}

// Fisher's exact test with its significance levels, beside the illustration.
void OptionsDialog::addFisherTestRows(QGridLayout* standardisationGrid) {
    // A check box's own caption cannot wrap, and this one is wider than a
    // small screen: the caption is a wrapping label beside an empty box.
    fisherTestBox_ = new QCheckBox;
    fisherCaption_ = new QLabel(QStringLiteral(
        "Calculate Fisher's exact test and give zero fidelity value to the species with significance"));
    fisherCaption_->setWordWrap(true);
    // A buddy link passes on a label's shortcut key, not a mouse click on its text. The event
    // filter lets the dialog see what happens on the caption.
    fisherCaption_->setBuddy(fisherTestBox_);
    fisherCaption_->installEventFilter(this);
    auto* fisherRow = new QHBoxLayout;
    fisherRow->addWidget(fisherTestBox_, 0, Qt::AlignTop);
    fisherRow->addWidget(fisherCaption_, 1);
    standardisationGrid->addLayout(fisherRow, 1, 0);
    // One level a line: beside the illustration a row of three would not fit.
    auto* levels = new QVBoxLayout;
    const char* ps[3] = {"P < 0.05", "P < 0.01", "P < 0.001"};
    // The stored value is the negative decimal logarithm of the limit P: 0.05 gives 1.30103, 0.01
    // gives 2 and 0.001 gives 3. A higher number is thus a stricter test, and showView turns it
    // back into a button.
    const double fet[3] = {1.30103, 2, 3};
    for (int i = 0; i < 3; ++i) {
        // These buttons end up with the frame as parent, like modes A and C. They stay a separate
        // exclusive set because the modes belong to modeGroup, and Qt leaves grouped buttons out
        // of the exclusion among siblings.
        significanceOptions_[i] = new QRadioButton(QString::fromLatin1(ps[i]));
        levels->addWidget(significanceOptions_[i]);
        connect(significanceOptions_[i], &QRadioButton::clicked, this, [this, v = fet[i]] { view_.fetSignificance = v; });
    }
    auto* testButton = new QPushButton(QStringLiteral("&Test"));
    testButton->setEnabled(false);
    levels->addWidget(testButton, 0, Qt::AlignLeft);
    standardisationGrid->addLayout(levels, 2, 0);
    // Switching the test off greys the levels but keeps the checked one and fetSignificance, so
    // switching it on again restores the former level.
    connect(fisherTestBox_, &QCheckBox::clicked, this, [this](bool on) {
        view_.zeroNonSignificant = on;
        for (auto* o : significanceOptions_) o->setEnabled(on);
    });
}

// Draws only on a change, as showStandardisation calls this on each refresh. illustrationIndex_
// starts at -1, which no picture has, so the first call does draw.
void OptionsDialog::showIllustration(int index) {
    if (index == illustrationIndex_) return;
    illustrationIndex_ = index;
    illustrationLabel_->setPixmap(standardisationPicture(index));
}

// Brings the whole frame in line with view_: checked mode, enabled parts, place of the size box
// and picture. Handlers that change a standardisation value call it afterwards instead of
// adjusting single controls, so the rules for what is visible stand in one place.
void OptionsDialog::showStandardisation() {
    const int mode = std::clamp(view_.standardisationMode, 0, 2);
    // With this measure modes A and B cannot be picked and the group size cannot be edited; C
    // stays enabled. The lock only disables controls, it does not change the mode in view_.
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    const bool target = view_.useTargetGroupSize;
    standardisationOptions_[mode]->setChecked(true);
    standardisationOptions_[0]->setEnabled(!lock);
    standardisationOptions_[1]->setEnabled(!lock);
    // Any value other than 1 counts as "All groups". The choice stays checked in modes A and B
    // too, but can be changed only in mode C.
    groupScopeOptions_[view_.allButLastGroup == 1 ? 1 : 0]->setChecked(true);
    groupScopeOptions_[0]->setEnabled(mode == 2);
    groupScopeOptions_[1]->setEnabled(mode == 2);
    // The box and its "%" label move to the line of the mode shown.
    QHBoxLayout* home = mode == 1 ? optionBBox_ : targetRow_;
    // A negative index means that the box is still in the other row, so the move happens once per
    // change and not on each refresh. The box and its "%" label move together, which is why
    // testing the box is enough.
    if (home->indexOf(groupSizeBox_) < 0) {
        (mode == 1 ? targetRow_ : optionBBox_)->removeWidget(groupSizeBox_);
        (mode == 1 ? targetRow_ : optionBBox_)->removeWidget(groupSizePercentLabel_);
        // In mode B the box goes to position 1, right after the radio button. Otherwise it goes
        // behind the caption: the caption is at 1, so the box lands at 2 and the "%" label at 3,
        // where standardisationModes first put them.
        const int at = mode == 1 ? 1 : home->indexOf(targetSizeCaption_) + 1;
        home->insertWidget(at, groupSizeBox_);
        home->insertWidget(at + 1, groupSizePercentLabel_);
    }
    targetSizeBox_->setVisible(mode == 2);
    targetSizeBox_->setChecked(target);
    targetSizeCaption_->setVisible(mode == 2);
    targetSizeCaption_->setEnabled(target);
    // Mode A has no size to give, mode B needs one, and mode C needs one only while the target
    // group has a size of its own.
    groupSizeBox_->setVisible(mode == 1 || (mode == 2 && target));
    groupSizeBox_->setEnabled(!lock);
    groupSizePercentLabel_->setVisible(mode != 0);
    // In mode C without a target size the "%" label stays in place but greyed, like the caption
    // before it, so the sentence remains readable as an option not in use.
    groupSizePercentLabel_->setEnabled(mode == 1 || target);
    // While the user is typing, the text is left alone; a refresh would otherwise replace a
    // half-typed number with the stored one.
    if (!groupSizeBox_->hasFocus()) groupSizeBox_->setText(fromCp1250(view_.standardGroupSize));
    // Mode A gives picture 0 and B picture 1. Mode C has two: allButLastGroup 1 gives 3, anything
    // else 2.
    showIllustration(mode < 2 ? mode : (view_.allButLastGroup == 1 ? 3 : 2));
}

// Copies view_, and the few values kept in state_, into the controls. It touches widgets of
// several tabs, so those tabs must have been built before it runs. Setting checks and list rows
// from code sends neither clicked nor activated, so nothing is written back.
void OptionsDialog::showView() {
    // Measures count from 1 and list rows from 0. The clamp comes before the subtraction, so a
    // stored 0 shows row 0 and a stored 20 shows row 15.
    fidelityMeasureList_->setCurrentIndex(std::clamp(view_.fidelityMeasureIndex, 1, 16) - 1);
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    // fidelityWithCover is used as an index without a check and must be 0 or 1; the same holds for
    // nWithinHigherLevel and findFunction below.
    fidelityDataOptions_[view_.fidelityWithCover]->setChecked(true);
    fidelityDataOptions_[1]->setEnabled(!lock);
    coverTransformationRow_->setVisible(view_.fidelityWithCover == 1);
    // A value outside 0 to 2 checks no button here and leaves the row as it was.
    if (view_.coverTransformation >= 0 && view_.coverTransformation < 3) coverTransformationOptions_[view_.coverTransformation]->setChecked(true);
    nScopeOptions_[view_.nWithinHigherLevel]->setChecked(true);
    fisherTestBox_->setChecked(view_.zeroNonSignificant);
    // Turns the stored logarithm back into a button: 1.30103 - 1 is cut to 0, 2 gives 1 and 3
    // gives 2. Values in between fall to the less strict level, and the clamp catches those beyond
    // the ends.
    const int level = std::clamp(static_cast<int>(view_.fetSignificance - 1), 0, 2);
    for (int i = 0; i < 3; ++i) {
        significanceOptions_[i]->setEnabled(view_.zeroNonSignificant);
        if (i == level) significanceOptions_[i]->setChecked(true);
    }
    showStandardisation();
    // The first index is the kind of limit in the order fidelity, frequency, cover, the second is
    // 0 for lower and 1 for higher. synopticTab and the accessors in the header use the same
    // order.
    for (int k = 0; k < 3; ++k) {
        for (int h = 0; h < 2; ++h) {
            // A refusal shown before belongs to the last opening.
            limitBoxes_[k][h]->setStyleSheet({});
            limitBoxes_[k][h]->setToolTip({});
            limitBoxes_[k][h]->setText(fromCp1250(view_.limits[k][h]));
            paintSample(colourSamples_[k][h], view_.colours[k][h]);
        }
        displayColours_[k]->setChecked(view_.displayColours[k]);
    }
    if (view_.combinedTableType >= 0 && view_.combinedTableType < 7) layoutOptions_[view_.combinedTableType]->setChecked(true);
    // Row 5 of the list is the divider, so a scale is either 6, the user-defined one, or brought
    // into 0 to 4. The list thus does not open on the divider.
    coverScaleList_->setCurrentIndex(view_.displayScale == 6 ? 6 : std::clamp(view_.displayScale, 0, 4));
    modifyScaleButton_->setVisible(view_.displayScale == 6);
    boldBox_->setChecked(view_.bold);
    // Has to follow the line above, because showSample reads the weight from boldBox_ and not from
    // view_.
    showSample();
    findModeOptions_[view_.findFunction]->setChecked(true);
    // These two come from state_ and not from view_, because their commands act on the state at
    // once and "&OK" has nothing of theirs to store.
    separatorHierarchyBox_->setChecked(state_.selectors.separatorHierarchy);
    separatorLevelList_->setCurrentIndex(state_.selectors.separatorLevelIndex);
    for (std::size_t i = 0; i < pathBoxes_.size(); ++i) pathBoxes_[i]->setText(fromCp1250(view_.programPaths[i]));
}

// Builds the thresholds, three kinds with a lower and a higher limit, and below them the choice
// among seven combined layouts. Colours and layouts go into view_ on the click; the limits go
// through limitLeft, which may refuse them.
QWidget* OptionsDialog::synopticTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("Thresholds")));
    v->addWidget(note(QStringLiteral(
        "Important fidelity or frequency values in synoptic tables are highlighted by selected background colour.")));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Lower")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Higher")), 0, 4);
    const char* rows[3] = {"Fidelity threshold:", "Frequency threshold:", "Cover threshold:"};
    for (int k = 0; k < 3; ++k) {
        // Each kind takes two grid rows, the controls and below them the colour samples: kinds 0,
        // 1 and 2 start at rows 1, 3 and 5. The lower limit uses columns 2 and 3, the higher one 4
        // and 5, which puts the two headings over the boxes.
        const int row = 1 + 2 * k;
        displayColours_[k] = new QCheckBox(QStringLiteral("Display colours"));
        connect(displayColours_[k], &QCheckBox::clicked, this, [this, k](bool on) { view_.displayColours[k] = on; });
        grid->addWidget(displayColours_[k], row, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(rows[k])), row, 1);
        for (int h = 0; h < 2; ++h) {
            auto* box = new QLineEdit;
            box->setMaximumWidth(70);
            box->installEventFilter(this);
            limitBoxes_[k][h] = box;
            auto* colour = new QPushButton(QStringLiteral("Colour"));
            colourButtons_[k][h] = colour;
            auto* sample = new QLabel;
            sample->setFixedSize(70, 12);
            sample->setFrameShape(QFrame::Box);
            // Needed for paintSample: without it the palette colour would be set but not painted.
            sample->setAutoFillBackground(true);
            colourSamples_[k][h] = sample;
            connect(colour, &QPushButton::clicked, this, [this, k, h] {
                // threshold_color: a cancelled dialog keeps the colour.
                platform_.ui.setTopmost("OptionsDialog", false);
                // The picker opens with the present colour. The dialog is not topmost while the
                // picker is up, so it cannot cover it, and becomes topmost again before the result
                // is looked at, whether a colour was chosen or not.
                const auto chosen = platform_.ui.colourDialog(view_.colours[k][h]);
                platform_.ui.setTopmost("OptionsDialog", true);
                if (chosen) view_.colours[k][h] = *chosen;
                paintSample(colourSamples_[k][h], view_.colours[k][h]);
            });
            grid->addWidget(box, row, 2 + 2 * h);
            grid->addWidget(colour, row, 3 + 2 * h);
            grid->addWidget(sample, row + 1, 2 + 2 * h);
        }
    }
    grid->setColumnStretch(6, 1);
    v->addLayout(grid);
    v->addSpacing(8);
    v->addWidget(bold(QStringLiteral("Combined synoptic tables")));
    v->addWidget(note(QStringLiteral("Select one from seven combinations of frequency, fidelity and cover.")));
    auto* layouts = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        // The button has no text, as the preview beside it is its caption. The cells are only
        // layouts, so the seven buttons share the page as parent and exclude one another without a
        // button group.
        layoutOptions_[i] = new QRadioButton;
        connect(layoutOptions_[i], &QRadioButton::clicked, this, [this, i] { chooseLayout(i); });
        layoutPreviews_[i] = new QLabel;
        layoutPreviews_[i]->setPixmap(layoutPreview(i));
        layoutPreviews_[i]->setCursor(Qt::PointingHandCursor);
        layoutPreviews_[i]->installEventFilter(this);
        auto* cell = new QHBoxLayout;
        cell->addWidget(layoutOptions_[i]);
        cell->addWidget(layoutPreviews_[i]);
        cell->addStretch();
        // Four layouts to a row: number 3 ends the first row, and number 5 stands in row 1, column
        // 1.
        layouts->addLayout(cell, i / 4, i % 4);
    }
    v->addLayout(layouts);
    v->addStretch();
    return page;
}

// Sets the button as well as the view, so a caller other than the button itself leaves the two in
// agreement. setChecked does not send clicked, so the handler is not entered a second time. The
// index must be 0 to 6.
void OptionsDialog::chooseLayout(int i) {
    layoutOptions_[i]->setChecked(true);
    view_.combinedTableType = i;
}

// Takes over the text of one limit box. The view decides: editSynopticLimit either stores the
// value and returns true, or refuses it, and then the box turns red with the permitted range as
// its tooltip.
void OptionsDialog::limitLeft(LimitKind kind, bool higher) {
    // A refused value stays in the box; the view keeps the former limit.
    QLineEdit* box = limitBox(kind, higher);
    if (!editSynopticLimit(view_, kind, higher, toCp1250(box->text()))) {
        box->setStyleSheet(QStringLiteral("color: red;"));
        box->setToolTip(fromCp1250(numberFieldRange(synopticLimitField(kind))));
        // Told once per leaving the box; the message's own focus change leaves it too.
        if (!checking_) {
            // acceptNumber may put up a message, which takes the focus and so can lead back here
            // for the same box. The flag makes that inner call mark the box without a second
            // message. It must be cleared afterwards, or later refusals would go untold.
            checking_ = true;
            acceptNumber(platform_.ui, toCp1250(box->text()), synopticLimitField(kind));
            checking_ = false;
        }
        return;
    }
    const int k = static_cast<int>(kind);
    // Both limits of the kind are shown again from view_, not just the edited one. This gives the
    // text its stored form and also clears a refusal still standing in the other box, which
    // returns to its kept limit.
    for (int h = 0; h < 2; ++h) {
        limitBoxes_[k][h]->setStyleSheet({});
        limitBoxes_[k][h]->setToolTip({});
        limitBoxes_[k][h]->setText(fromCp1250(view_.limits[k][h]));
    }
}

// Two kinds of control share this page. Font size, column widths, contrast and cover scale run
// commands on state_ at once; the boldface box changes view_ and the sample only, and waits for
// "&OK".
QWidget* OptionsDialog::displayTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* text = new QGroupBox(QStringLiteral("Text parameters"));
    auto* t = new QGridLayout(text);
    textSizeLabel_ = new QLabel;
    auto* plus = new QPushButton(QStringLiteral("+"));
    auto* minus = new QPushButton(QStringLiteral("\u2013"));
    t->addWidget(new QLabel(QStringLiteral("Text size")), 0, 0);
    t->addWidget(textSizeLabel_, 0, 1);
    t->addWidget(plus, 0, 2);
    t->addWidget(minus, 0, 3);
    // The new size is not worked out here: the command changes the state, and showSample reads the
    // size back from it. If the command stops at a limit, the label shows the size that was kept.
    const auto fontStep = [this](bool larger) {
        runner_([this, larger] { larger ? enlargeTableFont(state_) : shrinkTableFont(state_); });
        showSample();
    };
    // The handlers hold a copy of fontStep. It is a local of this method and is gone when a button
    // is pressed, so capturing it by reference would leave a dangling reference. nameStep and
    // dataStep are captured in the same way.
    connect(plus, &QPushButton::clicked, this, [fontStep] { fontStep(true); });
    connect(minus, &QPushButton::clicked, this, [fontStep] { fontStep(false); });

    nameWidthLabel_ = new QLabel;
    nameWidthPlus_ = new QPushButton(QStringLiteral("+"));
    nameWidthMinus_ = new QPushButton(QStringLiteral("\u2013"));
    t->addWidget(new QLabel(QStringLiteral("Text length")), 1, 0);
    t->addWidget(nameWidthLabel_, 1, 1);
    t->addWidget(nameWidthPlus_, 1, 2);
    t->addWidget(nameWidthMinus_, 1, 3);
    // Works like fontStep, with a step of 1 or -1. The label is set from speciesNameWidth after
    // the command, so it shows the width in the state and not the one asked for.
    const auto nameStep = [this](int delta) {
        runner_([this, delta] { stepSpeciesNameWidth(state_, delta); });
        nameWidthLabel_->setText(QString::number(state_.shell.speciesNameWidth));
    };
    connect(nameWidthPlus_, &QPushButton::clicked, this, [nameStep] { nameStep(1); });
    connect(nameWidthMinus_, &QPushButton::clicked, this, [nameStep] { nameStep(-1); });

    boldBox_ = new QCheckBox(QStringLiteral("Text in boldface "));
    connect(boldBox_, &QCheckBox::clicked, this, [this](bool on) {
        view_.bold = on;
        showSample();
    });
    t->addWidget(boldBox_, 2, 0, 1, 4);
    textSample_ = new QLabel(QStringLiteral("Zea mays   1..1.+"));
    // Lets the label paint the grey that showSample puts into its palette; without it the contrast
    // bar would have no visible effect on the sample.
    textSample_->setAutoFillBackground(true);
    textSample_->setFrameShape(QFrame::StyledPanel);
    textSample_->setMinimumHeight(40);
    textSample_->setAlignment(Qt::AlignCenter);
    t->addWidget(textSample_, 3, 0, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("Background contrast")), 4, 0, 1, 4);
    contrastBar_ = new QScrollBar(Qt::Horizontal);
    // The value is used directly as the grey level, 0 for black to 255 for white, so the range
    // must stay within what a QColor component can hold.
    contrastBar_->setRange(0, 255);
    contrastBar_->setSingleStep(1);
    contrastBar_->setPageStep(1);
    connect(contrastBar_, &QScrollBar::valueChanged, this, [this](int v) {
        // Unlike clicked, valueChanged is also sent when code sets the bar. While optionsLoading_
        // is true the command is held back, so filling the dialog does not change the main window;
        // the sample still follows the bar.
        if (!optionsLoading_) runner_([this, v] { setBackgroundContrast(state_, v); });
        showSample();
    });
    t->addWidget(contrastBar_, 5, 0, 1, 4);
    t->setRowStretch(6, 1);
    grid->addWidget(text, 0, 0);

    auto* design = new QGroupBox(QStringLiteral("The table design"));
    auto* d = new QGridLayout(design);
    d->addWidget(new QLabel(QStringLiteral("Current scale")), 0, 0);
    coverScaleList_ = new QComboBox;
    for (const char* e : {"Braun-Blanquet Old Scale Normal", "Braun-Blanquet Old and New Scale Normal",
                          "Braun-Blanquet Old Scale Advanced", "Ordinal Scale", "Presence/Absence Scale"})
        coverScaleList_->addItem(QString::fromLatin1(e));
    // The divider has to stay at row 5. Row numbers are the scale numbers, with the user-defined
    // scale at 6, and showView and the handler below rely on both.
    coverScaleList_->addItem(QString(39, QChar('-')));
    coverScaleList_->addItem(QStringLiteral("User Defined Scale"));
    d->addWidget(coverScaleList_, 0, 1, 1, 3);
    modifyScaleButton_ = new QPushButton(QStringLiteral("&Modify"));
    d->addWidget(modifyScaleButton_, 0, 4);
    d->addWidget(note(QStringLiteral("Select a pre-defined scale from the list or define your own scale.")), 1, 0, 1, 5);
    connect(coverScaleList_, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        modifyScaleButton_->setVisible(entry == 6);
        // The divider is no scale, so no command runs and view_ keeps its displayScale.
        if (entry == 5) return;
        runner_([this, entry] { chooseCoverScale(state_, entry); });
        // The command has already changed the state, but the view needs the scale too: showView
        // selects the list row from it and shows "Modify" by it.
        view_.displayScale = entry;
    });
    connect(modifyScaleButton_, &QPushButton::clicked, this, [this] {
        platform_.ui.setTopmost("OptionsDialog", false);
        // This dialog is hidden while the scale dialog runs, so the scale dialog takes the main
        // dialog's parent and not this hidden window. exec returns once it is closed; then the
        // dialog is shown and made topmost again, whatever the result was.
        hide();
        UserScaleDialog userScaleDialog(state_, platform_, runner_, parentWidget());
        userScaleDialog.exec();
        show();
        platform_.ui.setTopmost("OptionsDialog", true);
    });
    d->addWidget(bold(QStringLiteral("Length of additional species information")), 2, 0, 1, 5);
    d->addWidget(note(QStringLiteral(
                     "The Species Data Column can be used to display species-specific information (such as layer, "
                     "ecological information, or biological data). It can be modified, imported, exported, and "
                     "analysed within KAVRO.")),
                 3, 0, 1, 5);
    dataWidthLabel_ = new QLabel;
    dataWidthPlus_ = new QPushButton(QStringLiteral("+"));
    dataWidthMinus_ = new QPushButton(QStringLiteral("\u2013"));
    d->addWidget(new QLabel(QStringLiteral("The program will display")), 4, 0);
    d->addWidget(dataWidthLabel_, 4, 1);
    d->addWidget(new QLabel(QStringLiteral("characters")), 4, 2);
    d->addWidget(dataWidthPlus_, 4, 3);
    d->addWidget(dataWidthMinus_, 4, 4);
    // The third of the step helpers: the command moves the width of the species data column by one
    // character, and the label repeats what the state then holds.
    const auto dataStep = [this](int delta) {
        runner_([this, delta] { stepSpeciesDataWidth(state_, delta); });
        dataWidthLabel_->setText(QString::number(state_.shell.speciesDataWidth));
    };
    connect(dataWidthPlus_, &QPushButton::clicked, this, [dataStep] { dataStep(1); });
    connect(dataWidthMinus_, &QPushButton::clicked, this, [dataStep] { dataStep(-1); });
    d->setRowStretch(5, 1);
    d->setColumnStretch(2, 1);
    t->setColumnStretch(1, 1);
    // Done at the end because the list takes the pointers as they are now; dataWidthPlus_ and
    // dataWidthMinus_ are created only a few lines above.
    for (QPushButton* b : {plus, minus, nameWidthPlus_, nameWidthMinus_, dataWidthPlus_, dataWidthMinus_}) b->setFixedWidth(36);
    grid->addWidget(design, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The sample takes the table font's size, the bold box and the canvas grey.
void OptionsDialog::showSample() {
    QFont font(QStringLiteral("Courier New"));
    // setPointSizeF accepts only sizes above zero. The floor of 2 keeps the sample valid for a
    // size of 0, whereas the label below shows the size as it is stored.
    font.setPointSizeF(std::max(2.0, state_.shell.canvasFont.size));
    font.setBold(boldBox_->isChecked());
    textSample_->setFont(font);
    QPalette palette = textSample_->palette();
    const int grey = contrastBar_->value();
    palette.setColor(QPalette::Window, QColor(grey, grey, grey));
    // Keeps the text readable on a dark ground: white up to grey 95, black from 96 on.
    palette.setColor(QPalette::WindowText, grey < 96 ? Qt::white : Qt::black);
    textSample_->setPalette(palette);
    textSizeLabel_->setText(QString::number(state_.shell.canvasFont.size));
}

// Offers the hierarchy switch and the number of levels. Both handlers pass the user's choice to a
// command and leave view_ alone.
QWidget* OptionsDialog::separatorsTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("Separator hierarchy")));
    v->addWidget(note(QStringLiteral(
        "Separators may be displayed and used (e. g. for synoptic columns, calculations) in simple form without "
        "hierarchy or they may be defined in six levels of hierarchy. Separators with lower than currently stored "
        "hierarchy will be hidden and omitted.")));
    auto* hierarchyRow = new QHBoxLayout;
    separatorHierarchyBox_ = new QCheckBox;
    hierarchyRow->addWidget(separatorHierarchyBox_);
    hierarchyRow->addWidget(new QLabel(QStringLiteral("Use separator hierarchy")));
    hierarchyRow->addStretch();
    v->addLayout(hierarchyRow);
    auto* levelRow = new QHBoxLayout;
    separatorLevelList_ = new QComboBox;
    // The entries read 1 to 6, but the list counts from 0. separatorLevelIndex holds the row, so
    // "4" is stored as 3, and the command below receives the row as well.
    for (int i = 1; i <= 6; ++i) separatorLevelList_->addItem(QString::number(i));
    levelRow->addWidget(separatorLevelList_);
    levelRow->addWidget(new QLabel(QStringLiteral("Select number of different hierarchical layers")));
    levelRow->addStretch();
    v->addLayout(levelRow);
    v->addStretch();
    // The main window's selectors stay the master; these drive them.
    // The main window's handlers also renumber the groups in the head.
    connect(separatorHierarchyBox_, &QCheckBox::clicked, this, [this](bool on) { runner_([this, on] { switchSeparatorHierarchy(state_, on); }); });
    // Only a choice by the user runs the command; showView sets the row with setCurrentIndex,
    // which does not send activated.
    connect(separatorLevelList_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { runner_([this, index] { changeSeparatorLevel(state_, index); }); });
    return page;
}

// Shows the file that RTF output goes to and lets the user change it. The change is made in state_
// by the command and does not wait for "&OK".
QWidget* OptionsDialog::exportTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("Current RTF file")));
    rtfFileLabel_ = new QLabel;
    rtfFileLabel_->setStyleSheet(QStringLiteral("background: #ffffe0; padding: 2px;"));
    // The path can be marked with the mouse and copied, but not edited.
    rtfFileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(rtfFileLabel_);
    v->addWidget(note(QStringLiteral("Initialisation of empty RTF file as a destination for different types of outputs "
                                     "(tables, synoptic tables, fidelities etc.).")));
    auto* changeFileButton = new QPushButton(QStringLiteral("Change file"));
    connect(changeFileButton, &QPushButton::clicked, this, [this] {
        runner_([this] { changeRtfExportFile(state_, platform_); });
        // Read back from the state, so the label names the file in force even if the command left
        // it unchanged.
        rtfFileLabel_->setText(fromCp1250(state_.shell.rtfExportFile));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(changeFileButton);
    row->addStretch();
    v->addLayout(row);
    v->addStretch();
    return page;
}

namespace {

// The texts pickProgram needs for one program. They are fetched with the same row number as the
// path, so the table must keep the order of programPaths.
struct ProgramRow {
    const char* title;     // file dialog
    const char* notFound;  // message when the file is not accepted
    const char* caption;   // of that message
};

// In the order of OptionsView::programPaths: TWINSPAN, D-MAP, PC-ORD, MULVA, R, SYN-TAX 2000.
constexpr ProgramRow kProgramRows[6] = {
    {"Find path with TWINSPAN program", "The TWINSPAN program was not found!!!", "Program Info"},
    {"Find path of DMAP program", "The DMAP program was not found!!!", "KAVRO"},
    {"Find path of PC-ORD program", "The PC-ORD program was not found!!!", "Program Info"},
    {"Find path of MULVA program", "The MULVA program was not found!!!", "Program Info"},
    {"Find path of Rscript program", "The Rscript program was not found!!!", "Program Info"},
    {"Find path of SYN-TAX 2000 program", "The SYN-TAX 2000 program was not found!!!", "Program Info"},
};
// Also in the order of programPaths, not in that of the screen; kShownOrder alone decides which
// line a program stands on.
constexpr const char* kRowCaptions[6] = {"TWINSPAN", "D-MAP", "PC-ORD", "MULVA", "R (Rscript)", "SYN-TAX 2000"};
// Top to bottom as the tab shows them; indexes into programPaths.
constexpr int kShownOrder[6] = {0, 1, 2, 3, 5, 4};

}  // namespace

// Builds one line per program: caption, path and button. The paths are filled in by showView and
// changed by pickProgram.
QWidget* OptionsDialog::pathsTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("External programs called directly from KAVRO")));
    v->addWidget(note(QStringLiteral("The KAVRO program allows a co-operation with several classification and mapping "
                                     "programs distributed by other authors. Please, fill correct path of these "
                                     "programs.")));
    auto* grid = new QGridLayout;
    for (int shown = 0; shown < 6; ++shown) {
        const int row = kShownOrder[shown];
        const auto r = static_cast<std::size_t>(row);
        grid->addWidget(new QLabel(QString::fromLatin1(kRowCaptions[row])), shown, 0);
        pathBoxes_[r] = new QLineEdit;
        // The path cannot be typed, so a new one enters through pickProgram and its test of the
        // file.
        pathBoxes_[r]->setEnabled(false);
        grid->addWidget(pathBoxes_[r], shown, 1);
        pathButtons_[r] = new QPushButton(QStringLiteral("Change file"));
        // Captures row and not shown, so that the button edits the path in its own line.
        connect(pathButtons_[r], &QPushButton::clicked, this, [this, row] { pickProgram(row); });
        grid->addWidget(pathButtons_[r], shown, 2);
    }
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    v->addStretch();
    return page;
}

// A program path names an executable file; anything else empties the path
// (no default path is made up) and says so. Cancel changes nothing.
void OptionsDialog::pickProgram(int row) {
    const auto r = static_cast<std::size_t>(row);
    platform_.ui.setTopmost("OptionsDialog", false);
    FileDialogRequest request;
    request.title = kProgramRows[row].title;
    // The file dialog starts from the present path, which may be empty.
    request.fileName = view_.programPaths[r];
    // Programs here seldom end in ".exe": every file is offered first.
    request.filter = "All files (*.*)|*.*|File format EXE|*.exe";
    // A cancelled file dialog gives no path, so the block is skipped and both the view and the box
    // keep what they had.
    if (const auto path = platform_.ui.fileDialog(request)) {
        const bool accepted = isExecutableFile(*path);
        // An unaccepted file clears the former path too, even if that one was good. The box is
        // then set from the view, so the user sees the empty path behind the message.
        view_.programPaths[r] = accepted ? *path : std::string();
        pathBoxes_[r]->setText(fromCp1250(view_.programPaths[r]));
        if (!accepted)
            platform_.ui.messageBox(kProgramRows[row].notFound, MsgButtons::Ok, MsgIcon::Information,
                                    kProgramRows[row].caption);
    }
    // Stands after the block so that it is reached on cancel, on success and after the message,
    // which for its part is shown while the dialog is not topmost.
    platform_.ui.setTopmost("OptionsDialog", true);
}

}  // namespace kavro::gui
