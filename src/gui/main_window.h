#pragma once
// The main window: menu bar, toolbar with the colour and separator
// selectors, the table canvas with the program's own scroll bars, the
// status panel with the progress box, and the shell's timers. It mirrors
// the core state after every command; every command runs through its one
// runner (one error guard, then one redraw and one refresh).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "core/app/command.h"
#include "core/app/command_table.h"
#include "core/app/shell/startup.h"
#include "core/platform/error_guard.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"
#include "gui/dialog_registry.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class OptionsDialog;
class ImageButton;
class OptimalIntervalWindow;
class ProgressBox;
class ScrollBarView;
class TableCanvas;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The platform services are injected: the Qt ones in the program, the
    // scripted ones in tests.
    MainWindow(AppState& state, Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: the core's halves around the splash (when asked), then the
    // window shown maximised.
    StartupResult startUp(const StartupInputs& inputs, bool withSplash);

    // Runs one command through the runner: the error guard, then one redraw
    // (when the options ask for it) and one refresh of the window.
    bool runCommand(const std::function<void()>& command, RunOptions options = {});
    // Runs a menu entry's command and acts on its request (dialogs, Options, end).
    void runEntry(const MenuEntry& entry);
    // The runner in the form a dialog takes.
    Runner runner();
    // A window that follows the state after every refresh (the expert
    // system's relevé); it is dropped when its owner goes.
    void followRefresh(QObject* owner, std::function<void()> follow);
    CommandRunner& commandRunner() { return runner_; }
    // Repaints every control from the state (captions, checks, selectors,
    // canvas); paints nothing new.
    void refreshWindow();

    // Called when the program is to end (default: ends the event loop).
    std::function<void()> onQuit;
    bool quitting() const { return quitting_; }

    // Deferred refresh (50 ms, one tick).
    void armDeferredRefresh();
    // One tick of the running clock: icon frame and "Total time: ".
    void tickClock();
    // Pauses and resumes the timers (while the error dialog is open).
    void pauseTimers(bool paused);

    // For tests and tools.
    QAction* action(const QString& id) const { return actions_.value(id); }
    QMenu* topMenu(int index) const { return menus_.value(QStringLiteral("menu(%1)").arg(index)); }
    QMenu* menu(const QString& id) const { return menus_.value(id); }
    TableCanvas* canvas() const { return tableCanvas_; }
    ScrollBarView* vScroll() const { return rowScrollBar_; }
    ScrollBarView* hScroll() const { return columnScrollBar_; }
    // The second pair: the extended head's (and the Matching view's) bars.
    ScrollBarView* secondVScroll() const { return matchingRowScrollBar_; }
    ScrollBarView* secondHScroll() const { return matchingColumnScrollBar_; }
    QComboBox* speciesColourSelector() const { return speciesColourSelector_; }
    QComboBox* releveColourSelector() const { return releveColourSelector_; }
    QComboBox* mergeColourSelector() const { return mergeColourSelector_; }
    QComboBox* separatorLevelList() const { return separatorLevelList_; }
    QCheckBox* separatorHierarchyBox() const { return separatorHierarchyBox_; }
    QLabel* totalTimeLabel() const { return totalTimeLabel_; }
    // Toolbar picture buttons by name ("openFileButton" Open, "saveFileButton" Save, ...),
    // other toolbar buttons, the colour labels ("speciesColourLabel", "releveColourLabel", "mergeColourLabel")
    // and column markers ("nameColumnMarker", "dataColumnMarker"), and the status fields:
    // current species, its frequency, the row and column under the pointer,
    // and the panels.
    ImageButton* imageButton(const QString& name) const { return imageButtons_.value(name); }
    QToolButton* toolButton(const QString& name) const { return toolButtons_.value(name); }
    QLabel* toolbarLabel(const QString& name) const;
    QPushButton* findButton() const { return findButton_; }
    QLabel* speciesStatus() const { return speciesStatus_; }
    QLabel* shortHelpStatus() const { return shortHelp_; }
    QLabel* speciesFrequencyStatus() const { return speciesFrequencyStatus_; }
    QLabel* rowStatus() const { return rowStatus_; }
    QLabel* columnStatus() const { return columnStatus_; }
    QWidget* toolbarPanel() const { return toolbarPanel_; }
    QWidget* statusPanel() const { return statusPanel_; }
    QLineEdit* findBox() const { return findBox_; }
    ProgressBox* progressBox() const { return progressBox_; }
    OptionsDialog* optionsDialog() const { return optionsDialog_; }
    OptimalIntervalWindow* optimalIntervalWindow() const;
    ErrorGuard& guard() { return runner_.guard(); }
    // The windows the main window itself opens: program info, the fidelity
    // measure test and the optimal interval window.
    static DialogList ownDialogs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void addToolbarButtons();
    void addFileAndViewGroup(QHBoxLayout* h);
    void buildColourSelectors();
    void addSeparatorAndStatisticsGroup(QHBoxLayout* h);
    void addColourGroups(QHBoxLayout* colours);
    void buildColumnMarkers();
    void buildStatusPanel();
    ImageButton* addImageButton(const QString& name, const QString& tip, const Command& command,
                                RunOptions options = {});
    void runButton(ImageButton* button, const Command& command, RunOptions options);
    void refreshToolbarPictures();
    void placeColumnMarkers();
    // Hourglass on the canvas, which takes the focus, and the toolbar's
    // selectors repainted around it.
    void showHourglass();
    void addEntry(const MenuEntry& entry);
    void afterRequest(const GuiRequest& request);
    void redrawCanvas();
    void openOptions(int tab, bool focusOk);
    void showProgramInfo();
    void showFidelityTest();
    void showOptimalInterval();
    void arrangeLayout();
    void onActivated();
    void paintPaletteStrips();
    void refreshMenus();
    void refreshToolbar();
    void quitNow();

    AppState& state_;
    Platform& platform_;
    CommandRunner runner_;
    bool quitting_ = false;
    int lastMoveToEndMode_ = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> refreshFollowers_;

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolButton*> toolButtons_;
    QHash<QString, ImageButton*> imageButtons_;

    QWidget* body_ = nullptr;
    QWidget* toolbarPanel_ = nullptr;
    QWidget* canvasFrame_ = nullptr;
    TableCanvas* tableCanvas_ = nullptr;
    ScrollBarView* rowScrollBar_ = nullptr;
    ScrollBarView* matchingRowScrollBar_ = nullptr;
    ScrollBarView* columnScrollBar_ = nullptr;
    ScrollBarView* matchingColumnScrollBar_ = nullptr;
    QWidget* scrollBarCorner_ = nullptr;
    QWidget* statusPanel_ = nullptr;
    QLabel* statusBanner_ = nullptr;
    QLabel* clockIcon_ = nullptr;
    ProgressBox* progressBox_ = nullptr;
    QLabel* shortHelp_ = nullptr;

    QComboBox* speciesColourSelector_ = nullptr;
    QComboBox* releveColourSelector_ = nullptr;
    QComboBox* mergeColourSelector_ = nullptr;
    QComboBox* separatorLevelList_ = nullptr;
    QCheckBox* separatorHierarchyBox_ = nullptr;
    QLabel* speciesColourLabel_ = nullptr;
    QLabel* releveColourLabel_ = nullptr;
    QLabel* mergeColourLabel_ = nullptr;
    QLabel* fidelityButton_ = nullptr;
    QLabel* statisticsCaption_ = nullptr;
    QLabel* nameColumnMarker_ = nullptr;
    QLabel* dataColumnMarker_ = nullptr;
    QLabel* totalTimeLabel_ = nullptr;
    QLabel* speciesStatus_ = nullptr;
    QLabel* speciesFrequencyStatus_ = nullptr;
    QLabel* releveNumberStatus_ = nullptr;
    QLabel* releveSecondNumberStatus_ = nullptr;
    QLabel* rowStatus_ = nullptr;
    QLabel* columnStatus_ = nullptr;
    QLabel* rowCaption_ = nullptr;
    QLabel* columnCaption_ = nullptr;
    QLabel* releveColourStrip_ = nullptr;
    QLabel* speciesColourStrip_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QPushButton* findButton_ = nullptr;
    bool syncingSelectors_ = false;

    QTimer clockTimer_;
    QTimer moveToEndTimer_;
    QTimer deferredRefreshTimer_;

    OptionsDialog* optionsDialog_ = nullptr;
    QPointer<OptimalIntervalWindow> optimalIntervalWindow_;
    QPointer<QWidget> backdrop_;
};

}  // namespace kavro::gui
