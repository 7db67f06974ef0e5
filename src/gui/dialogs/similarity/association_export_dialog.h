#pragma once
// "Export of Interspecific Associations": how many partners of every start
// species to export and the minimum occurrence frequency, then the export
// into the current RTF export file.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class AssociationExportDialog : public QDialog {
    Q_OBJECT
public:
    AssociationExportDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    QScrollBar* partnersBar() const { return partnersBar_; }
    QScrollBar* frequencyBar() const { return frequencyBar_; }
    QLabel* partnersLabel() const { return partnersLabel_; }
    QLabel* frequencyLabel() const { return frequencyLabel_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void runExport();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QScrollBar* partnersBar_ = nullptr;
    QScrollBar* frequencyBar_ = nullptr;
    QLabel* partnersLabel_ = nullptr;
    QLabel* frequencyLabel_ = nullptr;
    QPushButton* continue_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kavro::gui
