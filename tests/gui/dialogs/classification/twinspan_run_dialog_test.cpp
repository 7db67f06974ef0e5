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
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

class TwinspanDialog : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 4);
        engine = work + "/engine";
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        setSettingText(state, Setting::twinspanPath, engine);
    }
    std::string engine;
};

TEST_F(TwinspanDialog, RunAppliesAndCloses) {
    // Every white relevé is classified: the first two in group 11, the rest in 10.
    ScriptedPlatform::FakeProcess fake;
    std::int32_t n = 0;
    std::string samples;
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) {
        if (state.table.releveColours[static_cast<std::size_t>(c)].index != 0) continue;
        ++n;
        samples += "    " + std::to_string(n) + " " + std::to_string(state.table.releveNumbers[static_cast<std::size_t>(c)].id) +
                   " 1 " + (n <= 2 ? "11" : "10") + "\r\n";
    }
    const std::string pun = "SPECIES CLASSIFICATION\r\n      0ITEMS\r\nSAMPLE CLASSIFICATION\r\n" +
                            std::string(7 - std::to_string(n).size(), ' ') + std::to_string(n) + "ITEMS\r\n" + samples;
    fake.work = [pun](const ProcessRequest& r) { std::ofstream(fs::path(r.workingDirectory) / "twtwtw.pun") << pun; };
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

    EXPECT_EQ(dialog.run(), TwinspanOutcome::Applied);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.view.headRowLabel, "TWINSPAN category:");
    EXPECT_TRUE(form->separatorHierarchyBox()->isChecked());
}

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

TEST_F(TwinspanDialog, MissingProgramIsToldAndOptionsOpenOnThePathsTab) {
    setSettingText(state, Setting::twinspanPath, work + "/no-engine");
    TwinspanRunDialog dialog(state, scripted.platform(), form->runner(), form.get());
    dialog.colours()->setCurrentIndex(0);
    EXPECT_EQ(dialog.run(), TwinspanOutcome::Failed);
    EXPECT_NE(scripted.lastMessage().find("The TWINSPAN program was not defined!!!"), std::string::npos);
    EXPECT_TRUE(form->optionsDialog()->isVisible());
    form->optionsDialog()->hide();
}

}  // namespace
}  // namespace kavro::gui
