#pragma once
// "Species Groups of Cocktail Classification": the species group window.
// Modeless, on top of the main window, moved by its title. Every button
// runs one command of core/app/cocktail/cocktail_commands.h on the window's
// own state, which the controls then show again.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/cocktail/cocktail_state.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class CocktailGroupsDialog : public QDialog {
public:
    CocktailGroupsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Shows the state of the window again.
    void refresh();

    QComboBox* groupBox() const { return groupBox_; }
    QComboBox* speciesColourBox() const { return speciesColours_; }
    QComboBox* releveColourBox() const { return releveColours_; }
    QListWidget* speciesList() const { return speciesList_; }
    QListWidget* frequencyList() const { return frequencyList_; }
    QListWidget* constancyList() const { return constancyList_; }
    QLabel* minimumLabel() const { return minimum_; }
    QLabel* coverLabel() const { return cover_; }
    QScrollBar* minimumSlider() const { return minimumSlider_; }
    QScrollBar* coverSlider() const { return coverSlider_; }
    QCheckBox* manualBox() const { return manual_; }
    const CocktailWindowState& windowState() const { return window_; }
    QPushButton* button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }
    // Double click on "Synoptic column:".
    void colourSynopticColumn();

protected:
    void changeEvent(QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* groupFrame();
    QGroupBox* speciesFrame();
    void addMinimumControls(QVBoxLayout* speciesLayout, QGroupBox* speciesFrame);
    void addConstancyControls(QVBoxLayout* speciesLayout, QGroupBox* speciesFrame);
    QVBoxLayout* listColumn();
    QVBoxLayout* synopticColumn();
    void connectSelectors();
    void run(const std::function<void()>& command);
    QPushButton* addButton(const QString& caption, const QString& name, const std::function<void()>& command);
    std::vector<int> selectedRows() const;

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    // Kept while the program runs; closing only hides the window.
    CocktailWindowState window_;
    bool refreshing_ = false;
    QComboBox* groupBox_ = nullptr;
    QComboBox* speciesColours_ = nullptr;
    QComboBox* releveColours_ = nullptr;
    QListWidget* speciesList_ = nullptr;
    QListWidget* frequencyList_ = nullptr;
    QListWidget* constancyList_ = nullptr;
    QLabel* constancyLabel_ = nullptr;
    QLabel* minimum_ = nullptr;
    QLabel* cover_ = nullptr;
    QScrollBar* minimumSlider_ = nullptr;
    QScrollBar* coverSlider_ = nullptr;
    QPushButton* minimumButton_ = nullptr;
    QCheckBox* manual_ = nullptr;
};

}  // namespace kavro::gui
