#pragma once
// A started main window on a scripted platform in a folder of its own, for
// the window tests that go through the menus. With KAVRO_IMPORT_SHOTS set to
// a folder, saveShot stores pictures of the windows there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/app/app_state.h"
#include "core/app/shell/startup.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/table.h"
#include "example_table.h"
#include "gui/main_window.h"
#include "support/scripted_platform.h"

namespace kavro::gui {

inline void saveShot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("KAVRO_IMPORT_SHOTS");
    if (!folder.isEmpty()) widget->grab().save(QString::fromLocal8Bit(folder) + "/" + name, "PNG");
}

// A command runner for windows built without the main window's guard.
inline bool runDirectly(const std::function<void()>& f) {
    f();
    return true;
}

// Made-up indicator codes for every species row (one in five left empty),
// for the windows that show indicator values.
inline void giveMadeUpIndicatorCodes(Table& t) {
    for (std::int32_t id = 1; id <= t.speciesRowCount; ++id)
        for (int k = 1; k <= 6; ++k)
            if ((id + k) % 5 != 0)
                t.speciesIndicatorValues[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)] =
                    indicatorFromText(std::to_string(1 + (id * 7 + k * 3) % 9));
}

// Starts a main window in the folder `work`, its program folder below it,
// without the splash; the window's end quits nothing.
inline void startUpIn(MainWindow& form, const std::string& work) {
    form.onQuit = [] {};
    StartupInputs inputs;
    inputs.programFolder = work + "/program";
    inputs.programFile = work + "/no-such-program";
    inputs.currentFolder = work;
    form.startUp(inputs, false);
}

// The window as the pictures in docs/ show it: started in `work` on a fixed
// clock, 1240 x 830, with the example table opened through File > Open.
inline void openExampleTableForPictures(MainWindow& form, ScriptedPlatform& scripted, const std::string& work) {
    scripted.nowSeconds = 1'700'000'000;
    startUpIn(form, work);
    form.showNormal();
    form.resize(1240, 830);
    QApplication::processEvents();
    scripted.fileAnswers.push_back(exampleTable(work));
    form.action(QStringLiteral("file(0)"))->trigger();
}

// For the window tests that make the window in SetUp, after what they set
// first, and size and show it their own way.
class StartedWindowTest : public ::testing::Test {
protected:
    // Makes the main window and starts it in the test's folder; false without a folder.
    bool startWindow() {
        if (!dir.isValid()) return false;
        work = dir.path().toStdString();
        form = std::make_unique<MainWindow>(state, scripted.platform());
        startUpIn(*form, work);
        return true;
    }

    QTemporaryDir dir;
    std::string work;
    ScriptedPlatform scripted;
    AppState state;
    std::unique_ptr<MainWindow> form;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : form(state, scripted.platform()) {
        startUpIn(form, dir.path().toStdString());
        form.showNormal();
        form.resize(1100, 700);
        QApplication::processEvents();
        scripted.messages.clear();
    }

    // The visible top-level window of that object name, or null.
    template <typename T>
    T* window(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return dynamic_cast<T*>(w);
        return nullptr;
    }

    // Triggers a menu item that opens a modal dialog and works in it while it is up;
    // false when no dialog of that type came up.
    template <typename Dialog>
    bool inDialog(const char* item, const std::function<void(Dialog&)>& work) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
                seen = true;
                work(*d);
                if (d->isVisible()) d->reject();
            }
        });
        form.action(QString::fromLatin1(item))->trigger();
        return seen;
    }

    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form;
};

}  // namespace kavro::gui
