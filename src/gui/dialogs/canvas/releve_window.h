#pragma once
// The relevé window ("ReleveWindow"): one relevé over the right-hand part of the
// table canvas, with its title band, summary lines, the list of its species
// in four orders, its header lines, and the buttons "Add species", "Delete"
// and "Edit header". Every button runs its command through the runner.

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "core/platform/platform.h"
#include "core/view/releve_window.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using ReleveRunner = std::function<bool(const std::function<void()>&)>;

class ReleveWindow;

// The list of the window: species lines, a blank line, header lines.
class ReleveList : public QWidget {
    Q_OBJECT
public:
    explicit ReleveList(ReleveWindow* owner);
    // First line shown (the scroll bar's value, from 1).
    int firstLine() const;
    // The list line (from 1) at a point of the list, by its text height.
    int lineAt(int y) const;
    int lineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ReleveWindow* owner_;
};

class ReleveWindow : public QFrame {
    Q_OBJECT
public:
    ReleveWindow(AppState& state, Platform& platform, ReleveRunner runner, QWidget* parent);

    // Builds the window for a relevé ID and shows it; false when the ID
    // names no relevé. keepScroll keeps the list where it was.
    bool showReleve(std::int32_t releveId, bool keepScroll = false);

    std::int32_t releveId() const { return content_.releveId; }
    const ReleveWindowContent& content() const { return content_; }
    // The species picked in the list (its ID), 0 when none.
    std::int32_t pickedSpecies() const { return pickedSpecies_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel(int line) const;  // 0 species count, 1 Shannon-Wiener, 2 evenness
    QPushButton* addButton() const { return addButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* headerButton() const { return headerButton_; }
    QRadioButton* orderOption(int index) const;
    QScrollBar* scrollBar() const { return scrollBar_; }
    ReleveList* list() const { return list_; }

    // "Layer", "Cover", "Alph.", "Seq.".
    void chooseOrder(int index);
    // "Edit header", "Add species", "Delete".
    void editHeader();
    void addSpecies();
    void deleteSpecies();

    // A press on the list at line p (from 1) with the left button or another.
    void pressLine(int line, bool leftButton);
    // Lays the window over the right-hand part of its parent.
    void placeOverParent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ReleveList;
    void fill();
    void updateScrollRange(bool keepScroll);

    AppState& state_;
    Platform& platform_;
    ReleveRunner runner_;
    ReleveWindowContent content_;
    std::int32_t pickedSpecies_ = 0;

    QWidget* band_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* labels_[3] = {};
    QLabel* values_[3] = {};
    QPushButton* addButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* headerButton_ = nullptr;
    QRadioButton* orderOptions_[4] = {};
    ReleveList* list_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
};


// The relevé window of a parent, nullptr when it has none yet.
ReleveWindow* releveWindow(QWidget* parent);
// Opens (or rebuilds) the relevé window of a parent for a relevé ID.
ReleveWindow* showReleveWindow(QWidget* parent, AppState& state, Platform& platform, const ReleveRunner& runner,
                               std::int32_t releveId);
// Hides the relevé window, as a click on the canvas or a resize does.
void hideReleveWindow(QWidget* parent);

}  // namespace kavro::gui
