#pragma once
// The cluster-partition viewer: the levels of the loaded cluster table, the
// level applied to the table, the crispness series and the dendrogram
// toggle. Its state lives in the core (AppState::clusters); the window
// mirrors it and runs each button through the runner.

#include <QDialog>

#include "gui/command_runner.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kavro {
struct AppState;
struct Platform;
}  // namespace kavro

namespace kavro::gui {

class ClusterPartitionViewer : public QDialog {
public:
    ClusterPartitionViewer(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // Lists the levels and the choices the core holds; hides when the core says so.
    void mirrorState();
    void applyLevel();
    void crispnessSeries();
    // The DELMORA criterion, external or internal, of every selected level, to the clipboard.
    void delmoraSeries(bool external);
    void switchTree(bool on);

    QListWidget* levelList() const { return list_; }
    QCheckBox* shortHeadBox() const { return shortHead_; }
    QCheckBox* closeAfterBox() const { return closeAfter_; }
    QPushButton* treeButton() const { return tree_; }
    QLabel* bannerTitle() const { return title_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void takeChoices();
    void showTreeLayout(bool on);

    AppState& state_;
    Platform& platform_;
    Runner runner_;
    QLabel* title_ = nullptr;
    QLabel* prompt_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* shortHead_ = nullptr;
    QCheckBox* closeAfter_ = nullptr;
    QPushButton* tree_ = nullptr;
    QList<QWidget*> listModeWidgets_;
    bool closing_ = false;
};

// The one viewer, made when there is none, shown or hidden as the core's
// state says; closed when no cluster table is loaded.
void showClusterViewer(QWidget* parent, AppState& state, Platform& platform, const Runner& runner);

}  // namespace kavro::gui
