// The registry of windows: every window a menu item asks for by name is in
// it and opens, and no two entries share a name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <set>
#include <string>

#include "core/app/command_table.h"
#include "gui/dialog_registry.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

class DialogRegistry : public MainWindowTest {
protected:
    // Runs every enabled menu item on the opened example table, each from
    // the same state, and gathers the windows they ask for.
    std::set<std::string> windowsTheMenusAskFor() {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        EXPECT_GT(state.table.releveCount, 0);
        const AppState opened = state;
        std::set<std::string> asked;
        for (const MenuEntry& entry : commandTable()) {
            if (entry.kind != EntryKind::Item || !entry.command) continue;
            state = opened;
            if (entry.enabled && !entry.enabled(state)) continue;
            ScriptedPlatform quiet;
            try {
                const GuiRequest request = entry.command(state, quiet.platform());
                if (!request.dialog.empty()) asked.insert(request.dialog);
            } catch (const std::exception&) {
                // A command that needs more than the opened table asks for nothing here.
            }
        }
        state = opened;
        return asked;
    }
};

TEST_F(DialogRegistry, EveryWindowAMenuItemAsksForIsRegisteredAndOpens) {
    const std::set<std::string> asked = windowsTheMenusAskFor();
    // The walk reached the menus of several areas.
    for (const char* name : {"SpeciesSortingDialog", "TableExportDialog", "TwinspanRunDialog", "ExpertSystemDialog",
                             "ProgramInfoDialog"})
        EXPECT_TRUE(asked.count(name)) << name;

    // Windows that first need a file chosen or a cluster table loaded.
    const std::set<std::string> waitForAChoice = {"CsvImportDialog", "TextImportDialog", "ClusterPartitionViewer"};
    for (const std::string& name : asked) {
        const DialogEntry* entry = findDialog(name);
        ASSERT_NE(entry, nullptr) << name << " is asked for but not registered";
        const QWidgetList before = QApplication::topLevelWidgets();
        bool seen = false;
        QTimer closer;
        // A modal window is closed as soon as it is up.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = true;
                modal->close();
            }
        });
        closer.start(0);
        EXPECT_TRUE(openDialog(name, &form, state, scripted.platform(), form.runner())) << name;
        closer.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible()) {
                seen = true;
                w->close();
            }
        if (!waitForAChoice.count(name)) {
            EXPECT_TRUE(seen) << name << " opened no window";
        }
        QApplication::processEvents();
    }
}

TEST(DialogRegistryNames, NoTwoEntriesShareAName) {
    std::set<std::string_view> names;
    for (const DialogEntry& entry : dialogRegistry()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(entry.open) << entry.name;
    }
    EXPECT_EQ(findDialog("NoSuchWindow"), nullptr);
}

}  // namespace
}  // namespace kavro::gui
