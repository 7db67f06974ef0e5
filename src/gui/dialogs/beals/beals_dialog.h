#pragma once
// "Beals Smoothing": the species of the picked relevé that occurred and the
// species expected there, by value, with the average of the occurring ones;
// "without actual species" computes again, "Export RED relevés" writes
// beals.txt for every red relevé.

#include <QDialog>
#include <functional>
#include <string>

#include "core/app/beals/beals_commands.h"
#include "core/platform/platform.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using BealsRunner = std::function<bool(const std::function<void()>&)>;

class BealsSmoothingDialog : public QDialog {
    Q_OBJECT
public:
    BealsSmoothingDialog(AppState& state, Platform& platform, BealsRunner runner, QWidget* parent = nullptr);

    // The window's load: the computation of the armed pick. False when it
    // did not end (the window is then not shown).
    bool load();

    QListWidget* listing() const { return list_; }
    QLabel* releveLabel() const { return releveLabel_; }
    QLabel* averageLabel() const { return averageLabel_; }
    QCheckBox* withoutActualBox() const { return withoutActual_; }
    QPushButton* exportButton() const { return exportButton_; }
    QPushButton* closeButton() const { return closeButton_; }

private:
    void showContent(const BealsWindowContent& content);

    AppState& state_;
    Platform& platform_;
    BealsRunner runner_;
    QLabel* releveLabel_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* averageLabel_ = nullptr;
    QCheckBox* withoutActual_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace kavro::gui
