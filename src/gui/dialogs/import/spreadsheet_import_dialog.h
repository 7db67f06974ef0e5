/*
 * Declares a wizard that carries one file from its choice to the finished import. Only
 * backOrNext() moves between the steps; the private step methods show controls and fill the shared
 * members, so they depend on being run in order. The public accessors expose the position, banner,
 * counts and cover list, and the two cover methods can be called directly as well as from the
 * controls.
 */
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

class SpreadsheetImportDialog : public QDialog {
public:
    SpreadsheetImportDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    // Back (0) and Next / Finish (1).
    void backOrNext(int index);
    // Counted from 0, so 0 to 6 stand for steps 1 to 7. It is -1 when the first file choice was
    // cancelled.
    int wizardStep() const { return wizardStep_; }
    QString banner() const { return banner_->text(); }
    QListWidget* coverList() const { return coverList_; }
    void setCoverMode(CoverValueMode mode);
    // Edits the percentage of a code of the list (double click or Enter).
    void editCoverPercentage(int row);
    const SpreadsheetCounts& counts() const { return counts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTitleStep();
    QWidget* separatorStep();
    void addLayerStep();
    void addSizeStep();
    QWidget* previewPanel();
    void addCoverStep();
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
    // True while coverCodes_ may be reused on the way back from step 7 to step 6.
    bool codeListCurrent_ = false;
    SpreadsheetCounts counts_;
    // The codes as found by the preview; covers_ is derived from them for one mode and also holds
    // the percentages edited by the user.
    std::vector<std::string> coverCodes_;
    CoverCodeList covers_;
    char separator_ = ';';

    QLabel* banner_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* fileNote_ = nullptr;
    QLabel* stepHeading_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* titleNote_ = nullptr;
    QLabel* separatorHeading_ = nullptr;
    QLabel* separatorNote_ = nullptr;
    std::array<QRadioButton*, 3> separatorOptions_{};
    QLabel* layerHeading_ = nullptr;
    QLabel* layerNote_ = nullptr;
    QCheckBox* layerColumnBox_ = nullptr;
    QLabel* sizeHeading_ = nullptr;
    QLabel* sizeNote_ = nullptr;
    QLabel* speciesCountLabel_ = nullptr;
    QLabel* releveCountLabel_ = nullptr;
    QPlainTextEdit* speciesPreview_ = nullptr;
    QPlainTextEdit* layerPreview_ = nullptr;
    QPlainTextEdit* tablePreview_ = nullptr;
    QWidget* coverFrame_ = nullptr;
    std::array<QRadioButton*, 3> coverModeOptions_{};
    QLabel* coverNote_ = nullptr;
    QListWidget* coverList_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    // Does not own the widgets. Some steps address entries by position, so the order is fixed.
    std::vector<QWidget*> stepWidgets_;
};

}  // namespace kavro::gui
