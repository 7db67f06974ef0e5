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

#include <QMouseEvent>
#include <QPainter>

#include "core/app/app_state.h"
#include "core/app/shell/help.h"
#include "core/app/options/options_commands.h"
#include "core/app/view/separator_hierarchy.h"
#include "core/app/settings.h"
#include "core/app/view/view_commands.h"
#include "gui/dialogs/options/form50.h"
#include "gui/dialogs/options/form57.h"
#include "gui/qt_platform.h"

namespace kavro::gui {

namespace {

QLabel* bold(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* note(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// A settings colour is red + 256 green + 65536 blue.
QColor colourOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::int32_t colourValue(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

void paintSample(QLabel* sample, std::int32_t c) {
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, colourOf(c));
    sample->setPalette(palette);
}

// The standardisation illustrations: relevé groups as bars along the data
// set, the target group shaded. 0 A, 1 B, 2 C (all groups), 3 C (all but the last).
QPixmap standardisationPicture(int index) {
    QPixmap pixmap(200, 96);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = p.font();
    small.setPixelSize(10);
    p.setFont(small);
    static const int unequal[4] = {28, 70, 40, 42};
    static const int equal[4] = {45, 45, 45, 45};
    const int* sizes = index <= 1 ? unequal : equal;
    int widths[4];
    for (int i = 0; i < 4; ++i) widths[i] = sizes[i];
    if (index == 3) {
        widths[0] = widths[1] = widths[2] = 36;
        widths[3] = 72;
    }
    if (index == 1) {
        widths[0] = 90;  // Np / N fixed
        widths[1] = 38;
        widths[2] = 25;
        widths[3] = 27;
    }
    int x = 10;
    for (int i = 0; i < 4; ++i) {
        const QRect bar(x, 30, widths[i] - 2, 34);
        p.fillRect(bar, i == 0 ? QColor(128, 200, 128) : (index == 3 && i == 3 ? QColor(225, 225, 225) : QColor(190, 210, 240)));
        p.setPen(QColor(90, 90, 90));
        p.drawRect(bar);
        p.drawText(bar, Qt::AlignCenter, i == 0 ? QStringLiteral("Np") : QString::number(i + 1));
        x += widths[i];
    }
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

QWidget* Form57::fidelityTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* left = new QVBoxLayout;
    left->addWidget(bold(QStringLiteral("Type of Fidelity Measure")));
    combo1_ = new QComboBox;
    for (const char* m : kMeasures) combo1_->addItem(m ? QString::fromLatin1(m) : QString(102, QChar('-')));
    // The divider's 102 hyphens would set the width of the whole tab.
    combo1_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo1_->setMinimumContentsLength(28);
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
            if (chooseNScope(view_, i)) showStandardisation();
        });
    }
    left->addWidget(frame8);
    left->addStretch();

    auto* frame2 = new QGroupBox(QStringLiteral("Standardisation of Releve Group Size"));
    auto* f2 = new QGridLayout(frame2);
    option2_[0] = new QRadioButton(QStringLiteral("A. None"));
    option2_[1] = new QRadioButton(QStringLiteral("B. Only the size of target group Np / N is fixed to"));
    option2_[2] = new QRadioButton(QStringLiteral("C. The size of"));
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
    image2_ = new QLabel;
    image2_->setFixedSize(200, 96);
    image2_->setFrameShape(QFrame::StyledPanel);
    // The box stands on the line of option B in mode B, after "... and the
    // size of target group is" in mode C.
    optionBRow_ = new QWidget;
    optionBBox_ = new QHBoxLayout(optionBRow_);
    optionBBox_->setContentsMargins(0, 0, 0, 0);
    option2_[1]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    optionBBox_->addWidget(option2_[1]);
    optionBBox_->addStretch();
    auto* modes = new QVBoxLayout;
    modes->addWidget(option2_[0]);
    modes->addWidget(optionBRow_);
    auto* modeC = new QHBoxLayout;
    modeC->addWidget(option2_[2]);
    modeC->addWidget(frame5);
    modeC->addStretch();
    modes->addLayout(modeC);
    modes->addWidget(new QLabel(QStringLiteral("is standardised to equal size...")));
    targetRow_ = new QHBoxLayout;
    targetRow_->addWidget(check8_);
    targetRow_->addWidget(label100_);
    targetRow_->addWidget(text7_);
    targetRow_->addWidget(label101_);
    targetRow_->addStretch();
    modes->addLayout(targetRow_);
    f2->addLayout(modes, 0, 0);
    f2->addWidget(image2_, 0, 1, Qt::AlignTop | Qt::AlignRight);
    // Option B sits in a row of its own: the group keeps the three exclusive.
    auto* modeGroup = new QButtonGroup(frame2);
    for (int i = 0; i < 3; ++i) {
        modeGroup->addButton(option2_[i], i);
        connect(option2_[i], &QRadioButton::clicked, this, [this, i] {
            chooseStandardisation(view_, i, currentGroupNumbers(state_));
            showStandardisation();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(option8_[i], &QRadioButton::clicked, this, [this, i] {
            chooseGroupScope(view_, i, currentGroupNumbers(state_));
            showStandardisation();
        });
    }
    connect(check8_, &QCheckBox::clicked, this, [this](bool on) {
        view_.useTargetGroupSize = on;
        showStandardisation();
    });
    connect(text7_, &QLineEdit::textEdited, this,
            [this](const QString& t) { editStandardGroupSize(view_, toCp1250(t)); });

    check3_ = new QCheckBox(QStringLiteral(
        "Calculate Fisher's exact test and give zero fidelity value to the species with significance"));
    f2->addWidget(check3_, 1, 0, 1, 2);
    auto* levels = new QHBoxLayout;
    const char* ps[3] = {"P < 0.05", "P < 0.01", "P < 0.001"};
    const double fet[3] = {1.30103, 2, 3};
    for (int i = 0; i < 3; ++i) {
        option9_[i] = new QRadioButton(QString::fromLatin1(ps[i]));
        levels->addWidget(option9_[i]);
        connect(option9_[i], &QRadioButton::clicked, this, [this, v = fet[i]] { view_.fetSignificance = v; });
    }
    auto* command22 = new QPushButton(QStringLiteral("&Test"));
    command22->setEnabled(false);
    levels->addStretch();
    levels->addWidget(command22);
    f2->addLayout(levels, 2, 0, 1, 2);
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) {
        view_.zeroNonSignificant = on;
        for (auto* o : option9_) o->setEnabled(on);
    });
    f2->setRowStretch(3, 1);

    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        // The divider names no measure: the list goes back to the measure shown.
        if (!chooseFidelityMeasure(view_, row + 1, currentGroupNumbers(state_))) {
            combo1_->setCurrentIndex(view_.fidelityMeasureIndex - 1);
            return;
        }
        showView();
    });

    command8_ = new QPushButton(QStringLiteral("&Help"));
    connect(command8_, &QPushButton::clicked, this, [this] { runner_([this] { openHelpPage(state_, platform_, 1); }); });
    grid->addLayout(left, 0, 0);
    grid->addWidget(frame2, 0, 1);
    auto* help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(command8_);
    grid->addLayout(help, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    return page;
}

void Form57::showIllustration(int index) {
    if (index == image2Index_) return;
    image2Index_ = index;
    image2_->setPixmap(standardisationPicture(index));
}

void Form57::showStandardisation() {
    const int mode = std::clamp(view_.standardisationMode, 0, 2);
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    const bool target = view_.useTargetGroupSize;
    option2_[mode]->setChecked(true);
    option2_[0]->setEnabled(!lock);
    option2_[1]->setEnabled(!lock);
    option8_[view_.allButLastGroup == 1 ? 1 : 0]->setChecked(true);
    option8_[0]->setEnabled(mode == 2);
    option8_[1]->setEnabled(mode == 2);
    // The box and its "%" label move to the line of the mode shown.
    QHBoxLayout* home = mode == 1 ? optionBBox_ : targetRow_;
    if (home->indexOf(text7_) < 0) {
        (mode == 1 ? targetRow_ : optionBBox_)->removeWidget(text7_);
        (mode == 1 ? targetRow_ : optionBBox_)->removeWidget(label101_);
        const int at = mode == 1 ? 1 : home->indexOf(label100_) + 1;
        home->insertWidget(at, text7_);
        home->insertWidget(at + 1, label101_);
    }
    check8_->setVisible(mode == 2);
    check8_->setChecked(target);
    label100_->setVisible(mode == 2);
    label100_->setEnabled(target);
    text7_->setVisible(mode == 1 || (mode == 2 && target));
    text7_->setEnabled(!lock);
    label101_->setVisible(mode != 0);
    label101_->setEnabled(mode == 1 || target);
    if (!text7_->hasFocus()) text7_->setText(fromCp1250(view_.standardGroupSize));
    showIllustration(mode < 2 ? mode : (view_.allButLastGroup == 1 ? 3 : 2));
}

void Form57::showView() {
    combo1_->setCurrentIndex(std::clamp(view_.fidelityMeasureIndex, 1, 16) - 1);
    const bool lock = view_.fidelityMeasureIndex == kDufreneLegendre;
    option10_[view_.fidelityWithCover]->setChecked(true);
    option10_[1]->setEnabled(!lock);
    picture9_->setVisible(view_.fidelityWithCover == 1);
    if (view_.coverTransformation >= 0 && view_.coverTransformation < 3) option12_[view_.coverTransformation]->setChecked(true);
    option11_[view_.nWithinHigherLevel]->setChecked(true);
    check3_->setChecked(view_.zeroNonSignificant);
    const int level = std::clamp(static_cast<int>(view_.fetSignificance - 1), 0, 2);
    for (int i = 0; i < 3; ++i) {
        option9_[i]->setEnabled(view_.zeroNonSignificant);
        if (i == level) option9_[i]->setChecked(true);
    }
    showStandardisation();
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
    if (view_.combinedTableType >= 0 && view_.combinedTableType < 7) option3_[view_.combinedTableType]->setChecked(true);
    combo2_->setCurrentIndex(view_.displayScale == 6 ? 6 : std::clamp(view_.displayScale, 0, 4));
    command21_->setVisible(view_.displayScale == 6);
    check2_->setChecked(view_.bold);
    showSample();
    option1_[view_.findFunction]->setChecked(true);
    sepCheck1_->setChecked(state_.selectors.separatorHierarchy);
    sepCombo4_->setCurrentIndex(state_.selectors.separatorLevelIndex);
    for (std::size_t i = 0; i < pathBoxes_.size(); ++i) pathBoxes_[i]->setText(fromCp1250(view_.programPaths[i]));
}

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
            sample->setAutoFillBackground(true);
            colourSamples_[k][h] = sample;
            connect(colour, &QPushButton::clicked, this, [this, k, h] {
                // threshold_color: a cancelled dialog keeps the colour.
                platform_.ui.setTopmost("Form57", false);
                const QColor c = QColorDialog::getColor(colourOf(view_.colours[k][h]), this);
                platform_.ui.setTopmost("Form57", true);
                if (c.isValid()) view_.colours[k][h] = colourValue(c);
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
        option3_[i] = new QRadioButton;
        connect(option3_[i], &QRadioButton::clicked, this, [this, i] { chooseLayout(i); });
        picture6_[i] = new QLabel;
        picture6_[i]->setPixmap(layoutPreview(i));
        picture6_[i]->setCursor(Qt::PointingHandCursor);
        picture6_[i]->installEventFilter(this);
        auto* cell = new QHBoxLayout;
        cell->addWidget(option3_[i]);
        cell->addWidget(picture6_[i]);
        cell->addStretch();
        layouts->addLayout(cell, i / 4, i % 4);
    }
    v->addLayout(layouts);
    v->addStretch();
    return page;
}

void Form57::chooseLayout(int i) {
    option3_[i]->setChecked(true);
    view_.combinedTableType = i;
}

void Form57::limitLeft(LimitKind kind, bool higher) {
    // A refused value stays in the box; the view keeps the former limit.
    QLineEdit* box = limitBox(kind, higher);
    if (!editSynopticLimit(view_, kind, higher, toCp1250(box->text()))) {
        box->setStyleSheet(QStringLiteral("color: red;"));
        box->setToolTip(QStringLiteral("Refused: a limit lies between 0 and 100."));
        return;
    }
    const int k = static_cast<int>(kind);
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
    const auto fontStep = [this](bool larger) {
        runner_([this, larger] { larger ? zvetsitpismo(state_) : zmensitpismo(state_); });
        showSample();
    };
    connect(plus, &QPushButton::clicked, this, [fontStep] { fontStep(true); });
    connect(minus, &QPushButton::clicked, this, [fontStep] { fontStep(false); });

    label26_ = new QLabel;
    command13_ = new QPushButton(QStringLiteral("+"));
    command14_ = new QPushButton(QStringLiteral("\u2013"));
    t->addWidget(new QLabel(QStringLiteral("Text length")), 1, 0);
    t->addWidget(label26_, 1, 1);
    t->addWidget(command13_, 1, 2);
    t->addWidget(command14_, 1, 3);
    const auto nameStep = [this](int delta) {
        runner_([this, delta] { stepSpeciesNameWidth(state_, delta); });
        label26_->setText(QString::number(state_.shell.speciesNameWidth));
    };
    connect(command13_, &QPushButton::clicked, this, [nameStep] { nameStep(1); });
    connect(command14_, &QPushButton::clicked, this, [nameStep] { nameStep(-1); });

    check2_ = new QCheckBox(QStringLiteral("Text in boldface "));
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        view_.bold = on;
        showSample();
    });
    t->addWidget(check2_, 2, 0, 1, 4);
    label3_ = new QLabel(QStringLiteral("Zea mays   1..1.+"));
    label3_->setAutoFillBackground(true);
    label3_->setFrameShape(QFrame::StyledPanel);
    label3_->setMinimumHeight(40);
    label3_->setAlignment(Qt::AlignCenter);
    t->addWidget(label3_, 3, 0, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("Background contrast")), 4, 0, 1, 4);
    hscroll1_ = new QScrollBar(Qt::Horizontal);
    hscroll1_->setRange(0, 255);
    hscroll1_->setSingleStep(1);
    hscroll1_->setPageStep(1);
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!optionsLoading_) runner_([this, v] { setBackgroundContrast(state_, v); });
        showSample();
    });
    t->addWidget(hscroll1_, 5, 0, 1, 4);
    t->setRowStretch(6, 1);
    grid->addWidget(text, 0, 0);

    auto* design = new QGroupBox(QStringLiteral("The table design"));
    auto* d = new QGridLayout(design);
    d->addWidget(new QLabel(QStringLiteral("Current scale")), 0, 0);
    combo2_ = new QComboBox;
    for (const char* e : {"Braun-Blanquet Old Scale Normal", "Braun-Blanquet Old and New Scale Normal",
                          "Braun-Blanquet Old Scale Advanced", "Ordinal Scale", "Presence/Absence Scale"})
        combo2_->addItem(QString::fromLatin1(e));
    combo2_->addItem(QString(39, QChar('-')));
    combo2_->addItem(QStringLiteral("User Defined Scale"));
    d->addWidget(combo2_, 0, 1, 1, 3);
    command21_ = new QPushButton(QStringLiteral("&Modify"));
    d->addWidget(command21_, 0, 4);
    d->addWidget(note(QStringLiteral("Select a pre-defined scale from the list or define your own scale.")), 1, 0, 1, 5);
    connect(combo2_, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        command21_->setVisible(entry == 6);
        if (entry == 5) return;
        runner_([this, entry] { chooseCoverScale(state_, entry); });
        view_.displayScale = entry;
    });
    connect(command21_, &QPushButton::clicked, this, [this] {
        platform_.ui.setTopmost("Form57", false);
        hide();
        Form50 form50(state_, platform_, runner_, parentWidget());
        form50.exec();
        show();
        platform_.ui.setTopmost("Form57", true);
    });
    d->addWidget(bold(QStringLiteral("Lenght of additional species information")), 2, 0, 1, 5);
    d->addWidget(note(QStringLiteral(
                     "The Species Data Column can be used to display species-specific information (such as layer, "
                     "ecological information, or biological data). It can be modified, imported, exported, and "
                     "analysed within KAVRO.")),
                 3, 0, 1, 5);
    label8_ = new QLabel;
    command5_ = new QPushButton(QStringLiteral("+"));
    command6_ = new QPushButton(QStringLiteral("\u2013"));
    d->addWidget(new QLabel(QStringLiteral("The program will display")), 4, 0);
    d->addWidget(label8_, 4, 1);
    d->addWidget(new QLabel(QStringLiteral("characters")), 4, 2);
    d->addWidget(command5_, 4, 3);
    d->addWidget(command6_, 4, 4);
    const auto dataStep = [this](int delta) {
        runner_([this, delta] { stepSpeciesDataWidth(state_, delta); });
        label8_->setText(QString::number(state_.shell.speciesDataWidth));
    };
    connect(command5_, &QPushButton::clicked, this, [dataStep] { dataStep(1); });
    connect(command6_, &QPushButton::clicked, this, [dataStep] { dataStep(-1); });
    d->setRowStretch(5, 1);
    d->setColumnStretch(2, 1);
    t->setColumnStretch(1, 1);
    for (QPushButton* b : {plus, minus, command13_, command14_, command5_, command6_}) b->setFixedWidth(36);
    grid->addWidget(design, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// The sample takes the table font's size, the bold box and the canvas grey.
void Form57::showSample() {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(std::max(2.0, state_.shell.canvasFont.size));
    font.setBold(check2_->isChecked());
    label3_->setFont(font);
    QPalette palette = label3_->palette();
    const int grey = hscroll1_->value();
    palette.setColor(QPalette::Window, QColor(grey, grey, grey));
    palette.setColor(QPalette::WindowText, grey < 96 ? Qt::white : Qt::black);
    label3_->setPalette(palette);
    label25_->setText(QString::number(state_.shell.canvasFont.size));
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
    for (int i = 1; i <= 6; ++i) sepCombo4_->addItem(QString::number(i));
    row2->addWidget(sepCombo4_);
    row2->addWidget(new QLabel(QStringLiteral("Select number of different hierarchical layers")));
    row2->addStretch();
    v->addLayout(row2);
    v->addStretch();
    // The main window's selectors stay the master; these drive them.
    // The main window's handlers also renumber the groups in the head.
    connect(sepCheck1_, &QCheckBox::clicked, this, [this](bool on) { runner_([this, on] { Check1_Click(state_, on); }); });
    connect(sepCombo4_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { runner_([this, index] { Combo4_Click(state_, index); }); });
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
        label6_->setText(fromCp1250(state_.shell.rtfExportFile));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(command4);
    row->addStretch();
    v->addLayout(row);
    v->addStretch();
    return page;
}

namespace {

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
    {"Find path with R-PROJECT (Rgui.exe file)", "The R-PROJECT package was not found!!!", "Program Info"},
    {"Find path of SYN-TAX 2000 program", "The SYN-TAX 2000 program was not found!!!", "Program Info"},
};
constexpr const char* kRowCaptions[6] = {"TWINSPAN", "D-MAP", "PC-ORD", "MULVA", "R-PROJECT", "SYN-TAX 2000"};
// Top to bottom as the tab shows them; indexes into programPaths.
constexpr int kShownOrder[6] = {0, 1, 2, 3, 5, 4};

}  // namespace

QWidget* Form57::pathsTab() {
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
        pathBoxes_[r]->setEnabled(false);
        grid->addWidget(pathBoxes_[r], shown, 1);
        pathButtons_[r] = new QPushButton(QStringLiteral("Change file"));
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
void Form57::pickProgram(int row) {
    const auto r = static_cast<std::size_t>(row);
    platform_.ui.setTopmost("Form57", false);
    FileDialogRequest request;
    request.title = kProgramRows[row].title;
    request.fileName = view_.programPaths[r];
    // Programs here seldom end in ".exe": every file is offered first.
    request.filter = "All files (*.*)|*.*|File format EXE|*.exe";
    if (const auto path = platform_.ui.fileDialog(request)) {
        const bool accepted = isExecutableFile(*path);
        view_.programPaths[r] = accepted ? *path : std::string();
        pathBoxes_[r]->setText(fromCp1250(view_.programPaths[r]));
        if (!accepted)
            platform_.ui.messageBox(kProgramRows[row].notFound, MsgButtons::Ok, MsgIcon::Information,
                                    kProgramRows[row].caption);
    }
    platform_.ui.setTopmost("Form57", true);
}

}  // namespace kavro::gui
