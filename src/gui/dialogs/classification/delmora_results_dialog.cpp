/*
 * Shows one DELMORA result as a line chart with a cluster cursor and a ranked list of parameter
 * sets. A result comes in through load or chooseFile and passes to showResult, which stores it and
 * calls setClusters; that ranks the sets, refills the list and calls redraw, which builds the
 * chart for the plot widget. Mouse events on the plot travel back through the onCursor callback
 * into setClusters. Until a result is stored, setClusters and redraw return at once, so the cursor
 * controls stay hidden.
 */
#include "gui/dialogs/classification/delmora_results_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr WindowPositionSetting kPosition{Setting::delmoraResultsViewerLeft, Setting::delmoraResultsViewerTop};
// The plot keeps this fixed size, so chart coordinates computed from its width and height match
// its pixels one to one.
constexpr int kPlotWidth = 652;
constexpr int kPlotHeight = 364;

QColor colourOf(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// Solid leaves the switch and shares the final return, which also catches a value outside the
// listed styles.
Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
        case LineStyle::Dash: return Qt::DashLine;
        case LineStyle::Dot: return Qt::DotLine;
        case LineStyle::DashDot: return Qt::DashDotLine;
        case LineStyle::DashDotDot: return Qt::DashDotDotLine;
        case LineStyle::Solid: break;
    }
    return Qt::SolidLine;
}

}  // namespace

DelmoraPlot::DelmoraPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("delmoraPlot"));
    setFixedSize(kPlotWidth, kPlotHeight);
}

// Replays the items in list order, so a later line is painted over an earlier one. Items that are
// not a LineItem are skipped, and without a chart the area is just white.
void DelmoraPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!chart_) return;
    for (const DisplayItem& item : chart_->plot.items)
        if (const auto* l = std::get_if<LineItem>(&item)) {
            p.setPen(QPen(colourOf(l->colour), 1, penStyle(l->style)));
            p.drawLine(l->x1, l->y1, l->x2, l->y2);
        }
}

// A press reports released = false, the same as a drag; the receiver uses the flag to tell a
// passing position from a final one.
void DelmoraPlot::mousePressEvent(QMouseEvent* event) {
    if (onCursor) onCursor(static_cast<int>(event->position().x()), false);
}
void DelmoraPlot::mouseMoveEvent(QMouseEvent* event) {
    // buttons() holds the buttons held down during the move, so dragging with another button does
    // not move the cursor.
    if (onCursor && (event->buttons() & Qt::LeftButton)) onCursor(static_cast<int>(event->position().x()), false);
}
void DelmoraPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (onCursor) onCursor(static_cast<int>(event->position().x()), true);
}

// Builds the empty window; the labels, list and plot get their contents from showResult and the
// methods it calls.
DelmoraResultsDialog::DelmoraResultsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("DelmoraResultsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = bannerDialog(this, 760, QStringLiteral("DELMORA - Comparison of Cluster Analyses"),
                                arialFont(12, true), 10, 6);
    const QFont bold = arialFont(9, true);
    auto* variableRow = new QHBoxLayout;
    criterionLabel_ = colouredLabel(QString::fromLatin1(kDelmoraExternalCaption), Qt::white, bold, this);
    variableRow->addWidget(criterionLabel_);
    variableLabel_ = colouredLabel(QString(), Qt::yellow, bold, this);
    variableRow->addWidget(variableLabel_, 1);
    layout->addLayout(variableRow);
    setList_ = new QComboBox(this);
    layout->addWidget(setList_);

    // The panel has its own light background and black text, so the axis labels inside it do not
    // take on the colours of the banner dialog.
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    auto* grid = new QGridLayout(panel);
    topLabel_ = new QLabel(panel);
    bottomLabel_ = new QLabel(QStringLiteral("0"), panel);
    topLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    bottomLabel_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto* valueAxis = new QVBoxLayout;
    valueAxis->addWidget(topLabel_);
    valueAxis->addStretch();
    valueAxis->addWidget(bottomLabel_);
    grid->addLayout(valueAxis, 0, 0);
    plot_ = new DelmoraPlot(panel);
    grid->addWidget(plot_, 0, 1, 1, 3);
    leftButton_ = new QPushButton(QStringLiteral("<"), panel);
    rightButton_ = new QPushButton(QStringLiteral(">"), panel);
    leftButton_->setFixedWidth(28);
    rightButton_->setFixedWidth(28);
    auto* clusterAxis = new QHBoxLayout;
    clusterAxis->addWidget(new QLabel(QStringLiteral("2"), panel));
    clusterAxis->addWidget(leftButton_);
    clusterAxis->addStretch();
    clustersLabel_ = new QLabel(QStringLiteral(" "), panel);
    clustersLabel_->setObjectName(QStringLiteral("clusterCursor"));
    clustersLabel_->setFont(bold);
    clusterAxis->addWidget(clustersLabel_);
    clusterAxis->addStretch();
    clusterAxis->addWidget(rightButton_);
    largestLabel_ = new QLabel(QStringLiteral("X"), panel);
    clusterAxis->addWidget(largestLabel_);
    grid->addLayout(clusterAxis, 1, 1, 1, 3);
    layout->addWidget(panel);

    clipboardNote_ =
        colouredLabel(QStringLiteral("Data values were saved into the Clipboard. Use CTRL+V for their paste."),
                      Qt::yellow, bold, this);
    clipboardNote_->hide();
    layout->addWidget(clipboardNote_);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("&Open DELMORA file"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // These make sense only with a result, so showResult brings them back. The casts give the
    // braced list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(leftButton_), static_cast<QWidget*>(rightButton_),
                       static_cast<QWidget*>(clustersLabel_)})
        w->hide();

    connect(open, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The arrows may ask for a number outside the range, because setClusters clamps it: at 2 the
    // left arrow stays at 2.
    connect(leftButton_, &QPushButton::clicked, this, [this] { setClusters(clusters_ - 1); });
    connect(rightButton_, &QPushButton::clicked, this, [this] { setClusters(clusters_ + 1); });
    // Picking another set redraws the curves but keeps the ranking and the number of clusters.
    connect(setList_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    // While dragging, several pixels map to the same number of clusters, so the list is rebuilt
    // only when that number changes. A release applies it even if unchanged, which puts the choice
    // in the list back on the first of the ranking.
    plot_->onCursor = [this](int x, bool released) {
        if (!result_) return;
        const std::int32_t c = delmoraClustersAt(x, result_->largestClusterCount(), plot_->width());
        if (released) setClusters(c);
        else if (c != clusters_) setClusters(c);
    };
    mover(this, 2, kPosition, state_, platform_);
}

// The command fills a local by reference, so runner_ has to finish the work before it returns. If
// nothing was loaded, showResult leaves the window as it was.
void DelmoraResultsDialog::load(const std::string& path) {
    std::optional<DelmoraResult> loaded;
    runner_([&] { loaded = loadDelmoraResultFile(state_, platform_, path); });
    showResult(std::move(loaded));
}

void DelmoraResultsDialog::chooseFile() {
    std::optional<DelmoraResult> loaded;
    bool chosen = false;
    // The flag is set after the command has returned, so it stays false if the command is cut
    // short; the result already on show is then kept.
    runner_([&] {
        loaded = chooseDelmoraResultFile(state_, platform_);
        chosen = true;
    });
    if (chosen && loaded) showResult(std::move(loaded));
}

void DelmoraResultsDialog::showResult(std::optional<DelmoraResult> result) {
    if (!result) return;
    // The result must be stored before setClusters runs, since ranking and chart are both computed
    // from result_.
    result_ = std::move(result);
    criterionLabel_->setText(fromCp1250(result_->criterionCaption()));
    variableLabel_->setText(fromCp1250(result_->variableName()));
    largestLabel_->setText(QString::number(result_->largestClusterCount()));
    for (QWidget* w : {static_cast<QWidget*>(leftButton_), static_cast<QWidget*>(rightButton_),
                       static_cast<QWidget*>(clustersLabel_), static_cast<QWidget*>(clipboardNote_)})
        w->show();
    setClusters(delmoraStartClusterCount(*result_));
}

void DelmoraResultsDialog::setClusters(std::int32_t clusters) {
    if (!result_) return;
    // With a largest count of 10, a request for 11 gives 10 and a request for 1 gives 2.
    // std::clamp needs its lower bound not above the upper one, so the largest count must be at
    // least 2.
    clusters_ = std::clamp(clusters, 2, result_->largestClusterCount());
    clustersLabel_->setText(QStringLiteral("^ %1").arg(clusters_));
    // Clearing and filling the combo box changes its current index, and each change would call
    // redraw on a half-filled list. The blocker lasts to the end of the method, so the explicit
    // redraw below is the one that counts.
    const QSignalBlocker block(setList_);
    setList_->clear();
    const std::vector<std::int32_t> ranking = delmoraRanking(*result_, clusters_);
    // The row shows the rank while the item data keeps the index of the set. With a ranking of 2,
    // 0, 1 the first row is numbered 1, shows descriptions[2] and carries 2, which redraw reads
    // back.
    for (std::size_t r = 0; r < ranking.size(); ++r)
        setList_->addItem(fromCp1250(rightAlign(std::to_string(r + 1), 3) + ". " +
                                     result_->descriptions[static_cast<std::size_t>(ranking[r])]),
                          ranking[r]);
    setList_->setCurrentIndex(0);
    redraw();
}

void DelmoraResultsDialog::redraw() {
    if (!result_) return;
    // The set is taken from the item data, not the row, because rows follow the ranking. An empty
    // list gives -1, meaning no set is chosen.
    const int set = setList_->currentIndex() >= 0 ? setList_->currentData().toInt() : -1;
    chart_ = delmoraChart(*result_, clusters_, set, plot_->width(), plot_->height());
    topLabel_->setText(QString::fromStdString(chart_.topLabel));
    bottomLabel_->setText(QString::fromStdString(chart_.bottomLabel));
    // The plot keeps just the address, so chart_ has to be a member that outlives this call;
    // setChart also schedules the repaint.
    plot_->setChart(&chart_);
}

// Both accept and reject end here, so the position is stored however the dialog is dismissed, and
// before the base class hides the window.
void DelmoraResultsDialog::done(int result) {
    storePosition(this, kPosition, state_);
    QDialog::done(result);
}

}  // namespace kavro::gui
