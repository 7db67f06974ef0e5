#pragma once
// "Import Short Headers": a short header file, its preview with rulers,
// source and destination positions and the relevés it is for.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class ShortHeaderImportDialog : public QDialog {
public:
    ShortHeaderImportDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void openFile();       // "&Open"
    void importHeaders();  // "&Continue >>>"
    void setPath(const std::string& path);
    QLineEdit* position(int n) const { return positionBoxes_[static_cast<std::size_t>(n - 1)]; }
    QListWidget* preview() const { return previewList_; }
    QComboBox* colours() const { return releveColourBox_; }

private:
    void showPreview();
    void checkPosition(int n);
    ShortHeaderPositions positions() const;

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    QLabel* fileLabel_ = nullptr;
    QComboBox* releveColourBox_ = nullptr;
    std::array<QLineEdit*, 4> positionBoxes_{};
    QListWidget* previewList_ = nullptr;
    bool checking_ = false;
};

}  // namespace kavro::gui
