/*
 * Lets the user walk through the species rows and change six indicator codes per species on a
 * working copy, edit_. The species scroll bar is the master position: moving it calls refresh(),
 * which redraws the name, the following names and the code boxes from edit_. Typing, filling from
 * a file and copying a browsed record change edit_ through the runner, and the last two then
 * refresh the view. The table gets the codes when Ok installs them; restart() replaces the copy,
 * so it has to run before each showing of a kept window.
 */
#include "gui/dialogs/indicators/indicator_initiation_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Index 0 is a filler, so that the indicator numbers 1 to 6 index the captions, the boxes and the
// codes alike.
const char* const kCaptions[] = {"", "Light", "Temperature", "Continentality", "Moisture", "Reaction", "Nutrients"};
constexpr int kNextNames = 15;

void paint(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

}  // namespace

IndicatorInitiationDialog::IndicatorInitiationDialog(AppState& state, Platform& platform, InitiationRunner runner,
                                                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("IndicatorInitiationDialog"));
    setWindowTitle(QStringLiteral("Ellenberg Indicator Values - Initiation"));
    setModal(true);
    setAutoFillBackground(true);
    {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(bannerPicture(720, 520)));
        setPalette(pal);
    }
    const QFont big = arialFont(12, true);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    name_ = new QLabel(this);
    name_->setFrameStyle(QFrame::Box | QFrame::Plain);
    name_->setAutoFillBackground(true);
    name_->setMinimumWidth(300);
    name_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter() turns a mouse release on the name into a
    // search.
    name_->installEventFilter(this);
    auto* nameRow = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(name_);
    next_ = new QListWidget(this);
    // Disabled because the list is a preview: rows are changed with the scroll bar, not by
    // selecting here.
    next_->setEnabled(false);
    next_->setMinimumHeight(260);
    nameColumn->addWidget(next_, 1);
    nameRow->addLayout(nameColumn, 1);
    speciesBar_ = new QScrollBar(Qt::Vertical, this);
    speciesBar_->setMinimum(1);
    speciesBar_->setPageStep(10);
    nameRow->addWidget(speciesBar_);
    left->addLayout(nameRow, 1);

    auto* codes = new QGridLayout;
    for (int k = 1; k <= 6; ++k) {
        auto* box = new QLineEdit(QStringLiteral("??"), this);
        box->setObjectName(QStringLiteral("indicatorBox%1").arg(k));
        // Two characters: all that the table file keeps of a code.
        box->setMaxLength(static_cast<int>(kTypedIndicatorLength));
        box->setAlignment(Qt::AlignCenter);
        box->setFont(big);
        box->setFixedWidth(56);
        boxes_[static_cast<std::size_t>(k)] = box;
        // Three caption and box pairs per row: k = 5 gives row 1 and column 2, so its caption is
        // in column 2 and its box in column 3.
        const int row = (k - 1) / 3, column = ((k - 1) % 3) * 2;
        codes->addWidget(colouredLabel(QString::fromLatin1(kCaptions[k]), QColor(255, 255, 0), big, this), row, column);
        codes->addWidget(box, row, column + 1);
        // textEdited fires for typing but not for setText(), so refresh() can fill the boxes
        // without writing the codes back. The species is looked up at each edit, since the box is
        // shared by all rows.
        connect(box, &QLineEdit::textEdited, this, [this, k](const QString& text) {
            const std::int32_t id = currentSpeciesId();
            runner_([&] { typeIndicatorCode(edit_, id, k, toCp1250(text)); });
        });
    }
    left->addLayout(codes);
    outer->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    // Buttons are collected in buttons_ because button() finds them again by caption, which
    // setBrowserShown() relies on.
    const auto addButton = [&](const char* caption, auto slot) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        buttons_.push_back(b);
        right->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    addButton("&EIV through number", [this] { fill(EllenbergMatch::ByNumber); });
    addButton("EIV through name", [this] { fill(EllenbergMatch::ByName); });
    addButton("Add &manually", [this] { addManually(); });
    addButton("&Delete", [this] {
        runner_([&] { blankIndicatorCodes(state_, platform_, edit_); });
        refresh();
    });
    addButton("&Del. all", [this] {
        runner_([&] { emptyIndicatorCodes(platform_, edit_); });
        refresh();
    });
    addButton("&Cancel", [this] { reject(); });
    addButton("&Ok", [this] {
        // The codes are installed before accept(), as showIndicatorInitiationDialog() deletes the
        // window once exec() returns Accepted.
        runner_([&] { installIndicatorCodes(state_, edit_); });
        accept();
    });

    // The browse panel.
    findLabel_ = colouredLabel(QStringLiteral("Find name:"), QColor(255, 255, 0), arialFont(9, true), this);
    findBox_ = new QLineEdit(this);
    findBox_->installEventFilter(this);
    browseList_ = new QListWidget(this);
    browseList_->setFont(QFont(QStringLiteral("Courier New"), 9));
    browseList_->setMinimumHeight(200);
    browseBar_ = new QScrollBar(Qt::Vertical, this);
    browseBar_->setMinimum(1);
    browseBar_->setMaximum(1);
    closePanel_ = new QPushButton(QStringLiteral("C&lose"), this);
    replace_ = new QPushButton(QStringLiteral("&Replace"), this);
    auto* browse = new QHBoxLayout;
    browse->addWidget(browseList_, 1);
    browse->addWidget(browseBar_);
    right->addSpacing(8);
    right->addWidget(findLabel_);
    right->addWidget(findBox_);
    right->addLayout(browse, 1);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(closePanel_);
    panelButtons->addWidget(replace_);
    right->addLayout(panelButtons);
    right->addStretch();
    outer->addLayout(right);

    connect(speciesBar_, &QScrollBar::valueChanged, this, [this] { refresh(); });
    connect(browseBar_, &QScrollBar::valueChanged, this, [this] { showBrowseRecords(16); });
    connect(browseList_, &QListWidget::itemDoubleClicked, this, [this] { copySelected(false); });
    connect(replace_, &QPushButton::clicked, this, [this] { copySelected(true); });
    connect(closePanel_, &QPushButton::clicked, this, [this] { closeBrowser(); });
    // These two calls come last: the first needs the buttons and the panel's widgets to exist, the
    // second draws into the name, the preview and the boxes.
    setBrowserShown(false);
    restart();
}

// The caption has to match in full, with its & mark: "&Ok" finds the button, "Ok" gives null.
// Changing a caption means changing the lookups as well.
QPushButton* IndicatorInitiationDialog::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    if (caption == closePanel_->text()) return closePanel_;
    if (caption == replace_->text()) return replace_;
    return nullptr;
}

void IndicatorInitiationDialog::restart() {
    // The codes must be in place before the bar is touched, because both setMaximum() and
    // setValue() can trigger refresh(), which reads them.
    edit_.codes = beginIndicatorInitiation(state_).codes;
    speciesBar_->setMaximum(std::max(1, state_.table.shownSpeciesCount));
    // setValue() sends no signal when the value stays the same, so at row 1 the redraw has to be
    // asked for directly.
    if (speciesBar_->value() == 1)
        refresh();
    else
        speciesBar_->setValue(1);
}

// Turns the bar's row, a 1-based position among the shown species, into the species id that
// indexes edit_.codes. Gives 0 when the table shows no such row, for instance when it is empty.
std::int32_t IndicatorInitiationDialog::currentSpeciesId() const {
    const int row = speciesBar_->value();
    if (row < 1 || row > state_.table.shownSpeciesCount) return 0;
    return state_.table.speciesRecords[static_cast<std::size_t>(row)].id;
}

// isHidden() tells whether the list itself was hidden, so the answer holds even while the whole
// dialog is not on screen; isVisible() would then be false in either case.
bool IndicatorInitiationDialog::browsing() const { return !browseList_->isHidden(); }

void IndicatorInitiationDialog::refresh() {
    const Table& t = state_.table;
    const int p = speciesBar_->value();
    next_->clear();
    // The bar's minimum is 1 even for an empty table, so row 1 may not exist; everything is
    // cleared instead of reading a record.
    if (p < 1 || p > t.shownSpeciesCount) {
        name_->clear();
        for (int k = 1; k <= 6; ++k) boxes_[static_cast<std::size_t>(k)]->clear();
        return;
    }
    name_->setText(fromCp1250(t.speciesRecords[static_cast<std::size_t>(p)].name));
    // At row 3 this lists rows 4 to 18, or fewer when the shown species end sooner.
    for (int r = p + 1; r <= t.shownSpeciesCount && r <= p + kNextNames; ++r)
        next_->addItem(fromCp1250(t.speciesRecords[static_cast<std::size_t>(r)].name));
    const std::int32_t id = currentSpeciesId();
    // Codes are stored by species id, not by row, so they stay with their species whatever order
    // the table shows.
    const auto& codes = edit_.codes[static_cast<std::size_t>(id)];
    for (int k = 1; k <= 6; ++k)
        boxes_[static_cast<std::size_t>(k)]->setText(fromCp1250(trim(indicatorBoxText(codes[static_cast<std::size_t>(k)]))));
    // Red while light was never given a code; black once it has one, blank included.
    paint(name_, indicatorBoxText(codes[1]) > "   " ? QColor(Qt::black) : QColor(Qt::red));
}

void IndicatorInitiationDialog::fill(EllenbergMatch match) {
    runner_([&] { fillIndicatorsFromFile(state_, platform_, edit_, match); });
    refresh();
}

void IndicatorInitiationDialog::setBrowserShown(bool shown) {
    // The casts give the list one element type; without them the loop could not deduce it from the
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(browseList_), static_cast<QWidget*>(browseBar_),
                       static_cast<QWidget*>(findLabel_), static_cast<QWidget*>(findBox_),
                       static_cast<QWidget*>(closePanel_), static_cast<QWidget*>(replace_)})
        w->setVisible(shown);
    // While the panel is open, filling, reopening it and Ok are blocked; Cancel and the two delete
    // buttons stay usable.
    for (const char* caption : {"&EIV through number", "EIV through name", "Add &manually", "&Ok"})
        if (QPushButton* b = button(QString::fromLatin1(caption))) b->setEnabled(!shown);
}

void IndicatorInitiationDialog::addManually() {
    setBrowserShown(true);
    bool read = false;
    runner_([&] { read = openEllenbergBrowser(state_, platform_, edit_); });
    // If nothing was read the panel stays open, with the list as it was.
    if (read && edit_.browse) {
        // A smaller maximum can move the bar and so send valueChanged, which would draw 16 records
        // ahead of the 10 wanted here.
        const QSignalBlocker block(browseBar_);
        browseBar_->setMaximum(std::max<int>(1, static_cast<int>(edit_.browse->records.size())));
        showBrowseRecords(10);
    }
    findBox_->setFocus();
}

void IndicatorInitiationDialog::showBrowseRecords(int count) {
    browseList_->clear();
    if (!edit_.browse) return;
    const auto& records = edit_.browse->records;
    for (int s = 0; s < count; ++s) {
        // The bar is 1-based and records 0-based: with the bar at 10 and 12 records, indexes 9, 10
        // and 11 are listed and the loop then ends.
        const std::size_t k = static_cast<std::size_t>(browseBar_->value() - 1 + s);
        if (k >= records.size()) break;
        browseList_->addItem(fromCp1250(ellenbergListLine(records[k])));
    }
}

void IndicatorInitiationDialog::closeBrowser() { setBrowserShown(false); }

void IndicatorInitiationDialog::copySelected(bool closePanel) {
    std::optional<std::size_t> record;
    // A current row may exist without being selected, so both are checked. With the bar at 21, the
    // third line (s = 2) is record 22, counted from 0.
    if (const int s = browseList_->currentRow(); s >= 0 && browseList_->currentItem()->isSelected())
        record = static_cast<std::size_t>(browseBar_->value() - 1 + s);
    if (record && closePanel) closeBrowser();
    const std::int32_t id = currentSpeciesId();
    // Runs even when no record is selected; the empty optional tells the command so.
    runner_([&] { copyEllenbergRecord(platform_, edit_, id, record); });
    if (record) refresh();
}

void IndicatorInitiationDialog::find(bool fromNameClick) {
    if (!edit_.browse) return;
    // The match is 0-based, so a hit at 0 moves the bar to 1. Moving the bar redraws the list with
    // the match on top.
    if (const auto k = findEllenbergName(*edit_.browse, toCp1250(findBox_->text()), fromNameClick))
        browseBar_->setValue(static_cast<int>(*k) + 1);
    if (!fromNameClick) findBox_->selectAll();
}

bool IndicatorInitiationDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_ && event->type() == QEvent::MouseButtonRelease) {
        // The find box gets the name even while the panel is closed, but a search needs the panel
        // open.
        findBox_->setText(name_->text().trimmed());
        if (browsing()) find(true);
        return true;
    }
    if (watched == findBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            find(false);
            // Swallowing Enter keeps it from reaching QDialog, which would press its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showIndicatorInitiationDialog(QWidget* parent, AppState& state, Platform& platform,
                                   const InitiationRunner& runner) {
    // Kept after Cancel, like a hidden window, for its file and browse panel.
    static QPointer<IndicatorInitiationDialog> kept;
    // A child of another parent cannot be reused. Deleting it resets the QPointer to null, so the
    // next test builds a new window.
    if (kept && kept->parent() != parent) delete kept.data();
    if (!kept) {
        kept = new IndicatorInitiationDialog(state, platform, runner, parent);
        centreOnScreen(kept);
    } else {
        // The kept window goes on using the state, platform and runner it was built with; just the
        // codes and the row start afresh.
        kept->restart();
    }
    if (kept->exec() == QDialog::Accepted) delete kept.data();
}

}  // namespace kavro::gui
