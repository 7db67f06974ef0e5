/*
 * Collects the settings for stratified resampling of the relevés of one colour and starts either
 * the resampling itself or a test of the grid spacing. The widgets hold the settings, and params
 * gathers them into one structure when a command or the hint about required columns needs them.
 * Toggling a criterion or the group option rewrites that hint. The colour can be picked from the
 * list or stepped by clicking the sample beside it; both ways end in showColour, which repaints
 * the sample from the colour stored with the list entry.
 */
#include "gui/dialogs/head/stratified_resampling_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The packed value holds red in the lowest byte, then green, then blue, the reverse of Qt's QRgb.
// For example 65535 is 0x00FFFF, which gives red 255, green 255, blue 0: yellow.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

}  // namespace

StratifiedResamplingDialog::StratifiedResamplingDialog(AppState& state, Platform& platform, Runner runner,
                                                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), state_(state),
      platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("StratifiedResamplingDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Stratified Resampling"), arialFont(9.75, true), 10, 4);
    auto* body = new QGridLayout;
    body->setContentsMargins(12, 4, 12, 0);
    // Running grid row shared with the box helper below. Widgets on the same line use row as it
    // is, and the last one on the line advances it.
    int row = 0;
    body->addWidget(whiteLabel(QStringLiteral("Parameters:"), this), row++, 0, 1, 3);

    body->addWidget(whiteLabel(QStringLiteral("Colour:"), this), row, 0);
    colourList_ = new QComboBox(this);
    colourList_->setObjectName(QStringLiteral("colourList"));
    // The colour value travels as item data next to the name, and showColour reads it back through
    // currentData.
    for (const SelectorEntry& e : releveSelectorEntries()) colourList_->addItem(fromCp1250(e.name), e.colour);
    // The stored index is forced into 0 to 7, so -1 selects entry 0 and 9 selects entry 7. The
    // change signal is connected later, so the sample is first painted by the showColour call at
    // the end.
    colourList_->setCurrentIndex(std::clamp(state.selectors.releveColourIndex, 0, 7));
    body->addWidget(colourList_, row, 1);
    colourSample_ = new QLabel(this);
    colourSample_->setObjectName(QStringLiteral("colourSample"));
    colourSample_->setFixedSize(40, 18);
    // A QLabel normally leaves its background unpainted; without this the palette colour set in
    // showColour would not appear.
    colourSample_->setAutoFillBackground(true);
    // QLabel has no clicked signal, so mouse presses on the sample are caught in eventFilter.
    colourSample_->installEventFilter(this);
    body->addWidget(colourSample_, row++, 2);

    const ResamplingParams defaults;
    // Adds one caption and text box in the current row and moves row on, so the order of the calls
    // is the order on screen.
    auto box = [&](const QString& caption, const std::string& text, const char* name) {
        body->addWidget(whiteLabel(caption, this), row, 0);
        auto* edit = new QLineEdit(QString::fromStdString(text), this);
        edit->setObjectName(QLatin1String(name));
        body->addWidget(edit, row++, 1);
        return edit;
    };
    keepBox_ = box(QStringLiteral("No. of  relev\u00e9s/pars.:"), defaults.keep, "keepBox");
    body->addWidget(whiteLabel(QStringLiteral("Geographical grid spacing:"), this), row++, 0, 1, 3);
    latitudeBox_ = box(QStringLiteral("Latitude ('):"), defaults.latitudeMinutes, "latitudeBox");
    longitudeBox_ = box(QStringLiteral("Longitude ('):"), defaults.longitudeMinutes, "longitudeBox");
    gridBox_ = colouredCheck(QStringLiteral("Save geogr. grid code to short headers"), Qt::white, this);
    body->addWidget(gridBox_, row++, 0, 1, 3);
    groupsBox_ = colouredCheck(QStringLiteral("Within groups defined by separators"), Qt::white, this);
    groupsBox_->setChecked(true);
    body->addWidget(groupsBox_, row++, 0, 1, 3);
    auto* gridTest = new QPushButton(QStringLiteral("Geographical Grid Spacing Test"), this);
    gridTest->setToolTip(QStringLiteral("No. of grid cell will be saved into Short headers"));
    body->addWidget(gridTest, row++, 0, 1, 3);

    body->addWidget(whiteLabel(QStringLiteral("Hierarchy:"), this), row++, 0, 1, 3);
    // The order of the captions is fixed by params, which assigns criteria_[0] to mosses,
    // criteria_[1] to area and so on up to criteria_[8] for year. Moving a caption means moving
    // its line there as well.
    const QString captions[] = {QStringLiteral("Mosses identified (y/n)"), QStringLiteral("Area > 0"),
                                QStringLiteral("Bias_min < 11.5"),         QStringLiteral("Cover_trees > -1"),
                                QStringLiteral("Cover_shrubs > -1"),       QStringLiteral("Cover_herbs > -1"),
                                QStringLiteral("Cover_mosses > -1"),       QStringLiteral("Slope > -1"),
                                QStringLiteral("Year: maximize")};
    for (std::size_t k = 0; k < criteria_.size(); ++k) {
        criteria_[k] = colouredCheck(captions[k], Qt::white, this);
        criteria_[k]->setChecked(true);
        body->addWidget(criteria_[k], row++, 0, 1, 3);
        // Connected after setChecked on purpose: the slot reads all the criteria boxes and writes
        // to requiredLabel_, which do not all exist yet at this point.
        connect(criteria_[k], &QCheckBox::toggled, this, [this] { showRequiredColumns(); });
    }
    smallGroupBox_ =
        colouredCheck(QStringLiteral("Small relev\u00e9 group must be greater than 8 relev\u00e9s"), Qt::white, this);
    smallGroupBox_->setChecked(true);
    body->addWidget(smallGroupBox_, row++, 0, 1, 3);
    requiredLabel_ = whiteLabel(QString(), this);
    requiredLabel_->setObjectName(QStringLiteral("requiredColumns"));
    requiredLabel_->setWordWrap(true);
    body->addWidget(requiredLabel_, row++, 0, 1, 3);
    auto* explanation = whiteLabel(
        QStringLiteral("The function selects relev\u00e9s with duplicity of geographical position and syntaxon "
                       "code, with respect to priority of selected header data."),
        this);
    explanation->setWordWrap(true);
    // Wrapped labels keep room for all their lines (the required columns at their longest).
    explanation->setMinimumHeight(explanation->heightForWidth(kWidth - 24));
    body->addWidget(explanation, row++, 0, 1, 3);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    auto* proceed = new QPushButton(QStringLiteral("&Continue >>>"), this);
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(proceed);
    layout->addLayout(buttons);

    // The group option is part of the criteria structure too, so it also affects the required
    // columns. The small-group and grid-code boxes are not, and need no such connection.
    connect(groupsBox_, &QCheckBox::toggled, this, [this] { showRequiredColumns(); });
    connect(colourList_, &QComboBox::currentIndexChanged, this, [this] { showColour(); });
    connect(gridTest, &QPushButton::clicked, this, [this] { testGridSpacing(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(proceed, &QPushButton::clicked, this, [this] { resample(); });
    showColour();
    showRequiredColumns();
    // The height can be measured only now that the text is set, and every criterion is still
    // ticked. The width is 420 less the two side margins of 12, that is 396.
    requiredLabel_->setMinimumHeight(requiredLabel_->heightForWidth(kWidth - 24));
    adjustSize();
}

// The numbers are passed on as the text typed, without any parsing or range check here.
ResamplingParams StratifiedResamplingDialog::params() const {
    ResamplingParams p;
    ResamplingCriteria& c = p.criteria;
    c.withinGroups = groupsBox_->isChecked();
    c.mosses = criteria_[0]->isChecked();
    c.area = criteria_[1]->isChecked();
    c.bias = criteria_[2]->isChecked();
    c.treeCover = criteria_[3]->isChecked();
    c.shrubCover = criteria_[4]->isChecked();
    c.herbCover = criteria_[5]->isChecked();
    c.mossCover = criteria_[6]->isChecked();
    c.slope = criteria_[7]->isChecked();
    c.year = criteria_[8]->isChecked();
    p.keep = toCp1250(keepBox_->text());
    p.latitudeMinutes = toCp1250(latitudeBox_->text());
    p.longitudeMinutes = toCp1250(longitudeBox_->text());
    // This is the position in the list, not the colour value stored with the entry.
    p.colourIndex = colourList_->currentIndex();
    p.gridToShortHeaders = gridBox_->isChecked();
    p.smallGroupRule = smallGroupBox_->isChecked();
    return p;
}

void StratifiedResamplingDialog::resample() {
    // A snapshot is taken for each run, so the window can stay open and be used again with other
    // settings.
    const ResamplingParams p = params();
    runner_([&] { runStratifiedResampling(state_, platform_, p); });
}

void StratifiedResamplingDialog::testGridSpacing() {
    const std::string latitude = toCp1250(latitudeBox_->text());
    const std::string longitude = toCp1250(longitudeBox_->text());
    // The test receives just the two spacing texts; colour, criteria and the other options do not
    // reach it.
    runner_([&] { runGridSpacingTest(state_, platform_, latitude, longitude); });
}

void StratifiedResamplingDialog::stepColour(bool backwards) {
    colourList_->setCurrentIndex(steppedResamplingColour(colourList_->currentIndex(), backwards));
    // A changed index already repaints the sample through currentIndexChanged. This call covers
    // the case where the step returns the same index and no signal is sent.
    showColour();
}

bool StratifiedResamplingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourSample_ && event->type() == QEvent::MouseButtonPress) {
        const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        // Holding Shift, Ctrl or Alt steps backwards, and a plain press steps forwards. The mouse
        // button itself is not checked, so a right click steps as well.
        stepColour(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Returning true consumes the press, so the label does not handle it any further.
        // Everything else goes on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StratifiedResamplingDialog::showColour() {
    QPalette p = colourSample_->palette();
    // Window is the palette role that the automatic background fill uses by default for a label.
    p.setColor(QPalette::Window, rgbColour(colourList_->currentData().toInt()));
    colourSample_->setPalette(p);
}

void StratifiedResamplingDialog::showRequiredColumns() {
    requiredLabel_->setText(fromCp1250(requiredColumnsText(params().criteria)));
}

}  // namespace kavro::gui
