// The tabs of the Options dialog. Each control edits the dialog's view of the
// settings; "&OK" stores the view. The cover scale, the table font and the
// separator selectors act on the main window at once through their commands.

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/options_commands.h"
#include "core/app/settings.h"
#include "core/app/view_commands.h"
#include "gui/dialogs/form50.h"
#include "gui/form57.h"
#include "gui/qt_platform.h"

namespace kavro::gui {

namespace {

// The font is a copy of the label's own, so it has to be set back for the boldface to show. The
// label has no parent yet; the layout that takes it hands it to the tab's page, which then owns
// it.
QLabel* bold(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Word wrap lets a long explanation follow the width of its column. Without it the label would ask
// for the width of its whole text and stretch the tab.
QLabel* note(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// A settings colour is red + 256 green + 65536 blue.
QColor colourOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The inverse of colourOf. Red 255, green 200 and blue 0 give 255 + 51200 + 0 = 51455; from that
// colourOf takes 255 out of the lowest eight bits and 200 out of the next eight. Alpha is not
// kept.
std::int32_t colourValue(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// The style sheet needs the colour as text, which name() gives as #rrggbb: the value 255 is pure
// red and becomes #ff0000. Each call replaces the whole former sheet, so border and width are
// given again.
void paintSample(QPushButton* button, std::int32_t c) {
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; background: %1; min-width: 40px; }")
                              .arg(colourOf(c).name()));
}

// The position is the measure's number less one: the phi coefficient at position 1 is measure 2.
// The null at position 2 holds the place of the divider, drawn as a row of dashes, so that the
// rows after it keep their numbers. Inserting or moving an entry changes which measure a stored
// number selects.
const char* const kMeasures[16] = {"u-value (hypergeometric) adj.",
                                   "phi coefficient",
                                   nullptr,
                                   "Chi-square",
                                   "Chi-square adj.",
                                   "G-test (likehood ratio)",
                                   "G-test (likehood ratio) adj.",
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

// Builds the controls without their values, which showView fills in from view_. The handlers
// listen to clicked, activated and textEdited, which setChecked, setCurrentIndex and setText do
// not send, so filling the controls from code never writes back into view_. A handler stores its
// change first and then calls showStandardisation or showView where other controls depend on it.
QWidget* Form57::fidelityTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* left = new QVBoxLayout;
    left->addWidget(bold(QStringLiteral("Type of Fidelity Measure")));
    combo1_ = new QComboBox;
    for (const char* m : kMeasures) combo1_->addItem(m ? QString::fromLatin1(m) : QString(102, QChar('-')));
    left->addWidget(combo1_);
    left->addWidget(note(QStringLiteral(
        "Different measures of fidelity are included in this program. However, we recommend to use phi coefficient "
        "or hypergeometric u-value. For better understanding see the on-line help. ")));

    const QString tip = QStringLiteral(
        "Fidelity is calculated both for presence/absence data without consideration of cover values and for all "
        "cover data including zero values, which are averaged for each table group. ");
    auto* frame7 = new QGroupBox(QStringLiteral("Fidelity calculation using: "));
    frame7->setToolTip(tip);
    auto* f7 = new QVBoxLayout(frame7);
    option10_[0] = new QRadioButton(QStringLiteral("Presence/absence data"));
    option10_[1] = new QRadioButton(QStringLiteral("Cover data"));
    // The transformation buttons get a parent of their own because radio buttons exclude each
    // other within one parent: choosing SQRT must not unselect "Cover data" above it. It also lets
    // the row be hidden in one call.
    picture9_ = new QWidget;
    auto* p9 = new QHBoxLayout(picture9_);
    p9->setContentsMargins(16, 0, 0, 0);
    p9->addWidget(new QLabel(QStringLiteral("Transform. of covers:")));
    const char* transforms[3] = {"None", "SQRT", "Log"};
    for (int i = 0; i < 3; ++i) {
        option12_[i] = new QRadioButton(QString::fromLatin1(transforms[i]));
        p9->addWidget(option12_[i]);
        connect(option12_[i], &QRadioButton::clicked, this, [this, i] { view_.coverTransformation = i; });
    }
    for (int i = 0; i < 2; ++i) {
        option10_[i]->setToolTip(tip);
        f7->addWidget(option10_[i]);
        // The transformation applies to cover values, so its row shows for choice 1 and hides for
        // choice 0. view_.coverTransformation keeps its value meanwhile and is there again when
        // cover data are chosen.
        connect(option10_[i], &QRadioButton::clicked, this, [this, i] {
            view_.fidelityWithCover = i;
            picture9_->setVisible(i == 1);
        });
    }
    f7->addWidget(picture9_);
    left->addWidget(frame7);

    auto* frame8 = new QGroupBox(QStringLiteral("Restriction of relev\u00e9 No. for fidelity calcul. "));
    auto* f8 = new QVBoxLayout(frame8);
    option11_[0] = new QRadioButton(QStringLiteral("N = all data set"));
    option11_[1] = new QRadioButton(QStringLiteral("N = within the next higher hierarchical level"));
    for (int i = 0; i < 2; ++i) {
        f8->addWidget(option11_[i]);
        connect(option11_[i], &QRadioButton::clicked, this, [this, i] {
            // A click on the button already chosen also sends clicked. Without this return, a
            // second click on the higher-level choice would clear a target size ticked in the
            // meantime.
            if (view_.nWithinHigherLevel == i) return;
            view_.nWithinHigherLevel = i;
            // Restricting N to the next higher level switches the target size off. Going back to
            // the whole data set does not switch it on again; the user has to tick it.
            if (i == 1) view_.useTargetGroupSize = false;
            showStandardisation();
        });
    }
    left->addWidget(frame8);
    left->addStretch();

    auto* frame2 = new QGroupBox(QStringLiteral("Standardisation of Releve Group Size"));
    auto* f2 = new QGridLayout(frame2);
    option2_[0] = new QRadioButton(QStringLiteral("A. None"));
    option2_[1] = new QRadioButton(QStringLiteral("B. Only the size of target group Np / N is fixed to"));
    option2_[2] = new QRadioButton(QStringLiteral("C. The size of"));
    // These two buttons sit in a widget of their own so that they form a pair apart from the modes
    // A, B and C. As direct children of frame2, choosing one of them would unselect mode C.
    auto* frame5 = new QWidget;
    auto* f5 = new QVBoxLayout(frame5);
    f5->setContentsMargins(0, 0, 0, 0);
    option8_[0] = new QRadioButton(QStringLiteral("All groups"));
    option8_[1] = new QRadioButton(QStringLiteral("All but the last group"));
    f5->addWidget(option8_[0]);
    f5->addWidget(option8_[1]);
    check8_ = new QCheckBox;
    label100_ = new QLabel(QStringLiteral("... and the size of target group is"));
    text7_ = new QLineEdit(QStringLiteral("50"));
    text7_->setMaximumWidth(70);
    text7_->installEventFilter(this);
    label101_ = new QLabel(QStringLiteral("% of the total data set."));
    f2->addWidget(option2_[0], 0, 0, 1, 3);
    f2->addWidget(option2_[1], 1, 0, 1, 3);
    f2->addWidget(option2_[2], 2, 0);
    f2->addWidget(frame5, 2, 1, 1, 2);
    f2->addWidget(new QLabel(QStringLiteral("is standardised to equal size...")), 3, 0, 1, 3);
    auto* target = new QHBoxLayout;
    target->addWidget(check8_);
    target->addWidget(label100_);
    target->addWidget(text7_);
    target->addWidget(label101_);
    target->addStretch();
    f2->addLayout(target, 4, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        connect(option2_[i], &QRadioButton::clicked, this, [this, i] {
            view_.standardisationMode = i;
            if (i == 2) {
                // The proposal is asked for with the group numbers as they are now and the stored
                // choice about the last group. An empty proposal leaves the former size in view_,
                // so the box is not blanked.
                const std::string p = groupSizeProposal(state_.table.releveGroupNumbers, view_.allButLastGroup == 1);
                if (!p.empty()) view_.standardGroupSize = p;
            }
            showStandardisation();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(option8_[i], &QRadioButton::clicked, this, [this, i] {
            view_.allButLastGroup = i;
            // The choice of groups is an input of the proposal, so a new one is asked for here.
            // Unless it is empty it replaces a size typed by hand.
            const std::string p = groupSizeProposal(state_.table.releveGroupNumbers, i == 1);
            if (!p.empty()) view_.standardGroupSize = p;
            showStandardisation();
        });
    }
    connect(check8_, &QCheckBox::clicked, this, [this](bool on) {
        view_.useTargetGroupSize = on;
        showStandardisation();
    });
    // textEdited comes from the user's editing alone, so the setText in showStandardisation does
    // not lead back here. The text is turned into code page 1250 before it goes to the core.
    connect(text7_, &QLineEdit::textEdited, this,
            [this](const QString& t) { editStandardGroupSize(view_, toCp1250(t)); });

    check3_ = new QCheckBox(QStringLiteral(
        "Calculate Fisher's exact test and give zero fidelity value to the species with significance"));
    f2->addWidget(check3_, 5, 0, 1, 3);
    auto* levels = new QHBoxLayout;
    const char* ps[3] = {"P < 0.05", "P < 0.01", "P < 0.001"};
    // A level is kept as -log10 P: 0.05 gives 1.30103, 0.01 gives 2 and 0.001 gives 3. The order
    // must match ps, since button i takes its text from one array and its value from the other.
    const double fet[3] = {1.30103, 2, 3};
    for (int i = 0; i < 3; ++i) {
        option9_[i] = new QRadioButton(QString::fromLatin1(ps[i]));
        levels->addWidget(option9_[i]);
        // The handler holds a copy of its level, because fet is gone once the tab is built.
        connect(option9_[i], &QRadioButton::clicked, this, [this, v = fet[i]] { view_.fetSignificance = v; });
    }
    auto* command22 = new QPushButton(QStringLiteral("&Test"));
    command22->setEnabled(false);
    levels->addStretch();
    levels->addWidget(command22);
    f2->addLayout(levels, 6, 0, 1, 3);
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) {
        view_.zeroNonSignificant = on;
        // A level can be picked only while the test is on. Switching the test off leaves
        // fetSignificance as it was, so the same level returns with the test.
        for (auto* o : option9_) o->setEnabled(on);
    });
    f2->setRowStretch(7, 1);

    // Rows count from 0 and measures from 1, hence row + 1 here and - 1 on the way back. Row 1 is
    // measure 2; the divider is row 2 and goes in as 3, which is refused.
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        // The divider names no measure: the list goes back to the measure shown.
        if (!chooseFidelityMeasure(view_, row + 1)) {
            combo1_->setCurrentIndex(view_.fidelityMeasureIndex - 1);
            return;
        }
        if (view_.fidelityMeasureIndex == kDufreneLegendre && !state_.table.releveGroupNumbers.empty()) {
            const std::int32_t k = state_.table.releveGroupNumbers.back();
            if (k > 0) text7_->setText(QString::fromStdString(formatPercent(100.0 / k, 1)));
        }
        // The whole view is shown again, not just the group sizes, since the measure also decides
        // whether the "Cover data" button can be picked.
        showView();
    });

    auto* command8 = new QPushButton(QStringLiteral("&Help"));
    command8->setEnabled(false);
    grid->addLayout(left, 0, 0);
    grid->addWidget(frame2, 0, 1);
    auto* help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(command8);
    grid->addLayout(help, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Brings the group size controls in line with view_: first the selected buttons, then what the
// mode enables or shows. It changes nothing in view_, so a handler has to store its change before
// calling it.
void Form57::showStandardisation() {
    const int mode = view_.standardisationMode;
    // With the Dufrene and Legendre measure, modes A and B cannot be picked and the size cannot be
    // typed. Mode C stays open, and so do its two group choices while it is the mode.
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    // The clamp keeps a number outside 0 to 2 from reaching past the three buttons: -1 selects A
    // and 5 selects C.
    option2_[std::clamp(mode, 0, 2)]->setChecked(true);
    option2_[0]->setEnabled(!lock);
    option2_[1]->setEnabled(!lock);
    option8_[view_.allButLastGroup == 1 ? 1 : 0]->setChecked(true);
    option8_[0]->setEnabled(mode == 2);
    option8_[1]->setEnabled(mode == 2);
    check8_->setVisible(mode == 2);
    check8_->setChecked(view_.useTargetGroupSize);
    label100_->setVisible(mode == 2);
    label100_->setEnabled(view_.useTargetGroupSize && view_.nWithinHigherLevel == 0);
    // One size box serves two modes. Mode 1 shows it, mode 2 shows it only with the target size
    // ticked, and mode 0 hides it. The percent label after it also stays visible in mode 2 without
    // the tick, but greyed.
    const bool boxShown = mode == 1 || (mode == 2 && view_.useTargetGroupSize);
    text7_->setVisible(boxShown);
    text7_->setEnabled(!lock);
    label101_->setVisible(mode != 0);
    label101_->setEnabled(mode == 1 || view_.useTargetGroupSize);
    // While the box has the focus it may hold a half-typed number. Writing the stored size over it
    // would replace that text and move the cursor.
    if (!text7_->hasFocus()) text7_->setText(fromCp1250(view_.standardGroupSize));
}

// Copies view_, and the values that are kept in state_ instead, into the controls of several tabs.
// Those tabs must be built before the first call, because the pointers used here are set while
// they are built.
void Form57::showView() {
    combo1_->setCurrentIndex(std::clamp(view_.fidelityMeasureIndex, 1, 16) - 1);
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    option10_[view_.fidelityWithCover]->setChecked(true);
    option10_[1]->setEnabled(!lock);
    picture9_->setVisible(view_.fidelityWithCover == 1);
    if (view_.coverTransformation >= 0 && view_.coverTransformation < 3) option12_[view_.coverTransformation]->setChecked(true);
    option11_[view_.nWithinHigherLevel]->setChecked(true);
    check3_->setChecked(view_.zeroNonSignificant);
    // Turns the stored level back into a button number by cutting off the fraction: 1.30103 - 1 =
    // 0.30103 gives button 0, 2 gives 1 and 3 gives 2. The clamp sends a value beyond this range
    // to the nearest end.
    const int level = std::clamp(static_cast<int>(view_.fetSignificance - 1), 0, 2);
    for (int i = 0; i < 3; ++i) {
        option9_[i]->setEnabled(view_.zeroNonSignificant);
        if (i == level) option9_[i]->setChecked(true);
    }
    showStandardisation();
    for (int k = 0; k < 3; ++k) {
        for (int h = 0; h < 2; ++h) {
            limitBoxes_[k][h]->setText(fromCp1250(view_.limits[k][h]));
            paintSample(colourButtons_[k][h], view_.colours[k][h]);
        }
        displayColours_[k]->setChecked(view_.displayColours[k]);
    }
    // A type outside 0 to 6 has no button, and the selection then stays as it is.
    if (view_.combinedTableType >= 0 && view_.combinedTableType < 7) option3_[view_.combinedTableType]->setChecked(true);
    // Entry 5 of the list is the divider. A scale of 6 selects the user's own scale and the clamp
    // brings other numbers into 0 to 4, so a stored 5 shows entry 4 and never the dashes.
    combo2_->setCurrentIndex(view_.displayScale == 6 ? 6 : std::clamp(view_.displayScale, 0, 4));
    command21_->setVisible(view_.displayScale == 6);
    check2_->setChecked(view_.bold);
    // The text size and, further down, the separator controls are read from state_, since their
    // handlers change it there and not in view_.
    label25_->setText(QString::number(state_.shell.canvasFont.size));
    option1_[view_.findFunction]->setChecked(true);
    sepCheck1_->setChecked(state_.selectors.separatorHierarchy);
    sepCombo4_->setCurrentIndex(state_.selectors.separatorLevelIndex);
    for (std::size_t i = 0; i < pathBoxes_.size(); ++i) pathBoxes_[i]->setText(fromCp1250(view_.programPaths[i]));
}

// In the arrays of limits, colours, boxes and buttons, k is the row (fidelity, frequency, cover)
// and h the side (0 lower, 1 higher). showView and limitLeft index them the same way, so a change
// of order has to be made in all three.
QWidget* Form57::synopticTab() {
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
        displayColours_[k] = new QCheckBox(QStringLiteral("Display colours"));
        connect(displayColours_[k], &QCheckBox::clicked, this, [this, k](bool on) { view_.displayColours[k] = on; });
        grid->addWidget(displayColours_[k], 1 + k, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(rows[k])), 1 + k, 1);
        for (int h = 0; h < 2; ++h) {
            // Typing in a limit box writes nothing to view_. The text goes in as a whole through
            // limitLeft, so a half-typed number is not judged at each key.
            auto* box = new QLineEdit;
            box->setMaximumWidth(70);
            box->installEventFilter(this);
            limitBoxes_[k][h] = box;
            auto* colour = new QPushButton(QStringLiteral("Colour"));
            colourButtons_[k][h] = colour;
            connect(colour, &QPushButton::clicked, this, [this, k, h] {
                // threshold_color: a cancelled dialog keeps the colour.
                platform_.ui.setTopmost("Form57", false);
                // getColor returns only when the dialog closes. Form57 gives up its place on top
                // for that time, so that it does not cover the dialog, and takes it back whatever
                // the answer was.
                const QColor c = QColorDialog::getColor(colourOf(view_.colours[k][h]), this);
                platform_.ui.setTopmost("Form57", true);
                if (c.isValid()) view_.colours[k][h] = colourValue(c);
                paintSample(colourButtons_[k][h], view_.colours[k][h]);
            });
            // Each threshold takes two columns, box and button: 2 and 3 for the lower one, 4 and 5
            // for the higher. The headings at 2 and 4 stand over the boxes.
            grid->addWidget(box, 1 + k, 2 + 2 * h);
            grid->addWidget(colour, 1 + k, 3 + 2 * h);
        }
    }
    v->addLayout(grid);
    v->addWidget(bold(QStringLiteral("Combined synoptic tables")));
    auto* layouts = new QGridLayout;
    const char* previews[7] = {"67 Frequency / 45.3 Fidelity", "67 Frequency / ** Fidelity",
                               "IV Category / 45.3 Fidelity",  "IV Category / ** Fidelity",
                               "45.3 Fidelity / 67 Freq.",     "45.3 Fidelity / ** Freq.",
                               "88 Frequency / r-2 Cover"};
    // The buttons stand four to a row, so number 5 lands in row 1, column 1. The number is also
    // stored as the table type; reordering the texts alone would put them beside the wrong type.
    for (int i = 0; i < 7; ++i) {
        option3_[i] = new QRadioButton(QString::fromLatin1(previews[i]));
        connect(option3_[i], &QRadioButton::clicked, this, [this, i] { view_.combinedTableType = i; });
        layouts->addWidget(option3_[i], i / 4, i % 4);
    }
    v->addLayout(layouts);
    v->addStretch();
    return page;
}

// Offers the text of one box to editSynopticLimit and shows the verdict in the tab itself: a
// refusal gives red text and a tip, with no message box to interrupt the user.
void Form57::limitLeft(LimitKind kind, bool higher) {
    // A refused value stays in the box; the view keeps the former limit.
    QLineEdit* box = limitBox(kind, higher);
    if (!editSynopticLimit(view_, kind, higher, toCp1250(box->text()))) {
        box->setStyleSheet(QStringLiteral("color: red;"));
        box->setToolTip(QStringLiteral("Refused: a limit lies between 0 and 100."));
        return;
    }
    // The number of the kind is used as the row, so LimitKind has to run in the order of the
    // labels in synopticTab: fidelity, frequency, cover.
    const int k = static_cast<int>(kind);
    // Both boxes of the row are written again from view_, not just the one edited. A refused text
    // still standing in red in the other box gives way to the limit in force.
    for (int h = 0; h < 2; ++h) {
        limitBoxes_[k][h]->setStyleSheet({});
        limitBoxes_[k][h]->setToolTip({});
        limitBoxes_[k][h]->setText(fromCp1250(view_.limits[k][h]));
    }
}

QWidget* Form57::displayTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* text = new QGroupBox(QStringLiteral("Text parameters"));
    auto* t = new QGridLayout(text);
    label25_ = new QLabel;
    auto* plus = new QPushButton(QStringLiteral("+"));
    auto* minus = new QPushButton(QStringLiteral("\u2013"));
    t->addWidget(new QLabel(QStringLiteral("Text size")), 0, 0);
    t->addWidget(label25_, 0, 1);
    t->addWidget(plus, 0, 2);
    t->addWidget(minus, 0, 3);
    // The size is read back from state_ after the command instead of being counted here, so the
    // label shows what the command really left. This relies on runner_ having run the command by
    // the time it returns.
    const auto fontStep = [this](bool larger) {
        runner_([this, larger] { larger ? zvetsitpismo(state_) : zmensitpismo(state_); });
        label25_->setText(QString::number(state_.shell.canvasFont.size));
    };
    // The handler takes a copy of fontStep, since the local one ends with displayTab.
    connect(plus, &QPushButton::clicked, this, [fontStep] { fontStep(true); });
    connect(minus, &QPushButton::clicked, this, [fontStep] { fontStep(false); });
    check2_ = new QCheckBox(QStringLiteral("Text in boldface "));
    // Boldface goes into view_ and waits there, unlike the text size beside it, which takes effect
    // with each click.
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) { view_.bold = on; });
    t->addWidget(check2_, 1, 0, 1, 4);
    auto* sample = new QLabel(QStringLiteral("Zea mays   1..1.+"));
    sample->setFont(QFont(QStringLiteral("Courier New")));
    t->addWidget(sample, 2, 0, 1, 4);
    grid->addWidget(text, 0, 0);

    auto* design = new QGroupBox(QStringLiteral("The table design"));
    auto* d = new QGridLayout(design);
    d->addWidget(new QLabel(QStringLiteral("Current scale")), 0, 0);
    combo2_ = new QComboBox;
    for (const char* e : {"Braun-Blanquet Old Scale Normal", "Braun-Blanquet Old and New Scale Normal",
                          "Braun-Blanquet Old Scale Advanced", "Ordinal Scale", "Presence/Absence Scale"})
        combo2_->addItem(QString::fromLatin1(e));
    // The divider is entry 5 and so puts the user's scale at 6. The handler below and showView
    // test for these numbers; a scale added above the divider would shift both.
    combo2_->addItem(QString(39, QChar('-')));
    combo2_->addItem(QStringLiteral("User Defined Scale"));
    d->addWidget(combo2_, 0, 1);
    command21_ = new QPushButton(QStringLiteral("&Modify"));
    d->addWidget(command21_, 0, 2);
    d->addWidget(note(QStringLiteral("Select a pre-defined scale from the list or define your own scale.")), 1, 0, 1, 3);
    connect(combo2_, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        command21_->setVisible(entry == 6);
        // The divider names no scale, so neither the command nor view_ gets its number.
        if (entry == 5) return;
        runner_([this, entry] { chooseCoverScale(state_, entry); });
        // The command has already changed the scale. view_ has to follow, or it would still hold
        // the former scale when the dialog stores it.
        view_.displayScale = entry;
    });
    connect(command21_, &QPushButton::clicked, this, [this] {
        platform_.ui.setTopmost("Form57", false);
        hide();
        // Form57 is hidden while Form50 is up, so Form50 gets Form57's own parent and not a hidden
        // window. exec() returns when Form50 closes, and only then does Form57 show again and go
        // back on top.
        Form50 form50(state_, platform_, runner_, parentWidget());
        form50.exec();
        show();
        platform_.ui.setTopmost("Form57", true);
    });
    grid->addWidget(design, 0, 1);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* Form57::separatorsTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("Separator hierarchy")));
    v->addWidget(note(QStringLiteral(
        "Separators may be displayed and used (e. g. for synoptic columns, calculations) in simple form without "
        "hierarchy or they may be defined in six levels of hierarchy. Separators with lower than currently stored "
        "hierarchy will be hidden and omitted.")));
    auto* row1 = new QHBoxLayout;
    sepCheck1_ = new QCheckBox;
    row1->addWidget(sepCheck1_);
    row1->addWidget(new QLabel(QStringLiteral("Use separator hierarchy")));
    row1->addStretch();
    v->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    sepCombo4_ = new QComboBox;
    // The index of an entry is one less than its text: choosing 3 sends index 2 to
    // selectSeparatorLevel. showView selects by the same index, so neither side adds or takes off
    // one.
    for (int i = 1; i <= 6; ++i) sepCombo4_->addItem(QString::number(i));
    row2->addWidget(sepCombo4_);
    row2->addWidget(new QLabel(QStringLiteral("Select number of different hierarchical layers")));
    row2->addStretch();
    v->addLayout(row2);
    v->addStretch();
    // The main window's selectors stay the master; these drive them.
    connect(sepCheck1_, &QCheckBox::clicked, this,
            [this](bool on) { runner_([this, on] { state_.selectors.separatorHierarchy = on; }); });
    connect(sepCombo4_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { runner_([this, index] { selectSeparatorLevel(state_, index); }); });
    return page;
}

QWidget* Form57::exportTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(bold(QStringLiteral("Current RTF file")));
    label6_ = new QLabel;
    label6_->setStyleSheet(QStringLiteral("background: #ffffe0; padding: 2px;"));
    label6_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(label6_);
    v->addWidget(note(QStringLiteral("Initialisation of empty RTF file as a destination for different types of outputs "
                                     "(tables, synoptic tables, fidelities etc.).")));
    auto* command4 = new QPushButton(QStringLiteral("Change file"));
    connect(command4, &QPushButton::clicked, this, [this] {
        runner_([this] { changeRtfExportFile(state_, platform_); });
        // The name is read from state_ after the command, so the label shows whatever file the
        // command left there, a new one or the former.
        label6_->setText(fromCp1250(state_.shell.rtfExportFile));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(command4);
    row->addStretch();
    v->addLayout(row);
    v->addStretch();
    return page;
}

// The row number ties together the program's name, its box, its path in view_ and the handler of
// its button. The boxes are read-only so that a path comes in through pickProgram, which checks
// the file first.
QWidget* Form57::pathsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int row = 0; row < 6; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(kProgramPathNames[row])), row, 0);
        pathBoxes_[static_cast<std::size_t>(row)] = new QLineEdit;
        pathBoxes_[static_cast<std::size_t>(row)]->setReadOnly(true);
        grid->addWidget(pathBoxes_[static_cast<std::size_t>(row)], row, 1);
        auto* pick = new QPushButton(QStringLiteral("..."));
        connect(pick, &QPushButton::clicked, this, [this, row] { pickProgram(row); });
        grid->addWidget(pick, row, 2);
    }
    grid->setRowStretch(6, 1);
    return page;
}

// There are three outcomes. A cancelled dialog gives no path and changes nothing; a file that is
// not executable brings a message and the former path stays; any other file goes into view_ and
// into the box together.
void Form57::pickProgram(int row) {
    platform_.ui.setTopmost("Form57", false);
    FileDialogRequest request;
    request.title = std::string("Path to ") + kProgramPathNames[row];
    // The dialog starts from the stored path: with /opt/x/prog, QtPlatform opens the folder /opt/x
    // and selects prog. An empty path sets neither folder nor file.
    request.fileName = view_.programPaths[static_cast<std::size_t>(row)];
    request.filter = "All files (*.*)|*.*";
    const auto path = platform_.ui.fileDialog(request);
    if (path && !isExecutableFile(*path)) {
        platform_.ui.messageBox(std::string("The chosen file is not an executable file. The path to ") +
                                    kProgramPathNames[row] + " stays as it was.",
                                MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
    } else if (path) {
        view_.programPaths[static_cast<std::size_t>(row)] = *path;
        pathBoxes_[static_cast<std::size_t>(row)]->setText(fromCp1250(*path));
    }
    // Topmost comes back only here, after the message box as well as the file dialog. A return
    // added further up would leave Form57 off the top.
    platform_.ui.setTopmost("Form57", true);
}

}  // namespace kavro::gui
