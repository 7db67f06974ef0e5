// The PC-ORD cluster dialog on the example table, its engine a fake of the
// scripted platform. With KAVRO_PCORD_SCREENSHOT set to a file name, a
// picture of the dialog is saved there (docs/screenshots/pcord-cluster.png
// is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Runs the PC-ORD dialog from its menu item to the cluster viewer with a scripted engine. SetUp
// opens the example table and puts a stub engine beside the program path; the fake process then
// writes a group table into the run's working folder, which the dialog reads and passes on through
// the viewer state. Refused entries must stop continueRun() before any process starts, so those
// tests look at the list of started processes as well as at the message. The colour selector is
// shared with the main window, and tests that depend on it set it before the dialog opens.
class PcOrdDialog : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 4);
        state.shell.programFile = work + "/kavro";
        const std::string engine = work + "/kavro-cluster";
        std::ofstream(engine) << "#!/bin/sh\n";
        // The stub is made executable for its owner, as a real engine would be; the process itself
        // is played by the scripted platform.
        fs::permissions(engine, fs::perms::owner_all);
    }

    // A fake engine that puts the first relevé of the colour alone into group 1.
    void engineSplitsOffTheFirst(int colour) {
        // The table is read now and not when the fake runs, so colours and relevés must be final
        // before this is called.
        const Table& t = state.table;
        std::string lines;
        int n = 0;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            // Relevés of another colour get no line and are not counted, so the file lists the
            // same relevés as a run on this colour.
            if (t.releveColours[static_cast<std::size_t>(c)].index != colour) continue;
            // For source numbers 101, 102 and 103 the lines are " 101,1", " 102,2" and " 103,2": n
            // is still 0 for the first and above 0 for the rest.
            lines += " " + std::to_string(t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber) +
                     (n == 0 ? ",1\r\n" : ",2\r\n");
            ++n;
        }
        // The head states the number of samples, so it can be put together just after the loop has
        // counted them.
        const std::string table = " " + std::to_string(n) + ",samples\r\n 1,groups\r\n,C\r\n,Gr_2\r\n" + lines;
        ScriptedPlatform::FakeProcess fake;
        fake.work = [table](const ProcessRequest& r) {
            // The name must be the one the dialog expects, pcord.csv, as its output label also
            // shows.
            std::ofstream(fs::path(r.workingDirectory) / "pcord.csv", std::ios::binary) << table;
        };
        scripted.fakeProcesses.push_back(fake);
    }
};

// The menu item, the dialog's title and its introduction name one version of PC-ORD.
TEST_F(PcOrdDialog, MenuTitleAndIntroductionNameOneVersion) {
    QAction* item = form->action(QStringLiteral("cluster(0)"));
    ASSERT_NE(item, nullptr);
    // The pattern is anchored at both ends, so additional text in the menu item fails the match.
    // Group 1 takes the whole version, with or without parts after a point.
    const QRegularExpressionMatch menu =
        QRegularExpression(QStringLiteral("^PC-ORD \\(Optimised for Version (\\d+(\\.\\d+)*)\\)$")).match(item->text());
    ASSERT_TRUE(menu.hasMatch()) << item->text().toStdString();
    const QString version = menu.captured(1);
    item->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<PcOrdClusterDialog*>(QStringLiteral("PcOrdClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    // The gap before the number may be an ordinary or a no-break space; both count as a mention.
    const QRegularExpression named(QStringLiteral("PC-ORD[ \u00a0](\\d+(\\.\\d+)*)"));
    QStringList texts;
    int mentions = 0;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // One label can name the version more than once, so each match is compared and counted.
        for (auto it = named.globalMatch(label->text()); it.hasNext();) {
            EXPECT_EQ(it.next().captured(1), version) << label->text().toStdString();
            ++mentions;
        }
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Cluster Analysis - PC-ORD ") + version)) << texts.join(QLatin1Char('|')).toStdString();
    // The count keeps the loop from passing emptily when no label names a version at all.
    EXPECT_EQ(mentions, 2) << "the title and the introduction";
}

TEST_F(PcOrdDialog, OpensOnTheDefaultsAndContinueHandsTheResultToTheViewer) {
    // Set before the menu item is triggered, so that the dialog opens on the relevés that the fake
    // engine will list.
    state.selectors.releveColourIndex = 0;
    form->action(QStringLiteral("cluster(0)"))->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<PcOrdClusterDialog*>(QStringLiteral("PcOrdClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->distanceChoice()->checkedId(), 3);
    EXPECT_EQ(dialog->linkageChoice()->checkedId(), 5);
    EXPECT_EQ(dialog->transformationChoice()->checkedId(), 0);
    EXPECT_EQ(dialog->powerBox()->text(), QStringLiteral("0.5"));
    EXPECT_EQ(dialog->cutLevelsBox()->text(), QStringLiteral("0 5 25"));
    // One fewer than the relevés, as both the label and the opening value of the box must say.
    const int most = state.table.releveCount - 1;
    EXPECT_EQ(dialog->maximumLabel()->text(), QStringLiteral("Maximum = ") + QString::number(most));
    EXPECT_EQ(dialog->clustersBox()->text(), QString::number(most));
    EXPECT_TRUE(dialog->outputLabel()->text().endsWith(QStringLiteral("pcord.csv")));
    if (const QByteArray file = qgetenv("KAVRO_PCORD_SCREENSHOT"); !file.isEmpty()) {
        // The picture shows an output path as a user has it, not the test's temporary folder.
        const QString shown = dialog->outputLabel()->text();
        dialog->outputLabel()->setText(QStringLiteral("/home/user/tables/pcord.csv"));
        EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(file), "PNG"));
        // The real path goes back before the dialog is used further, so the picture leaves no
        // trace in the test.
        dialog->outputLabel()->setText(shown);
    }

    // Flexible Beta at 1 is refused and the box goes back.
    dialog->linkageChoice()->button(kFlexibleBeta)->setChecked(true);
    dialog->betaBox()->setText(QStringLiteral("1"));
    EXPECT_FALSE(dialog->continueRun());
    // The refused beta is replaced by its default, unlike the number of clusters, whose box keeps
    // what was typed.
    EXPECT_EQ(dialog->betaBox()->text(), QStringLiteral("-0.25"));
    // The refusal comes before the engine is started, and no fake has been queued up to this
    // point.
    EXPECT_TRUE(scripted.processesStarted.empty());
    EXPECT_TRUE(dialog->isVisible());

    // Another linkage is chosen before the run, and its id 3 is what the setting must hold at the
    // end.
    dialog->linkageChoice()->button(3)->setChecked(true);
    dialog->clustersBox()->setText(QStringLiteral("2"));
    engineSplitsOffTheFirst(0);
    EXPECT_TRUE(dialog->continueRun());
    QApplication::processEvents();
    ASSERT_EQ(scripted.processesStarted.size(), 1u);
    EXPECT_TRUE(state.clusters.viewer.loaded);
    // The single level takes its name from the column heading Gr_2 in the faked table.
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Gr_2"}));
    EXPECT_NE(form->findChild<QWidget*>(QStringLiteral("ClusterPartitionViewer")), nullptr);
    // The accepted run stores the linkage id as text, and not the flexible beta that was refused
    // before.
    EXPECT_EQ(settingText(state, Setting::pcOrdClusteringMethod), "3");
}

// The box of the number of clusters takes what its Minimum and Maximum say,
// through the shared number entry; "abc", "-1" and a blank ran with 2
// clusters, 1e308 with the most.
TEST_F(PcOrdDialog, ANumberOfClustersOutsideItsRangeIsRefused) {
    state.selectors.releveColourIndex = 0;
    form->action(QStringLiteral("cluster(0)"))->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<PcOrdClusterDialog*>(QStringLiteral("PcOrdClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    const std::string most = std::to_string(state.table.releveCount - 1);
    // Covers text, a negative number, a blank, a huge number, one below the minimum and a
    // fraction. The fraction has to stay last, because the full message is compared after the
    // loop.
    for (const char* typed : {"abc", "-1", "", "1e308", "1", "2.5"}) {
        // Adds the typed text to any failure in this pass, which would otherwise not tell which
        // entry caused it.
        SCOPED_TRACE(typed);
        dialog->clustersBox()->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dialog->continueRun());
        EXPECT_NE(scripted.lastMessage().find("No. of clusters: "), std::string::npos) << scripted.lastMessage();
        EXPECT_NE(scripted.lastMessage().find("Type a whole number from 2 to " + most + "."), std::string::npos);
        EXPECT_TRUE(dialog->isVisible());
        // The entry stays in the box, so the user can correct it.
        EXPECT_EQ(dialog->clustersBox()->text(), QString::fromLatin1(typed));
    }
    EXPECT_EQ(scripted.lastMessage(),
              "No. of clusters: \"2.5\" is not accepted.\rType a whole number from 2 to " + most + ".");
    EXPECT_TRUE(scripted.processesStarted.empty());
    // Nothing may reach the viewer either, so no earlier result could be taken for one of these
    // runs.
    EXPECT_FALSE(state.clusters.viewer.loaded);
    dialog->close();
}

TEST_F(PcOrdDialog, TheColourSampleStepsAndTheMainWindowFollows) {
    PcOrdClusterDialog dialog(state, scripted.platform(), form->runner(), form.get());
    // Index 7 is the end of the colours: a step with false goes on to 0, and a step with true goes
    // back from 0 to 7.
    dialog.colours()->setCurrentIndex(7);
    dialog.stepColour(false);
    EXPECT_EQ(dialog.colours()->currentIndex(), 0);
    // Each step also writes the shared selector, which is how the main window follows the dialog.
    EXPECT_EQ(state.selectors.releveColourIndex, 0);
    dialog.stepColour(true);
    EXPECT_EQ(dialog.colours()->currentIndex(), 7);
    EXPECT_EQ(state.selectors.releveColourIndex, 7);
    // The parameters of a run take the colour from the same choice, so the run and the display
    // agree.
    EXPECT_EQ(dialog.params().colourIndex, 7);
}

}  // namespace
}  // namespace kavro::gui
