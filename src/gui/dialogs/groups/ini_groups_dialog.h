/*
 * Declares a dialog that ties a list, a colour box and a number slider with its label to commands
 * run through a Runner. The commands work on the application state and platform it is given, while
 * the window's own settings sit in an IniGroupsState that outside code can read but not change.
 * Both reject() and closeEvent() are overridden, so the class handles Escape as well as a close of
 * the window.
 */
#pragma once
// "Initiation of Groups": the INI list grown from start species. Modeless;
// every button runs one command of core/app/cocktail/ini_commands.h.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "core/cocktail/cocktail_state.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class IniGroupsDialog : public QDialog {
public:
    IniGroupsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    void refresh();
    QListWidget* list() const { return list_; }
    QComboBox* colourBox() const { return colours_; }
    QScrollBar* numberSlider() const { return number_; }
    QLabel* numberLabel() const { return numberLabel_; }
    const IniGroupsState& windowState() const { return window_; }
    // Searches the whole child tree by object name, not by caption, and gives null when no button
    // has that name.
    QPushButton* button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run(const std::function<void()>& command);
    QPushButton* addButton(const QString& caption, const QString& name, const std::function<void()>& command);

    // Held by reference, so the state and the platform must outlive the window.
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    IniGroupsState window_;
    bool refreshing_ = false;
    QListWidget* list_ = nullptr;
    QComboBox* colours_ = nullptr;
    QScrollBar* number_ = nullptr;
    QLabel* numberLabel_ = nullptr;
};

}  // namespace kavro::gui
