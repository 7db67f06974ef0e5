#pragma once
// "Species Data from External File": the lines of a text info file, the
// character ranges of species name and value, and the two modes (data for
// species of a colour, or a colour for species carrying a value).
// "New Species Data" (SpeciesDataMatchingDialog) lets the user pick the line
// of a species by hand.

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

class SpeciesDataMatchingDialog;

class SpeciesDataImportDialog : public QDialog {
public:
    SpeciesDataImportDialog(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent);

    void importData();  // "&Continue >>>"
    SpeciesDataParams params() const;
    void setPath(const std::string& path);
    QListWidget* lines() const { return lineList_; }
    QRadioButton* colourMode() const { return markOption_; }
    QLineEdit* box(int n) const { return boxes_[static_cast<std::size_t>(n - 1)]; }
    SpeciesDataMatchingDialog* matching() const { return matching_; }

private:
    void refreshPreviews(bool name, bool value);

    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    std::string path_;
    std::vector<std::string> fileLines_;
    QListWidget* lineList_ = nullptr;
    QListWidget* rulerList_ = nullptr;
    std::array<QLineEdit*, 5> boxes_{};
    QLabel* namePreview_ = nullptr;
    QLabel* valuePreview_ = nullptr;
    QRadioButton* markOption_ = nullptr;
    QRadioButton* importOption_ = nullptr;
    QComboBox* paintColourBox_ = nullptr;
    QComboBox* markedSpeciesBox_ = nullptr;
    QComboBox* dataSpeciesBox_ = nullptr;
    QPointer<SpeciesDataMatchingDialog> matching_;
};

class SpeciesDataMatchingDialog : public QDialog {
public:
    SpeciesDataMatchingDialog(AppState& state, Platform& platform, ImportRunner runner,
                              SpeciesDataImportDialog* importDialog);

    void showCandidates();
    void takeCandidate();
    void clearSelectedSpecies();  // Escape on the species list
    QListWidget* species() const { return speciesList_; }
    QListWidget* candidates() const { return candidateList_; }
    QRadioButton* byPriority() const { return byPriority_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    Platform& platform_;
    ImportRunner runner_;
    QPointer<SpeciesDataImportDialog> importDialog_;
    QListWidget* speciesList_ = nullptr;
    QListWidget* candidateList_ = nullptr;
    QRadioButton* byPriority_ = nullptr;
};

}  // namespace kavro::gui
