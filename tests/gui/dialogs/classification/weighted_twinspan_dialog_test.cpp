// The weighted TWINSPAN dialog and the DELMORA results viewer on the example
// table, the engine the program's own TWINSPAN run in the test's process.
// With KAVRO_WEIGHTED_TWINSPAN_SHOT or KAVRO_DELMORA_SHOT set to a file
// name, a picture of the dialog is saved there
// (docs/screenshots/weighted-twinspan.png is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/dialogs/classification/delmora_results_dialog.h"
#include "gui/dialogs/classification/delmora_run_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/window_helpers.h"
#include "support/screen_child_run.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Runs the weighted TWINSPAN dialog, the DELMORA results viewer and the DELMORA driver inside the
// main window with the example table open. The weighted runs go through real input and output
// files: the fixture's queued processes read the answers and the table input that the dialog
// wrote, classify them with the program's own TWINSPAN and write twtwtw.pun for the dialog to
// read. The viewer is fed result files written from made-up scores. The driver tests work on a
// pair of dialogs, the driver and the PC-ORD dialog it takes its sets from, and check how they
// open, refuse and close together.
std::string fileText(const std::string& path) {
    // Binary mode keeps carriage returns as they are on every platform. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the place of the engine with a full calculation, so the partitions come from the table's
// data and not from canned text. Menu actions open the dialogs, which are then found by object
// name among the main window's children.
class WeightedTwinspanWindow : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 10);
        const std::string engine = work + "/engine";
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        setSettingText(state, Setting::twinspanPath, engine);
        // Each engine run takes one fake from the queue, and a weighted analysis starts several:
        // four clusters need three runs. Eight leave room for that, and a test that needs more has
        // to queue more.
        for (int run = 0; run < 8; ++run) {
            ScriptedPlatform::FakeProcess fake;
            fake.work = [](const ProcessRequest& r) {
                // Parsing returns either a value or an error; std::get throws on the error, so
                // malformed files written by the dialog fail the test instead of giving a wrong
                // partition.
                const auto answers = std::get<TwinspanAnswers>(parseTwinspanAnswers(fileText(r.stdinFile)));
                const fs::path folder = r.workingDirectory;
                const auto input = std::get<TwinspanInput>(readTwinspanInput(fileText((folder / "twtwtw.cc!").string())));
                std::ofstream(folder / "twtwtw.pun", std::ios::binary)
                    << twinspanPunText(input, runTwinspan(input.data, answers.options));
            };
            scripted.fakeProcesses.push_back(fake);
        }
    }
    WeightedTwinspanDialog* dialog() {
        return form->findChild<WeightedTwinspanDialog*>(QStringLiteral("WeightedTwinspanDialog"));
    }
};

TEST_F(WeightedTwinspanWindow, FourClustersGoToTheViewerAndUndoBringsBackTheTable) {
    // A full copy taken before the dialog opens, used twice: to show that opening changes nothing,
    // and that undo restores order, separators and colours.
    const Table before = state.table;
    form->action(QStringLiteral("tw3"))->trigger();
    QApplication::processEvents();
    WeightedTwinspanDialog* d = dialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->limitLabel()->text(),
              QStringLiteral("Maximum No. of clusters is %1").arg(state.table.releveCount - 1));
    EXPECT_TRUE(d->option(1)->isChecked());
    QStringList captions;
    // The distance caption has no accessor, so the texts of all labels are gathered and searched;
    // on failure the whole list is printed.
    for (const QLabel* label : d->findChildren<QLabel*>()) captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Sorensen dissimilarity:"))) << captions.join(QLatin1Char('|')).toStdString();
    // Opening changed nothing.
    EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
    EXPECT_EQ(state.table.releveColours, before.releveColours);
    d->clusterCountBox()->setText(QStringLiteral("4"));
    d->minimumGroupBox()->setText(QStringLiteral("3"));
    if (const QByteArray file = qgetenv("KAVRO_WEIGHTED_TWINSPAN_SHOT"); !file.isEmpty()) {
        EXPECT_TRUE(d->grab().save(QString::fromLocal8Bit(file), "PNG"));
    }

    d->run();
    QApplication::processEvents();
    // Going from one group to four takes three divisions, one engine run each. The partitions made
    // on the way are kept too, which is why the viewer lists Groups_4, Groups_3 and Groups_2, the
    // finest first.
    EXPECT_EQ(scripted.processesStarted.size(), 3u) << scripted.lastMessage();
    auto* viewer = form->findChild<ClusterPartitionViewer*>(QStringLiteral("ClusterPartitionViewer"));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->bannerTitle()->text(), QStringLiteral("Modified TWINSPAN Analysis"));
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Groups_4", "Groups_3", "Groups_2"}));
    EXPECT_EQ(settingText(state, Setting::twinspanClusters), "4");

    // This action is the undo. It has to bring back everything the analysis and the viewer changed
    // in the table, not only the relevé order.
    form->action(QStringLiteral("display(0)"))->trigger();
    EXPECT_EQ(state.table.releveNumbers, before.releveNumbers);
    EXPECT_EQ(state.table.releveSeparatorLevels, before.releveSeparatorLevels);
    EXPECT_EQ(state.table.releveColours, before.releveColours);
    viewer->hide();
}

// The dialog stays in sight while its refusal is up, with the boxes to mend.
TEST_F(WeightedTwinspanWindow, RefusedBoxesKeepTheDialogOpen) {
    form->action(QStringLiteral("tw3"))->trigger();
    WeightedTwinspanDialog* d = dialog();
    ASSERT_TRUE(d);
    std::vector<bool> shownUnderBox;
    // Visibility is noted while the message is up, since checking after run() could not tell a
    // dialog that hid itself for the message and came back.
    scripted.whileMessageShown = [&](const ShownMessage&) { shownUnderBox.push_back(d->isVisible()); };
    // The third level falls below the second, 5 after 25, so the refusal names that pair and no
    // process is started.
    d->cutLevelsBox()->setText(QStringLiteral("0 25 5"));
    d->run();
    scripted.whileMessageShown = nullptr;
    EXPECT_NE(scripted.lastMessage().find("Values of cut levels: \"5\" is not above the level before it, \"25\""),
              std::string::npos)
        << scripted.lastMessage();
    EXPECT_EQ(shownUnderBox, std::vector<bool>{true});
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->runButton()->isEnabled());
    EXPECT_TRUE(scripted.processesStarted.empty());
    d->close();
}

// A number of clusters above the maximum shown is refused with the range,
// not replaced by another number when the box loses the focus.
TEST_F(WeightedTwinspanWindow, AClusterCountAboveTheMaximumIsRefusedWithTheRange) {
    form->action(QStringLiteral("tw3"))->trigger();
    WeightedTwinspanDialog* d = dialog();
    ASSERT_TRUE(d);
    d->clusterCountBox()->setText(QStringLiteral("200"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is sent straight to the box, so its focus-out handling runs at once whether or not
    // the window really has the focus.
    QApplication::sendEvent(d->clusterCountBox(), &out);
    EXPECT_EQ(d->clusterCountBox()->text(), QStringLiteral("200"));
    d->run();
    // The upper end of the range is one less than the number of relevés, the same maximum the
    // dialog shows in its label.
    const std::string most = std::to_string(state.table.releveCount - 1);
    EXPECT_EQ(scripted.lastMessage(), "Number of clusters: \"200\" is not accepted.\rType a whole number from 3 to " + most + ".");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->clusterCountBox()->text(), QStringLiteral("200"));
    EXPECT_TRUE(scripted.processesStarted.empty());
    d->close();
}

TEST_F(WeightedTwinspanWindow, ResultsViewerDrawsAndRanksAFile) {
    DelmoraResult r;
    r.tablePath = state.currentTableFile;
    r.title = kDelmoraExternalTitle;
    r.variableLine = "Name of external variable: ALTITUDE";
    r.descriptions = {"Transf.: Power (0.5)   Clus.: 20   Dist.: Sorensen (Bray-Curtis)   Method: Group Average (UPGMA)",
                      "Transf.: Log   Clus.: 20   Dist.: Euclidean (Pythagorean)   Method: Ward's Method",
                      "Transf.: Pseudosp. (0 5 25)   Clus.: 20   Dist.: Jaccard   Method: Flexible Beta (-0.25)"};
    // Rows run from 2 to 20 clusters, one score for each set. The first set is 0.30 - 0.001(x -
    // 7)², highest at 7. The second reaches about the same height at x = 10 (0.25 + 0.10 - 0.05),
    // so changing either curve can move the number of clusters the viewer opens on. The third set
    // has no score at 13, which puts a gap into the file.
    for (int c = 2; c <= 20; ++c) {
        const double x = c;
        r.scores.push_back({0.30 - 0.004 * (x - 7) * (x - 7) / 4, 0.25 + 0.01 * x - 0.0005 * x * x,
                            c == 13 ? std::optional<double>() : std::optional<double>(0.05 * std::sin(x / 2) - 0.02)});
    }
    const std::string path = work + "/meadows.opt";
    // The line ends are passed in as text, so the file is opened in binary to keep Windows from
    // turning them into two carriage returns.
    std::ofstream(path, std::ios::binary) << delmoraResultText(r, "\r\n") << "\r\n";
    scripted.fileAnswers.push_back(path);
    DelmoraResultsDialog d(state, scripted.platform(), form->runner(), form.get());
    d.show();
    // Takes the path queued above as the user's choice, then loads it.
    d.chooseFile();
    QApplication::processEvents();
    EXPECT_EQ(d.variableLabel()->text(), QStringLiteral(" ALTITUDE"));
    EXPECT_EQ(d.largestLabel()->text(), QStringLiteral("20"));
    // The largest score, 0.3 of the first set at 7 clusters.
    EXPECT_EQ(d.clusters(), 7);
    // At 7 clusters the first set has 0.300 and the second 0.25 + 0.07 - 0.0245 = 0.2955, so the
    // first set heads the list.
    EXPECT_TRUE(d.setList()->itemText(0).startsWith(QStringLiteral("  1. Transf.: Power (0.5)")));
    // The list is ranked anew for the chosen number. At 20 the first set has dropped to 0.30 -
    // 0.169 = 0.131 while the second still has 0.25, so the top entry now carries set index 1,
    // counted from 0.
    d.setClusters(20);
    EXPECT_EQ(d.setList()->currentData().toInt(), 1);
    // A number beyond the file's last row is brought down to the largest one, 20.
    d.setClusters(25);
    EXPECT_EQ(d.clusters(), 20);
    d.setClusters(9);
    if (const QByteArray file = qgetenv("KAVRO_DELMORA_SHOT"); !file.isEmpty()) {
        EXPECT_TRUE(d.grab().save(QString::fromLocal8Bit(file), "PNG"));
    }
    // Only the first line of the copied text is compared, the table's path with its line feed. An
    // empty clipboard fails the comparison without throwing.
    EXPECT_EQ(scripted.clipboard.substr(0, r.tablePath.size() + 1), r.tablePath + "\n");
}

// The same scores are saved under two titles, so the caption can only come from the title and
// variable lines. Loading both into one dialog also shows that the second file replaces the labels
// of the first.
TEST_F(WeightedTwinspanWindow, ResultsViewerNamesTheCriterionOfTheFile) {
    DelmoraResult r;
    r.tablePath = state.currentTableFile;
    r.title = kDelmoraInternalTitle;
    r.variableLine = kDelmoraInternalVariable;
    r.descriptions = {"Transf.: Log   Clus.: 5   Dist.: Jaccard   Method: Median"};
    r.scores = {{0.1}, {0.2}, {0.15}};
    const std::string internal = work + "/internal.opt";
    std::ofstream(internal, std::ios::binary) << delmoraResultText(r, "\r\n") << "\r\n";
    r.title = kDelmoraExternalTitle;
    r.variableLine = "Name of external variable: ALTITUDE";
    const std::string external = work + "/external.opt";
    std::ofstream(external, std::ios::binary) << delmoraResultText(r, "\r\n") << "\r\n";

    DelmoraResultsDialog d(state, scripted.platform(), form->runner(), form.get());
    d.load(internal);
    // The two labels stand side by side and the variable's text brings its own leading space, so
    // joined they must read as one phrase.
    EXPECT_EQ(d.criterionLabel()->text() + d.variableLabel()->text(),
              QStringLiteral("Analysed internal criterion: Average positive fidelity score"));
    d.load(external);
    EXPECT_EQ(d.criterionLabel()->text() + d.variableLabel()->text(), QStringLiteral("Analysed external variable: ALTITUDE"));
}

TEST_F(WeightedTwinspanWindow, DelmoraDriverTakesTheClusterDialogsChoices) {
    form->action(QStringLiteral("cluster(3)"))->trigger();
    QApplication::processEvents();
    auto* driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
    ASSERT_TRUE(driver);
    PcOrdClusterDialog* pcord = driver->clusterDialog();
    ASSERT_TRUE(pcord);
    // 50 analysed clusters are more than the 36 relevés allow: the box starts at the most.
    ASSERT_EQ(relevesOfColourIndex(state, pcord->params().colourIndex), 36);
    // One less than the 36 relevés, as a partition into as many clusters as relevés is not
    // offered.
    EXPECT_EQ(driver->largestBox()->text(), QStringLiteral("35"));
    // While the driver is open the sets are taken by addSwitches(), so the PC-ORD dialog's own
    // Continue and Cancel are off. Closing the driver turns Continue on again, as checked at the
    // end.
    EXPECT_FALSE(pcord->continueButton()->isEnabled());
    EXPECT_FALSE(pcord->cancelButton()->isEnabled());
    driver->addSwitches();
    ASSERT_EQ(driver->setList()->count(), 1);
    EXPECT_TRUE(driver->setList()->item(0)->text().startsWith(QStringLiteral("Transf.: ")));
    // Ward's method with Jaccard is refused when added.
    PcOrdParams p = pcord->params();
    p.distance = 2;
    p.linkage = 5;
    pcord->setParams(p);
    driver->addSwitches();
    EXPECT_EQ(driver->setList()->count(), 1);
    EXPECT_NE(scripted.lastMessage().find("Ward's method"), std::string::npos);
    // So is a power p that is no number.
    p.linkage = 3;
    p.transformation = 0;
    p.power = "abc";
    pcord->setParams(p);
    driver->addSwitches();
    EXPECT_EQ(driver->setList()->count(), 1);
    EXPECT_EQ(scripted.lastMessage(), "Power p: \"abc\" is not accepted.\rType a number of at least 0.");
    // And a number of clusters that is no number: it was kept as "Clus.: abc" and run with 2.
    p.power = "0.5";
    p.clusters = "abc";
    pcord->setParams(p);
    driver->addSwitches();
    EXPECT_EQ(driver->setList()->count(), 1);
    EXPECT_NE(scripted.lastMessage().find("No. of clusters: \"abc\" is not accepted."), std::string::npos)
        << scripted.lastMessage();
    // An empty list is refused at Run.
    driver->setList()->item(0)->setSelected(true);
    // Deletion works on the selected rows, so the single set has to be selected first to leave the
    // list empty.
    driver->deleteSelected();
    EXPECT_EQ(driver->runList(), DelmoraRunOutcome::Refused);
    driver->close();
    EXPECT_TRUE(pcord->continueButton()->isEnabled());
    pcord->close();
}

// Escape closes the PC-ORD dialog although its Cancel waits; the driver,
// whose sets are all built there, closes with it.
TEST_F(WeightedTwinspanWindow, DelmoraDriverClosesWithTheClusterDialog) {
    form->action(QStringLiteral("cluster(3)"))->trigger();
    QApplication::processEvents();
    // Closing may delete either dialog. A QPointer turns null when that happens, so the checks
    // below can accept a dialog that is gone as well as one that is hidden.
    QPointer<DelmoraRunDialog> driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
    ASSERT_TRUE(driver && driver->clusterDialog());
    QPointer<PcOrdClusterDialog> pcord = driver->clusterDialog();
    // The key goes to a box inside the dialog, which lets it through to the dialog, as when the
    // user presses Escape while typing.
    QTest::keyClick(pcord->betaBox(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!pcord || !pcord->isVisible());
    EXPECT_TRUE(!driver || !driver->isVisible()) << "the driver stayed without its cluster dialog";
    // Opened again, both are there and work together.
    form->action(QStringLiteral("cluster(3)"))->trigger();
    QApplication::processEvents();
    // Looked up again, because the driver opened now need not be the object that was closed.
    driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
    ASSERT_TRUE(driver && driver->clusterDialog());
    EXPECT_TRUE(driver->isVisible() && driver->clusterDialog()->isVisible());
    driver->addSwitches();
    EXPECT_EQ(driver->setList()->count(), 1) << scripted.lastMessage();
    driver->close();
    driver->clusterDialog()->close();
}

// The driver opens beside the PC-ORD dialog, which keeps on top and builds
// every set, so that neither hides the other where the screen has room.
// On a screen too narrow for both they stay inside it. With
// KAVRO_ROOM_BESIDE set the screen must have room (the child runs below);
// with KAVRO_DELMORA_BESIDE_SHOT naming a file, a picture of the screen with
// both is saved there.
TEST_F(WeightedTwinspanWindow, DelmoraDriverOpensBesideTheClusterDialog) {
    // The window is shown first so that the available area is read from the screen it is really
    // on.
    form->show();
    const QRect area = form->screen()->availableGeometry();
    const double tpp = twipsPerPixel();
    // Positions are stored in twips, so pixels are multiplied first: at 15 twips to the pixel, 10
    // is stored as 150. A negative coordinate writes an empty setting, which stands for no
    // remembered position and also clears what the case before left.
    const auto store = [&](Setting left, Setting top, QPoint at) {
        setSettingText(state, left, at.x() < 0 ? std::string() : std::to_string(static_cast<long long>(at.x() * tpp)));
        setSettingText(state, top, at.y() < 0 ? std::string() : std::to_string(static_cast<long long>(at.y() * tpp)));
    };
    // The last two flags tell whether a dialog must open exactly where it was remembered. In the
    // third case PC-ORD starts 660 pixels from the right edge, which leaves the driver only the
    // space to its left; in the fourth both places are given and do not overlap, so neither dialog
    // may be moved.
    struct Case {
        const char* name;
        QPoint pcord;  // remembered, none when negative
        QPoint driver;
        bool pcordStays;
        bool driverStays;
    } cases[] = {
        {"nothing remembered", {-1, -1}, {-1, -1}, false, false},
        {"PC-ORD at the left", {area.left() + 10, area.top() + 40}, {-1, -1}, true, false},
        {"PC-ORD at the right", {area.left() + area.width() - 660, area.top() + 40}, {-1, -1}, true, false},
        {"driver remembered clear of PC-ORD",
         {area.left() + 10, area.top() + 40},
         {area.left() + area.width() - 640, area.top() + 60},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both positions are stored before the action, since the dialogs read them when they open.
        store(Setting::pcOrdClusterDialogLeft, Setting::pcOrdClusterDialogTop, c.pcord);
        store(Setting::clusterOptimisationDialogLeft, Setting::clusterOptimisationDialogTop, c.driver);
        form->action(QStringLiteral("cluster(3)"))->trigger();
        QApplication::processEvents();
        auto* driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
        ASSERT_TRUE(driver && driver->clusterDialog());
        PcOrdClusterDialog* pcord = driver->clusterDialog();
        // Frame geometry includes the title bar and borders, so dialogs whose contents are apart
        // but whose frames overlap still fail.
        const QRect d = driver->frameGeometry(), p = pcord->frameGeometry();
        EXPECT_TRUE(area.contains(d));
        EXPECT_TRUE(area.contains(p));
        // Only the widths count, because the dialogs are meant to stand side by side. Two frames
        // of 650 pixels fit on 1366 but not on 1280, where only staying inside the area is
        // required.
        const bool room = d.width() + p.width() <= area.width();
        if (qEnvironmentVariableIsSet("KAVRO_ROOM_BESIDE")) {
            EXPECT_TRUE(room) << d.width() << " + " << p.width() << " on " << area.width();
        }
        if (room) {
            EXPECT_FALSE(d.intersects(p))
                << d.x() << "," << d.y() << " " << d.width() << " and " << p.x() << "," << p.y() << " " << p.width();
            if (c.pcordStays) {
                EXPECT_EQ(pcord->pos(), c.pcord);
            }
            if (c.driverStays) {
                EXPECT_EQ(driver->pos(), c.driver);
            } else {
                // Without a place of its own the driver lines up with the top of the PC-ORD
                // dialog.
                EXPECT_EQ(d.top(), p.top());
            }
        }
        // The picture is taken only in the first case, the one with nothing remembered, so later
        // cases do not overwrite it.
        if (const QByteArray file = qgetenv("KAVRO_DELMORA_BESIDE_SHOT"); !file.isEmpty() && !c.pcordStays) {
            EXPECT_TRUE(form->screen()->grabWindow(0).save(QString::fromLocal8Bit(file), "PNG"));
        }
        driver->close();
        pcord->close();
        // Carries out the deletions that closing has posted, so that findChild in the next case
        // cannot return a dialog that is about to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same on screens that have room for both, each in a child run (the
// screen is read when the application starts).
TEST(DelmoraDriverBeside, OnScreensWithRoom) {
    for (const QSize s : {QSize(1600, 900), QSize(1366, 768)}) {
        SCOPED_TRACE(std::to_string(s.width()) + "x" + std::to_string(s.height()));
        const test::ChildRun run = test::runOnScreen(s.width(), s.height(), 1,
                                                     QStringLiteral("WeightedTwinspanWindow.DelmoraDriverOpensBeside*"),
                                                     {{QStringLiteral("KAVRO_ROOM_BESIDE"), QStringLiteral("1")}});
        // A child that did not finish has no exit code worth reading, so the test stops here.
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // The exit code alone is not enough: a googletest run whose filter matches nothing can
        // also end with 0. Asking for one passed test catches a renamed placement test.
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
    }
}

}  // namespace
}  // namespace kavro::gui
