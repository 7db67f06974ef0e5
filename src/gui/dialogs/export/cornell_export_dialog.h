#pragma once
// "Cornell Condensed File Export": the relevé colour, the power p of the
// covers and whether the short names go into the species data.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/app/export/cornell_commands.h"
#include "gui/dialogs/export/export_dialogs.h"

namespace kavro::gui {

class CornellExportDialog : public QDialog {
public:
    CornellExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent);

    void exportFile();  // "&Continue >>>"
    // Steps the colour as a click on the sample does: forward, or backward
    // with a modifier (from Red and White to Grey).
    void stepColour(bool backward);

    QComboBox* colours() const { return colourBox_; }
    QLineEdit* powerBox() const { return powerBox_; }
    QCheckBox* shortNamesBox() const { return shortNamesBox_; }
    QRadioButton* noTransformation() const { return noTransformation_; }
    QRadioButton* powerTransformation() const { return powerTransformation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintSample();

    AppState& state_;
    Platform& platform_;
    ExportRunner runner_;
    QComboBox* colourBox_ = nullptr;
    QLabel* sample_ = nullptr;
    QRadioButton* noTransformation_ = nullptr;
    QRadioButton* powerTransformation_ = nullptr;
    QLineEdit* powerBox_ = nullptr;
    QCheckBox* shortNamesBox_ = nullptr;
};

}  // namespace kavro::gui
