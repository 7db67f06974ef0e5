/*
 * Shows one association result in a frameless tool window and lets the user act on it.
 * showAssociationWindow() finds or builds the window, fill() copies the result and rebuilds the
 * lists, and the buttons send the selected row numbers, together with that copy, to commands
 * through the runner. List row k stands for line k of the result, so the lists must keep the order
 * fill() gave them. Marking and closing both end in leave(), which hides the window and deletes it
 * later; adding a report keeps it open.
 */
#include "gui/dialogs/similarity/association_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/similarity/association_commands.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kCaptionColour(255, 192, 128);
const QColor kListCaptionColour(255, 128, 0);

QFont listFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    return font;
}

// mark() passes on the position of the chosen item, not its colour, so the items must stay in
// palette order.
QComboBox* colourSelector(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setFont(arialFont(8.25, true));
    for (const PaletteRow& row : colourPalette())
        box->addItem(QString::fromLatin1(row.name.data(), static_cast<int>(row.name.size())), row.speciesColour);
    box->setCurrentIndex(0);
    return box;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFont(arialFont(8.25, true));
    // Without this a focused button would take over the Enter key, which belongs to Close as the
    // default button.
    b->setAutoDefault(false);
    return b;
}

// Replaces the whole list, so any earlier selection is lost. Each item carries its species id
// under UserRole; a line pointing past the rows gets 0. With 4 rows, a line with row 3 finds its
// id and one with row 4 gets 0.
void fillList(QListWidget* list, const AssociationResult& result, const std::vector<AssociationLine>& lines) {
    list->clear();
    for (const AssociationLine& line : lines) {
        auto* item = new QListWidgetItem(fromCp1250(line.text), list);
        item->setData(Qt::UserRole, line.row < result.rows.size() ? result.rows[line.row].speciesId : 0);
    }
}

}  // namespace

AssociationWindow::AssociationWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(kAssociationWindowName));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the Qt user interface keeps a register of windows; with another one the cast gives null
    // and the step is skipped.
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform_.ui)) qt->registerWindow(kAssociationWindowName, this);

    QVBoxLayout* outer =
        bannerDialog(this, 640, QStringLiteral("Interspecific Association"), arialFont(12, true), 10, 6);
    // The banner helper returns just the layout, so its title label is searched for by text, with
    // the first label found as the fallback. This runs before the window adds labels of its own,
    // so only the banner's can be picked.
    windowTitle_ = findChild<QLabel*>();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Interspecific Association")) windowTitle_ = l;

    title_ = colouredLabel(QStringLiteral("XXX"), Qt::white, [] {
        QFont f = arialFont(12, true);
        f.setItalic(true);
        return f;
    }(), this);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(8, 0, 8, 0);
    titleRow->addWidget(title_);
    outer->addLayout(titleRow);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    outer->addLayout(body, 1);

    // Left: the summary and the buttons.
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* summary = new QGridLayout;
    const auto caption = [this](const QString& text) { return colouredLabel(text, kCaptionColour, arialFont(9, true), this); };
    const auto value = [this] {
        QLabel* l = colouredLabel(QStringLiteral("aaa"), Qt::white, arialFont(9, true), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(60);
        return l;
    };
    summary->addWidget(caption(QStringLiteral("Number of relev\u00E9s:")), 0, 0);
    summary->addWidget(presence_ = value(), 0, 1);
    summary->addWidget(caption(QStringLiteral("Total dataset:")), 1, 0);
    summary->addWidget(total_ = value(), 1, 1);
    summary->addWidget(maximumCaption_ = caption(QStringLiteral("Maximum fidelity:")), 2, 0);
    summary->addWidget(maximum_ = value(), 2, 1);
    left->addLayout(summary);
    left->addSpacing(8);
    markPositive_ = button(QStringLiteral("&Mark selected species in the table"), this);
    left->addWidget(markPositive_);
    positiveColour_ = colourSelector(this);
    left->addWidget(positiveColour_, 0, Qt::AlignRight);
    left->addSpacing(8);
    addToRtf_ = button(QStringLiteral("&Add to RTF file"), this);
    left->addWidget(addToRtf_);
    onlySelected_ = new QCheckBox(QStringLiteral("Only selected species"), this);
    setCaptionColour(onlySelected_, QColor(255, 128, 0));
    left->addWidget(onlySelected_);
    left->addStretch(1);
    markNegative_ = button(QStringLiteral("M&ark selected species in the table"), this);
    left->addWidget(markNegative_);
    negativeColour_ = colourSelector(this);
    left->addWidget(negativeColour_, 0, Qt::AlignRight);
    left->addStretch(2);
    close_ = button(QStringLiteral("&Close"), this);
    close_->setDefault(true);
    left->addWidget(close_);

    // Right: the two lists with their captions and counts.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    // Builds the heading row above a list and hands the new labels back through its reference
    // parameters. The unit label is handed back only when asked for: the negative one is needed
    // because fill() hides it with the rest of that half.
    const auto listHead = [this, right](QLabel*& captionLabel, QLabel*& count, QLabel** unit, const QString& text) {
        auto* row = new QHBoxLayout;
        captionLabel = colouredLabel(text, kListCaptionColour, arialFont(9, true), this);
        count = colouredLabel(QStringLiteral("0"), Qt::white, arialFont(8.25, true), this);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* u = colouredLabel(QStringLiteral("species"), kCaptionColour, arialFont(8.25, true), this);
        if (unit) *unit = u;
        row->addWidget(captionLabel, 1);
        row->addWidget(count);
        row->addWidget(u);
        right->addLayout(row);
    };
    listHead(positiveCaption_, positiveCount_, nullptr, QStringLiteral("Positive association:"));
    positive_ = new QListWidget(this);
    right->addWidget(positive_, 1);
    listHead(negativeCaption_, negativeCount_, &negativeUnit_, QStringLiteral("Negative association:"));
    negative_ = new QListWidget(this);
    right->addWidget(negative_, 1);
    for (QListWidget* list : {positive_, negative_}) {
        list->setFont(listFont());
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The font has a fixed pitch, so 58 times the width of one letter makes room for lines of
        // about 58 characters.
        list->setMinimumWidth(QFontMetrics(listFont()).horizontalAdvance(QString(58, QLatin1Char('M'))));
    }

    connect(markPositive_, &QPushButton::clicked, this, &AssociationWindow::markPositive);
    connect(markNegative_, &QPushButton::clicked, this, &AssociationWindow::markNegative);
    connect(addToRtf_, &QPushButton::clicked, this, &AssociationWindow::addReport);
    connect(close_, &QPushButton::clicked, this, &AssociationWindow::closeWindow);
    resize(std::max(655, sizeHint().width()), std::max(512, sizeHint().height()));
}

// Everything shown is taken from the window's own copy, so the caller's result may go away
// afterwards. The window can be filled again while open: texts, lists, selection and the
// visibility of the negative half are all set anew, while the chosen colours and the check box
// keep their state.
void AssociationWindow::fill(const AssociationResult& result, QWidget* returnTo) {
    result_ = result;
    returnTo_ = returnTo;
    const AssociationResult& r = result_;
    windowTitle_->setText(r.windowTitle.empty() ? QStringLiteral("Interspecific Association") : fromCp1250(r.windowTitle));
    title_->setText(fromCp1250(r.title));
    presence_->setText(fromCp1250(r.presenceText));
    total_->setText(fromCp1250(r.totalText));
    maximumCaption_->setText(fromCp1250(r.maximumCaption));
    maximum_->setText(fromCp1250(r.maximumText));
    positiveCaption_->setText(fromCp1250(r.positiveCaption));
    fillList(positive_, r, r.positive);
    fillList(negative_, r, r.negative);
    // Preselected numbers are rows of the positive list, so this must follow fillList(). Numbers
    // past the end are skipped: with 3 items, 2 is selected and 3 is ignored.
    for (const std::size_t k : r.preselected)
        if (k < static_cast<std::size_t>(positive_->count())) positive_->item(static_cast<int>(k))->setSelected(true);
    positiveCount_->setText(QString::number(positive_->count()));
    negativeCount_->setText(QString::number(negative_->count()));
    // A result without a negative half hides all of its widgets together; the next fill() can
    // bring them back.
    for (QWidget* w : std::initializer_list<QWidget*>{negativeCaption_, negative_, markNegative_, negativeColour_,
                                                      negativeCount_, negativeUnit_})
        w->setVisible(r.showNegative);
    // A name made up only of blanks counts as no export file.
    addToRtf_->setEnabled(!trim(state_.shell.rtfExportFile).empty());
}

// An unknown name gives a null string, not an error.
QString AssociationWindow::labelText(const QString& which) const {
    const std::pair<const char*, QLabel*> labels[] = {
        {"title", title_},
        {"windowTitle", windowTitle_},
        {"presence", presence_},
        {"total", total_},
        {"maximumCaption", maximumCaption_},
        {"maximum", maximum_},
        {"positiveCaption", positiveCaption_},
        {"positiveCount", positiveCount_},
        {"negativeCount", negativeCount_},
    };
    for (const auto& [name, label] : labels)
        if (which == QLatin1String(name)) return label->text();
    return {};
}

bool AssociationWindow::event(QEvent* event) {
    // The report needs an RTF export file; one may have been chosen meanwhile.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        addToRtf_->setEnabled(!trim(state_.shell.rtfExportFile).empty());
    return QDialog::event(event);
}

// Returns ascending row numbers, which are also indexes into the lines of the result the list was
// filled from. No selection gives an empty vector.
std::vector<std::size_t> AssociationWindow::selectedLines(const QListWidget* list) const {
    std::vector<std::size_t> lines;
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->isSelected()) lines.push_back(static_cast<std::size_t>(k));
    return lines;
}

// The colour index and the selected rows are read before the runner starts, so the command works
// on what was chosen at the click. The window leaves afterwards in any case, as no outcome comes
// back from the command.
void AssociationWindow::mark(bool positiveList) {
    const QComboBox* colour = positiveList ? positiveColour_ : negativeColour_;
    const std::vector<std::size_t> lines = selectedLines(positiveList ? positive_ : negative_);
    const int index = colour->currentIndex();
    runner_([&] { markAssociationSpecies(state_, result_, positiveList, index, lines); });
    leave();
}

void AssociationWindow::markPositive() { mark(true); }
void AssociationWindow::markNegative() { mark(false); }

// Only the positive list's selection is passed on, along with the state of the check box. There is
// no leave() here, so further reports or a marking can follow.
void AssociationWindow::addReport() {
    const bool only = onlySelected_->isChecked();
    const std::vector<std::size_t> lines = selectedLines(positive_);
    runner_([&] { appendAssociationReport(state_, platform_, result_, only, lines); });
}

// leave() activates the parent, so the window to return to is raised after it; the other way round
// the parent would end up active. The QPointer turns null if that window has been destroyed
// meanwhile.
void AssociationWindow::closeWindow() {
    QPointer<QWidget> back = returnTo_;
    leave();
    if (back) {
        back->raise();
        back->activateWindow();
    }
}

void AssociationWindow::leave() {
    // A window on its way out is not refilled by the next analysis.
    setObjectName(QString());
    if (returnTo_) returnTo_->show();
    hide();
    if (parentWidget()) parentWidget()->activateWindow();
    // Deletion waits for the event loop because a button's click handler, and closeWindow()
    // itself, may still be running in this object.
    deleteLater();
}

// The parent must not be null, as the search for an existing window starts from it. A window that
// is found keeps the state, platform and runner it was built with; only the result and returnTo
// are replaced.
AssociationWindow* showAssociationWindow(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                                         const AssociationResult& result, QWidget* returnTo) {
    auto* window = parent->findChild<AssociationWindow*>(QString::fromLatin1(kAssociationWindowName),
                                                         Qt::FindDirectChildrenOnly);
    // Only a new or hidden window is centred, so one that is already open stays where the user
    // moved it.
    const bool fresh = !window || !window->isVisible();
    if (!window) window = new AssociationWindow(state, platform, runner, parent);
    window->fill(result, returnTo);
    window->show();
    if (fresh) centreOnScreen(window);
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace kavro::gui
