#pragma once
// "Geographical grid spacing": the latitude and longitude spacings of the
// grid whose cell numbers go into the short headers.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/head/grid_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class GridCellDialog : public QDialog {
    Q_OBJECT
public:
    GridCellDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    GridCellParams params() const;
    void numberAndClose();  // Continue >>>

    QLineEdit* latitudeBox() const { return latitudeBox_; }
    QLineEdit* longitudeBox() const { return longitudeBox_; }
    QCheckBox* groupBox() const { return groupBox_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLineEdit* latitudeBox_ = nullptr;
    QLineEdit* longitudeBox_ = nullptr;
    QCheckBox* groupBox_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
};

}  // namespace kavro::gui
