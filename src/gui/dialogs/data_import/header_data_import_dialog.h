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

class HeaderDataImportDialog : public QDialog {
public:
    HeaderDataImportDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);
    void continueImport();     // "Continue >"
    void changeHeaderFiles();  // "C&hange header files"
    void testHeaders();        // "&Test"

private:
    void refresh();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    HeaderImportDialog dialog_;
    QLabel* stepTitle_ = nullptr;
    QWidget* step2_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QComboBox* columnList_ = nullptr;
    QWidget* results_ = nullptr;
    QLabel* correctHeadersLabel_ = nullptr;
    QLabel* missingHeadersLabel_ = nullptr;
};

// "Conversion of Short Cuts Into Full Species Names".
class FullSpeciesNamesDialog : public QDialog {
public:
    FullSpeciesNamesDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);
    void nextStep();         // "Continue >>>"
    void appendCheckList();  // "A&ppend new check list"

private:
    void chooseCheckList(bool later);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    int conversionStep_ = 0;
    QLabel* stepTitle_ = nullptr;
    QLabel* checkListLabel_ = nullptr;
    QPushButton* appendCheckListButton_ = nullptr;
};

}  // namespace kavro::gui
