#pragma once
// "Header Data": one relevé's header record, field by field. Every step
// stores the text and writes the record; Save also rebuilds the relevé window.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/app/head/header_editor.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class HeaderRecordEditor : public QDialog {
    Q_OBJECT
public:
    HeaderRecordEditor(AppState& state, Platform& platform, Runner runner, std::int32_t releveId, QWidget* parent);

    bool opened() const { return session_.has_value(); }
    void stepBack();     // <-
    void stepForward();  // ->
    void save();         // Save

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* widthLabel() const { return widthLabel_; }
    QLineEdit* textBox() const { return textBox_; }

    // After Save: the relevé window shows the record again.
    std::function<void()> saved;

    // Closes the editor once its relevé or the header data it came from is
    // gone (relevés deleted, another table opened, header data imported).
    void followTable();

private:
    bool step(int by);
    void showField();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    std::optional<HeaderEditorSession> session_;
    QLabel* nameLabel_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLineEdit* textBox_ = nullptr;
};

}  // namespace kavro::gui
