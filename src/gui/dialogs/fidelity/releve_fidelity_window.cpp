/*
 * Computes the fidelity view of one picked relevé and shows it as a line of text over a plot of
 * coloured circles. showReleveFidelityWindow is the way in: it raises a view that is still open or
 * creates a new one. The constructor lays out the controls and then runs computeView, which turns
 * the core's circles from twips into pixel marks that the plot keeps for its repaints.
 */
#include "gui/dialogs/fidelity/releve_fidelity_window.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/stats/releve_fidelity.h"
#include "core/view/display_list.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The added 0.5 rounds to the nearest pixel: at 12 twips to the pixel, 6990 twips are 582.5 and
// become 583.
int pixels(double twips) { return static_cast<int>(twips / twipsPerPixel() + 0.5); }

QColor qcolor(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

}  // namespace

FidelityPlot::FidelityPlot(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    // The pale relevé colours need a dark ground to be seen.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void FidelityPlot::setMarks(std::vector<PlotMark> marks) {
    marks_ = std::move(marks);
    update();
}

void FidelityPlot::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(contentsRect());
    // Marks are measured from the inside of the frame, so the origin moves there; the clip keeps
    // circles at the edge off the border.
    p.translate(contentsRect().topLeft());
    // Without a fill, circles that overlap stay visible through each other.
    p.setBrush(Qt::NoBrush);
    for (const PlotMark& m : marks_) {
        p.setPen(m.colour);
        p.drawEllipse(m.centre, m.radius, m.radius);
    }
}

ReleveFidelityWindow::ReleveFidelityWindow(AppState& state, Platform& platform, std::int32_t pickedReleve,
                                           QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      pickedReleve_(pickedReleve) {
    setObjectName(QStringLiteral("ReleveFidelityWindow"));
    setWindowTitle(QStringLiteral("Rel-Rel fidelity"));
    // Closing deletes the object, so it has to be created with new and no pointer to it may be
    // kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    valueLabel_ = new QLabel(QStringLiteral("Label1"), this);
    valueLabel_->setFont(arialFont(12, true));
    layout->addWidget(valueLabel_);

    plot_ = new FidelityPlot(this);
    plot_->setFixedSize(pixels(6495), pixels(4455));
    layout->addWidget(plot_, 0, Qt::AlignHCenter);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    setFixedSize(pixels(6990), pixels(6180));
    centreOnScreen(this);
    // The load comes after the layout, because computeView writes to the label and measures the
    // height of the plot.
    const auto load = [this] { computeView(); };
    // Without a parent, or when its top window is not the MainWindow, the cast gives null and the
    // window's own guard runs the load.
    if (auto* main = qobject_cast<MainWindow*>(parent ? parent->window() : nullptr))
        main->runCommand(load);
    else
        guard_.run(platform_, load);
}

void ReleveFidelityWindow::computeView() {
    const ReleveFidelityResult result = releveFidelityView(state_, pickedReleve_);
    valueLabel_->setText(fromCp1250(result.labelText));

    const double tpp = twipsPerPixel();
    // The core gets the height in twips and answers in twips, so x, y and radius are divided by
    // tpp below. At 15 twips to the pixel a radius of 60 becomes 4.
    const double heightTwips = plot_->contentsRect().height() * tpp;
    const std::vector<SelectorEntry> colours = releveSelectorEntries();
    std::vector<PlotMark> marks;
    // colourIndex counts into the list from releveSelectorEntries, so the core and that list must
    // agree on the order of the colours.
    for (const FidelityPlotCircle& c : releveFidelityPlot(result, heightTwips, tpp, tpp))
        marks.push_back({QPointF(c.x / tpp, c.y / tpp), c.radius / tpp,
                         qcolor(colours[static_cast<std::size_t>(c.colourIndex)].colour)});
    plot_->setMarks(std::move(marks));
}

void showReleveFidelityWindow(QWidget* parent, kavro::AppState& state, kavro::Platform& platform,
                              std::int32_t pickedReleve) {
    // With fewer than two relevés there is no pair to compare, and no window opens.
    if (state.table.releveCount < 2) return;
    // A closed view waits hidden for its deletion; only an open one is reused.
    if (parent)
        for (ReleveFidelityWindow* open :
             parent->findChildren<ReleveFidelityWindow*>(QString(), Qt::FindDirectChildrenOnly))
            if (open->isVisible()) {
                // The open view keeps the relevé it was created with, whatever pickedReleve holds
                // now.
                open->raise();
                open->activateWindow();
                return;
            }
    auto* view = new ReleveFidelityWindow(state, platform, pickedReleve, parent);
    view->show();
}

}  // namespace kavro::gui
