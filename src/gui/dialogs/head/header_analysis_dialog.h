#pragma once
// "Header Data Analysis": the categories of a header field (or of the short
// headers) among the relevés of the chosen colour against all others, with
// syntaxon names and the report into the RTF export file. Modal.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>
#include <vector>

#include "core/app/head/header_analysis_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class HeaderAnalysisDialog : public QDialog {
    Q_OBJECT
public:
    // groupName: opened from the species-group window for that group.
    HeaderAnalysisDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                         std::optional<std::string> groupName = std::nullopt);

    void analyse();           // C&ontinue >>>
    void addSyntaxonNames();  // &Syntaxon
    void addToRtf();          // &Add to selected RTF

    QListWidget* fieldList() const { return fieldList_; }
    QLabel* colourLabel() const { return colourLabel_; }
    QRadioButton* shortOption() const { return shortOption_; }
    QRadioButton* longOption() const { return longOption_; }
    QPushButton* continueButton() const { return continueButton_; }
    QPushButton* syntaxonButton() const { return syntaxonButton_; }
    QPushButton* rtfButton() const { return rtfButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void showLines();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    HeaderReportTitle title_;
    std::vector<std::string> lines_;
    QLabel* colourLabel_ = nullptr;
    QListWidget* fieldList_ = nullptr;
    QRadioButton* shortOption_ = nullptr;
    QRadioButton* longOption_ = nullptr;
    QPushButton* rtfButton_ = nullptr;
    QPushButton* syntaxonButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
};

// Opens the window modally; the species-group window passes its group's
// name, the Head menu nothing.
void openHeaderAnalysisWindow(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                              std::optional<std::string> groupName = std::nullopt);

}  // namespace kavro::gui
