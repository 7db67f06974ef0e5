/*
 * Runs analyses of the synoptic table and shows their results: column averages, species sorting,
 * uniqueness and crispness, with a legend for the combined scale. The computing windows gather
 * parameters from their controls, call a core function inside the runner, and turn the returned
 * code page 1250 lines into list rows. Results are captured by reference and read right after the
 * runner returns, so they start out as values that mean nothing was computed. Column scroll bars
 * keep a maximum of at least 1, and their labels follow the bar through valueChanged.
 */
#include "gui/dialogs/synoptic/column_analysis_windows.h"

#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/synoptic/columns/synoptic_sort.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Used both by mover when the averages window is computed and by storePosition when it closes, so
// the place saved is the place looked up next time.
constexpr WindowPositionSetting kAveragesPosition{Setting::constancyAveragesDialogLeft,
                                                  Setting::constancyAveragesDialogTop};

// The result lines are plain text whose columns line up only when all characters have the same
// width. The Monospace hint keeps that true where Courier New is not installed, and the size is a
// floating-point value because callers pass sizes such as 8.25.
QListWidget* fixedPitchList(QWidget* parent, double points, bool bold) {
    auto* list = new QListWidget(parent);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    font.setBold(bold);
    list->setFont(font);
    return list;
}

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(arialFont(9, true));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press whichever button
    // has the focus or comes first. Windows that want an Enter button call setDefault themselves.
    b->setAutoDefault(false);
    return b;
}

// Finds a banner's label by its exact text, so that the caption can be changed later. It has to
// run before that text changes. The first match wins, and null comes back when there is none.
QLabel* titleOf(QDialog* dialog, const QString& title) {
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text() == title) return l;
    return nullptr;
}

// Replaces the whole content, so an empty vector leaves an empty list.
void fill(QListWidget* list, const std::vector<std::string>& lines) {
    list->clear();
    for (const std::string& line : lines) list->addItem(fromCp1250(line));
}

}  // namespace

// ---- Average values ----

ColumnAveragesDialog::ColumnAveragesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ColumnAveragesDialog"));
    // Closing destroys the window, so it must be created with new, and a pointer kept elsewhere is
    // stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    const QString initial = QStringLiteral("Average fidelity value");
    auto* layout = bannerDialog(this, kWidth, initial, arialFont(12, true), 10, 6);
    // Searches for the same string the banner was built with; a different spelling would leave
    // title_ null and the caption fixed.
    title_ = titleOf(this, initial);
    list_ = fixedPitchList(this, 8.25, true);
    list_->setMinimumHeight(260);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* copy = button(QStringLiteral("C&opy to clipboard"), this);
    auto* refreshButton = button(QStringLiteral("&Refresh"), this);
    auto* close = button(QStringLiteral("&Close"), this);
    buttons->addWidget(copy);
    buttons->addWidget(refreshButton);
    buttons->addWidget(close);
    body->addLayout(buttons);
    layout->addLayout(body);
    connect(copy, &QPushButton::clicked, this, [this] { copyList(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
    // The first computation passes false for clearClipboard, while the Refresh button passes true.
    compute(false);
}

// Recomputes the averages and shows them. The result stays empty when the runner did not carry out
// the call or the computation had nothing to give, and then the old title and lines remain.
void ColumnAveragesDialog::compute(bool clearClipboard) {
    std::optional<ColumnAverages> result;
    runner_([&] { result = computeColumnAverages(state_, platform_, clearClipboard); });
    // Placed before the check below, so the window is handled even when there is no result to
    // show.
    mover(this, 2, kAveragesPosition, state_, platform_);
    if (!result) return;
    // An empty title keeps the current caption, and title_ may be null when the banner label was
    // not found.
    if (title_ && !result->title.empty()) title_->setText(fromCp1250(result->title));
    fill(list_, result->lines);
}

void ColumnAveragesDialog::refresh() {
    compute(true);
    // Read after the computation, so the type in force at that point decides. Below 1 the window
    // closes itself.
    if (state_.view.synopticTableType < 1) close();
}

void ColumnAveragesDialog::copyList() {
    std::string text;
    // Every row ends in a newline, the last one too: rows "a" and "b" give "a\nb\n". An empty list
    // gives an empty text, which is still passed to the clipboard.
    for (int i = 0; i < list_->count(); ++i) text += toCp1250(list_->item(i)->text()) + "\n";
    runner_([&] { platform_.ui.setClipboardText(text); });
}

// The close button, the window system and Escape all end here, because QDialog turns a close into
// reject() and that into done(). The position is stored first, while the window is still on
// screen, and the settings file is written in the same runner call.
void ColumnAveragesDialog::done(int result) {
    runner_([&] {
        storePosition(this, kAveragesPosition, state_);
        writeSettingsFile(state_, platform_);
    });
    QDialog::done(result);
}

// ---- Combined scale legend ----

CombinedScaleDialog::CombinedScaleDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // Needs no state or runner, since the legend is fixed text. It does not delete itself on
    // close, which lets the sort dialog keep one instance and show it again.
    setObjectName(QStringLiteral("CombinedScaleDialog"));
    constexpr int kWidth = 260;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Combined Scale"), arialFont(12, true), 10, 6);
    list_ = fixedPitchList(this, 8.25, true);
    // A string_view need not end in a zero byte, so its length is passed explicitly.
    for (const std::string_view line : combinedScaleLegend()) list_->addItem(QString::fromLatin1(line.data(), static_cast<int>(line.size())));
    list_->setMinimumHeight(170);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(list_);
    auto* ok = button(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    body->addWidget(ok, 0, Qt::AlignRight);
    layout->addLayout(body);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- Species sort ----

SynopticSortDialog::SynopticSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SynopticSortDialog"));
    constexpr int kWidth = 580;
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Sorting"), arialFont(12, true), 10, 6);
    auto* frames = new QHBoxLayout;
    frames->setContentsMargins(10, 4, 10, 0);
    // Frames are added to the row as they are made, so the order of the calls below is the order
    // from left to right.
    auto frame = [&](const QString& caption) {
        auto* box = new QGroupBox(caption, this);
        box->setFont(arialFont(9, true));
        setCaptionColour(box, QColor(255, 128, 0));
        frames->addWidget(box);
        return box;
    };
    // The id given here is what checkedId() later returns to params(), so changing one changes the
    // meaning of the sort request. The button is returned so that callers can recolour or check
    // it.
    auto option = [&](QButtonGroup* group, QVBoxLayout* column, const QString& caption, int id, QWidget* box) {
        auto* b = new QRadioButton(caption, box);
        setCaptionColour(b, QColor(255, 192, 128));
        group->addButton(b, id);
        column->addWidget(b);
        return b;
    };

    QGroupBox* colourFrame = frame(QStringLiteral("Sort species "));
    auto* colourColumn = new QVBoxLayout(colourFrame);
    colours_ = new QButtonGroup(this);
    const char* names[] = {"   Black", "   Red", "   Blue", "   Sea-green", "   Green", "   Yellow", "   Violet", "   Grey"};
    const QColor captions[] = {QColor(128, 128, 128), QColor(192, 0, 0), QColor(0, 0, 255), QColor(0, 128, 128),
                               QColor(0, 128, 0), QColor(128, 128, 0), QColor(128, 0, 128), QColor(128, 128, 128)};
    // The array index doubles as the colour id, 0 for Black up to 7 for Grey, so the order of the
    // names must not change and both arrays must stay in step.
    for (int k = 0; k < 8; ++k)
        setCaptionColour(option(colours_, colourColumn, QString::fromLatin1(names[k]), k, colourFrame), captions[k]);
    // Takes id 9, not 8, so the ids of this group are not contiguous.
    setCaptionColour(option(colours_, colourColumn, QStringLiteral("   All"), 9, colourFrame), Qt::white);
    colours_->button(9)->setChecked(true);

    QGroupBox* criterionFrame = frame(QStringLiteral("Sort by "));
    auto* criterionColumn = new QVBoxLayout(criterionFrame);
    criteria_ = new QButtonGroup(this);
    // Ids are written out because the list skips 6, which belongs to the Zlatnik button added
    // below. Taking the position instead would give Barkman's value 6 instead of 7.
    const std::pair<int, const char*> criteria[] = {{0, " Relative frequency"},       {1, " Fidelity measure"},
                                                    {2, " Maximum cover"},            {3, " Average non-zero cover"},
                                                    {4, " Median non-zero cover"},    {5, " Modus non-zero cover"},
                                                    {7, " Average cover (Barkman's TCV)"}};
    for (const auto& [id, caption] : criteria) option(criteria_, criterionColumn, QString::fromLatin1(caption), id, criterionFrame);
    auto* zlatnikRow = new QHBoxLayout;
    auto* zlatnik = new QRadioButton(QStringLiteral(" Zlatnik's value"), criterionFrame);
    setCaptionColour(zlatnik, QColor(255, 192, 128));
    // Added by hand because option() puts a button straight into the column, while this one shares
    // a row with the "?" button.
    criteria_->addButton(zlatnik, 6);
    zlatnikRow->addWidget(zlatnik);
    auto* legendButton = button(QStringLiteral("?"), criterionFrame);
    legendButton->setFixedSize(18, 18);
    zlatnikRow->addWidget(legendButton);
    zlatnikRow->addStretch();
    criterionColumn->addLayout(zlatnikRow);
    criteria_->button(0)->setChecked(true);

    QGroupBox* scopeFrame = frame(QStringLiteral("Sort "));
    auto* scopeColumn = new QVBoxLayout(scopeFrame);
    scopes_ = new QButtonGroup(this);
    option(scopes_, scopeColumn, QStringLiteral("Entire dataset"), 0, scopeFrame);
    option(scopes_, scopeColumn, QStringLiteral("Entire dataset except for last column"), 1, scopeFrame);
    // Id 2 is checked at the start, which agrees with the column controls being enabled when the
    // dialog opens.
    option(scopes_, scopeColumn, QStringLiteral("Single column"), 2, scopeFrame)->setChecked(true);
    auto* columnRow = new QHBoxLayout;
    auto* columnName = colouredLabel(QStringLiteral("Column:"), QColor(255, 128, 0), arialFont(9, true), scopeFrame);
    columnLabel_ = colouredLabel(QStringLiteral("1"), Qt::white, arialFont(9, true), scopeFrame);
    columnRow->addWidget(columnName);
    columnRow->addWidget(columnLabel_);
    columnRow->addStretch();
    scopeColumn->addLayout(columnRow);
    columnBar_ = new QScrollBar(Qt::Horizontal, scopeFrame);
    // A placeholder range; activate() sets the real maximum whenever the dialog is shown.
    columnBar_->setRange(1, 1);
    columnBar_->setPageStep(5);
    scopeColumn->addWidget(columnBar_);
    scopeColumn->addStretch();
    auto* buttons = new QHBoxLayout;
    auto* cancel = button(QStringLiteral("&Cancel"), scopeFrame);
    auto* sortButton = button(QStringLiteral("&Sort"), scopeFrame);
    sortButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(sortButton);
    scopeColumn->addLayout(buttons);
    layout->addLayout(frames);

    connect(columnBar_, &QScrollBar::valueChanged, this, [this](int v) { columnLabel_->setText(QString::number(v)); });
    // idClicked reports clicks by the user and not setChecked(), so code that changes the scope
    // must also enable or disable the three column controls itself.
    connect(scopes_, &QButtonGroup::idClicked, this, [this, columnName](int id) {
        for (QWidget* w : {static_cast<QWidget*>(columnBar_), static_cast<QWidget*>(columnLabel_), static_cast<QWidget*>(columnName)})
            w->setEnabled(id == 2);
    });
    connect(legendButton, &QPushButton::clicked, this, [this] { showLegend(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sortButton, &QPushButton::clicked, this, [this] { sort(); });
    // As wide as the banner, or wider where the options' captions need it: none is cut.
    adjustSize();
    resize(std::max(kWidth, width()), height());
}

// The column count is read again at every show, because the table may have changed since the
// dialog was built. It happens before the base class handles the event.
void SynopticSortDialog::showEvent(QShowEvent* event) {
    activate();
    QDialog::showEvent(event);
}

// Fits the column choice to the current table. With the bar at 8 and a table now of 5 columns,
// setMaximum pulls the bar back to 5, its signal writes "5" into the label, and 5 is what is read
// below. A count of 0, also the value left when the runner did not carry out the call, gives a
// maximum of 1.
void SynopticSortDialog::activate() {
    std::int32_t columns = 0;
    runner_([&] { columns = synopticSortColumns(state_); });
    columnBar_->setMaximum(std::max(1, columns));
    const int k = columnLabel_->text().toInt();
    const int column = k < 1 || k > columnBar_->maximum() ? 1 : k;
    columnBar_->setValue(column);
    // Set directly as well, because setValue emits nothing when the value is unchanged.
    columnLabel_->setText(QString::number(column));
}

// Both casts and plain ids rely on the numbers given to the buttons: scope ids 0, 1 and 2 must
// match the values of SynopticSortScope. No group can return -1, since each is exclusive and
// starts with one button checked. The column is filled in for every scope, not just for a single
// column.
SynopticSortParams SynopticSortDialog::params() const {
    SynopticSortParams p;
    p.scope = static_cast<SynopticSortScope>(scopes_->checkedId());
    p.criterion = criteria_->checkedId();
    p.column = columnBar_->value();
    p.colour = colours_->checkedId();
    return p;
}

void SynopticSortDialog::sort() {
    const SynopticSortParams p = params();
    bool sorted = false;
    runner_([&] { sorted = sortSynopticSpecies(state_, platform_, p); });
    // Sorting a single column closes the dialog whatever the outcome, so sorted is not consulted
    // here. The object itself stays alive.
    if (p.scope == SynopticSortScope::SingleColumn) {
        accept();
        return;
    }
    // The entire dataset ends the dialog when it ran; after No or no minimum it stays.
    if (sorted) {
        accept();
        // Deletion waits for the event loop, so the click handler that led here still finishes on
        // a live object.
        deleteLater();
    }
}

void SynopticSortDialog::showLegend() {
    // Created on first use and owned by this dialog, then reused for later clicks on "?".
    if (!legend_) legend_ = new CombinedScaleDialog(this);
    legend_->exec();
    // exec() returns once the legend is closed, and the column range is then brought up to date
    // again.
    activate();
}

// ---- Uniqueness ----

UniquenessDialog::UniquenessDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("UniquenessDialog"));
    setWindowTitle(QStringLiteral("Uniqueness"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QDialog { background: black; }"));
    auto* layout = new QVBoxLayout(this);
    list_ = fixedPitchList(this, 9.75, false);
    list_->setMinimumSize(380, 440);
    layout->addWidget(list_);
    const QColor yellow(255, 255, 128);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(colouredLabel(QStringLiteral("Unit:"), yellow, arialFont(9, true), this));
    columnLabel_ = colouredLabel(QStringLiteral("1"), yellow, arialFont(9, true), this);
    unitRow->addWidget(columnLabel_);
    columnBar_ = new QScrollBar(Qt::Horizontal, this);
    columnBar_->setRange(1, 1);
    columnBar_->setPageStep(5);
    unitRow->addWidget(columnBar_, 1);
    layout->addLayout(unitRow);
    auto* cutRow = new QHBoxLayout;
    cutRow->addWidget(colouredLabel(QStringLiteral("Fidelity cut level:"), yellow, arialFont(9, true), this));
    cut_ = new QLineEdit(QStringLiteral("0"), this);
    cutRow->addWidget(cut_);
    layout->addLayout(cutRow);
    auto* one = button(QStringLiteral("&Calculate one column"), this);
    auto* only = button(QStringLiteral("Calc&ulate only uniqueness for all columns"), this);
    auto* all = button(QStringLiteral("C&alculate all columns"), this);
    auto* close = button(QStringLiteral("Clo&se"), this);
    for (QPushButton* b : {one, only, all, close}) layout->addWidget(b);
    layout->addWidget(colouredLabel(QStringLiteral("Values are copied into the clipboard."), Qt::yellow, arialFont(9, false), this));
    connect(columnBar_, &QScrollBar::valueChanged, this, [this](int v) { columnLabel_->setText(QString::number(v)); });
    // The flags are all columns, uniqueness only, and clear the clipboard. The three buttons pass
    // true for the last one; the computation made on opening passes false.
    connect(one, &QPushButton::clicked, this, [this] { calculate(false, false, true); });
    connect(all, &QPushButton::clicked, this, [this] { calculate(true, false, true); });
    connect(only, &QPushButton::clicked, this, [this] { calculate(true, true, true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // These hold when the runner does not carry out the call: the bar then has the single position
    // 1 and the cut level is blank.
    std::int32_t columns = 0;
    std::string preset;
    runner_([&] {
        columns = uniquenessColumns(state_);
        preset = uniquenessCutPreset(state_);
    });
    columnBar_->setMaximum(std::max(1, columns));
    cut_->setText(fromCp1250(preset));
    // The layout of the last button pressed holds for the rest of the run.
    calculate(false, parent && parent->property("uniquenessOnlyMode").toBool(), false);
}

void UniquenessDialog::calculate(bool allColumns, bool onlyUniqueness, bool clearClipboard) {
    // This window is deleted on close, so the parent widget carries the chosen layout to the next
    // one. Only the buttons record it: the opening call passes false for clearClipboard and just
    // reads the property. It is stored before the computation, so it is remembered even if no
    // result follows. Without a parent nothing is remembered.
    if (parentWidget() && clearClipboard) parentWidget()->setProperty("uniquenessOnlyMode", onlyUniqueness);
    UniquenessParams p;
    p.column = columnBar_->value();
    p.cutText = toCp1250(cut_->text());
    p.allColumns = allColumns;
    p.onlyUniqueness = onlyUniqueness;
    p.clearClipboard = clearClipboard;
    std::optional<UniquenessRun> run;
    runner_([&] { run = computeUniqueness(state_, platform_, p); });
    // No result leaves the previous list and column as they were.
    if (!run) return;
    // The maximum has to come before the value, because a scroll bar clamps to its range: with the
    // maximum still 1, a last column of 12 would end up as 1. The label then follows through
    // valueChanged.
    columnBar_->setMaximum(std::max(1, run->columns));
    columnBar_->setValue(run->lastColumn);
    fill(list_, run->lines);
}

// ---- Crispness ----

CrispnessDialog::CrispnessDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("CrispnessDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 666;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Crispness of Classification"), arialFont(12, true), 10, 6);
    const QColor orange(255, 192, 128);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(8, 4, 8, 0);
    auto* left = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    heading->addWidget(colouredLabel(QStringLiteral("Limited list of"), orange, arialFont(9, true), this));
    colourBox_ = new QLabel(this);
    colourBox_->setFixedSize(60, 20);
    colourBox_->setFrameShape(QFrame::Box);
    // A label does not paint its own background by default, and without this the colour that
    // refresh() puts in the palette would not show.
    colourBox_->setAutoFillBackground(true);
    heading->addWidget(colourBox_);
    heading->addWidget(colouredLabel(QStringLiteral("species"), orange, arialFont(9, true), this));
    heading->addStretch();
    left->addLayout(heading);
    species_ = fixedPitchList(this, 7, false);
    species_->setMinimumSize(360, 196);
    left->addWidget(species_);
    columns->addLayout(left);
    auto* middle = new QVBoxLayout;
    middle->addWidget(colouredLabel(QStringLiteral("List of crispness values"), orange, arialFont(9, true), this));
    values_ = fixedPitchList(this, 9.75, false);
    values_->setMinimumSize(150, 196);
    middle->addWidget(values_);
    columns->addLayout(middle);
    auto* right = new QVBoxLayout;
    right->addWidget(colouredLabel(QStringLiteral("Actual Average Crispness Value"), orange, arialFont(9, true), this));
    value_ = colouredLabel(QStringLiteral("0"), QColor(255, 255, 192), arialFont(9.75, true), this);
    value_->setAlignment(Qt::AlignCenter);
    right->addWidget(value_);
    right->addStretch();
    auto* copy = button(QStringLiteral("C&opy to Clipboard"), this);
    auto* clear = button(QStringLiteral("&Clear List"), this);
    auto* refreshButton = button(QStringLiteral("&Refresh"), this);
    auto* close = button(QStringLiteral("C&lose"), this);
    // Enter therefore runs another computation, which can add another row to the list of values.
    refreshButton->setDefault(true);
    for (QPushButton* b : {copy, clear, refreshButton, close}) right->addWidget(b);
    columns->addLayout(right);
    layout->addLayout(columns);
    connect(copy, &QPushButton::clicked, this, [this] { copyList(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearList(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
    // Runs after all controls exist, since it writes to the colour box, both lists and the value
    // label.
    refresh();
}

// Replaces the species list but appends to the list of values, so results from successive
// refreshes can be compared until the list is cleared. If the runner does not carry out the call,
// the default Crispness is used for what follows.
void CrispnessDialog::refresh() {
    Crispness c;
    runner_([&] { c = refreshCrispness(state_); });
    // The index is clamped to the palette, so a negative one uses the first colour and one that is
    // too large uses the last.
    const std::int32_t rgb =
        colourPalette()[static_cast<std::size_t>(std::clamp(state_.selectors.speciesColourIndex, 0, kPaletteColours - 1))].speciesColour;
    QPalette pal = colourBox_->palette();
    // Red sits in the lowest byte: 0x0080FF splits into red 255, green 128 and blue 0.
    pal.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    colourBox_->setPalette(pal);
    fill(species_, c.speciesLines);
    // Without a value the species lines and colour are still updated, while the label and the list
    // of values keep their earlier content.
    if (!c.value) return;
    value_->setText(fromCp1250(c.label));
    values_->addItem(fromCp1250(c.listLine));
}

// The current value label and the species list are left alone.
void CrispnessDialog::clearList() { values_->clear(); }

// Collects the rows from top to bottom, oldest first, and leaves joining them to
// copyCrispnessList, unlike the averages window, which builds its own text. An empty list is
// passed on as an empty vector.
void CrispnessDialog::copyList() {
    std::vector<std::string> lines;
    for (int i = 0; i < values_->count(); ++i) lines.push_back(toCp1250(values_->item(i)->text()));
    runner_([&] { copyCrispnessList(platform_, lines); });
}

}  // namespace kavro::gui
