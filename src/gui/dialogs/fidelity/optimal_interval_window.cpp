/*
 * Searches for the relevé interval with the best fidelity value and draws the curves of that
 * search. The constructor builds the controls, loads the factor range into range_ and starts a
 * timer that keeps the species name in step with the main window. A calculation hands the texts of
 * the boxes and range_ to the core, then turns the returned points from twips into pixels for the
 * plot. Both the load and the calculation go through run, which picks the runner or the window's
 * own guard. calculating_ is the flag by which cancel knows whether to hide the window.
 */
#include "gui/dialogs/fidelity/optimal_interval_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The window is registered under this name, and the setTopmost calls must use the same one to
// reach it.
constexpr const char* kWindowName = "OptimalIntervalWindow";
const QColor kCaptionColour(255, 255, 192);  // light yellow

// Adding 0.5 before the cast rounds to the nearest pixel, which holds for sizes that are not
// negative. At 15 twips to the pixel, 900 twips give 60.5, cut to 60.
int pixels(double twips) { return static_cast<int>(twips / twipsPerPixel() + 0.5); }

QFont arial9Bold() { return arialFont(9, true); }

QLabel* makeLabel(const QString& text, const QColor& colour, QWidget* parent) {
    return colouredLabel(text, colour, arial9Bold(), parent);
}

}  // namespace

IntervalPlot::IntervalPlot(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Replaces the whole picture. update only queues the repaint, so the lines appear once events are
// handled again.
void IntervalPlot::setLines(std::vector<QPolygonF> lines) {
    lines_ = std::move(lines);
    update();
}

// The base class paints the frame first. Then the origin moves inside the border, so point (0, 0)
// of a line is the top left corner of the same contentsRect that calculate measures.
void IntervalPlot::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setClipRect(contentsRect());
    p.translate(contentsRect().topLeft());
    p.setPen(Qt::black);
    for (const QPolygonF& line : lines_) p.drawPolyline(line);
}

// The lists get one place more than there are controls, since control n is stored at index n and
// place 0 stays null. They need their full size here, because the code below writes by index and
// does not grow them.
OptimalIntervalWindow::OptimalIntervalWindow(AppState& state, Platform& platform, QWidget* parent, Runner runner)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      labels_(13, nullptr),
      boxes_(4, nullptr) {
    setObjectName(QStringLiteral("OptimalIntervalWindow"));
    setWindowTitle(QStringLiteral("Relevé Interval with Optimal Fidelity Value"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The core takes the window off the top around its message box.
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform_.ui)) qt->registerWindow(kWindowName, this);

    // Both helpers create a label and enter it under its number. Yellow marks the fixed captions,
    // white the values that change at run time.
    const auto caption = [this](int n, const QString& text) { return labels_[static_cast<std::size_t>(n)] = makeLabel(text, kCaptionColour, this); };
    const auto value = [this](int n, const QString& text) { return labels_[static_cast<std::size_t>(n)] = makeLabel(text, Qt::white, this); };

    auto* layout = new QVBoxLayout(this);

    auto* speciesRow = new QHBoxLayout;
    speciesRow->addWidget(caption(1, QStringLiteral("Species:")));
    speciesRow->addWidget(value(2, QString()), 1);
    layout->addLayout(speciesRow);

    // The minimum sits in the blanks of the range caption, before its dash.
    const QString rangeLead = QStringLiteral("Factor range (short headers)... ");
    const QString rangeBlanks(14, QLatin1Char(' '));
    QLabel* rangeCaption = caption(3, rangeLead + rangeBlanks + QStringLiteral("-"));
    QLabel* rangeMinimum = value(4, QStringLiteral("0"));
    // With the caption as its parent, the minimum is placed in the caption's own coordinates, so
    // text widths serve directly as its x position and width.
    rangeMinimum->setParent(rangeCaption);
    const QFontMetrics metrics(rangeCaption->font());
    rangeCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rangeCaption->setFixedHeight(metrics.height());
    // Starts where the lead text ends. The 4 pixels taken off the width of the blanks keep the
    // right-aligned number clear of the dash.
    rangeMinimum->setGeometry(metrics.horizontalAdvance(rangeLead), 0, metrics.horizontalAdvance(rangeBlanks) - 4,
                              metrics.height());
    rangeMinimum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rangeCaption);
    rangeRow->addWidget(value(5, QStringLiteral("0")), 1);
    layout->addLayout(rangeRow);

    auto* boxes = new QGridLayout;
    const QString boxCaptions[3] = {QStringLiteral("Lowest Interval ..."), QStringLiteral("Factor Range Step ..."),
                                    QStringLiteral("Interval Increase Step ...")};
    // Caption i goes to column 2i and its box to 2i + 1: i = 1 puts label 7 in column 2 and box 2
    // in column 3.
    for (int i = 0; i < 3; ++i) {
        boxes->addWidget(caption(6 + i, boxCaptions[i]), 0, 2 * i);
        auto* box = new QLineEdit(QStringLiteral("0"), this);
        box->setFont(arial9Bold());
        box->setFixedWidth(pixels(900));
        boxes_[static_cast<std::size_t>(i + 1)] = box;
        boxes->addWidget(box, 0, 2 * i + 1);
    }
    layout->addLayout(boxes);

    plot_ = new IntervalPlot(this);
    plot_->setFixedSize(pixels(8175), pixels(2475));
    layout->addWidget(plot_, 0, Qt::AlignHCenter);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caption(9, QStringLiteral("Max. Fidelity:")));
    bottom->addWidget(value(10, QStringLiteral("0")));
    // The label starts with a bare 0, so the width of a long result is set aside now; the window
    // has a fixed size afterwards.
    labels_[10]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100.00")) + 8);
    bottom->addSpacing(16);
    bottom->addWidget(caption(11, QStringLiteral("Opt. Interval:")));
    bottom->addWidget(value(12, QStringLiteral("0")), 1);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* calculate = new QPushButton(QStringLiteral("C&alculate"), this);
    for (QPushButton* b : {cancel, calculate}) {
        // Qt makes the push buttons of a dialog auto-default, so without this Enter in a text box
        // would press one of them.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    // While the calculation runs, Cancel stops it.
    markCancelOfLongWork(cancel);
    layout->addLayout(bottom);
    connect(calculate, &QPushButton::clicked, this, &OptimalIntervalWindow::calculate);
    connect(cancel, &QPushButton::clicked, this, &OptimalIntervalWindow::cancel);

    // Takes the larger of the planned size and what the layout asks for, so that wide fonts do not
    // cut off controls. At 15 twips to the pixel the planned width is 566 pixels; a size hint of
    // 600 would win.
    setFixedSize(std::max(pixels(8490), sizeHint().width()), std::max(pixels(5205), sizeHint().height()));
    centreOnScreen(this);

    speciesTimer_.setInterval(500);
    connect(&speciesTimer_, &QTimer::timeout, this, &OptimalIntervalWindow::followCurrentSpecies);
    // Loads before the timer starts, so that the species name and the range are requested once
    // without waiting for the first tick.
    run([this] { load(); });
    speciesTimer_.start();
}

// Numbers outside 1 to 3 give null, and so does the unused place 0.
QLineEdit* OptimalIntervalWindow::textBox(int n) const {
    return n >= 1 && n <= 3 ? boxes_[static_cast<std::size_t>(n)] : nullptr;
}

QLabel* OptimalIntervalWindow::label(int n) const {
    return n >= 1 && n <= 12 ? labels_[static_cast<std::size_t>(n)] : nullptr;
}

// An empty runner_ tests as false, and calling it would throw; the window's own guard takes over
// in that case.
bool OptimalIntervalWindow::run(const std::function<void()>& command) {
    if (runner_) return runner_(command);
    return guard_.run(platform_, command);
}

// Rows count from 1 and index speciesRecords directly, so row 20 needs at least 21 records. A row
// of 0, one beyond the shown species or one without a record clears the label instead of reading
// outside the list.
void OptimalIntervalWindow::showSpecies(std::int32_t row) {
    const Table& t = state_.table;
    const bool shown = row >= 1 && row <= t.shownSpeciesCount &&
                       static_cast<std::size_t>(row) < t.speciesRecords.size();
    labels_[2]->setText(shown ? fromCp1250(t.speciesRecords[static_cast<std::size_t>(row)].name) : QString());
}

void OptimalIntervalWindow::load() {
    showSpecies(state_.view.currentSpeciesRow);
    range_ = findFactorRange(state_.table);
    labels_[4]->setText(fromCp1250(generalNumber(range_.factorMin)));
    labels_[5]->setText(fromCp1250(generalNumber(range_.factorMax)));
}

void OptimalIntervalWindow::followCurrentSpecies() { showSpecies(state_.view.currentSpeciesRow); }

void OptimalIntervalWindow::calculate() {
    // The box contents go to the core as typed, in code page 1250; no number is parsed here.
    OptimalIntervalParams params;
    params.lowestInterval = toCp1250(boxes_[1]->text());
    params.startStep = toCp1250(boxes_[2]->text());
    params.widthStep = toCp1250(boxes_[3]->text());
    const double tpp = twipsPerPixel();
    // The core plots in twips, so the inner size is multiplied by tpp here and each point divided
    // by it below. At 15 twips to the pixel a width of 541 pixels goes out as 8115, and a point at
    // x = 8115 comes back to 541.
    params.plotWidth = plot_->contentsRect().width() * tpp;
    params.plotHeight = plot_->contentsRect().height() * tpp;
    OptimalIntervalResult result;
    calculating_ = true;
    // The command writes to result and reads params by reference, so it must have finished when
    // run returns.
    run([&] {
        result = optimalFidelityInterval(state_, platform_, range_, params, [this](std::int32_t row) {
            showSpecies(row);
            // repaint draws the name at once, while update would leave it waiting until events are
            // handled.
            labels_[2]->repaint();
        });
    });
    calculating_ = false;
    // Unless ran is set, the former texts and the former picture stay as they are.
    if (!result.ran) return;
    labels_[10]->setText(fromCp1250(result.maxFidelityText));
    labels_[12]->setText(fromCp1250(result.intervalText));
    std::vector<QPolygonF> lines;
    lines.reserve(result.plot.size());
    for (const auto& points : result.plot) {
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(points.size()));
        for (const PlotPoint& p : points) line << QPointF(p.x / tpp, p.y / tpp);
        lines.push_back(std::move(line));
    }
    plot_->setLines(std::move(lines));
}

void OptimalIntervalWindow::cancel() {
    // During the calculation the button cancels the work (through the
    // progress box) and the window stays.
    if (calculating_) return;
    platform_.ui.setTopmost(kWindowName, false);
    hide();
}

// Puts the window back on top when it is activated after cancel took it off. The flag test skips
// the call if it stays on top already, so further activations do not ask again.
bool OptimalIntervalWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !(windowFlags() & Qt::WindowStaysOnTopHint))
        platform_.ui.setTopmost(kWindowName, true);
    return QDialog::event(event);
}

}  // namespace kavro::gui
