/*
 * Fits, places and decorates the program's windows. Fitting compares a window plus its frame with
 * the usable screen area, shrinks it, moves its contents into a scroll area when shrinking is not
 * enough, and then pulls it back inside the screen. The placing functions fit or measure first and
 * set the position afterwards, because each position depends on the final size; remembered
 * positions are kept in the settings as twips. The remaining code paints the pictures and builds
 * dark dialogs, whose caption colours are adjusted until they are readable on the shared
 * background colour.
 */
#include "gui/window_helpers.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"

namespace kavro::gui {

namespace {

// The frame the window system puts around the window. Before a window is
// first mapped its frame is not known yet; the owner's frame stands in.
QMargins frameOf(const QWidget* window) {
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    // The walk goes from the window to the window of its parent and so on up, taking the first
    // margins that are not all zero. If none are found the margins are zero, and callers then
    // treat the bare window size as the outer size.
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (const QWindow* handle = w->windowHandle(); handle && !handle->frameMargins().isNull())
            return handle->frameMargins();
    }
    return {};
}

// A window without a layout counts as movable too: scrollContents then keeps its children at their
// fixed places.
bool movableLayout(const QLayout* layout) {
    return !layout || qobject_cast<const QGridLayout*>(layout) || qobject_cast<const QBoxLayout*>(layout);
}

// Moves the items of `from` into a new layout of the same kind on `content`
// (a grid or a box, see movableLayout).
void moveLayout(QLayout* from, QWidget* content) {
    QLayout* to = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(from)) {
        auto* newGrid = new QGridLayout(content);
        newGrid->setHorizontalSpacing(grid->horizontalSpacing());
        newGrid->setVerticalSpacing(grid->verticalSpacing());
        for (int r = 0; r < grid->rowCount(); ++r) {
            newGrid->setRowStretch(r, grid->rowStretch(r));
            newGrid->setRowMinimumHeight(r, grid->rowMinimumHeight(r));
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            newGrid->setColumnStretch(c, grid->columnStretch(c));
            newGrid->setColumnMinimumWidth(c, grid->columnMinimumWidth(c));
        }
        struct Place { int row, column, rows, columns; };
        // All cells are read before the first item is taken, because takeAt(0) shifts the indices
        // of the items that remain. Taking from the front keeps the items in step with this list.
        std::vector<Place> places(static_cast<std::size_t>(grid->count()));
        for (int i = 0; i < grid->count(); ++i) {
            Place& p = places[static_cast<std::size_t>(i)];
            grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
        }
        for (const Place& p : places) {
            QLayoutItem* item = grid->takeAt(0);
            if (QWidget* w = item->widget()) {
                newGrid->addWidget(w, p.row, p.column, p.rows, p.columns, item->alignment());
                // addWidget makes an item of its own for the widget, so the old wrapper has to be
                // deleted here. The widget itself lives on.
                delete item;
            } else if (QLayout* l = item->layout()) {
                // A nested layout is its own item and must not be deleted. addLayout accepts only
                // a layout without a parent, so the tie to the old one is cut first.
                l->setParent(nullptr);
                newGrid->addLayout(l, p.row, p.column, p.rows, p.columns, item->alignment());
            } else {
                // A spacer has neither widget nor layout; the item itself passes to the new grid,
                // which then owns it.
                newGrid->addItem(item, p.row, p.column, p.rows, p.columns, item->alignment());
            }
        }
        to = newGrid;
    } else if (auto* box = qobject_cast<QBoxLayout*>(from)) {
        auto* newBox = new QBoxLayout(box->direction(), content);
        newBox->setSpacing(box->spacing());
        // The stretches are saved first for the same reason as the grid cells, and their number
        // also sets how many items are taken.
        std::vector<int> stretches;
        for (int i = 0; i < box->count(); ++i) stretches.push_back(box->stretch(i));
        for (int stretch : stretches) {
            QLayoutItem* item = box->takeAt(0);
            if (QWidget* w = item->widget()) {
                newBox->addWidget(w, stretch, item->alignment());
                delete item;
            } else if (QLayout* l = item->layout()) {
                l->setParent(nullptr);
                newBox->addLayout(l, stretch);
            } else {
                newBox->addItem(item);
                // addItem has no stretch argument, so the stretch is set afterwards on the item
                // just appended.
                newBox->setStretch(newBox->count() - 1, stretch);
            }
        }
        to = newBox;
    } else {
        return;
    }
    to->setContentsMargins(from->contentsMargins());
    // The old layout's size constraint is not carried over: SetFixedSize, for example, would tie
    // the content to its size hint and keep it from following the scroll area.
    to->setSizeConstraint(QLayout::SetDefaultConstraint);
}

constexpr const char* kScrolled = "fitsByScrolling";

// Puts the window's contents into a scroll area that fills the window.
void scrollContents(QWidget* window) {
    // The property makes this a one-time change, so a second fit does not nest one scroll area in
    // another. Windows with other kinds of layout are left as they are.
    if (window->property(kScrolled).toBool() || !movableLayout(window->layout())) return;
    window->setProperty(kScrolled, true);
    const QSize wanted = window->size();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContents"));
    // The list is taken before the layout moves. Widgets the layout managed are given to `content`
    // on the way, and the parent test in the loop below then skips them.
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (QLayout* old = window->layout()) {
        moveLayout(old, content);
        // A widget can hold only one layout, so the emptied one must go before the scroll area's
        // layout is installed.
        delete old;
    } else {
        // Without a layout the content has no minimum of its own, and a resizable scroll area
        // would shrink it to the viewport instead of offering scroll bars.
        content->setMinimumSize(wanted);
    }
    // Widgets that no layout placed keep their places.
    for (QWidget* child : children) {
        if (child->isWindow() || child->parentWidget() != window) continue;
        // Both the hidden state and the geometry are read before setParent, which hides the widget
        // and moves it. A child that merely has not been shown yet is also "hidden"; the explicit
        // flag tells it from one hidden on purpose, and only the latter stays hidden.
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect place = child->geometry();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("fitScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // This has to follow setWidget, which turns the background filling of its widget on. With both
    // fills off the window's own background shows through.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // A fixed-size window has equal minimum and maximum sizes; unless these are lifted, the later
    // resize to the screen could not take effect.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Widgets added below a window that is already visible stay hidden until they are shown
    // explicitly.
    scroll->show();
    content->show();
    window->resize(wanted);
}

// An application-wide filter that fits each dialog as it is shown. Spontaneous show events, such
// as a return from the minimised state, are passed over so that they do not refit the dialog, and
// so are dialogs embedded in another widget. The event is never swallowed.
class FitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) fitOnScreen(dialog);
        return false;
    }
};

// Rounds to the nearest whole number, halves away from zero, and gives text without decimals:
// 2999.6 becomes "3000".
std::string wholeNumber(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

// An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel and 144 give 10. A missing
// screen or a resolution of zero also yields 15, which keeps later divisions by this value valid.
double twipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

namespace {
constexpr const char* kCancelsLongWork = "cancelsLongWork";
}

void markCancelOfLongWork(QAbstractButton* button) { button->setProperty(kCancelsLongWork, true); }

// A button that was never marked has no such property, and its invalid value reads as false.
bool cancelsLongWork(const QAbstractButton* button) { return button->property(kCancelsLongWork).toBool(); }

// The available geometry leaves out panels and task bars. Its origin need not be (0, 0), so
// callers add its left and top.
QRect screenArea(const QWidget* w) {
    const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The room is what remains inside the frame: an area of 1280 x 720 with a frame of 4 pixels at the
// sides and bottom and 30 at the top leaves 1272 x 686 for the window itself.
void fitOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    const QMargins frame = frameOf(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // Pending layout changes are applied first, so that the sizes and minimum sizes read below are
    // current.
    if (QLayout* layout = window->layout()) layout->activate();
    // Only a window that is not visible and was never given a size takes its natural one; a size
    // set by the program or the user is respected.
    if (!window->testAttribute(Qt::WA_Resized) && !window->isVisible()) window->adjustSize();
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // Our own windows and plain dialogs scroll their contents; the
        // toolkit's own kinds of dialog (messages, files) only shrink as far
        // as they can.
        QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        // Wrapped texts take more lines, and height, at the narrower width.
        if (QLayout* layout = window->layout(); layout && layout->hasHeightForWidth())
            least.setHeight(std::max(least.height(), layout->totalHeightForWidth(std::min(size.width(), room.width()))));
        // A subclass without Q_OBJECT reports the name of its nearest base that has it, so a
        // simple subclass of QDialog passes as "QDialog" here, and one of QMessageBox remains a
        // toolkit dialog.
        const QByteArray kind = window->metaObject()->className();
        const bool ours = kind == "QDialog" || kind == "QWidget" || !kind.startsWith('Q');
        // Scrolling is the last resort, used when even the smallest size of the window exceeds the
        // room in one direction.
        if (ours && (least.width() > room.width() || least.height() > room.height())) scrollContents(window);
        // Only the side that is too long shrinks: 1500 x 500 in a room of 1272 x 686 becomes 1272
        // x 500.
        window->resize(size.boundedTo(room));
    }
    keepOnScreen(window);
}

void keepOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    const QMargins frame = frameOf(window);
    const QSize outer = window->size().grownBy(frame);
    QPoint at = window->pos();
    // The far edge is applied first and the near edge last, so a window larger than the area keeps
    // its top left corner visible. In an area from 0 to 1280, a window 400 wide at x = 1000 moves
    // to 880; one 1400 wide would get -120 and ends at 0.
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer.height())));
    if (at != window->pos()) window->move(at);
}

void placeBeside(QWidget* window, QWidget* anchor) {
    const QRect area = screenArea(anchor);
    // The position of a window includes its frame but its size does not, so the frame is added to
    // get the true outer rectangle.
    const QRect a(anchor->pos(), anchor->size().grownBy(frameOf(anchor)));
    const QRect w(window->pos(), window->size().grownBy(frameOf(window)));
    // A place of the user's choosing that leaves the anchor clear stays.
    if (!w.intersects(a) && area.contains(w)) return;
    // Too wide to stand side by side at all: both windows stay where they are.
    if (a.width() + w.width() > area.width()) return;
    // The tops are aligned, and the window is pulled up where it would pass the lower edge.
    const int top = std::max(area.top(), std::min(a.top(), area.top() + area.height() - w.height()));
    // The right side is tried first, then the left. Take an area 1000 wide, an anchor of 500 at x
    // = 200 and a window of 400: the right side would end at 1100 and the left would start at
    // -200, so the anchor moves to 50 and the window to 550.
    int left = a.left() + a.width();
    if (left + w.width() > area.left() + area.width()) {
        left = a.left() - w.width();
        if (left < area.left()) {
            // Neither side has room: the pair is centred.
            const int start = area.left() + (area.width() - a.width() - w.width()) / 2;
            anchor->move(start, a.top());
            left = start + a.width();
        }
    }
    window->move(left, top);
}

void fitDialogsWhenShown() {
    // The application owns the filter. The guarded pointer becomes null when that object is
    // destroyed, so repeated calls install one filter, and a later application object can get its
    // own.
    static QPointer<FitWhenShown> filter;
    if (filter || !qApp) return;
    filter = new FitWhenShown(qApp);
    qApp->installEventFilter(filter);
}

void centreOnScreen(QWidget* window) {
    // Fitting may change the size, so it comes before the centring is worked out.
    fitOnScreen(window);
    const QRect s = screenArea(window);
    const QSize size = window->size().grownBy(frameOf(window));
    window->move(s.x() + (s.width() - size.width()) / 2, s.y() + (s.height() - size.height()) / 2);
    keepOnScreen(window);
}

// Restores a stored position, or chooses a default and stores it at once. A missing or rejected
// setting becomes 0, which fails the test for a positive position below and so leads to the
// default.
void mover(QWidget* dialog, int divisor, WindowPositionSetting slot, AppState& state, Platform& platform) {
    fitOnScreen(dialog);
    const double tpp = twipsPerPixel();
    // A position outside the table's range counts as none stored.
    const double left = roundHalfEven(settingInRange(state, slot.left).value_or(0.0));
    const double top = roundHalfEven(settingInRange(state, slot.top).value_or(0.0));
    const QRect s = screenArea(dialog);
    const QSize size = dialog->frameGeometry().size();
    const double screenW = s.width() * tpp, screenH = s.height() * tpp;
    const double dialogW = size.width() * tpp, dialogH = size.height() * tpp;
    // All values are in twips. At 15 per pixel, a screen 1280 wide is 19200 and a dialog 400 wide
    // is 6000, so a stored left must lie above 0 and below 13200. Both directions have to pass, or
    // neither stored value is used.
    if (screenW - dialogW > left && screenH - dialogH > top && left > 0 && top > 0) {
        dialog->move(static_cast<int>(left / tpp), static_cast<int>(top / tpp));
        keepOnScreen(dialog);
        return;
    }
    // The divisor shares out the free width: with 880 pixels free, 2 centres the dialog at 440, 4
    // puts it at 220 and 1 at the right edge. Zero and negative divisors count as 1.
    const int x = s.x() + static_cast<int>((s.width() - size.width()) / std::max(1, divisor));
    const int y = s.y() + (s.height() - size.height()) / 2;
    dialog->move(x, y);
    keepOnScreen(dialog);
    // Saved after keepOnScreen, so the settings hold the corrected position.
    setSettingText(state, slot.left, wholeNumber(dialog->x() * tpp));
    setSettingText(state, slot.top, wholeNumber(dialog->y() * tpp));
    writeSettingsFile(state, platform);
}

// Changes only the settings in memory; unlike mover it does not write the file, which is left to
// the caller.
void storePosition(const QWidget* dialog, WindowPositionSetting slot, AppState& state) {
    const double tpp = twipsPerPixel();
    setSettingText(state, slot.left, wholeNumber(dialog->x() * tpp));
    setSettingText(state, slot.top, wholeNumber(dialog->y() * tpp));
}

// A left press is consumed once the move has been requested, so the watched widget does not see
// it. Before the window has a native handle, the press takes its normal course.
bool CaptionDrag::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Only the left button moves the window; the system runs the move loop.
        if (press->button() == Qt::LeftButton && window_->windowHandle()) {
            window_->windowHandle()->startSystemMove();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QPixmap iconFrame(int frame) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(28, 54, 66));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 30, 30, 6, 6);
    // A leaf turning a little further at each frame.
    p.translate(16, 16);
    // The leaf and its vein look the same after half a turn, so the pictures repeat after four
    // frames: frame 4, at 180 degrees, looks like frame 0.
    p.rotate(frame * 45.0);
    QPainterPath leaf;
    leaf.moveTo(0, -12);
    leaf.quadTo(9, 0, 0, 12);
    leaf.quadTo(-9, 0, 0, -12);
    p.setBrush(QColor(120, 200, 90));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(28, 54, 66), 1.5));
    p.drawLine(0, -10, 0, 10);
    return pixmap;
}

QPixmap splashPicture() {
    QPixmap pixmap(480, 305);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 305);
    sky.setColorAt(0, QColor(28, 54, 66));
    sky.setColorAt(1, QColor(12, 24, 30));
    p.fillRect(pixmap.rect(), sky);
    // A small table of coloured cells, as the program shows its relevés.
    const QColor colours[] = {QColor(255, 153, 153), QColor(153, 153, 255), QColor(153, 255, 153),
                              QColor(255, 236, 139), QColor(255, 153, 255)};
    // The remainder test fills three cells of every five: in the first row columns 0, 2 and 4 are
    // filled, 1 and 3 are empty. The colour changes every three columns and starts again at column
    // 15. Cells of 12 pixels at a spacing of 14 leave gaps of two.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 16; ++col)
            if ((row * 7 + col * 3) % 5 < 3)
                p.fillRect(40 + col * 14, 150 + row * 14, 12, 12, colours[(col / 3) % 5]);
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(255, 128, 0));
    p.drawText(QRect(36, 40, 420, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KAVRO"));
    QFont sub(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(sub);
    p.setPen(QColor(255, 192, 128));
    p.drawText(QRect(40, 105, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Analysis and classification of vegetation plots"));
    return pixmap;
}

QPixmap splashEmblem(int frame) {
    QPixmap pixmap(75, 43);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Fades in from 0.05 at frame 0 to full opacity at frame 9; frames outside that range are held
    // at its ends.
    p.setOpacity(std::clamp(frame, 0, 9) / 9.0 * 0.95 + 0.05);
    // The pictures are 32 pixels wide but stand 24 apart, so each later one overlaps its neighbour
    // by eight.
    for (int i = 0; i < 3; ++i) p.drawPixmap(2 + i * 24, 5, iconFrame(i * 2));
    return pixmap;
}

QPixmap bannerPicture(int width, int height) {
    // A size of zero would make a null pixmap, on which no painter can start.
    QPixmap pixmap(std::max(1, width), std::max(1, height));
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(12, 24, 30));
    g.setColorAt(1, QColor(60, 110, 130));
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

QColor darkDialogColour() { return QColor(28, 54, 66); }

namespace {

// The relative luminance of WCAG, from 0 for black to 1 for white. The channels are made linear
// before they are weighted, since sRGB values do not grow in proportion to light.
double luminanceOf(const QColor& c) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

// The order of the colours does not matter. The result runs from 1 for equal luminances to 21 for
// black and white, 1.05 / 0.05.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background) {
    // A little above 4.5:1, so that rounding never takes it below.
    constexpr double kReadable = 4.6;
    // Near 0.18 white and black contrast about equally with the background, so below it white has
    // more to give and above it black.
    const QColor toward = luminanceOf(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // Step 0 is the colour itself, so one that is already readable keeps its red, green and blue.
    // Each further step mixes in another fortieth of the target, and the first that passes is the
    // nearest to the wanted colour. At step 10 a channel of 100 moving toward white becomes 139.
    for (int step = 0; step <= 40; ++step) {
        const double t = step / 40.0;
        const auto mix = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
        const QColor c(mix(colour.red(), toward.red()), mix(colour.green(), toward.green()),
                       mix(colour.blue(), toward.blue()));
        if (contrastRatio(c, background) >= kReadable) return c;
    }
    // Reached when the background lies just below 0.18: white then gives about 4.57, short of the
    // limit but still above 4.5.
    return toward;
}

void setCaptionColour(QWidget* widget, const QColor& colour) {
    // Readability is judged against the dark dialog colour, whatever background the widget really
    // has.
    const QColor readable = readableOn(colour, darkDialogColour());
    if (qobject_cast<QGroupBox*>(widget)) {
        // A group title takes the style sheet's colour; unlike a palette, it
        // does not pass on to the fields and marks inside the group.
        widget->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(readable.name()));
        return;
    }
    // The disabled group is left alone, so a disabled caption keeps its greyed look.
    QPalette pal = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, readable);
    if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)) {
        // Text and Base are taken from the application's palette for the marks and their boxes, so
        // that colours inherited from a dark dialog do not reach them.
        const QPalette desktop = QApplication::palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
                pal.setColor(group, role, desktop.color(group, role));
    }
    widget->setPalette(pal);
}

QFont arialFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPushButton* toolWindowButton(const QString& caption, const QString& objectName, QWidget* parent,
                              std::function<void()> onClick) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then trigger this one.
    b->setAutoDefault(false);
    b->setFont(arialFont(9, true));
    // The parent is also the context of the connection, so the callback is no longer called once
    // the parent is destroyed. It must not be null.
    QObject::connect(b, &QPushButton::clicked, parent, std::move(onClick));
    return b;
}

QLabel* colouredLabel(const QString& text, const QColor& colour, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setCaptionColour(l, colour);
    l->setFont(font);
    return l;
}

// Installs the dialog's layout, so the dialog must not have one yet. The banner is its first row;
// callers add their contents to the returned layout. The side margins are zero to let the banner
// reach the edges, so contents need margins of their own.
QVBoxLayout* bannerDialog(QDialog* dialog, int width, const QString& title, const QFont& titleFont,
                          int bottomMargin, int spacing) {
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, darkDialogColour());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, Qt::white);
    dialog->setPalette(pal);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, bottomMargin);
    layout->setSpacing(spacing);

    auto* banner = new QLabel(dialog);
    banner->setPixmap(bannerPicture(width, 26));
    banner->setFixedHeight(26);
    // A dialog whose contents need more room than `width` stretches its banner with it.
    banner->setMinimumWidth(width);
    // The picture is painted for `width` and stretched when the banner becomes wider.
    banner->setScaledContents(true);
    auto* caption = colouredLabel(title, Qt::white, titleFont, banner);
    auto* captionRow = new QHBoxLayout(banner);
    captionRow->setContentsMargins(0, 0, 8, 0);
    captionRow->addWidget(caption);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The dialog owns the drag filter. Banner and title are both given to it, so a press on the
    // text moves the window as well.
    auto* drag = new CaptionDrag(dialog);
    drag->watch(banner);
    drag->watch(caption);
    layout->addWidget(banner);
    return layout;
}

}  // namespace kavro::gui
