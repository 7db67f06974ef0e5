/*
 * Builds the PC-ORD cluster setup form, translates its boxes and options to and from a
 * PcOrdParams, and hands that set to continuePcOrd. The constructor creates the widgets, fills
 * them through setParams from the stored set and only then connects the signals; a later run reads
 * the form afresh through params. The run and the path choice go through runner_ and read their
 * result straight after the call, so the runner has to finish the work before it returns. Colour
 * changes from the combo box and from the sample label meet in colourChosen.
 */
#include "gui/dialogs/classification/pcord_cluster_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/editing/separators.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/dialogs/classification/classification_layout.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Both mover in the constructor and storePosition in done take this pair, so they work on the same
// two settings.
const WindowPositionSetting kPosition{Setting::pcOrdClusterDialogLeft, Setting::pcOrdClusterDialogTop};

// Red sits in the lowest byte, the reverse of the usual RRGGBB reading: 0xFF8000 gives red 0,
// green 128 and blue 255. Bits above the lowest 24 are ignored.
QColor fromBgr(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// The dialog deletes itself on close, so a caller must not use its pointer afterwards. Button ids
// follow the order of the captions and are the numbers that setParams and params exchange with
// PcOrdParams; moving a caption would change what a given number selects.
PcOrdClusterDialog::PcOrdClusterDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("PcOrdClusterDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont bold = arialFont(9, true);
    auto* layout = headedBanner(this, 640, QStringLiteral("Cluster Analysis - PC-ORD 4.17"),
                                QStringLiteral("Cluster Analysis Setup"),
                                QStringLiteral("The program classifies the selected relev\u00e9s with its own cluster "
                                               "engine through the files of PC-ORD\u00a04.17."));

    auto* columns = new QHBoxLayout;
    auto* distanceFrame = clusterFrame(QStringLiteral("Distance Measure "), this);
    auto* distanceLayout = new QVBoxLayout(distanceFrame);
    distance_ = new QButtonGroup(distanceFrame);
    int id = 0;
    // The ids run from 0 for Sorensen to 6 for Chi-squared.
    for (const char* caption : {"&Sorensen (Bray-Curtis)", "&Rel. Sorensen (Rel. Manh.)", "&Jaccard",
                                "&Euclidean (Pythagorean)", "R&elative Euclidean", "C&orrelation", "C&hi-squared"}) {
        auto* o = clusterOption(QString::fromLatin1(caption), distanceFrame);
        distance_->addButton(o, id++);
        distanceLayout->addWidget(o);
    }
    distanceLayout->addStretch();
    columns->addWidget(distanceFrame);

    auto* linkageFrame = clusterFrame(QStringLiteral("Group Linkage Method "), this);
    auto* linkageLayout = new QGridLayout(linkageFrame);
    linkage_ = new QButtonGroup(linkageFrame);
    id = 0;
    for (const char* caption : {"&Nearest Neighbor", "&Farthest Neighbor", "&Median", "&Group Average (UPGMA)",
                                "Cen&troid", "&Ward's Method", "F&lexible Beta", "Mc&Quitty's Method"}) {
        auto* o = clusterOption(QString::fromLatin1(caption), linkageFrame);
        linkage_->addButton(o, id);
        // The grid row equals the button id. That lets the beta box below take kFlexibleBeta as
        // its row and stand beside the option with that id.
        linkageLayout->addWidget(o, id, 0);
        ++id;
    }
    betaBox_ = new QLineEdit(QStringLiteral("-0.25"), linkageFrame);
    betaBox_->setMaximumWidth(60);
    linkageLayout->addWidget(betaBox_, kFlexibleBeta, 1);
    columns->addWidget(linkageFrame);
    layout->addLayout(columns);

    auto* transformationFrame = clusterFrame(QStringLiteral("Data Transformation"), this);
    auto* transformationLayout = new QGridLayout(transformationFrame);
    transformation_ = new QButtonGroup(transformationFrame);
    const auto hint = [&](const char* text) { return colouredLabel(QString::fromLatin1(text), Qt::white, arialFont(8), this); };
    auto* power = clusterOption(QStringLiteral("   &b = (Xi,j)^p  p ="), transformationFrame);
    powerBox_ = new QLineEdit(QStringLiteral("0.5"), transformationFrame);
    powerBox_->setMaximumWidth(60);
    transformationLayout->addWidget(power, 0, 0);
    transformationLayout->addWidget(powerBox_, 0, 1);
    auto* hints = new QVBoxLayout;
    hints->addWidget(hint("p = 1.0   No Transformation"));
    hints->addWidget(hint("p = 0.5   Square Root Transformation"));
    hints->addWidget(hint("p = 0.0   Presence/Absence Data"));
    // The hints span rows 0 and 1, which is why the cut levels start at row 2.
    transformationLayout->addLayout(hints, 0, 2, 2, 1);
    auto* pseudospecies = clusterOption(QStringLiteral("&Pseudospecies cut levels"), transformationFrame);
    cutLevelsBox_ = new QLineEdit(QStringLiteral("0 5 25"), transformationFrame);
    transformationLayout->addWidget(pseudospecies, 2, 0);
    transformationLayout->addWidget(cutLevelsBox_, 2, 1, 1, 2);
    auto* logarithm = clusterOption(QStringLiteral("&b = log (Xi,j + 1)"), transformationFrame);
    transformationLayout->addWidget(logarithm, 3, 0, 1, 3);
    auto* floating = clusterOption(QStringLiteral("&Floating cut level by Species data value"), transformationFrame);
    transformationLayout->addWidget(floating, 4, 0, 1, 3);
    id = 0;
    // The order of this list sets the ids: power 0, pseudospecies 1, logarithm 2, floating 3.
    for (QRadioButton* o : {power, pseudospecies, logarithm, floating}) transformation_->addButton(o, id++);
    layout->addWidget(transformationFrame);

    auto* lower = new QHBoxLayout;
    auto* relevesFrame = clusterFrame(QStringLiteral("Relev\u00e9s Used in Analysis "), this);
    auto* relevesLayout = new QHBoxLayout(relevesFrame);
    colourBox_ = new QComboBox(relevesFrame);
    // Each item carries its BGR colour as item data, which fromBgr turns into the sample's colour;
    // the item's position serves as the colour index.
    for (const auto& entry : releveSelectorEntries()) colourBox_->addItem(fromCp1250(entry.name), entry.colour);
    sample_ = new QLabel(relevesFrame);
    sample_->setFixedSize(40, 20);
    // Without this a child label does not paint its palette's Window colour, and the sample would
    // show the background behind it.
    sample_->setAutoFillBackground(true);
    sample_->installEventFilter(this);
    relevesLayout->addWidget(colourBox_, 1);
    relevesLayout->addWidget(sample_);
    lower->addWidget(relevesFrame, 1);

    auto* clustersFrame = clusterFrame(QStringLiteral("Clusters "), this);
    auto* clustersLayout = new QGridLayout(clustersFrame);
    clustersLayout->addWidget(colouredLabel(QStringLiteral("No. of clusters:"), Qt::white, arialFont(9), this), 0, 0);
    clustersBox_ = new QLineEdit(clustersFrame);
    clustersBox_->setMaximumWidth(60);
    clustersLayout->addWidget(clustersBox_, 0, 1);
    clustersLayout->addWidget(colouredLabel(QStringLiteral("Minimum = 2"), Qt::white, arialFont(8), this), 1, 0);
    maximumLabel_ = colouredLabel(QStringLiteral("Maximum = ..."), Qt::white, arialFont(8), this);
    clustersLayout->addWidget(maximumLabel_, 1, 1);
    lower->addWidget(clustersFrame);
    layout->addLayout(lower);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(colouredLabel(QStringLiteral("Path of the output file:"), Qt::white, bold, this));
    outputLabel_ = colouredLabel(QString(), Qt::yellow, arialFont(9), this);
    outputLabel_->setWordWrap(true);
    pathRow->addWidget(outputLabel_, 1);
    auto* changeButton = new QPushButton(QStringLiteral("Chan&ge path"), this);
    pathRow->addWidget(changeButton);
    layout->addLayout(pathRow);

    auto* buttons = new QHBoxLayout;
    cancelButton_ = new QPushButton(QStringLiteral("C&ancel"), this);
    continueButton_ = new QPushButton(QStringLiteral("&Continue >>>"), this);
    continueButton_->setDefault(true);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);

    setParams(storedPcOrdParams(state_));
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. So
    // setParams can restore a stored cluster number without colourChosen overwriting it, and
    // stepColour has to call colourChosen itself.
    connect(colourBox_, &QComboBox::activated, this, [this](int) { colourChosen(); });
    connect(changeButton, &QPushButton::clicked, this, [this] { changePath(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { continueRun(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::close);
    mover(this, 2, kPosition, state_, platform_);
}

// An id without a button leaves that group's selection as it was. The cluster number is taken from
// the set, whereas colourChosen replaces it with the maximum, and the main window's colour is not
// touched here.
void PcOrdClusterDialog::setParams(const PcOrdParams& p) {
    if (auto* b = distance_->button(p.distance)) b->setChecked(true);
    if (auto* b = linkage_->button(p.linkage)) b->setChecked(true);
    if (auto* b = transformation_->button(p.transformation)) b->setChecked(true);
    powerBox_->setText(fromCp1250(p.power));
    cutLevelsBox_->setText(fromCp1250(p.cutLevels));
    betaBox_->setText(fromCp1250(p.beta));
    outputPath_ = p.outputPath;
    outputLabel_->setText(QString::fromStdString(p.outputPath));
    colourBox_->setCurrentIndex(std::clamp(p.colourIndex, 0, 7));
    const int most = relevesOfColour(state_.table, p.colourIndex) - 1;
    maximumLabel_->setText(QStringLiteral("Maximum = ") + QString::number(most));
    clustersBox_->setText(fromCp1250(p.clusters));
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Window, fromBgr(colourBox_->currentData().toInt()));
    sample_->setPalette(palette);
}

// The texts are passed on as typed, only converted to code page 1250; nothing is parsed here. A
// group with no option checked yields -1. The path comes from outputPath_, as the label merely
// displays it.
PcOrdParams PcOrdClusterDialog::params() const {
    PcOrdParams p;
    p.colourIndex = colourBox_->currentIndex();
    p.distance = distance_->checkedId();
    p.linkage = linkage_->checkedId();
    p.transformation = transformation_->checkedId();
    p.power = toCp1250(powerBox_->text());
    p.cutLevels = toCp1250(cutLevelsBox_->text());
    p.beta = toCp1250(betaBox_->text());
    p.clusters = toCp1250(clustersBox_->text());
    p.outputPath = outputPath_;
    return p;
}

void PcOrdClusterDialog::colourChosen() {
    const int index = colourBox_->currentIndex();
    // The index is -1 when the box has no current item; there is then no colour to show or pass
    // on.
    if (index < 0) return;
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Window, fromBgr(colourBox_->itemData(index).toInt()));
    sample_->setPalette(palette);
    // The limit is one less than the number of relevés of the colour: 12 relevés give "Maximum =
    // 11", and 11 also replaces whatever was typed in the cluster box.
    const int most = relevesOfColour(state_.table, index) - 1;
    maximumLabel_->setText(QStringLiteral("Maximum = ") + QString::number(most));
    clustersBox_->setText(QString::number(most));
    // The main window's relevé colour follows.
    runner_([this, index] { chooseReleveColour(state_, index); });
}

// Steps through indexes 0 to 7 and wraps at both ends: backward from 0 goes to 7, forward from 7
// goes to 0.
void PcOrdClusterDialog::stepColour(bool backward) {
    const int c = colourBox_->currentIndex();
    colourBox_->setCurrentIndex(backward ? (c > 0 ? c - 1 : 7) : (c < 7 ? c + 1 : 0));
    colourChosen();
}

void PcOrdClusterDialog::changePath() {
    std::optional<std::string> chosen;
    // The dialog gives up its topmost place while the path is being chosen, so that it cannot
    // cover the chooser.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    runner_([&] { chosen = choosePcOrdOutput(platform_, outputPath_); });
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing a window flag hides the window, so it must be shown again. This stands before the
    // check of the choice so that a cancelled one brings the dialog back too.
    show();
    if (!chosen) return;
    outputPath_ = *chosen;
    outputLabel_->setText(QString::fromStdString(outputPath_));
}

// Returns true only when the result was handed over and the dialog closed. Otherwise the form
// keeps its values for another try, apart from a beta that the run asked to reset.
bool PcOrdClusterDialog::continueRun() {
    const PcOrdParams p = params();
    PcOrdContinueResult result;
    // The dialog stays up: a refusal's box stands in front of it, and the box to mend is in sight.
    continueButton_->setEnabled(false);
    runner_([&] { result = continuePcOrd(state_, platform_, p); });
    continueButton_->setEnabled(true);
    // The run asks for this when beta has to be entered again: the box returns to its initial
    // -0.25 and gets the focus.
    if (result.resetBeta) {
        betaBox_->setText(QStringLiteral("-0.25"));
        betaBox_->setFocus();
    }
    if (result.handedOver) {
        // The viewer opens once this dialog is gone.
        QWidget* owner = parentWidget();
        const std::string viewer = result.request.dialog;
        close();
        openDialog(viewer, owner, state_, platform_, runner_);
        return true;
    }
    return false;
}

// The position is stored while the window is still up, before QDialog::done hides it. Cancel and a
// successful run call close, which QDialog also leads through here.
void PcOrdClusterDialog::done(int result) {
    storePosition(this, kPosition, state_);
    QDialog::done(result);
}

// A QLabel has no click signal, so presses on the sample are caught here. Returning true ends
// their handling; other events take the normal way.
bool PcOrdClusterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sample_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Any one of Shift, Ctrl or Alt is enough to step backward.
        stepColour(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
