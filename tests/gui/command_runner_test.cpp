// The one runner of the main window: what File > Open costs (one read of
// the table file, one write of the settings file, one redraw), the dialog
// buttons that run through it, and Retry after a failure.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/shell/startup.h"
#include "core/platform/error_guard.h"
#include "support/scripted_platform.h"
#include "example_table.h"
#include "gui/dialogs/fidelity/fidelity_measure_test_dialog.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "gui/dialogs/options/options_dialog.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Counts what happens to files through inotify: opens of a file, and
// settings files put in place (written beside and renamed over).
class FileEvents {
public:
    FileEvents() : fd_(inotify_init1(IN_NONBLOCK)) {}
    ~FileEvents() {
        if (fd_ >= 0) ::close(fd_);
    }
    void watchOpens(const std::string& file) { opens_[inotify_add_watch(fd_, file.c_str(), IN_OPEN)] = 0; }
    void watchRenames(const std::string& folder, const std::string& name) {
        folderWatch_ = inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        name_ = name;
    }
    void drain() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (opens_.contains(e->wd) && (e->mask & IN_OPEN)) ++opens_[e->wd];
                if (e->wd == folderWatch_ && e->len > 0 && name_ == e->name) {
                    if (e->mask & IN_MOVED_TO) ++renames_;
                    if (e->mask & IN_CLOSE_WRITE) ++directWrites_;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int opens() {
        drain();
        int total = 0;
        for (const auto& [wd, n] : opens_) total += n;
        return total;
    }
    int writes() {
        drain();
        return renames_ + directWrites_;
    }
    void reset() {
        drain();
        for (auto& [wd, n] : opens_) n = 0;
        renames_ = directWrites_ = 0;
    }

private:
    int fd_;
    std::map<int, int> opens_;
    int folderWatch_ = -1;
    std::string name_;
    int renames_ = 0;
    int directWrites_ = 0;
};

class RunnerFlow : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        QApplication::processEvents();
    }
};

TEST_F(RunnerFlow, FileOpenReadsOnceWritesTheSettingsOnceAndPaintsOnce) {
    const std::string table = exampleTable(work);
    FileEvents events;
    events.watchOpens(table);
    events.watchRenames(work + "/program", "kavro.ini");
    events.reset();
    const auto redraws = form->commandRunner().redraws();
    const auto painted = state.view.redrawCount;

    scripted.fileAnswers.push_back(table);
    form->action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 0);
    EXPECT_EQ(events.opens(), 1);
    EXPECT_EQ(events.writes(), 1);
    EXPECT_EQ(form->commandRunner().redraws(), redraws + 1);
    EXPECT_EQ(state.view.redrawCount, painted + 1);
    EXPECT_FALSE(state.view.display.items.empty());
}

// The Options' Confirmation and OK, and the fidelity test's Recalculation,
// run through the runner: each ends in one redraw.
TEST_F(RunnerFlow, DialogButtonsRunThroughTheRunner) {
    form->action(QStringLiteral("file(18)"))->trigger();
    OptionsDialog* options = form->optionsDialog();
    auto redraws = form->commandRunner().redraws();
    scripted.messageAnswers.push_back(MsgResult::No);
    options->confirmLimitsButton()->click();
    EXPECT_EQ(form->commandRunner().redraws(), redraws + 1);
    options->okButton()->click();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(form->commandRunner().redraws(), redraws + 2);

    FidelityMeasureTestDialog test(state, scripted.platform(), form->runner(), form.get());
    redraws = form->commandRunner().redraws();
    test.recalculate();
    EXPECT_EQ(form->commandRunner().redraws(), redraws + 1);
}

// A failure half-way: Retry runs the command again from the state it
// started from; Ignore leaves it.
TEST_F(RunnerFlow, RetryStartsAgainFromTheStateBefore) {
    scripted.inputAnswers = {std::string("3"), std::string("4")};
    form->action(QStringLiteral("maketabl"))->trigger();
    ASSERT_EQ(state.table.releveCount, 4);
    scripted.errorAnswers = {ErrorChoice::Retry};
    int runs = 0;
    EXPECT_TRUE(form->runCommand([&] {
        ++runs;
        state.table.speciesRecords[1].name += "+";
        if (runs == 1) fail("half done");
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Species 001+");
    EXPECT_TRUE(scripted.errorsShown.back().retryOffered);

    // Ending the program cannot be taken back: no Retry.
    const MenuEntry* end = findMenuEntry("file(30)");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->options.retry, RetryPolicy::None);
}

}  // namespace
}  // namespace kavro::gui
