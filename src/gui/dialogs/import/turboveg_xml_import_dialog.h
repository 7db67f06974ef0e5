#pragma once
// "TURBOVEG XML Import": runs the XML import, then offers the file's header
// fields; "&Finish" writes the chosen ones as the table's header data.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/app/import/import_xml_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class Form21 : public QDialog {
public:
    Form21(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void xmlfunc();         // the import, then step 2 or the early-end look
    void Command1_Click();  // "&Finish"
    void Command3_Click();  // "&Add >>>"
    void Command5_Click();  // "<<< R&emove"
    QListWidget* available() const { return list1_; }
    QListWidget* chosen() const { return list2_; }
    QLabel* total() const { return label5_; }

private:
    void showStep2(bool on);
    void fillChosen();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    XmlImportSession session_;
    QLabel* label3_ = nullptr;
    QLabel* label10_ = nullptr;
    QWidget* step2_ = nullptr;
    QListWidget* list1_ = nullptr;
    QListWidget* list2_ = nullptr;
    QLabel* label5_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command7_ = nullptr;
};

}  // namespace kavro::gui
