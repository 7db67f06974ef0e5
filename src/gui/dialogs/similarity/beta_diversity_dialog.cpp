/*
 * Collects the settings for a beta-diversity calculation, runs it and shows its averages and value
 * list. The relevés come either from a group or from a colour, and both modes share one size bar,
 * whose limit setMaximum() adjusts whenever the mode, the group or the colour changes. A timer
 * reloads the group numbers from the application state so that the group controls follow changes
 * made there. calculate() gathers the widgets into parameters, runs the calculation through the
 * runner and touches the results only when something was measured. The layout builders create the
 * widgets, so they must run before the opening values and connections are set.
 */
#include "gui/dialogs/similarity/beta_diversity_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kYellow(255, 255, 128);

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB notation. For
// example, 0x0080FF gives red 255, green 128 and blue 0.
QColor rgbOf(std::int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Frame titles in bold light orange over bold white options.
FrameStyle look() { return {{arialFont(9, true), QColor(255, 192, 128)}, {arialFont(9, true), QColor(255, 255, 255)}}; }

QRadioButton* option(const QString& caption, QWidget* parent) { return choice<QRadioButton>(caption, parent, look().options); }

}  // namespace

BetaDiversityDialog::BetaDiversityDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), state_(state),
      platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("BetaDiversityDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = toolBanner(this, 560, QStringLiteral("Total Inertia/Euclidean Distance/Beta-Diversity"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addLayout(colourRow());
    body->addLayout(groupAndSizeGrid());
    body->addLayout(iterationsAndMethod());
    body->addLayout(dataFrames());
    body->addWidget(colouredLabel(QStringLiteral("Averages calculated: (data are saved into clipboard)"), kYellow,
                                  arialFont(9, true), this));
    // One column a measure, the columns sharing the list's width so that all fit.
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("BetaList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setMinimumHeight(140);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    list_->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setListColumns(betaListHeadings(BetaSavedData::Averages));
    body->addWidget(list_);
    body->addLayout(resultColumns());
    calculateButton_ = new QPushButton(QStringLiteral("Calculate"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    body->addLayout(buttonRow({calculateButton_, close}, ButtonPlace::Fill));
    layout->addLayout(body);

    // Opening: groups, group 1, its size; group mode.
    groupNumbers_ = betaGroupNumbers(state_);
    // With no groups the range is still 1 to 1, as the bar needs a valid range; the count label
    // shows the true 0.
    groupBar_->setRange(1, std::max(1, betaGroupCount(groupNumbers_)));
    groupBar_->setValue(1);
    groupCountLabel_->setText(QString::number(betaGroupCount(groupNumbers_)));
    relevesBar_->setRange(1, 1);
    setMaximum(betaGroupSize(groupNumbers_, 1));
    groupOption_->setChecked(true);
    colourList_->hide();
    colourSample_->hide();
    QPalette p = colourSample_->palette();
    p.setColor(QPalette::Window, rgbOf(colourList_->currentData().toInt()));
    colourSample_->setPalette(p);

    // clicked comes from the user's action and not from setChecked(), so checking an option in
    // code does not switch the mode by itself.
    connect(groupOption_, &QRadioButton::clicked, this, [this] { chooseGroupMode(); });
    connect(colourOption_, &QRadioButton::clicked, this, [this] { chooseColourMode(); });
    connect(colourList_, &QComboBox::activated, this, [this](int) {
        if (groupOption_->isChecked()) chooseGroupMode();
        else chooseColourMode();
        QPalette palette = colourSample_->palette();
        palette.setColor(QPalette::Window, rgbOf(colourList_->currentData().toInt()));
        colourSample_->setPalette(palette);
    });
    // Covers dragging by the user as well as a value that refreshGroups() forces down by
    // shortening the range.
    connect(groupBar_, &QScrollBar::valueChanged, this, [this](int v) { showGroup(v); });
    connect(relevesBar_, &QScrollBar::valueChanged, this,
            [this](int v) { chosenLabel_->setText(QString::number(v)); });
    connect(iterationsBox_, &QLineEdit::editingFinished, this, [this] { checkIterations(); });
    connect(calculateButton_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&timer_, &QTimer::timeout, this, [this] { refreshGroups(); });
    // Every 2000 ms the groups are read again, since nothing here is notified when they change.
    timer_.start(2000);
}

// The relevés of one colour in place of a group: the option, the colour's sample and list.
QHBoxLayout* BetaDiversityDialog::colourRow() {
    auto* row = new QHBoxLayout;
    colourOption_ = option(QStringLiteral("Colour"), this);
    row->addWidget(colourOption_);
    colourSample_ = new QLabel(this);
    colourSample_->setFixedSize(24, 16);
    colourSample_->setAutoFillBackground(true);
    row->addWidget(colourSample_);
    colourList_ = new QComboBox(this);
    // The colour travels as item data for the sample, while the calculation gets the item's index.
    // The order of the entries therefore matters to betaColourCount() and params().
    for (const SelectorEntry& e : releveSelectorEntries())
        colourList_->addItem(QString::fromStdString(e.name), QVariant(e.colour));
    colourList_->setCurrentIndex(state_.selectors.releveColourIndex);
    row->addWidget(colourList_);
    row->addStretch();
    return row;
}

// The group and the number of relevés drawn from it, each with its bar.
QGridLayout* BetaDiversityDialog::groupAndSizeGrid() {
    const QFont bold = arialFont(9, true);
    auto* grid = new QGridLayout;
    groupOption_ = option(QStringLiteral("Group"), this);
    grid->addWidget(groupOption_, 0, 0);
    groupLabel_ = colouredLabel(QStringLiteral("1"), kYellow, bold, this);
    grid->addWidget(groupLabel_, 0, 1);
    groupCountLabel_ = colouredLabel(QStringLiteral("1"), Qt::white, bold, this);
    grid->addWidget(groupCountLabel_, 0, 2);
    grid->addWidget(colouredLabel(QStringLiteral("No. of relev\u00e9s:"), Qt::white, bold, this), 0, 3);
    chosenLabel_ = colouredLabel(QStringLiteral("1"), kYellow, bold, this);
    grid->addWidget(chosenLabel_, 0, 4);
    maximumLabel_ = colouredLabel(QStringLiteral("0"), Qt::white, bold, this);
    grid->addWidget(maximumLabel_, 0, 5);
    groupBar_ = new QScrollBar(Qt::Horizontal, this);
    // Each bar spans three columns and so lies under its own labels: the group on the left, the
    // number of relevés on the right.
    grid->addWidget(groupBar_, 1, 0, 1, 3);
    relevesBar_ = new QScrollBar(Qt::Horizontal, this);
    relevesBar_->setPageStep(10);
    grid->addWidget(relevesBar_, 1, 3, 1, 3);
    return grid;
}

QHBoxLayout* BetaDiversityDialog::iterationsAndMethod() {
    auto* middle = new QHBoxLayout;
    auto* iterations = new QVBoxLayout;
    iterations->addWidget(colouredLabel(QStringLiteral("No of iterations:"), Qt::white, arialFont(9, true), this));
    iterationsBox_ = new QLineEdit(QStringLiteral("1"), this);
    iterations->addWidget(iterationsBox_);
    iterations->addStretch();
    middle->addLayout(iterations);
    const OptionFrame method =
        optionFrame(QStringLiteral("Method  "), {QStringLiteral("Random selection"), QStringLiteral("Bootstrap")}, this,
                    look());
    // params() takes id 1 as Bootstrap and any other id as random selection, so the order of the
    // captions and that test must change together.
    method_ = method.group;
    method_->button(0)->setChecked(true);
    middle->addWidget(method.box);
    return middle;
}

// The transformation of the data and what is saved of them.
QHBoxLayout* BetaDiversityDialog::dataFrames() {
    auto* frames = new QHBoxLayout;
    const OptionFrame transformation = optionFrame(
        QStringLiteral("Data transformation "),
        {QStringLiteral("None"), QStringLiteral("Presence/Absence"), QStringLiteral("Square root")}, this, look());
    // params() casts the checked id straight to BetaTransformation, so the captions must stand in
    // the order of that enumeration's values.
    transformation_ = transformation.group;
    transformation_->button(0)->setChecked(true);
    frames->addWidget(transformation.box);
    auto* savedFrame = frame(QStringLiteral("Saved data type "), this, look().title);
    auto* savedLayout = new QVBoxLayout(savedFrame);
    // These two options get the frame as parent, not the dialog. Qt makes radio buttons with a
    // common parent exclusive, so this choice stays independent of Group and Colour.
    averagesOption_ = option(QStringLiteral("Averages of all values"), savedFrame);
    pairsOption_ = option(QStringLiteral("Jaccard dissimilarity values"), savedFrame);
    averagesOption_->setChecked(true);
    savedLayout->addWidget(averagesOption_);
    savedLayout->addWidget(pairsOption_);
    savedLayout->addStretch();
    frames->addWidget(savedFrame);
    return frames;
}

// The averages: data variability beside the beta-diversity indexes.
QHBoxLayout* BetaDiversityDialog::resultColumns() {
    const QFont bold = arialFont(9, true);
    auto* resultsRow = new QHBoxLayout;
    // Each row pairs a caption with its index in results_, and calculate() writes the outcome's
    // label with the same number there. Every index below kBetaResults needs a row here, or
    // calculate() would have no label to write to.
    const auto column = [&](const QString& heading, std::initializer_list<std::pair<const char*, int>> rows) {
        auto* g = new QGridLayout;
        g->addWidget(colouredLabel(heading, QColor(255, 128, 0), bold, this), 0, 0, 1, 2);
        int r = 1;
        for (const auto& [caption, k] : rows) {
            g->addWidget(colouredLabel(QString::fromUtf8(caption), Qt::white, bold, this), r, 0);
            results_[static_cast<std::size_t>(k)] = colouredLabel(QStringLiteral("0"), kYellow, bold, this);
            g->addWidget(results_[static_cast<std::size_t>(k)], r++, 1);
        }
        // After the loop r is the first free row, for example 3 after two captions in rows 1 and
        // 2. Stretching it keeps the shorter column at the top.
        g->setRowStretch(r, 1);
        resultsRow->addLayout(g);
    };
    column(QStringLiteral("Data variability"), {{"Average Total Inertia:", 0}, {"Average Euclidean Dist.:", 1}});
    column(QStringLiteral("Beta-diversity (only pres./absence)"),
           {{"Whittaker (overall):", 2}, {"Jaccard dissimilarity:", 3}, {"Sorensen dissimilarity:", 4},
            {"Harrison beta-2:", 5}, {"Williams beta-3:", 6}});
    return resultsRow;
}

// The column count is set first because setHeaderLabels() can add columns but does not remove
// surplus ones when the new list of headings is shorter.
void BetaDiversityDialog::setListColumns(const std::vector<std::string>& headings) {
    QStringList labels;
    for (const std::string& heading : headings) labels << fromCp1250(heading);
    list_->setColumnCount(static_cast<int>(labels.size()));
    list_->setHeaderLabels(labels);
}

// A maximum below 1 is shown but not given to the bar, whose range starts at 1. Lowering the bar's
// maximum also pulls its value down: at 20 with a new maximum of 12, both the bar and the chosen
// number become 12. Raising it leaves the value alone.
void BetaDiversityDialog::setMaximum(int maximum) {
    maximumLabel_->setText(QString::number(maximum));
    if (maximum >= 1) {
        relevesBar_->setMaximum(maximum);
        // Set directly because the bar sends no signal when its value stays the same.
        chosenLabel_->setText(QString::number(relevesBar_->value()));
    }
}

// In colour mode the maximum is the number of relevés of that colour, so a change of the group bar
// must not overwrite it.
void BetaDiversityDialog::showGroup(int group) {
    groupLabel_->setText(QString::number(group));
    if (groupOption_->isChecked()) setMaximum(betaGroupSize(groupNumbers_, group));
}

// Returns to group 1 each time. If the bar already stands at 1 no signal follows, so the maximum
// is set here explicitly; otherwise that of the colour would remain.
void BetaDiversityDialog::chooseGroupMode() {
    groupBar_->setValue(1);
    setMaximum(betaGroupSize(groupNumbers_, groupBar_->value()));
    groupBar_->show();
    groupLabel_->show();
    groupCountLabel_->show();
    colourList_->hide();
    colourSample_->hide();
}

void BetaDiversityDialog::chooseColourMode() {
    setMaximum(betaColourCount(state_, colourList_->currentIndex()));
    groupBar_->hide();
    groupLabel_->hide();
    groupCountLabel_->hide();
    colourList_->show();
    colourSample_->show();
}

// The numbers are replaced before the range, because shortening the range can move the bar and
// call showGroup(), which reads them. With group 5 chosen and only 3 groups left, the bar drops to
// 3 and the new size of group 3 is looked up.
void BetaDiversityDialog::refreshGroups() {
    groupNumbers_ = betaGroupNumbers(state_);
    const int groups = betaGroupCount(groupNumbers_);
    groupBar_->setRange(1, std::max(1, groups));
    groupCountLabel_->setText(QString::number(groups));
    // Needed even when the bar did not move, since the same group may have gained or lost relevés.
    if (groupOption_->isChecked()) setMaximum(betaGroupSize(groupNumbers_, groupBar_->value()));
}

// A rejected entry becomes 100 and is selected for retyping, and the checks below then work on
// that new text. As ok starts out true, an entry is kept if the runner never gets to the check.
void BetaDiversityDialog::checkIterations() {
    bool ok = true;
    runner_([&] { ok = checkBetaIterations(platform_, iterationsBox_->text().toStdString()); });
    if (!ok) {
        iterationsBox_->setText(QStringLiteral("100"));
        iterationsBox_->setFocus();
        iterationsBox_->selectAll();
    }
    // More than one iteration allows only averages, so the choice is moved there before the pairs
    // option is disabled. Exactly one iteration enables it again without selecting it. A text that
    // gives no count changes neither option.
    const auto count = betaIterationCount(iterationsBox_->text().toStdString());
    if (count && *count > 1) {
        averagesOption_->setChecked(true);
        pairsOption_->setEnabled(false);
    } else if (count == 1) {
        pairsOption_->setEnabled(true);
    }
}

// Both the group and the colour index are filled in; the mode says which one applies. The
// iterations go along as text, as typed.
BetaDiversityParams BetaDiversityDialog::params() const {
    BetaDiversityParams p;
    p.mode = colourOption_->isChecked() ? BetaSelectionMode::Colour : BetaSelectionMode::Group;
    p.group = groupBar_->value();
    p.colour = colourList_->currentIndex();
    p.releves = relevesBar_->value();
    p.iterations = iterationsBox_->text().toStdString();
    p.sampling = method_->checkedId() == 1 ? BetaSampling::Bootstrap : BetaSampling::RandomSelection;
    p.transformation = static_cast<BetaTransformation>(transformation_->checkedId());
    // Pair values are asked for only while that option is enabled, which checkIterations()
    // controls.
    p.saved = pairsOption_->isChecked() && pairsOption_->isEnabled() ? BetaSavedData::JaccardPairs
                                                                    : BetaSavedData::Averages;
    return p;
}

void BetaDiversityDialog::calculate() {
    const BetaDiversityParams p = params();
    BetaDiversityOutcome outcome;
    // Starting as Cancelled means that if the runner returns without an outcome having been
    // assigned, the method ends below and the earlier results stay on screen.
    outcome.status = BetaDiversityOutcome::Status::Cancelled;
    runner_([&] { outcome = calculateBetaDiversity(state_, platform_, p); });
    using Status = BetaDiversityOutcome::Status;
    if (outcome.status == Status::Refused) {
        iterationsBox_->setText(QStringLiteral("100"));
        return;
    }
    if (outcome.status != Status::Measured) return;
    list_->clear();
    // Columns come before rows, as the headings can differ between calculations. An empty set of
    // headings keeps the present columns.
    if (!outcome.headings.empty()) setListColumns(outcome.headings);
    for (const std::vector<std::string>& row : outcome.list) {
        auto* item = new QTreeWidgetItem(list_);
        for (std::size_t k = 0; k < row.size(); ++k) {
            item->setText(static_cast<int>(k), QString::fromStdString(row[k]));
            item->setTextAlignment(static_cast<int>(k), Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    for (int k = 0; k < kBetaResults; ++k)
        results_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(outcome.labels[static_cast<std::size_t>(k)]));
}

}  // namespace kavro::gui
