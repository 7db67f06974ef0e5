#pragma once
// "Expert System": writes the expert file's parts from the table, loads a
// completed file, classifies the current relevé or every relevé of a colour
// and fits the table's species names to the file. Modeless, on top.

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/queries/expert_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class ExpertSystemDialog : public QDialog {
public:
    ExpertSystemDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Mirrors the dialog's state: list, labels, enabled buttons, caption.
    void sync();
    // After each refresh of the main window: follows its current relevé.
    void followMainWindow();

    ExpertDialogState& dialogState() { return dialog_; }
    QPushButton* button(const QString& caption) const;
    QListWidget* resultList() const { return list_; }
    QLineEdit* passwordBox() const { return password_; }
    QCheckBox* automaticBox() const { return automatic_; }
    QLabel* releveLabel() const { return releve_; }
    QPushButton* classifyTableButton() const { return classifyTable_; }

private:
    QPushButton* makeButton(const QString& caption, QWidget* parent, const std::function<void()>& command);
    void addFileAndList(QGridLayout* body);
    QVBoxLayout* sideColumn();
    QWidget* authoringPanel();
    QGroupBox* speciesNameFrame();
    QLabel* yellowCaption(const QString& text);
    void connectFields();
    void run(const std::function<void()>& command);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ExpertDialogState dialog_;
    QLabel* file_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* limit_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QLabel* releve_ = nullptr;
    QLabel* former_ = nullptr;
    QPushButton* classifyTable_ = nullptr;
    QList<QPushButton*> buttons_;
};

}  // namespace kavro::gui
