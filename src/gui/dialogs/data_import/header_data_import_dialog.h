#pragma once
// "Header Data Import": a pair of TURBOVEG header files for the table in
// memory, a test of how they meet its relevés, and the import.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/app/import/import_xml_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class Form68 : public QDialog {
public:
    Form68(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);
    void Command1_Click();  // "Continue >"
    void Command2_Click();  // "C&hange header files"
    void Command5_Click();  // "&Test"

private:
    void refresh();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    HeaderImportDialog dialog_;
    QLabel* label1_ = nullptr;
    QWidget* step2_ = nullptr;
    QLabel* label17_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QWidget* results_ = nullptr;
    QLabel* label21_ = nullptr;
    QLabel* label22_ = nullptr;
};

// "Conversion of Short Cuts Into Full Species Names".
class Form67 : public QDialog {
public:
    Form67(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);
    void Command2_Click();  // "Continue >>>"
    void Command3_Click();  // "A&ppend new check list"

private:
    void chooseCheckList(bool later);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    int conversionStep_ = 0;
    QLabel* label4_ = nullptr;
    QLabel* label14_ = nullptr;
    QPushButton* command3_ = nullptr;
};

}  // namespace kavro::gui
