// KAVRO: analysis and classification of vegetation plots.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/app/app_state.h"
#include "core/app/shell/startup.h"
#include "gui/main_window.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/qt_platform.h"

// Builds the platform adapter, the program state and the main window, ties the adapter to the
// window, then runs the start-up and hands control to the Qt event loop. The ties are made before
// startUp, so dialogs, progress and the pausing of timers already have their window while it runs.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kavro"));
    QApplication::setOrganizationName(QString());

    // Locals are destroyed in reverse order: the window goes first, then the state, then the
    // platform it refers to.
    kavro::gui::QtPlatform qt;
    kavro::AppState state;
    kavro::gui::MainWindow form(state, qt.platform());
    qt.setDialogParent(&form);
    qt.setProgressBox(form.progressBox());
    qt.registerWindow("MainWindow", &form);
    qt.registerWindow("OptionsDialog", form.optionsDialog());
    qt.onErrorDialog = [&form](bool open) { form.pauseTimers(open); };

    kavro::StartupInputs inputs;
    inputs.programFolder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
    inputs.programFile = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    inputs.currentFolder = QFile::encodeName(QDir::currentPath()).toStdString();
    form.startUp(inputs, true);
    // Abort during start-up ends the program before the event loop runs.
    if (qt.aborted()) return 3;
    return QApplication::exec();
}
