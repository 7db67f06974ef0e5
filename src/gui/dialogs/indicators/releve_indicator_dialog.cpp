/*
 * Shows the average indicator values of one relevé, the species counts behind them and a listing,
 * and offers to store averages in the head or export them. releveId_ is given by the constructor,
 * while the weighting lives in the application state and so outlasts the window. recompute()
 * derives all figures anew from the table, once at the end of construction and again whenever the
 * window is activated. A click on a caption goes through eventFilter() to chooseHeadIndicator(),
 * which sets the indicator that the head button passes on.
 */
#include "gui/dialogs/indicators/releve_indicator_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/indicators/indicator_commands.h"
#include "core/app/shell/palette.h"
#include "core/indicators/releve_listing.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Both tables have an empty entry at 0, so that indicator numbers 1 to 6 can index them directly,
// like the label arrays.
const char* const kCaptions[] = {"", "Light:", "Temperature:", "Continentality:", "Moisture:", "Soil Reaction:", "Nutrients:"};
const char* const kHeadButtons[] = {"",
                                    "Add the &value LIGHT to the head",
                                    "Add &value TEMPERATURE to the head",
                                    "Add the &value CONTINENT. to the head",
                                    "Add the &value MOISTURE to the head",
                                    "Add the &value REACTION to the head",
                                    "Add the &value NUTRIENTS to the head"};

const QColor kYellow(255, 255, 0), kRed(255, 0, 0), kWhite(255, 255, 255);

// Starts from the label's own palette, so that changing the text colour leaves its other colours
// as they were.
void paint(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

}  // namespace

ReleveIndicatorDialog::ReleveIndicatorDialog(AppState& state, Platform& platform, IndicatorRunner runner,
                                             std::int32_t releveId, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      releveId_(releveId) {
    setObjectName(QStringLiteral("ReleveIndicatorValuesDialog"));
    setWindowTitle(QStringLiteral("Ellenberg Indicator Values"));
    setModal(true);
    setAutoFillBackground(true);
    {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(bannerPicture(760, 520)));
        setPalette(pal);
    }
    const QFont bold = arialFont(9, true);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* releveLine = new QHBoxLayout;
    // The text is CP1250, where \xE9 is é, and so has to go through fromCp1250().
    releveLine->addWidget(colouredLabel(fromCp1250("Relev\xE9 No.:"), kYellow, bold, this));
    releveLabel_ = colouredLabel(fromCp1250(releveIndicatorLabel(state.table, releveId)), kWhite, bold, this);
    releveLine->addWidget(releveLabel_, 1);
    left->addLayout(releveLine);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("indicatorListing"));
    list_->setFont(QFont(QStringLiteral("Courier New"), 9));
    list_->setMinimumSize(430, 420);
    left->addWidget(list_, 1);
    outer->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(colouredLabel(QStringLiteral("Average Value"), kYellow, bold, this), 0, 1);
    auto* countHeading = colouredLabel(QStringLiteral("No. of Species with Ind. Value:"), kYellow, bold, this);
    countHeading->setWordWrap(true);
    grid->addWidget(countHeading, 0, 2);
    for (int k = 1; k <= 6; ++k) {
        auto* caption = colouredLabel(QString::fromLatin1(kCaptions[k]), kYellow, bold, this);
        caption->setCursor(Qt::PointingHandCursor);
        // Plain labels send no click signal; the filter lets each caption act as a button for
        // choosing the head indicator.
        caption->installEventFilter(this);
        captions_[static_cast<std::size_t>(k)] = caption;
        // The question marks stand until recompute() at the end of the constructor replaces them.
        averages_[static_cast<std::size_t>(k)] = colouredLabel(QStringLiteral("???"), kWhite, bold, this);
        counts_[static_cast<std::size_t>(k)] = colouredLabel(QStringLiteral("???"), kWhite, bold, this);
        grid->addWidget(caption, k, 0);
        grid->addWidget(averages_[static_cast<std::size_t>(k)], k, 1);
        grid->addWidget(counts_[static_cast<std::size_t>(k)], k, 2);
    }
    right->addLayout(grid);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    right->addWidget(line);
    auto* all = new QHBoxLayout;
    all->addWidget(colouredLabel(QStringLiteral("No. of All Species:"), kYellow, bold, this));
    speciesCount_ = colouredLabel(QStringLiteral("???"), kWhite, bold, this);
    all->addWidget(speciesCount_, 1);
    right->addLayout(all);

    // A hex escape takes in every hex digit that follows. The s after \xE9 ends it, but a letter
    // from a to f there would become part of the escape; such a text needs splitting into two
    // literals.
    colourExport_ = new QPushButton(
        fromCp1250("&Export values for " + releveColourCaps(state) + " relev\xE9s"), this);
    groupExport_ = new QPushButton(fromCp1250("E&xport values for relev\xE9 groups"), this);
    headButton_ = new QPushButton(QStringLiteral("Add &value LIGHT to the head"), this);
    for (QPushButton* b : {colourExport_, groupExport_, headButton_}) right->addWidget(b);

    auto* frame = new QGroupBox(QStringLiteral("Weighting "), this);
    auto* options = new QVBoxLayout(frame);
    // Both buttons share the frame as parent, which is what makes Qt treat them as mutually
    // exclusive.
    weighting_[0] = new QRadioButton(QStringLiteral("Unweihted"), frame);
    weighting_[1] = new QRadioButton(QStringLiteral("Weighted by the value saved in Species Data field"), frame);
    for (QRadioButton* o : weighting_) options->addWidget(o);
    // Any nonzero weighting in the state selects the second button. setChecked() does not send
    // clicked, so showing the stored choice does not store it again.
    weighting_[state.indicatorWeighting != 0 ? 1 : 0]->setChecked(true);
    right->addWidget(frame);
    right->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    right->addWidget(close);
    outer->addLayout(right);

    // Light is the head indicator at every opening.
    paint(captions_[1], kRed);

    // The index captured here is the value stored: 0 for the first button, 1 for the second.
    for (int index = 0; index < 2; ++index)
        connect(weighting_[static_cast<std::size_t>(index)], &QRadioButton::clicked, this, [this, index] {
            runner_([&] { chooseIndicatorWeighting(state_, index); });
        });
    connect(headButton_, &QPushButton::clicked, this, [this] {
        bool stored = false;
        // headIndicator_ is read at the time of the click, so the caption chosen last decides. If
        // storing does not succeed, the window stays open.
        runner_([&] { stored = storeIndicatorAveragesInHead(state_, platform_, headIndicator_); });
        if (stored) accept();
    });
    connect(colourExport_, &QPushButton::clicked, this,
            [this] { runner_([&] { exportEcologicalValues(state_, platform_, EcologicalExport::PerReleve); }); });
    connect(groupExport_, &QPushButton::clicked, this,
            [this] { runner_([&] { exportEcologicalValues(state_, platform_, EcologicalExport::PerGroup); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it writes into the list and all the labels created above.
    recompute();
}

// Inputs are prepared from the table on each call and nothing is cached, so edits made in the
// meantime show up the next time it runs.
void ReleveIndicatorDialog::recompute() {
    const ReleveIndicatorView view = releveIndicatorView(state_.table, prepareIndicatorInputs(state_.table), releveId_,
                                                         state_.indicatorWeighting != 0);
    // Outside the table the listing keeps its lines.
    if (releveId_ >= 1 && releveId_ <= state_.table.releveCount) {
        list_->clear();
        for (const std::string& line : view.listing) list_->addItem(fromCp1250(line));
    }
    speciesCount_->setText(QString::fromStdString(view.speciesCount));
    for (int k = 1; k <= 6; ++k) {
        averages_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(view.averages[static_cast<std::size_t>(k)]));
        counts_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(view.counts[static_cast<std::size_t>(k)]));
    }
}

// Keeps three things in step: the number the head button uses, the one red caption and the
// button's text. For k = 4 the Moisture caption turns red, the other five yellow, and the button
// names MOISTURE. Numbers outside 1 to 6 change nothing.
void ReleveIndicatorDialog::chooseHeadIndicator(int k) {
    if (k < 1 || k > 6) return;
    headIndicator_ = k;
    for (int i = 1; i <= 6; ++i) paint(captions_[static_cast<std::size_t>(i)], i == k ? kRed : kYellow);
    headButton_->setText(QString::fromLatin1(kHeadButtons[k]));
}

bool ReleveIndicatorDialog::event(QEvent* event) {
    // The window becomes active again after another one has been in front, for example a message
    // or file window, and the table or the weighting may have changed by then.
    if (event->type() == QEvent::WindowActivate) recompute();
    // The base class still has to see the event, or the dialog would lose its normal handling.
    return QDialog::event(event);
}

bool ReleveIndicatorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (int k = 1; k <= 6; ++k)
            if (watched == captions_[static_cast<std::size_t>(k)]) {
                // The position in captions_ is the indicator number, so the label that was hit
                // needs no data of its own.
                chooseHeadIndicator(k);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void showReleveIndicatorDialog(QWidget* parent, AppState& state, Platform& platform, const IndicatorRunner& runner,
                               std::int32_t releveId) {
    // Lives on the stack for one showing, which works because exec() returns only after closing;
    // each opening therefore starts with Light as the head indicator again.
    ReleveIndicatorDialog dialog(state, platform, runner, releveId, parent);
    centreOnScreen(&dialog);
    dialog.exec();
}

}  // namespace kavro::gui
