/*
 * Asks for a relevé colour, a power for the cover values and a choice about short names, then
 * hands them to exportReleveCornell. The constructor builds the window and takes the first colour
 * from the state; from then on the widgets hold the choices until exportFile reads them. The combo
 * box is the one source of the colour: a click on the sample only moves its index, and the index
 * change repaints the sample. The export runs inside the runner given by the caller, and its
 * outcome decides whether the window hides or stays for another try.
 */
#include "gui/dialogs/export/cornell_export_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The lowest byte is red and the third is blue, so 0xFF8000 gives red 0, green 128 and blue 255.
QColor fromBgr(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

CornellExportDialog::CornellExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("CornellExportDialog"));
    // Closing destroys the window together with its choices, while the hide() after an export
    // leaves both alive.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = bannerDialog(this, 440, QStringLiteral("Cornell Condensed File Export"), arialFont(9.75, true), 10, 6);

    auto* colourFrame = new QGroupBox(QStringLiteral("Selected Relev\u00e9 Colour "), this);
    auto* colourRow = new QHBoxLayout(colourFrame);
    colourBox_ = new QComboBox(colourFrame);
    for (const auto& entry : releveSelectorEntries()) colourBox_->addItem(fromCp1250(entry.name), entry.colour);
    // A stored index outside the list is pulled to the nearer end, so 9 selects entry 7. The
    // bounds count on eight selector entries, as stepColour does.
    colourBox_->setCurrentIndex(std::clamp(state.selectors.releveColourIndex, 0, 7));
    sample_ = new QLabel(colourFrame);
    sample_->setFixedSize(40, 20);
    // Without this the label would not fill itself with its palette's Window colour, and
    // paintSample would have no visible effect.
    sample_->setAutoFillBackground(true);
    // QLabel has no clicked signal, so presses on the sample are caught in eventFilter.
    sample_->installEventFilter(this);
    colourRow->addWidget(colourBox_);
    colourRow->addWidget(sample_);
    layout->addWidget(colourFrame);

    auto* transformation = new QGroupBox(QStringLiteral("Transformation"), this);
    auto* grid = new QGridLayout(transformation);
    noTransformation_ = new QRadioButton(QStringLiteral("No transformation"), transformation);
    powerTransformation_ = new QRadioButton(QStringLiteral("Power transformation"), transformation);
    noTransformation_->setChecked(true);
    grid->addWidget(noTransformation_, 0, 0);
    grid->addWidget(powerTransformation_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("b = (Xi,j)^p                       p ="), transformation), 2, 0);
    powerBox_ = new QLineEdit(QStringLiteral("1"), transformation);
    powerBox_->setFixedWidth(60);
    grid->addWidget(powerBox_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("p = 0.0   Presence/Absence Data"), transformation), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("p = 0.5   Square Root Transformation"), transformation), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("p = 1.0   No Transformation"), transformation), 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("etc."), transformation), 6, 0);
    layout->addWidget(transformation);
    // White on the dark slate; a group's own title colour keeps its texts
    // from taking the window's, so they are given theirs here.
    for (QGroupBox* frame : {colourFrame, transformation}) setCaptionColour(frame, Qt::white);
    // The labels are found through findChildren, so this loop has to come after the last one is
    // added to the group.
    for (QLabel* label : transformation->findChildren<QLabel*>()) setCaptionColour(label, Qt::white);
    for (QRadioButton* option : {noTransformation_, powerTransformation_}) setCaptionColour(option, Qt::white);

    auto* note = colouredLabel(
        QStringLiteral("The program will export selected part of the table into the Cornell Condensed Format file "
                       "(I5,5(I5,F8.3)). All species names will be saved as shortcuts. They may be displayed in the "
                       "field Species data. "),
        Qt::white, arialFont(8.25), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    shortNamesBox_ = new QCheckBox(QStringLiteral("Save shortcuts into the field Species data"), this);
    shortNamesBox_->setChecked(true);
    layout->addWidget(shortNamesBox_);

    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), this);
    auto* closeButton = new QPushButton(QStringLiteral("C&lose"), this);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(colourBox_, &QComboBox::currentIndexChanged, this, [this] { paintSample(); });
    // toggled also fires when the option is switched off, hence the test. The connection comes
    // after setChecked(true), so the field opens with "1" and changes to "1.0" only when the
    // option is chosen again.
    connect(noTransformation_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) powerBox_->setText(QStringLiteral("1.0"));
    });
    connect(go, &QPushButton::clicked, this, [this] { exportFile(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The index was set before its signal was connected, so the first colour has to be painted
    // here.
    paintSample();
    centreOnScreen(this);
}

void CornellExportDialog::paintSample() {
    QPalette p = sample_->palette();
    p.setColor(QPalette::Window, fromBgr(colourBox_->currentData().toInt()));
    sample_->setPalette(p);
}

// Forward runs 6, 7, 0, 1 and backward runs 2, 1, 7, 6, so stepping back never lands on entry 0.
// The sample is repainted through the combo box's signal.
void CornellExportDialog::stepColour(bool backward) {
    const int c = colourBox_->currentIndex();
    colourBox_->setCurrentIndex(backward ? (c > 1 ? c - 1 : 7) : (c < 7 ? c + 1 : 0));
}

bool CornellExportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sample_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // One of Shift, Ctrl or Alt is enough to step backward.
        stepColour(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CornellExportDialog::exportFile() {
    // The colour goes out as its position in the list, not as the value in the item data, and the
    // power as plain text.
    const CornellExportParams params{colourBox_->currentIndex(), toCp1250(powerBox_->text()),
                                     shortNamesBox_->isChecked()};
    CornellExportOutcome outcome = CornellExportOutcome::Finished;
    // The lambda writes to a local by reference, so the runner has to finish the work before it
    // returns.
    runner_([&] { outcome = exportReleveCornell(state_, platform_, params); });
    if (outcome == CornellExportOutcome::PowerRefused) {
        powerBox_->setText(QStringLiteral("1.0"));
        powerBox_->setFocus();
        return;
    }
    hide();
}

}  // namespace kavro::gui
