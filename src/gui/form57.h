#pragma once
// The Options dialog: eight tabs, opened modeless on the tab a command needs.
// The "General" tab edits the table limits; the others list the settings
// lines they will edit.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class Form57 : public QDialog {
    Q_OBJECT
public:
    // Its buttons run their commands through runner.
    Form57(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    // Loads the dialog when it is not open, selects the tab and shows it
    // without blocking the main window.
    void openOnTab(int tab, bool focusOk);

    QTabWidget* tabs() const { return sstab1_; }
    QLineEdit* text5() const { return text5_; }
    QLineEdit* text6() const { return text6_; }
    QPushButton* command1() const { return command1_; }
    QPushButton* command7() const { return command7_; }
    bool armed() const { return optionsArmed_; }

    // "&Confirmation" of new limits (confirmTableLimits): drops the table and sizes the arrays anew.
    void confirmLimits();
    // "&OK" (closeOptions): writes the settings and closes.
    void ok();

protected:
    void reject() override;  // Esc presses OK
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void closing();
    void checkLimitBox(QLineEdit* box, double low, double high, const char* reset);
    QWidget* generalTab();
    QWidget* placeholderTab(const std::vector<int>& lines);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QTabWidget* sstab1_;
    QLineEdit* text5_;
    QLineEdit* text6_;
    QRadioButton* option1_[2];
    QPushButton* command1_;
    QPushButton* command7_;
    QTimer timer1_;
    bool optionsLoading_ = false;
    bool optionsArmed_ = false;
    bool checking_ = false;
    std::vector<std::pair<QWidget*, std::vector<int>>> placeholders_;
};

}  // namespace kavro::gui
