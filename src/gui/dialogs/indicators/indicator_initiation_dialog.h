#pragma once
// "Ellenberg Indicator Values - Initiation": steps through the species rows
// and edits their six codes on a copy that Ok installs and Cancel drops;
// fills the copy from an Ellenberg table by number or name, and browses the
// file to copy one record by hand.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "core/app/indicators/indicator_commands.h"
#include "core/platform/platform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using InitiationRunner = std::function<bool(const std::function<void()>&)>;

class IndicatorInitiationDialog : public QDialog {
    Q_OBJECT
public:
    IndicatorInitiationDialog(AppState& state, Platform& platform, InitiationRunner runner, QWidget* parent = nullptr);

    // A fresh copy of the table's codes, at the first row (every showing).
    void restart();
    // Shows row `row` (1..shown species) with its codes.
    void refresh();

    const IndicatorInitiation& edit() const { return edit_; }
    std::int32_t currentSpeciesId() const;
    bool browsing() const;

    QLabel* nameLabel() const { return name_; }
    QListWidget* nextNames() const { return next_; }
    QScrollBar* speciesBar() const { return speciesBar_; }
    QLineEdit* codeBox(int k) const { return boxes_[static_cast<std::size_t>(k)]; }
    QPushButton* button(const QString& caption) const;
    QListWidget* browseList() const { return browseList_; }
    QScrollBar* browseBar() const { return browseBar_; }
    QLineEdit* findBox() const { return findBox_; }

    void fill(EllenbergMatch match);
    void addManually();
    void closeBrowser();
    void copySelected(bool closePanel);
    void find(bool fromNameClick);
    void showBrowseRecords(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBrowserShown(bool shown);

    AppState& state_;
    Platform& platform_;
    InitiationRunner runner_;
    IndicatorInitiation edit_;
    QLabel* name_ = nullptr;
    QListWidget* next_ = nullptr;
    QScrollBar* speciesBar_ = nullptr;
    std::array<QLineEdit*, 7> boxes_{};
    std::vector<QPushButton*> buttons_;
    QListWidget* browseList_ = nullptr;
    QScrollBar* browseBar_ = nullptr;
    QLabel* findLabel_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QPushButton* closePanel_ = nullptr;
    QPushButton* replace_ = nullptr;
};

// Shows the window modally; after Cancel it stays for the next showing with
// its file and browse panel, after Ok it goes.
void showIndicatorInitiationDialog(QWidget* parent, AppState& state, Platform& platform,
                                   const InitiationRunner& runner);

}  // namespace kavro::gui
