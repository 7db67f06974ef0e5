#pragma once
// The check-list settings: file, layout, field widths, encoding, the
// structure test and an excerpt; a viewer that shows the file at a line;
// and a modal window holding the settings for the imports that need them.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CheckListTab : public QWidget {
public:
    CheckListTab(AppState& state, Platform& platform, QWidget* parent = nullptr);

    void load();                // controls from the settings
    void openCheckListFile();  // "&Open new check list file"
    void testFileStructure();  // "&Test file structure"
    void showExcerpt();
    QListWidget* excerpt() const { return excerpt_; }
    QLabel* pathLabel() const { return pathLabel_; }
    // The width boxes: 0 ID number, 1 abbreviation, 2 species name.
    QLineEdit* widthBox(int box) const;
    // Leaving a width box: a width it does not take is refused by name and
    // the box shows the stored width again. False when refused.
    bool checkWidth(int box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeLayout();
    void showWidths();

    AppState& state_;
    Platform& platform_;
    bool loading_ = false;
    bool checking_ = false;
    QLabel* pathLabel_ = nullptr;
    QRadioButton* fixedLengthOption_ = nullptr;
    QRadioButton* commaDelimitedOption_ = nullptr;
    QRadioButton* threeFieldsOption_ = nullptr;
    QRadioButton* twoFieldsOption_ = nullptr;
    QLineEdit* idWidthBox_ = nullptr;
    QLineEdit* abbreviationWidthBox_ = nullptr;
    QLineEdit* nameWidthBox_ = nullptr;
    QLabel* idWidthCaption_ = nullptr;
    QLabel* abbreviationWidthCaption_ = nullptr;
    QLabel* nameWidthCaption_ = nullptr;
    QCheckBox* encodedBox_ = nullptr;
    QListWidget* excerpt_ = nullptr;
};

// Shows a text file with the given line (from 1) selected.
void showFileAtLine(QWidget* parent, const std::string& path, std::int64_t line);

// The check-list settings in a modal window of their own.
void editCheckListModal(QWidget* parent, AppState& state, Platform& platform);

}  // namespace kavro::gui
