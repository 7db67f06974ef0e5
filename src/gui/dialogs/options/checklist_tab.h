#pragma once
// The check-list settings: file, layout, field widths, encoding, the
// structure test and an excerpt; a viewer that shows the file at a line;
// and a modal window holding the settings for the imports that need them.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CheckListTab : public QWidget {
public:
    CheckListTab(AppState& state, Platform& platform, QWidget* parent = nullptr);

    void load();                // controls from the settings
    void Command19_Click();     // "&Open new check list file"
    void Command20_Click();     // "&Test file structure"
    void check_display();       // the excerpt anew
    QListWidget* excerpt() const { return list1_; }
    QLabel* pathLabel() const { return label35_; }

private:
    void storeLayout();
    void showWidths();

    AppState& state_;
    Platform& platform_;
    bool loading_ = false;
    QLabel* label35_ = nullptr;
    QRadioButton* option4_ = nullptr;  // Fixed Length
    QRadioButton* option5_ = nullptr;  // Comma Delimited
    QRadioButton* option7_ = nullptr;  // three fields
    QRadioButton* option6_ = nullptr;  // two fields
    QLineEdit* text14_ = nullptr;
    QLineEdit* text13_ = nullptr;
    QLineEdit* text12_ = nullptr;
    QLabel* label37_ = nullptr;
    QLabel* label38_ = nullptr;
    QLabel* label39_ = nullptr;
    QCheckBox* check6_ = nullptr;
    QListWidget* list1_ = nullptr;
};

// Shows a text file with the given line (from 1) selected.
void showFileAtLine(QWidget* parent, const std::string& path, std::int64_t line);

// The check-list settings in a modal window of their own.
void editCheckListModal(QWidget* parent, AppState& state, Platform& platform);

}  // namespace kavro::gui
