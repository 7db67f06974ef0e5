#pragma once
// The association window: the positive and negative associations of a
// start species or a species group, from the result an analysis handed
// over. The window keeps its own copy of that result; marking, closing and
// the RTF report read only that copy.
//
// A filler shows it with showAssociationWindow(parent, state, platform,
// runner, result, returnTo): a window still open is refilled. returnTo, when
// given (the species group window), is shown again when this window closes
// or marks, and raised on Close.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <cstddef>
#include <vector>

#include "core/platform/platform.h"
#include "core/similarity/association_result.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class AssociationWindow : public QDialog {
    Q_OBJECT
public:
    AssociationWindow(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    // Shows the result (a copy of it) in the window.
    void fill(const AssociationResult& result, QWidget* returnTo = nullptr);
    const AssociationResult& result() const { return result_; }

    QListWidget* positiveList() const { return positive_; }
    QListWidget* negativeList() const { return negative_; }
    QComboBox* positiveColour() const { return positiveColour_; }
    QComboBox* negativeColour() const { return negativeColour_; }
    QCheckBox* onlySelected() const { return onlySelected_; }
    QPushButton* addToRtfButton() const { return addToRtf_; }
    QPushButton* markPositiveButton() const { return markPositive_; }
    QPushButton* markNegativeButton() const { return markNegative_; }
    QPushButton* closeButton() const { return close_; }
    // The texts of the labels, for tests: "title", "windowTitle", "presence",
    // "total", "maximumCaption", "maximum", "positiveCaption", "positiveCount", "negativeCount".
    QString labelText(const QString& which) const;

    // The buttons' actions.
    void markPositive();
    void markNegative();
    void addReport();
    void closeWindow();

protected:
    bool event(QEvent* event) override;
    void reject() override { closeWindow(); }

private:
    std::vector<std::size_t> selectedLines(const QListWidget* list) const;
    void mark(bool positiveList);
    void leave();

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    AssociationResult result_;
    QPointer<QWidget> returnTo_;

    QLabel* windowTitle_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* presence_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* maximumCaption_ = nullptr;
    QLabel* maximum_ = nullptr;
    QLabel* positiveCaption_ = nullptr;
    QLabel* positiveCount_ = nullptr;
    QLabel* negativeCaption_ = nullptr;
    QLabel* negativeCount_ = nullptr;
    QLabel* negativeUnit_ = nullptr;
    QListWidget* positive_ = nullptr;
    QListWidget* negative_ = nullptr;
    QComboBox* positiveColour_ = nullptr;
    QComboBox* negativeColour_ = nullptr;
    QCheckBox* onlySelected_ = nullptr;
    QPushButton* markPositive_ = nullptr;
    QPushButton* markNegative_ = nullptr;
    QPushButton* addToRtf_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Shows the result in the association window under parent, making the
// window when there is none.
AssociationWindow* showAssociationWindow(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                                         const AssociationResult& result, QWidget* returnTo = nullptr);

}  // namespace kavro::gui
