#pragma once
// "Edit Species Parameters": the name, layer and species data of the
// current species row; Save and next stores the row and moves to the next
// one, Cancel closes. Modal.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/species/species_dialog_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class SpeciesParametersDialog : public QDialog {
public:
    SpeciesParametersDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    SpeciesParametersFields fields() const;
    void saveAndNext();

    QLineEdit* nameBox() const { return nameBox_; }
    QLineEdit* layerBox() const { return layerBox_; }
    QLineEdit* dataBox() const { return dataBox_; }
    QPushButton* saveButton() const { return saveButton_; }

private:
    void fill();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* layerBox_ = nullptr;
    QLineEdit* dataBox_ = nullptr;
    // The species number takes part in filling and storing but is not shown.
    QLineEdit* numberBox_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace kavro::gui
