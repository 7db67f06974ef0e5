#pragma once
// The windows of the species editing commands. Each fills the parameters of
// its command from its controls and runs it through the runner.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// "Undelete Species": the formally deleted rows by layer, name or time.
class UndeleteSpeciesDialog : public QDialog {
public:
    UndeleteSpeciesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    void fill(int order);
    void undelete();
    QListWidget* list() const { return list_; }
    QRadioButton* orderOption(int k) const { return orders_[static_cast<std::size_t>(k)]; }
    QPushButton* undeleteButton() const { return undeleteButton_; }

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* list_ = nullptr;
    std::array<QRadioButton*, 3> orders_{};
    QPushButton* undeleteButton_ = nullptr;
};

// "Same Species Names and Layers ": the names Merge ALL merges.
class SameSpeciesDialog : public QDialog {
public:
    SameSpeciesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    void removeSelected();
    void mergeAndClose();
    QListWidget* list() const { return list_; }
    QPushButton* removeButton() const { return removeButton_; }
    QPushButton* continueButton() const { return continueButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* list_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
};

// "Layer Combination": the layers combined, the layer they become, and the walk.
class LayerCombinationDialog : public QDialog {
public:
    LayerCombinationDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    QCheckBox* layerBox(int layer) const { return boxes_[static_cast<std::size_t>(layer)]; }
    QRadioButton* targetOption(int layer) const { return options_[static_cast<std::size_t>(layer)]; }
    QListWidget* list() const { return list_; }
    void start();
    void confirm();
    void skip();
    void mergeAutomatically();
    void cancelWalk();

protected:
    void done(int result) override;

private:
    void showWalk();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::array<QCheckBox*, 10> boxes_{};
    std::array<QRadioButton*, 10> options_{};
    QListWidget* list_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* walkCancelButton_ = nullptr;
    QPushButton* automaticButton_ = nullptr;
};

// "Autorepeat Function": the steps of another table's log and their species.
class AutorepeatDialog : public QDialog {
public:
    AutorepeatDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);
    void load();
    void runStep();
    void skipStep();
    void runAll();
    QListWidget* steps() const { return steps_; }
    QListWidget* species() const { return species_; }
    QLabel* currentStep() const { return current_; }

private:
    void showSteps();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* steps_ = nullptr;
    QListWidget* species_ = nullptr;
    QLabel* current_ = nullptr;
};

// "Add Apecies to Selected Relevé": a shown species and its cover for the relevé window's relevé.
class AddSpeciesDialog : public QDialog {
public:
    AddSpeciesDialog(AppState& state, Platform& platform, Runner runner, std::int32_t releveId, QWidget* parent);
    void addSpecies();
    void addNewSpecies();
    QListWidget* list() const { return list_; }
    QLineEdit* coverBox() const { return cover_; }
    QLabel* codeLabel() const { return code_; }

protected:
    void done(int result) override;

private:
    void fill();
    void showCode();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* list_ = nullptr;
    QLineEdit* cover_ = nullptr;
    QLabel* code_ = nullptr;
    std::int32_t releveId_ = 0;
};

}  // namespace kavro::gui
