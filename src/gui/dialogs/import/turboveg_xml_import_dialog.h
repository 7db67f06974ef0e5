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

class TurbovegXmlImportDialog : public QDialog {
public:
    TurbovegXmlImportDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void runImport();     // the import, then step 2 or the early-end look
    void finish();        // "&Finish"
    void addChosen();     // "&Add >>>"
    void removeChosen();  // "<<< R&emove"
    QListWidget* available() const { return availableList_; }
    QListWidget* chosen() const { return chosenList_; }
    QLabel* total() const { return totalLabel_; }

private:
    void showStep2(bool on);
    void fillChosen();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    XmlImportSession session_;
    QLabel* stepTitle_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QWidget* step2_ = nullptr;
    QListWidget* availableList_ = nullptr;
    QListWidget* chosenList_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QPushButton* finishButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace kavro::gui
