/*
 * Declares a dialog that owns an ImportManager and keeps pointers to the controls of its steps.
 * The caller constructs it, shows it and then calls load(). Back and Next both go through
 * backOrNext(), told apart by an index. The manager and list accessors let other code read the
 * dialog's state without changing the manager.
 */
#pragma once
// The import manager for TURBOVEG or Cornell condensed files: one window
// whose groups of controls show the four steps.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "core/app/import/import_manager.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class ImportManagerDialog : public QDialog {
public:
    ImportManagerDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    // A separate call from construction, so that the window is already on screen when loading
    // starts, as openTurbovegDialog() does it.
    void load();
    void backOrNext(int index);  // 0 "< &Back", 1 "&Next >"
    void editCoverValue();
    // The reference points into the dialog itself, so it must not be kept after the dialog is
    // deleted.
    const ImportManager& manager() const { return manager_; }
    QListWidget* coverList() const { return coverList_; }
    QString title() const { return title_->text(); }

private:
    QWidget* parameterSection();
    QWidget* coverSection();
    QWidget* checkListSection();
    QWidget* headerSection();
    void refresh();
    void run(const std::function<void()>& step);

    // The dialog does not own these two, so both must outlive it.
    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    ImportManager manager_;
    bool refreshing_ = false;
    // The control pointers start as null, and title() reads title_ without a check, so title_ must
    // be set before title() is called.
    QLabel* title_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QWidget* parameters_ = nullptr;
    QLabel* species_ = nullptr;
    QLabel* releves_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* zero_ = nullptr;
    QRadioButton* percentageOption_ = nullptr;
    QRadioButton* ordinalOption_ = nullptr;
    QRadioButton* eightCharactersOption_ = nullptr;
    QRadioButton* layerCharacterOption_ = nullptr;
    QGroupBox* abbreviationFrame_ = nullptr;
    QWidget* covers_ = nullptr;
    QListWidget* coverList_ = nullptr;
    QWidget* checkList_ = nullptr;
    QLabel* checkListLabel_ = nullptr;
    QCheckBox* useCheckListBox_ = nullptr;
    QPushButton* appendCheckListButton_ = nullptr;
    QWidget* headers_ = nullptr;
    QLabel* headerFileLabel_ = nullptr;
    QComboBox* headerColumnList_ = nullptr;
    QCheckBox* useHeadersBox_ = nullptr;
    QWidget* results_ = nullptr;
    QLabel* correctHeadersLabel_ = nullptr;
    QLabel* missingHeadersLabel_ = nullptr;
    // Held by value, so the timer is destroyed together with the dialog.
    QTimer blinkTimer_;
    bool blinkOn_ = false;
};

}  // namespace kavro::gui
