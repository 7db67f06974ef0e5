#pragma once
// "Sort Relevés by Selected Header Field": one field of the header data
// sorts the relevés, cuts them into groups where its first characters
// change, and fills the short headers. Other commands use it as their
// header-field chooser and preset its boxes.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/app/sorting/sorting_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class Form20b : public QDialog {
public:
    Form20b(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    HeaderSortParams params() const;
    void Command2_Click();  // Continue
    // Leaving the Length box: a value outside 1..the field's length is refused.
    bool Text1_LostFocus();

    QListWidget* list1() const { return list1_; }
    QLineEdit* text1() const { return text1_; }
    QCheckBox* check1() const { return check1_; }  // Separators
    QCheckBox* check2() const { return check2_; }  // short head
    QCheckBox* check3() const { return check3_; }  // Sort
    QLabel* label6() const { return label6_; }
    // What the last Continue left: the name of the field and the keys.
    const HeaderSortResult& result() const { return result_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void List1_Click();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::int32_t limit_ = 0;  // length of the field chosen last; 0 before any
    HeaderSortResult result_;
    QLabel* label6_ = nullptr;
    QListWidget* list1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QCheckBox* check3_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace kavro::gui
