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

class HeaderFieldSortDialog : public QDialog {
public:
    HeaderFieldSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    HeaderSortParams params() const;
    void sortAndClose();  // Continue
    // Leaving the Length box: a value outside 1..the field's length is refused.
    bool checkLength();

    QListWidget* fieldList() const { return fieldList_; }
    QLineEdit* lengthBox() const { return lengthBox_; }
    QCheckBox* separatorsBox() const { return separatorsBox_; }
    QCheckBox* shortHeadBox() const { return shortHeadBox_; }
    QCheckBox* sortBox() const { return sortBox_; }
    QLabel* titleLabel() const { return titleLabel_; }
    // What the last Continue left: the name of the field and the keys.
    const HeaderSortResult& result() const { return result_; }

protected:
    // Stores the position: Escape closes through here without a close event.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFieldLength();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::int32_t limit_ = 0;  // length of the field chosen last; 0 before any
    HeaderSortResult result_;
    QLabel* titleLabel_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QLineEdit* lengthBox_ = nullptr;
    QCheckBox* separatorsBox_ = nullptr;
    QCheckBox* shortHeadBox_ = nullptr;
    QCheckBox* sortBox_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
};

}  // namespace kavro::gui
