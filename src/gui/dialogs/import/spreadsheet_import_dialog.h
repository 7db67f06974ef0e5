#pragma once
// "Import Manager for Spreadsheet Format File": seven steps from the file
// to the cover values; Finish builds the table.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class Form34 : public QDialog {
public:
    Form34(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    // Back (0) and Next / Finish (1).
    void Command3_Click(int index);
    int wizardStep() const { return wizardStep_; }
    QString banner() const { return label5_->text(); }
    QListWidget* coverList() const { return list1_; }
    void setCoverMode(CoverValueMode mode);
    // Edits the percentage of a code of the list (double click or Enter).
    void fusa(int row);
    const SpreadsheetCounts& counts() const { return counts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step1();
    bool step2();
    bool step3();
    void step5(bool counted);
    void step6();
    void step7();
    void finish();
    void showOnly(std::initializer_list<QWidget*> widgets);
    void showCoverList();
    SpreadsheetOptions options() const;
    std::optional<std::string> fileBytes();

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    int wizardStep_ = 0;
    bool codeListCurrent_ = false;
    SpreadsheetCounts counts_;
    std::vector<std::string> coverCodes_;
    CoverCodeList covers_;
    char separator_ = ';';

    QLabel* label5_ = nullptr;
    QLabel* label10_ = nullptr;
    QLabel* label31_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label6_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label9_ = nullptr;
    std::array<QRadioButton*, 3> option1_{};
    QLabel* label14_ = nullptr;
    QLabel* label15_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label13_ = nullptr;
    QLabel* label12_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    QPlainTextEdit* text3_ = nullptr;
    QWidget* frame1_ = nullptr;
    std::array<QRadioButton*, 3> option2_{};
    QLabel* label16_ = nullptr;
    QListWidget* list1_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    std::vector<QWidget*> stepWidgets_;
};

}  // namespace kavro::gui
