#pragma once
// "Relevé Selection": a Boolean query over the group rows and species of
// the table, built with the list and the buttons or typed, coloured into
// the relevés that satisfy it. Modeless, borderless, moved by its banner.

#include <QButtonGroup>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class ReleveSelectionDialog : public QDialog {
public:
    ReleveSelectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Fills the list of group rows anew (each activation does).
    void fillGroupList();
    // An operator or bracket word at the insertion place.
    void insertWord(const QString& word);
    // A list entry appended as a group term.
    void appendEntry(const QString& entry);
    void makeSelection();
    void showDefinition();

    int colourIndex() const;
    int insertPosition() const;
    QPlainTextEdit* queryBox() const { return query_; }
    QListWidget* groupList() const { return groups_; }
    QPushButton* button(const QString& caption) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void setInsertPosition(int position);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QListWidget* groups_ = nullptr;
    QPlainTextEdit* query_ = nullptr;
    QButtonGroup* colours_ = nullptr;
    QList<QPushButton*> buttons_;
    bool keyOnList_ = false;
};

// "Info for Selection of Relevés": the query as an indented tree. Modal.
class QueryDefinitionView : public QDialog {
public:
    QueryDefinitionView(const std::vector<std::string>& lines, QWidget* parent);
    QPlainTextEdit* textBox() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace kavro::gui
