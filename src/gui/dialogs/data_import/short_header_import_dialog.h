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

class Form43 : public QDialog {
public:
    Form43(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void Command3_Click();  // "&Open"
    void Command1_Click();  // "&Continue >>>"
    void setPath(const std::string& path);
    QLineEdit* position(int n) const { return texts_[static_cast<std::size_t>(n - 1)]; }
    QListWidget* preview() const { return list1_; }
    QComboBox* colours() const { return combo1_; }

private:
    void brambora();
    void checkPosition(int n);
    ShortHeaderPositions positions() const;

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    QLabel* label1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    std::array<QLineEdit*, 4> texts_{};
    QListWidget* list1_ = nullptr;
    bool checking_ = false;
};

}  // namespace kavro::gui
