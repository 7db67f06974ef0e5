/*
 * Edits species rows one after another in a frameless modal window. The row's texts come from
 * AppState through speciesParametersOf, are shown after conversion from code page 1250, and go
 * back the same way through fields() when the user saves. The dialog holds no row position of its
 * own: saveSpeciesParameters reports Next, Last or Refused, and that answer decides whether the
 * window reloads, closes or stays as it is.
 */
#include "gui/dialogs/species/species_parameters_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

SpeciesParametersDialog::SpeciesParametersDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SpeciesParametersDialog"));
    setModal(true);
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Edit Species Parameters"), arialFont(12, true), 10, 6);
    auto* form = new QFormLayout;
    form->setContentsMargins(12, 4, 12, 4);
    const auto label = [this](const QString& text) {
        return colouredLabel(text, QColor(255, 192, 128), arialFont(9, true), this);
    };
    nameBox_ = new QLineEdit(this);
    layerBox_ = new QLineEdit(this);
    layerBox_->setToolTip(QStringLiteral("Range <0,9>"));
    dataBox_ = new QLineEdit(this);
    numberBox_ = new QLineEdit(this);
    numberBox_->setToolTip(QStringLiteral("Possible range <40001,65000>"));
    // It gets no row in the form below, and an unplaced child would otherwise be drawn over the
    // top left corner of the window.
    numberBox_->setVisible(false);
    form->addRow(label(QStringLiteral("Species name:")), nameBox_);
    form->addRow(label(QStringLiteral("Layer:")), layerBox_);
    form->addRow(label(QStringLiteral("Species data:")), dataBox_);
    layout->addLayout(form);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    saveButton_ = new QPushButton(QStringLiteral("&Save and next >>>"), this);
    saveButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveAndNext(); });
    // Comes last because it writes to all four boxes and positions the finished window.
    fill();
}

void SpeciesParametersDialog::fill() {
    const SpeciesParametersFields f = speciesParametersOf(state_);
    nameBox_->setText(fromCp1250(f.name));
    layerBox_->setText(fromCp1250(f.layer));
    dataBox_->setText(fromCp1250(f.data));
    numberBox_->setText(fromCp1250(f.number));
    nameBox_->setFocus();
    // Runs for each row loaded, so a window the user has dragged is centred again after a save.
    centreOnScreen(this);
}

SpeciesParametersFields SpeciesParametersDialog::fields() const {
    return {toCp1250(nameBox_->text()), toCp1250(layerBox_->text()), toCp1250(dataBox_->text()),
            toCp1250(numberBox_->text())};
}

void SpeciesParametersDialog::saveAndNext() {
    const SpeciesParametersFields f = fields();
    SpeciesSaveResult result = SpeciesSaveResult::Refused;
    // The result starts as Refused, so nothing is read as success unless the command assigned it.
    // A false return from the runner, like Refused below, leaves the typed text in place for
    // correction.
    if (!runner_([&] { result = saveSpeciesParameters(state_, platform_, f); })) return;
    if (result == SpeciesSaveResult::Last) accept();
    else if (result == SpeciesSaveResult::Next) fill();
}

}  // namespace kavro::gui
