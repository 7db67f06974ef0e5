/*
 * Shows one relevé as a panel over the right-hand side of its host widget and turns clicks on it
 * into commands. showReleveWindow finds or makes the panel, showReleve builds content_ through the
 * runner, and fill and updateScrollRange bring the widgets into line with it. The list keeps no
 * data of its own: it paints straight from the window's content_ and hands presses back to
 * pressLine, which sets the pickedSpecies_ that deleteSpecies needs. After a change to the species
 * or the header the content is rebuilt by showReleve, while a new order only sorts the records
 * already held.
 */
#include "gui/dialogs/canvas/releve_window.h"

#include "gui/dialogs/head/header_record_editor.h"
#include "core/app/species/species_edit_commands.h"
#include "gui/dialogs/species/species_editing_dialogs.h"

#include <QComboBox>
#include <QScreen>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/view/releve_window_commands.h"
#include "core/util/numtext.h"
#include "core/view/display_list.h"
#include "gui/qt_platform.h"
#include "gui/canvas/table_canvas.h"

namespace kavro::gui {

namespace {

constexpr int kWindowWidth = 349;
constexpr const char* kOrderCaptions[4] = {"Layer", "Cover", "Alph.", "Seq."};

QColor qcolor(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// The family comes from the canvas when the host is one, so the list matches the table; on another
// host the system's fixed-width font stays.
QFont windowFont(QWidget* host) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (auto* canvas = qobject_cast<TableCanvas*>(host)) font.setFamily(canvas->canvasFont().family());
    font.setPointSizeF(8.25);
    return font;
}

// The width of "A" is the horizontal unit of the band and the list. It is at least 1, so positions
// counted in it cannot all fall on 0.
int textWidth(const QWidget* w) { return std::max(QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('A')), 1); }

}  // namespace

// ---- the list ----

ReleveList::ReleveList(ReleveWindow* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// At least 1, because lineAt and updateScrollRange divide by it.
int ReleveList::lineHeight() const { return std::max(QFontMetrics(font()).height(), 1); }

int ReleveList::firstLine() const { return std::max(owner_->scrollBar_->value(), 1); }

int ReleveList::lineAt(int y) const { return static_cast<int>(std::floor(static_cast<double>(y) / lineHeight())) + firstLine(); }

void ReleveList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ReleveWindowContent& c = owner_->content_;
    const int th = lineHeight();
    const int tw = textWidth(this);
    const int v = firstLine();
    const int ascent = QFontMetrics(font()).ascent();
    const auto order = static_cast<ReleveListOrder>(owner_->state_.releveListOrder);

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const int count = static_cast<int>(c.records.size());
    // Lines count from 1 and records from 0, so line n shows record n - 1. Painting starts at the
    // first visible line and stops below the lower edge.
    for (int line = v; line <= count; ++line) {
        const ReleveListRecord& r = c.records[static_cast<std::size_t>(line - 1)];
        const int top = (line - v) * th;
        if (top > height()) break;
        if (releveListSeparatorAbove(c.records, line, v, order)) {
            p.setPen(qcolor(c.records[static_cast<std::size_t>(line - 2)].colour));
            p.drawLine(tw, top, width() - 4 * tw, top);
        }
        // Filled before the text is drawn, or the shading would cover it.
        if (r.speciesId == owner_->pickedSpecies_) p.fillRect(tw, top, width() - 5 * tw, th, QColor(200, 200, 200));
        p.setPen(qcolor(r.colour));
        // CP1250 has one byte per character, so cutting at 33 bytes cannot split a letter. With a
        // symbol of one character the text takes 1 + 1 + 33 = 35 places from column 5 and ends
        // where the layer starts, at column 40.
        const std::string text = trim(r.symbol) + " " + r.name.substr(0, 33);
        p.drawText(5 * tw, top + ascent, fromCp1250(text));
        p.drawText(40 * tw, top + ascent, QStringLiteral("[%1]").arg(r.layer));
    }
    p.setFont(font());
    p.setPen(Qt::black);
    for (std::size_t i = 0; i < c.headerLines.size(); ++i) {
        const int line = count + 2 + static_cast<int>(i);
        if (line < v) continue;
        const int top = (line - v) * th;
        if (top > height()) break;
        p.drawText(5 * tw, top + ascent, fromCp1250(c.headerLines[i]));
    }
}

void ReleveList::mousePressEvent(QMouseEvent* event) {
    owner_->pressLine(lineAt(static_cast<int>(event->position().y())), event->button() == Qt::LeftButton);
}

void ReleveList::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch reports 120, which moves the list 3 lines. Movements under 40 give 0
    // steps and are dropped, not added up.
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0 && owner_->scrollBar_->isVisible())
        owner_->scrollBar_->setValue(owner_->scrollBar_->value() - steps);
    // Accepted even when nothing scrolls, so the wheel does not pass on to the canvas underneath.
    event->accept();
}

// ---- the window ----

ReleveWindow::ReleveWindow(AppState& state, Platform& platform, ReleveRunner runner, QWidget* parent)
    : QFrame(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ReleveWindow"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Set before the children are made, since the title copies this font and the spacings below
    // are measured with it.
    setFont(windowFont(parent));

    band_ = new QWidget(this);
    band_->setAutoFillBackground(true);
    title_ = new QLabel(band_);
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    addButton_ = new QPushButton(QStringLiteral("Add species"), band_);
    deleteButton_ = new QPushButton(QStringLiteral("Delete"), band_);
    headerButton_ = new QPushButton(QStringLiteral("Edit header"), band_);
    // The buttons take no keyboard focus, so a click on them leaves it where it was.
    for (QPushButton* b : {addButton_, deleteButton_, headerButton_}) b->setFocusPolicy(Qt::NoFocus);
    connect(addButton_, &QPushButton::clicked, this, [this] { addSpecies(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteSpecies(); });
    connect(headerButton_, &QPushButton::clicked, this, [this] { editHeader(); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(textWidth(this) / 2);
    buttons->addWidget(addButton_);
    buttons->addWidget(deleteButton_);
    buttons->addWidget(headerButton_);
    buttons->addStretch();
    auto* summary = new QGridLayout;
    summary->setVerticalSpacing(0);
    const char* captions[3] = {"No. of species:", "Shannon-Wiener Index:", "Evenness: "};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(QString::fromLatin1(captions[i]), band_);
        values_[i] = new QLabel(band_);
        summary->addWidget(labels_[i], i, 0);
        summary->addWidget(values_[i], i, 1);
    }
    // Values stand 28 text widths in, as in the title band's grid.
    summary->setColumnMinimumWidth(0, 23 * textWidth(this));
    summary->setColumnStretch(1, 1);
    auto* bandLayout = new QVBoxLayout(band_);
    // The margin of 5 text widths and the caption column's 23 make up the 28 named above. The list
    // starts its text at 5 widths too.
    bandLayout->setContentsMargins(5 * textWidth(this), 3, 3, 4);
    bandLayout->setSpacing(3);
    bandLayout->addWidget(title_);
    bandLayout->addLayout(buttons);
    bandLayout->addLayout(summary);

    auto* options = new QHBoxLayout;
    options->setContentsMargins(0, 2, 0, 2);
    for (int i = 0; i < 4; ++i) {
        orderOptions_[i] = new QRadioButton(QString::fromLatin1(kOrderCaptions[i]), this);
        orderOptions_[i]->setFocusPolicy(Qt::NoFocus);
        options->addStretch();
        options->addWidget(orderOptions_[i]);
        // clicked, unlike toggled, is not sent by setChecked, so fill and chooseOrder can set the
        // buttons without running the order command again.
        connect(orderOptions_[i], &QRadioButton::clicked, this, [this, i] { chooseOrder(i); });
    }
    options->addStretch();

    list_ = new ReleveList(this);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    // The scroll bar's value is the number of the first line shown, so it starts at 1, not 0.
    scrollBar_->setMinimum(1);
    scrollBar_->setPageStep(5);
    scrollBar_->setSingleStep(1);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, list_, [this] { list_->update(); });
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(0);
    listRow->addWidget(list_, 1);
    listRow->addWidget(scrollBar_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(band_);
    layout->addLayout(options);
    layout->addLayout(listRow, 1);
    if (parent) parent->installEventFilter(this);
}

bool ReleveWindow::eventFilter(QObject* watched, QEvent* event) {
    // A click on the canvas or a new canvas size closes the window.
    if (watched == parentWidget() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Resize))
        hide();
    // The event is not consumed, so the canvas still gets the click or resize that hid the window.
    return QFrame::eventFilter(watched, event);
}

QLabel* ReleveWindow::valueLabel(int line) const { return line >= 0 && line < 3 ? values_[line] : nullptr; }

QRadioButton* ReleveWindow::orderOption(int index) const {
    return index >= 0 && index < 4 ? orderOptions_[index] : nullptr;
}

void ReleveWindow::placeOverParent() {
    QWidget* host = parentWidget();
    if (!host) return;
    // The larger of 349 pixels and 47 text widths, but no wider than the host: a text width of 8
    // gives 376, and a host 300 wide is covered whole.
    const int w = std::min(std::max(kWindowWidth, 47 * textWidth(this)), host->width());
    setGeometry(host->width() - w, 0, w, host->height());
}

bool ReleveWindow::showReleve(std::int32_t releveId, bool keepScroll) {
    std::optional<ReleveWindowContent> built;
    // The result leaves the runner through built. If the command finds no relevé or does not run,
    // built stays empty and the old content and pick remain untouched.
    runner_([&] { built = kavro::showReleve(state_, platform_, releveId); });
    if (!built) return false;
    content_ = std::move(*built);
    // Every rebuild drops the pick: the list was built anew.
    pickedSpecies_ = 0;
    fill();
    placeOverParent();
    show();
    raise();
    // Lays the children out at once, because updateScrollRange reads the list's height and would
    // otherwise work with the old one.
    layout()->activate();
    updateScrollRange(keepScroll);
    list_->update();
    return true;
}

void ReleveWindow::fill() {
    QPalette pal = band_->palette();
    pal.setColor(QPalette::Window, qcolor(content_.bandColour));
    band_->setPalette(pal);
    title_->setText(fromCp1250(content_.title));
    values_[0]->setText(fromCp1250(content_.speciesCountText));
    values_[1]->setText(fromCp1250(content_.shannonText));
    values_[2]->setText(fromCp1250(content_.evennessText));
    labels_[2]->setVisible(!content_.evennessText.empty());
    values_[2]->setVisible(!content_.evennessText.empty());
    // A stored order outside 0 to 3 still checks one of the four buttons.
    const int order = std::clamp(state_.releveListOrder, 0, 3);
    for (int i = 0; i < 4; ++i) orderOptions_[i]->setChecked(i == order);
}

void ReleveWindow::updateScrollRange(bool keepScroll) {
    // Lines of the list: the records, one blank line, the header lines.
    const int lines = static_cast<int>(content_.records.size() + content_.headerLines.size()) + 1;
    // Counts whole lines only, and at least one even when the list has no height.
    const int shown = std::max(list_->height() / list_->lineHeight(), 1);
    const int value = keepScroll ? scrollBar_->value() : 1;
    if (lines > shown) {
        scrollBar_->setMaximum(lines - shown + 1);
        scrollBar_->setValue(value);
        scrollBar_->show();
    } else {
        scrollBar_->setMaximum(1);
        scrollBar_->setValue(1);
        scrollBar_->hide();
    }
}

void ReleveWindow::chooseOrder(int index) {
    const auto order = static_cast<ReleveListOrder>(std::clamp(index, 0, 3));
    if (!runner_([&] { setReleveListOrder(state_, order); })) return;
    // Sorts the held records without a rebuild, so the scroll position stays. The pick is a
    // species ID, not a line, and moves with its record.
    sortReleveList(content_.records, order);
    for (int i = 0; i < 4; ++i) orderOptions_[i]->setChecked(i == index);
    list_->update();
}

void ReleveWindow::pressLine(int line, bool leftButton) {
    // Cleared first, so a press on the blank line, on a header line or with another button removes
    // the pick.
    pickedSpecies_ = 0;
    const int count = static_cast<int>(content_.records.size());
    // Only species lines can be picked, not the blank line or a header line.
    if (leftButton && line >= 1 && line <= count)
        pickedSpecies_ = content_.records[static_cast<std::size_t>(line - 1)].speciesId;
    list_->update();
}

void ReleveWindow::deleteSpecies() {
    if (pickedSpecies_ <= 0) return;
    bool deleted = false;
    DeleteReleveSpeciesParams params{content_.releveId, pickedSpecies_};
    // The command needs the cover code as well as the species. It is looked up by ID in the
    // records shown, and the last match counts.
    for (const ReleveListRecord& r : content_.records)
        if (r.speciesId == pickedSpecies_) params.coverCode = r.coverCode;
    runner_([&] { deleted = deleteReleveSpecies(state_, platform_, params); });
    if (deleted) showReleve(content_.releveId);
}

void ReleveWindow::addSpecies() {
    // This command runs before the dialog is constructed, and the order must stay so. The list is
    // rebuilt only when the dialog is accepted, and then keeps its place.
    runner_([&] { openAddSpeciesDialog(state_, platform_); });
    AddSpeciesDialog dialog(state_, platform_, runner_, content_.releveId, this);
    if (dialog.exec() == QDialog::Accepted) showReleve(content_.releveId, true);
}

void ReleveWindow::editHeader() {
    // One editor at a time, for the relevé shown.
    for (HeaderRecordEditor* old : window()->findChildren<HeaderRecordEditor*>()) old->deleteLater();
    auto* editor = new HeaderRecordEditor(state_, platform_, runner_, content_.releveId, window());
    // An editor that could not open is discarded without being shown.
    if (!editor->opened()) {
        editor->deleteLater();
        return;
    }
    const std::int32_t id = content_.releveId;
    // The editor is shown without waiting for it, so a save can come after this window was
    // destroyed, hidden or given another relevé. The guarded pointer and the remembered ID limit
    // the refresh to a window still showing the same relevé.
    QPointer<ReleveWindow> self(this);
    editor->saved = [self, id] {
        if (self && self->isVisible() && self->releveId() == id) self->showReleve(id, true);
    };
    editor->show();
    // A tenth of the free width from the left, centred in height.
    if (const QScreen* screen = editor->screen()) {
        const QRect free = screen->availableGeometry();
        // For a free area of 1920 by 1040 and an editor of 920 by 640 the offsets are 100 and 200.
        editor->move(free.x() + (free.width() - editor->width()) / 10, free.y() + (free.height() - editor->height()) / 2);
    }
}

// ---- opening ----

ReleveWindow* releveWindow(QWidget* parent) { return parent ? parent->findChild<ReleveWindow*>() : nullptr; }

ReleveWindow* showReleveWindow(QWidget* parent, AppState& state, Platform& platform, const ReleveRunner& runner,
                               std::int32_t releveId) {
    // A window found here is reused with the state, platform and runner it was made with; the
    // arguments passed now serve only a new one.
    ReleveWindow* form = releveWindow(parent);
    if (!form) {
        // The window lies over the canvas when the parent has one.
        QWidget* host = parent ? parent->findChild<TableCanvas*>() : nullptr;
        if (!host) host = parent;
        form = new ReleveWindow(state, platform, runner, host);
    }
    // A canvas of fewer than 15 text lines has no room for the window.
    QWidget* host = form->parentWidget();
    if (host && host->height() <= 15 * QFontMetrics(form->font()).height()) {
        form->hide();
        return nullptr;
    }
    if (!form->showReleve(releveId)) return nullptr;
    return form;
}

// Hiding keeps the window and its content, so the next showReleveWindow finds it again. Without a
// window nothing happens.
void hideReleveWindow(QWidget* parent) {
    if (ReleveWindow* form = releveWindow(parent)) form->hide();
}

}  // namespace kavro::gui
