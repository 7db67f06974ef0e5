#pragma once
// The import manager for TURBOVEG or Cornell condensed files: one window
// whose groups of controls show the five steps.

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

class Form66 : public QDialog {
public:
    Form66(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void Form_Load();
    void Command3_Click(int index);  // 0 "< &Back", 1 "&Next >"
    void List1_DblClick();
    const ImportManager& manager() const { return m_; }
    QListWidget* coverList() const { return list1_; }

private:
    void refresh();
    void run(const std::function<void()>& step);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    ImportManager m_;
    bool refreshing_ = false;
    QLabel* label25_ = nullptr;
    QLabel* label10_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QWidget* parameters_ = nullptr;
    QLabel* species_ = nullptr;
    QLabel* releves_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* zero_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QWidget* covers_ = nullptr;
    QListWidget* list1_ = nullptr;
    QWidget* checkList_ = nullptr;
    QLabel* label14_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QWidget* headers_ = nullptr;
    QLabel* label17_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QWidget* results_ = nullptr;
    QLabel* label21_ = nullptr;
    QLabel* label22_ = nullptr;
    QTimer timer1_;
    bool blinkOn_ = false;
};

}  // namespace kavro::gui
