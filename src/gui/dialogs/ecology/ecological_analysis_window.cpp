/*
 * Shows one indicator's histogram with its average and deviation, and keeps them in step with the
 * option buttons and the table's selection. Everything shown comes from view_: a core command or
 * choose function changes it, then showView copies its captions and figures into the labels and
 * the HistogramView, which repaints from its own copy. Commands that work on the application state
 * go through runner_. The follow timer rests while such a command runs, so that a tick cannot
 * start another one on the same view_.
 */
#include "gui/dialogs/ecology/ecological_analysis_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The window is registered with QtPlatform under this name and setTopmost is called with it, so
// both must use the same string.
constexpr const char* kWindowName = "EcologicalAnalysisWindow";
const QColor kTitleColour(255, 255, 192);  // light yellow

QColor colourOf(std::int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

QFont histogramFont() { return arialFont(6.75, true); }

}  // namespace

HistogramView::HistogramView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 220);
    // picture() and paintEvent() both measure with font(), so the font belongs on the widget; set
    // on the painter alone, layout and drawing would use different widths.
    setFont(histogramFont());
}

// Keeps a copy, so the caller's figures may be a local. update() only schedules the repaint, so
// several calls in a row cost one drawing.
void HistogramView::setFigures(const ecology::HistogramFigures& figures) {
    figures_ = figures;
    update();
}

// Builds the list afresh from the widget's present size on each call, so a resize needs no
// handling of its own.
DisplayList HistogramView::picture() const {
    // At least 1, so that a font reporting no average width does not give the layout a zero
    // character width.
    const int charWidth = std::max(1, QFontMetrics(font()).averageCharWidth());
    return ecology::histogramPicture(figures_, width(), height(), charWidth);
}

void HistogramView::paintEvent(QPaintEvent*) {
    const DisplayList d = picture();
    QPainter p(this);
    // The background goes first, as the items of the list are painted over it in their order.
    p.fillRect(rect(), palette().button());
    p.setFont(font());
    const QFontMetrics metrics(font());
    for (const DisplayItem& item : d.items) {
        if (const auto* r = std::get_if<FilledRect>(&item)) {
            // The list's rectangles end before x2 and y2, while a QRect made from two points
            // includes both corners. From x1 = 10 to x2 = 20 this fills pixels 10 to 19, ten in
            // all.
            p.fillRect(QRect(QPoint(r->x1, r->y1), QPoint(r->x2 - 1, r->y2 - 1)), colourOf(r->colour));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            p.setPen(colourOf(l->colour));
            p.drawLine(l->x1, l->y1, l->x2, l->y2);
        } else if (const auto* t = std::get_if<TextRun>(&item)) {
            p.setPen(palette().buttonText().color());
            const QString text = QString::fromLatin1(t->text.c_str());
            // Centred on the point the painter meant, with this font's own width.
            const int mid = t->x + static_cast<int>(t->text.size()) * metrics.averageCharWidth() / 2;
            // With x = 100, four characters and an average width of 6, mid is 112; a text really
            // 20 wide then starts at 102. drawText expects the baseline, so the ascent is added to
            // the top edge t->y.
            p.drawText(mid - metrics.horizontalAdvance(text) / 2, t->y + metrics.ascent(), text);
        }
    }
}

EcologicalAnalysisWindow::EcologicalAnalysisWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(kWindowName));
    setWindowTitle(QStringLiteral("Ecological Analysis"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Only a QtPlatform keeps a register of windows; with another user interface behind platform_
    // this step is skipped.
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform_.ui)) qt->registerWindow(kWindowName, this);

    const QFont optionFont = arialFont(8.25, true);
    // Builds one titled box of radio buttons, stores each button in options at its caption's index
    // and passes that index to the choose method on a click. The array needs at least as many
    // slots as there are captions, since the index is not checked.
    const auto group = [&](const QString& title, auto& options, const QStringList& captions, auto choose) {
        auto* box = new QGroupBox(title, this);
        box->setFont(optionFont);
        setCaptionColour(box, Qt::white);
        auto* layout = new QVBoxLayout(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto* option = new QRadioButton(captions[i], box);
            option->setFont(optionFont);
            setCaptionColour(option, Qt::white);
            options[static_cast<std::size_t>(i)] = option;
            // clicked is not sent by setChecked, so the code can tick an option to match view_
            // without running the choice again.
            connect(option, &QRadioButton::clicked, this, [this, choose, i] { (this->*choose)(i); });
            layout->addWidget(option);
        }
        return box;
    };
    auto* top = new QHBoxLayout;
    top->addWidget(group(QStringLiteral("Ecological factor "), factor_,
                         {QStringLiteral("Light"), QStringLiteral("Temperature"), QStringLiteral("Continentality"),
                          QStringLiteral("Moisture"), QStringLiteral("Soil Reaction"),
                          QStringLiteral("Nutrients (Productivity)")},
                         &EcologicalAnalysisWindow::chooseFactor));
    QGroupBox* info = group(QStringLiteral("Information type "), information_,
                            {QStringLiteral("Whole data set"), QStringLiteral("Species:"),
                             QString::fromUtf8("Relevé:"),
                             QString::fromUtf8("Relevé (spec. ecological plasticity)")},
                            &EcologicalAnalysisWindow::chooseInformation);
    // The followed species and relevé stand beside their options.
    auto* infoLayout = static_cast<QVBoxLayout*>(info->layout());
    speciesLabel_ = new QLabel(info);
    QFont italic = optionFont;
    italic.setItalic(true);
    speciesLabel_->setFont(italic);
    setCaptionColour(speciesLabel_, Qt::white);
    releveLabel_ = new QLabel(info);
    releveLabel_->setFont(optionFont);
    setCaptionColour(releveLabel_, Qt::white);
    // The four options stand at 0 to 3. Position 2 puts the species label right after "Species:"
    // and moves "Relevé:" to 3, so position 4 is then just below that one. The two inserts depend
    // on this order.
    infoLayout->insertWidget(2, speciesLabel_);
    infoLayout->insertWidget(4, releveLabel_);
    top->addWidget(info);
    top->addWidget(group(QStringLiteral("Displayed data "), displayed_,
                         {QStringLiteral("Absolute values"), QStringLiteral("Relative values"),
                          QStringLiteral("Percentages of max. col."),
                          QStringLiteral("Relative v. weighted by categories of whole data set")},
                         &EcologicalAnalysisWindow::chooseDisplayed));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    histogram_ = new HistogramView(this);
    layout->addWidget(histogram_, 1);

    const QFont labelFont = arialFont(9.75, true);
    auto* bottom = new QHBoxLayout;
    auto* figures = new QVBoxLayout;
    // The label is returned through the reference, so one lambda fills both deviation_ and
    // average_.
    const auto figureRow = [&](const QString& title, QLabel*& value) {
        auto* row = new QHBoxLayout;
        row->addWidget(colouredLabel(title, kTitleColour, labelFont, this));
        value = colouredLabel(QStringLiteral(" "), Qt::white, labelFont, this);
        value->setMinimumWidth(QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("00.00")) + 8);
        row->addWidget(value);
        row->addStretch();
        figures->addLayout(row);
    };
    figureRow(QStringLiteral("St. Dev.:"), deviation_);
    figureRow(QStringLiteral("Average:"), average_);
    bottom->addLayout(figures);
    averagesButton_ = new QPushButton(QStringLiteral("Average for sel. species"), this);
    speciesButton_ = new QPushButton(QStringLiteral("St. Dev for selected species"), this);
    relevesButton_ = new QPushButton(QString::fromUtf8("St. Dev. for selected relevés"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* b : {averagesButton_, speciesButton_, relevesButton_, close}) {
        // Push buttons in a QDialog are auto-default, so Enter could otherwise start a batch run.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);
    connect(averagesButton_, &QPushButton::clicked, this, [this] { runBatch(6); });
    connect(speciesButton_, &QPushButton::clicked, this, [this] { runBatch(5); });
    connect(relevesButton_, &QPushButton::clicked, this, [this] { runBatch(4); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Loading: the defaults, the spectra, topmost, and the follow timer.
    runner_([this] { openEcologicalAnalysis(state_, platform_, view_); });
    // These ticks send no clicked signal, so no choose method runs here and showView has to be
    // called explicitly.
    factor_[0]->setChecked(true);
    information_[0]->setChecked(true);
    displayed_[0]->setChecked(true);
    // Matches the first information type; chooseInformation enables the button for plasticity
    // only.
    relevesButton_->setEnabled(false);
    showView();
    platform_.ui.setTopmost(kWindowName, true);
    // Created and started last, when view_ is loaded and each widget that follow() writes to
    // exists.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &EcologicalAnalysisWindow::follow);
    timer_->start();
}

// Must be called after each change of view_, as the widgets hold copies. The figures are computed
// once, so histogram, average and deviation come from the same result.
void EcologicalAnalysisWindow::showView() {
    speciesLabel_->setText(fromCp1250(view_.speciesCaption));
    releveLabel_->setText(fromCp1250(view_.releveCaption));
    const ecology::HistogramFigures f = view_.figures();
    histogram_->setFigures(f);
    average_->setText(QString::fromLatin1(f.averageText.c_str()));
    deviation_->setText(QString::fromLatin1(f.deviationText.c_str()));
}

void EcologicalAnalysisWindow::follow() {
    // No step while a command runs (a batch button's progress lets events in).
    if (!isVisible()) return;
    // The captions are compared rather than the row numbers, so a caption that changes while the
    // row stays the same is noticed too. When both are equal the tick ends without running a
    // command.
    const std::string species = followedSpeciesName(state_.table, state_.view.currentSpeciesRow);
    const std::string releve = releveCaption(state_.table, state_.gesture.pickedReleve);
    if (species == view_.speciesCaption && releve == view_.releveCaption) return;
    // Stopped before the command and started after the redraw, so the next check comes a full
    // second after the work is done.
    timer_->stop();
    runner_([this] { followCurrentSelection(state_, platform_, view_); });
    showView();
    timer_->start();
}

// Buttons count from 0 and factors from 1: button 3, "Moisture", asks for factor 4.
void EcologicalAnalysisWindow::chooseFactor(int index) {
    timer_->stop();
    runner_([this, index] { chooseEcologicalFactor(state_, platform_, view_, index + 1); });
    // The tick follows view_.factor and not the clicked index, so the buttons agree with the
    // factor the command left in view_.
    factor_[static_cast<std::size_t>(view_.factor - 1)]->setChecked(true);
    showView();
    timer_->start();
}

// Changes only view_, not the application state, so it needs neither runner_ nor a stopped timer.
void EcologicalAnalysisWindow::chooseInformation(int index) {
    const auto type = static_cast<ecology::InformationType>(index + 1);
    chooseInformationType(view_, type);
    const bool plasticity = type == ecology::InformationType::Plasticity;
    // For plasticity only option 1, "Relative values", stays open; the other types open all four.
    displayed_[0]->setEnabled(!plasticity);
    displayed_[2]->setEnabled(!plasticity);
    displayed_[3]->setEnabled(!plasticity);
    // Read back from view_, since the choice of type may alter what is shown. A shown value of 2
    // ticks displayed_[1].
    displayed_[static_cast<std::size_t>(static_cast<int>(view_.shown) - 1)]->setChecked(true);
    relevesButton_->setEnabled(plasticity);
    showView();
}

void EcologicalAnalysisWindow::chooseDisplayed(int index) {
    chooseDisplayedData(view_, static_cast<ecology::DisplayedData>(index + 1));
    showView();
}

// The argument only tells the three buttons apart: 4 stores the plasticity deviations, 5 the
// species deviations and 6 the relevé averages.
void EcologicalAnalysisWindow::runBatch(int which) {
    timer_->stop();
    if (which == 6) platform_.ui.setTopmost(kWindowName, false);  // stays an ordinary window from now on
    runner_([this, which] {
        if (which == 4) storePlasticityDeviations(state_, platform_, view_);
        else if (which == 5) storeSpeciesDeviations(state_, platform_, view_);
        else storeReleveAverages(state_, platform_, view_);
    });
    timer_->start();
}

// Close, Esc and the close box all end here; the next pick loads the window anew.
void EcologicalAnalysisWindow::reject() {
    // Stopped first, so no tick can follow the selection while the analysis is being closed.
    timer_->stop();
    runner_([this] { closeEcologicalAnalysis(state_); });
    QDialog::reject();
    // Deletion waits for the event loop, so the click handler that led here still finishes on a
    // live window.
    deleteLater();
}

// QDialog's handler calls the virtual reject(), which brings the close box to the same clean-up as
// the button.
void EcologicalAnalysisWindow::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

}  // namespace kavro::gui
