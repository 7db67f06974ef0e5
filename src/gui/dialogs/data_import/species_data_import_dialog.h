#pragma once
// "Species Data from External File": the lines of a text info file, the
// character ranges of species name and value, and the two modes (data for
// species of a colour, or a colour for species carrying a value).
// "New Species Data" (Form58) lets the user pick the line of a species by hand.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

#include "core/app/import/import_table_commands.h"
#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

class Form58;

class Form39 : public QDialog {
public:
    Form39(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void Command1_Click();  // "&Continue >>>"
    SpeciesDataParams params() const;
    void setPath(const std::string& path);
    QListWidget* lines() const { return list1_; }
    QRadioButton* colourMode() const { return option3_; }
    QLineEdit* box(int n) const { return texts_[static_cast<std::size_t>(n - 1)]; }
    Form58* matching() const { return form58_; }

private:
    void refreshPreviews(bool name, bool value);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    std::vector<std::string> fileLines_;
    QListWidget* list1_ = nullptr;
    QListWidget* list2_ = nullptr;
    std::array<QLineEdit*, 5> texts_{};
    QLabel* label8_ = nullptr;
    QLabel* label12_ = nullptr;
    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QComboBox* combo3_ = nullptr;
    QPointer<Form58> form58_;
};

class Form58 : public QDialog {
public:
    Form58(AppState& state, Platform& platform, ImportRunner runner, Form39* importDialog);

    void List2_Click();
    void List1_DblClick();
    void clearSelectedSpecies();  // Escape on the species list
    QListWidget* species() const { return list2_; }
    QListWidget* candidates() const { return list1_; }
    QRadioButton* byPriority() const { return option2_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    QPointer<Form39> form39_;
    QListWidget* list2_ = nullptr;
    QListWidget* list1_ = nullptr;
    QRadioButton* option2_ = nullptr;
};

}  // namespace kavro::gui
