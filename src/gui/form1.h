#pragma once
// The main window: menu bar, toolbar with the colour and separator
// selectors, the table canvas with the program's own scroll bars, the
// status panel with the progress box, and the shell's timers. It mirrors
// the core state after every command; every command runs through its one
// runner (one error guard, then one redraw and one refresh).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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

#include "core/app/command.h"
#include "core/app/command_table.h"
#include "core/app/shell/startup.h"
#include "core/platform/error_guard.h"
#include "core/platform/platform.h"
#include "gui/command_runner.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

class Form57;
class ImageButton;
class Form73;
class ProgressBox;
class ScrollBarView;
class TableCanvas;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The platform services are injected: the Qt ones in the program, the
    // scripted ones in tests.
    Form1(AppState& state, Platform& platform, QWidget* parent = nullptr);
    ~Form1() override;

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
    CommandRunner& commandRunner() { return runner_; }
    // Repaints every control from the state (captions, checks, selectors,
    // canvas); paints nothing new.
    void obnova();

    // Called when the program is to end (default: ends the event loop).
    std::function<void()> onQuit;
    bool quitting() const { return quitting_; }

    // Deferred redraw (100 ms, one tick) and deferred refresh (50 ms, one tick).
    void armDeferredRedraw();
    void armDeferredRefresh();
    // One tick of the running clock: icon frame and "Total time: ".
    void Timer2_Timer();
    // Pauses and resumes the timers (while the error dialog is open).
    void pauseTimers(bool paused);

    // For tests and tools.
    QAction* action(const QString& id) const { return actions_.value(id); }
    QMenu* topMenu(int index) const { return menus_.value(QStringLiteral("menu(%1)").arg(index)); }
    QMenu* menu(const QString& id) const { return menus_.value(id); }
    TableCanvas* canvas() const { return picture1_; }
    ScrollBarView* vScroll() const { return vscroll1_; }
    ScrollBarView* hScroll() const { return hscroll1_; }
    QComboBox* combo(int n) const;
    QCheckBox* check1() const { return check1_; }
    QLabel* totalTimeLabel() const { return label22_; }
    // Toolbar picture buttons by name ("Image4" Open, "Image5" Save, ...),
    // other toolbar buttons, the colour labels ("Label3", "Label4", "Label9")
    // and column markers ("Label20", "Label21"), and the status fields:
    // current species, its frequency, the row and column under the pointer,
    // and the panels.
    ImageButton* imageButton(const QString& name) const { return imageButtons_.value(name); }
    QToolButton* toolButton(const QString& name) const { return toolButtons_.value(name); }
    QLabel* toolbarLabel(const QString& name) const;
    QPushButton* findButton() const { return command1_; }
    QLabel* speciesStatus() const { return label1_; }
    QLabel* speciesFrequencyStatus() const { return label2_; }
    QLabel* rowStatus() const { return label16_; }
    QLabel* columnStatus() const { return label7_; }
    QWidget* toolbarPanel() const { return panel3D4_; }
    QWidget* statusPanel() const { return panel3D2_; }
    QLineEdit* findBox() const { return text1_; }
    ProgressBox* progressBox() const { return picture2_; }
    Form57* optionsDialog() const { return form57_; }
    Form73* optimalIntervalWindow() const;
    ErrorGuard& guard() { return runner_.guard(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusPanel();
    ImageButton* addImageButton(const QString& name, const QString& tip, const Command& command,
                                RunOptions options = {});
    void runButton(ImageButton* button, const Command& command, RunOptions options);
    void refreshToolbarPictures();
    void placeColumnMarkers();
    // Hourglass on the canvas, which takes the focus, and the toolbar's
    // selectors repainted around it.
    void hodiny();
    void addEntry(const MenuEntry& entry);
    void afterRequest(const GuiRequest& request);
    void redrawCanvas();
    void openOptions(int tab, bool focusOk);
    void showProgramInfo();
    void showFidelityTest();
    void showOptimalInterval();
    void Form_Resize();
    void Form_Activate();
    void ramecky();
    void refreshMenus();
    void refreshToolbar();
    void quitNow();

    AppState& state_;
    Platform& platform_;
    CommandRunner runner_;
    bool quitting_ = false;
    int lastMoveToEndMode_ = 0;

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QToolButton*> toolButtons_;
    QHash<QString, ImageButton*> imageButtons_;

    QWidget* body_ = nullptr;
    QWidget* panel3D4_ = nullptr;   // toolbar
    QWidget* panel3D1_ = nullptr;   // frame of the canvas
    TableCanvas* picture1_ = nullptr;
    ScrollBarView* vscroll1_ = nullptr;
    ScrollBarView* vscroll2_ = nullptr;
    ScrollBarView* hscroll1_ = nullptr;
    ScrollBarView* hscroll2_ = nullptr;
    QWidget* shape1_ = nullptr;
    QWidget* panel3D2_ = nullptr;   // status panel
    QLabel* image2_ = nullptr;
    QLabel* image3_ = nullptr;
    ProgressBox* picture2_ = nullptr;
    QLabel* shortHelp_ = nullptr;

    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QComboBox* combo3_ = nullptr;
    QComboBox* combo4_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label18_ = nullptr;
    QLabel* label19_ = nullptr;
    QLabel* label20_ = nullptr;  // end of the species-name column
    QLabel* label21_ = nullptr;  // end of the species-data column
    QLabel* label22_ = nullptr;
    QLabel* label1_ = nullptr;   // current species
    QLabel* label2_ = nullptr;   // its frequency
    QLabel* label14_ = nullptr;  // current relevé
    QLabel* label15_ = nullptr;
    QLabel* label16_ = nullptr;  // species row under the pointer
    QLabel* label7_ = nullptr;   // relevé column under the pointer
    QLabel* rowCaption_ = nullptr;
    QLabel* columnCaption_ = nullptr;
    QLabel* picture4_ = nullptr; // relevé colour strip
    QLabel* picture5_ = nullptr; // species colour strip
    QLineEdit* text1_ = nullptr; // find box
    QPushButton* command1_ = nullptr;
    bool syncingSelectors_ = false;

    QTimer timer1_;  // deferred redraw
    QTimer timer2_;  // running clock
    QTimer timer4_;  // end of the move-to-end mode
    QTimer timer8_;  // deferred refresh

    Form57* form57_ = nullptr;
    QPointer<Form73> form73_;
    QPointer<QWidget> backdrop_;
};

}  // namespace kavro::gui
