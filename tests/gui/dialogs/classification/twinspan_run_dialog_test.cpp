// The TWINSPAN run dialog on the example table, its engine a fake of the
// scripted platform. With KAVRO_TWINSPAN_SCREENSHOT set to a file name, a
// picture of the dialog is saved there (docs/screenshots/twinspan-run.png is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "gui/dialogs/classification/twinspan_run_dialog.h"
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/qt_platform.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Drives the TWINSPAN run dialog through its boxes and run(), then checks the outcome, the message
// told and the state left behind. The fixture opens the example table in the main window by a
// queued file answer and points the engine setting at a stub file. No real engine runs: the
// scripted platform calls a queued work function, which writes twtwtw.pun into the run's folder
// for the dialog to read back. State, settings and window are shared by the dialogs of one test,
// so what one dialog stores is what the next one opens on.
class TwinspanDialog : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        // The file answer has to be queued before this, since the action asks the platform for a
        // file as soon as it is triggered.
        form->action(QStringLiteral("file(0)"))->trigger();
        // Stops the test here if the table did not open; a fatal failure in SetUp keeps googletest
        // from running the test body.
        ASSERT_GT(state.table.releveCount, 4);
        engine = work + "/engine";
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        setSettingText(state, Setting::twinspanPath, engine);
    }
    std::string engine;
};

// Builds the engine's answer by hand from the table, so that the samples named in it are the ones
// the dialog sends for colour index 0.
TEST_F(TwinspanDialog, RunAppliesAndCloses) {
    // Every white relevé is classified: the first two in group 11, the rest in 10.
    ScriptedPlatform::FakeProcess fake;
    std::int32_t n = 0;
    std::string samples;
    // Relevés count from 1, so element 0 of the table's vectors is passed over. The number n
    // counts only the relevés of colour index 0: if columns 1 and 3 are white and 2 is not, column
    // 3 becomes sample 2.
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) {
        if (state.table.releveColours[static_cast<std::size_t>(c)].index != 0) continue;
        ++n;
        samples += "    " + std::to_string(n) + " " + std::to_string(state.table.releveNumbers[static_cast<std::size_t>(c)].id) +
                   " 1 " + (n <= 2 ? "11" : "10") + "\r\n";
    }
    // The count is padded to seven columns before ITEMS: 12 samples give five spaces and "12", 9
    // samples give six spaces and "9".
    const std::string pun = "SPECIES CLASSIFICATION\r\n      0ITEMS\r\nSAMPLE CLASSIFICATION\r\n" +
                            std::string(7 - std::to_string(n).size(), ' ') + std::to_string(n) + "ITEMS\r\n" + samples;
    fake.work = [pun](const ProcessRequest& r) { std::ofstream(fs::path(r.workingDirectory) / "twtwtw.pun") << pun; };
    // The queue holds a copy of the fake, so a later change has to be made to the queue's front
    // element, not to the local variable.
    scripted.fakeProcesses.push_back(fake);

    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(0);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.cutLevelsBox()->text(), QStringLiteral("0 5 25"));
    EXPECT_TRUE(dialog.separatorsBox()->isChecked());
    EXPECT_FALSE(dialog.speciesSortingBox()->isChecked());
    if (const QByteArray file = qgetenv("KAVRO_TWINSPAN_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(dialog.grab().save(QString::fromLocal8Bit(file), "PNG"));
    }

    bool waitShownWhileRunning = false;
    // Replaces the queued work now that the dialog exists and can be captured. The label is read
    // inside the process's work because that is the one moment the run is under way; after run()
    // returns it would tell nothing.
    scripted.fakeProcesses.front().work = [&, pun](const ProcessRequest& r) {
        waitShownWhileRunning = dialog.waitLabel()->isVisible();
        std::ofstream(fs::path(r.workingDirectory) / "twtwtw.pun") << pun;
    };
    EXPECT_EQ(dialog.run(), TwinspanOutcome::Applied);
    EXPECT_TRUE(waitShownWhileRunning);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.view.headRowLabel, "TWINSPAN category:");
    EXPECT_TRUE(form->separatorHierarchyBox()->isChecked());
}

// The two directions do not mirror each other: false goes from index 7 round to 0, while true goes
// from 1 straight to 7 without stopping at 0. Typed text that is no entry of the list gives colour
// index -1.
TEST_F(TwinspanDialog, ColourSampleStepsAndTypedColourChoosesNone) {
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(7);
    dialog.stepColour(false);
    EXPECT_EQ(dialog.colours()->currentIndex(), 0);
    dialog.colours()->setCurrentIndex(1);
    dialog.stepColour(true);
    EXPECT_EQ(dialog.colours()->currentIndex(), 7);
    dialog.colours()->setEditText(QStringLiteral("Purple"));
    EXPECT_EQ(dialog.params().colourIndex, -1);
}

// A refusal's box does not wait under "Please, wait a moment...", and the
// dialog stays open for the boxes to be put right.
TEST_F(TwinspanDialog, RefusedCutLevelsAreToldWithoutTheWaitLabel) {
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(0);
    dialog.show();
    std::vector<bool> waitShown;
    // Called while a message is up, so the vector gets one entry for each box. Comparing it with
    // {false} therefore checks two things: exactly one message was shown, and the wait label was
    // hidden under it.
    scripted.whileMessageShown = [&](const ShownMessage&) { waitShown.push_back(dialog.waitLabel()->isVisible()); };
    // The levels must rise strictly, so the second 0 of "0 0 5" is refused for being equal to the
    // first. "nan" is text that C's number parsing accepts, and it must still be refused. Four
    // levels clash with the level count of 3.
    const std::pair<const char*, const char*> cases[] = {
        {"0 0 5", "Values of cut levels: \"0\" is not above the level before it, \"0\"; the cut levels increase."},
        {"nan 5 25", "Values of cut levels: \"nan\" is not a number."},
        {"0 5 25 50", "Values of cut levels: 4 cut levels were typed, not 3."},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed);
        // Both records are emptied for each case, or a message of the case before could satisfy
        // this one.
        scripted.messages.clear();
        waitShown.clear();
        dialog.cutLevelsBox()->setText(QString::fromLatin1(typed));
        EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
        EXPECT_NE(scripted.lastMessage().find(message), std::string::npos) << scripted.lastMessage();
        EXPECT_EQ(waitShown, std::vector<bool>{false});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.runButton()->isEnabled());
    }
    // Relevés that do not fit the engine's input are refused before the wait label too.
    scripted.messages.clear();
    waitShown.clear();
    dialog.cutLevelsBox()->setText(QStringLiteral("0 5 25"));
    Table& t = state.table;
    const std::int32_t id = t.releveNumbers[1].id;
    // The smallest number with nine digits, one more than the input file has room for. The real ID
    // is put back straight after the run, before the checks.
    t.releveNumbers[1].id = 100'000'000;
    EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
    t.releveNumbers[1].id = id;
    // Messages are bytes in code page 1250, where E9 is é. The space after it also ends the hex
    // escape.
    EXPECT_EQ(scripted.lastMessage(), "A relev\xE9 ID of more than 8 digits does not fit TWINSPAN's input file.");
    EXPECT_EQ(waitShown, std::vector<bool>{false});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(scripted.processesStarted.empty());
    // The callback refers to local variables of this test while the platform belongs to the
    // fixture, so it is taken off before they go out of scope.
    scripted.whileMessageShown = nullptr;
}

// A box refused tells the range its tip shows.
TEST_F(TwinspanDialog, ARefusalTellsWhatTheBoxsTipSays) {
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(0);
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {dialog.cutLevelCountBox(), "Pseudospecies cut levels: \"2.5\" is not accepted.\r"},
        {dialog.minimumGroupBox(), "Minimum group size: \"2.5\" is not accepted.\r"},
        {dialog.maximumLevelBox(), "Maximum level of divisions: \"2.5\" is not accepted.\r"},
    };
    for (const auto& [box, refusal] : boxes) {
        SCOPED_TRACE(refusal);
        const QString kept = box->text();
        box->setText(QStringLiteral("2.5"));
        EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
        // The message is the refusal, a carriage return and then the tip's text. Both byte strings
        // are converted from code page 1250 so that they compare with the tip as Unicode.
        EXPECT_EQ(fromCp1250(scripted.lastMessage()), fromCp1250(refusal) + box->toolTip());
        // The accepted text goes back so that the next pass has a single bad box and its refusal
        // is the one told.
        box->setText(kept);
    }
    EXPECT_TRUE(scripted.processesStarted.empty());
}

// A refused box keeps nothing: after Cancel the dialog opens again on what
// was last taken, and so does the weighted dialog's refusal.
TEST_F(TwinspanDialog, ARefusedBoxIsNotBackNextTime) {
    {
        TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
        dialog.colours()->setCurrentIndex(0);
        dialog.cutLevelCountBox()->setText(QStringLiteral("7x"));
        // This value is valid by itself, yet it must be dropped with the bad one: the boxes are
        // stored together or not at all, and the next dialog shows 6 again, not 4.
        dialog.maximumLevelBox()->setText(QStringLiteral("4"));
        EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
        EXPECT_NE(scripted.lastMessage().find("Pseudospecies cut levels: \"7x\""), std::string::npos);
        dialog.reject();
    }
    {
        TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
        EXPECT_EQ(dialog.cutLevelCountBox()->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog.maximumLevelBox()->text(), QStringLiteral("6"));
    }
    form->action(QStringLiteral("tw3"))->trigger();
    auto* weighted = form->findChild<WeightedTwinspanDialog*>(QStringLiteral("WeightedTwinspanDialog"));
    ASSERT_TRUE(weighted);
    weighted->cutLevelCountBox()->setText(QStringLiteral("5x"));
    weighted->run();
    EXPECT_NE(scripted.lastMessage().find("Pseudospecies cut levels: \"5x\""), std::string::npos);
    weighted->close();
    // The weighted dialog shares the cut level count with this one, so its refused "5x" would show
    // up here if it had been stored.
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    EXPECT_EQ(dialog.cutLevelCountBox()->text(), QStringLiteral("3"));
    EXPECT_TRUE(scripted.processesStarted.empty());
}

TEST_F(TwinspanDialog, MissingProgramIsToldAndOptionsOpenOnThePathsTab) {
    // Overrides the path set by the fixture with a file that does not exist, which is told at Run,
    // after the dialog has opened normally.
    setSettingText(state, Setting::twinspanPath, work + "/no-engine");
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(0);
    EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
    EXPECT_NE(scripted.lastMessage().find("The TWINSPAN program was not defined!!!"), std::string::npos);
    EXPECT_TRUE(form->optionsDialog()->isVisible());
    // The options dialog is the main window's own and stays up after run() returns, so the test
    // puts it away itself.
    form->optionsDialog()->hide();
}

}  // namespace
}  // namespace kavro::gui
