// A DELMORA run as a user makes it on the example table, with the real
// cluster engine: three parameter sets added from the PC-ORD dialog beside
// the driver, the altitude header field as the external variable, then the
// same list by the internal criterion. With KAVRO_DELMORA_RUN_SHOT set to a
// file name, a picture of the results window is saved there
// (docs/screenshots/delmora-results.png is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/app/app_state.h"
#include "core/formats/delmora_files.h"
#include "core/util/files.h"
#include "gui/dialogs/classification/delmora_results_dialog.h"
#include "gui/dialogs/classification/delmora_run_dialog.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/real_processes.h"
#include "support/scripted_platform.h"

#ifdef KAVRO_CLUSTER_ENGINE

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

class DelmoraWithTheEngine : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_EQ(state.table.releveCount, 36);
        state.shell.programFile = (fs::path(KAVRO_CLUSTER_ENGINE).parent_path() / "kavro").string();
        // Each start runs the engine for real and waits for it.
        for (int k = 0; k < 6; ++k) {
            ScriptedPlatform::FakeProcess engine;
            engine.work = [](const ProcessRequest& request) {
                RealProcesses processes;
                ProcessRequest r = request;
                r.program = KAVRO_CLUSTER_ENGINE;
                const ProcessResult started = processes.start(r);
                ASSERT_TRUE(started.started);
                std::optional<int> status;
                while (!(status = processes.exitStatus(started.pid)))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ASSERT_EQ(status, 0) << readWholeFile(r.stdoutFile).value_or("");
            };
            scripted.fakeProcesses.push_back(engine);
        }
    }

    void addSet(DelmoraRunDialog* driver, int distance, int linkage, int transformation) {
        PcOrdParams p = driver->clusterDialog()->params();
        p.distance = distance;
        p.linkage = linkage;
        p.transformation = transformation;
        driver->clusterDialog()->setParams(p);
        driver->addSwitches();
    }
};

TEST_F(DelmoraWithTheEngine, ThreeSetsByAltitudeThenByTheSpecies) {
    form->action(QStringLiteral("cluster(3)"))->trigger();
    QApplication::processEvents();
    auto* driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
    ASSERT_TRUE(driver && driver->clusterDialog());
    addSet(driver, 0, 3, 0);  // Sorensen, group average, square root
    addSet(driver, 3, 5, 2);  // Euclidean, Ward, logarithm
    addSet(driver, 2, 6, 1);  // Jaccard, flexible beta, pseudospecies
    ASSERT_EQ(driver->sets().size(), 3u) << scripted.lastMessage();
    driver->largestBox()->setText(QStringLiteral("8"));
    driver->externalOption()->setChecked(true);

    // Run asks for the variable first: Yes, then the Altitude field in the chooser.
    scripted.messageAnswers.push_back(MsgResult::Yes);
    QTimer::singleShot(0, [this] {
        auto* chooser = dynamic_cast<HeaderFieldSortDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        const auto found = chooser->fieldList()->findItems(QStringLiteral("Altitude"), Qt::MatchContains);
        ASSERT_EQ(found.size(), 1);
        chooser->fieldList()->setCurrentItem(found.front());
        chooser->sortAndClose();
    });
    EXPECT_EQ(driver->runList(), DelmoraRunOutcome::NeedsEnvData);
    EXPECT_EQ(state.clusters.delmora.selectedHeaderField, "Altitude");

    const std::string external = qEnvironmentVariableIsSet("KAVRO_DELMORA_KEEP") ? "/tmp/altitude.opt" : work + "/altitude.opt";
    scripted.fileAnswers.push_back(external);
    ASSERT_EQ(driver->runList(), DelmoraRunOutcome::Written) << scripted.lastMessage();
    EXPECT_EQ(scripted.processesStarted.size(), 3u);

    const auto read = readDelmoraResult(readWholeFile(external).value_or(""));
    ASSERT_TRUE(read.ok());
    const DelmoraResult& result = *read.staged;
    ASSERT_EQ(result.descriptions.size(), 3u);
    ASSERT_EQ(result.scores.size(), 7u);  // 2..8 clusters
    // Every set finds the three communities at 3 clusters, which tell the
    // altitudes apart far better than 2.
    for (std::size_t set = 0; set < 3; ++set) {
        ASSERT_TRUE(result.scores[0][set] && result.scores[1][set]);
        EXPECT_DOUBLE_EQ(*result.scores[1][set], *result.scores[1][0]);
        EXPECT_GT(*result.scores[1][set], *result.scores[0][set] + 0.3);
    }

    DelmoraResultsDialog* results = nullptr;
    for (QDialog* d : form->findChildren<QDialog*>())
        if (auto* r = dynamic_cast<DelmoraResultsDialog*>(d); r && r->isVisible()) results = r;
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->variableLabel()->text(), QStringLiteral(" Altitude"));
    EXPECT_EQ(results->largestLabel()->text(), QStringLiteral("8"));
    EXPECT_EQ(results->setList()->count(), 3);
    // At 6 clusters the sets part: group average ranks first.
    results->setClusters(6);
    QApplication::processEvents();
    EXPECT_TRUE(results->setList()->itemText(0).contains(QStringLiteral("Group Average")));
    if (const QByteArray file = qgetenv("KAVRO_DELMORA_RUN_SHOT"); !file.isEmpty()) {
        EXPECT_TRUE(results->grab().save(QString::fromLocal8Bit(file), "PNG"));
    }
    results->close();

    // The same list by the species.
    form->action(QStringLiteral("cluster(3)"))->trigger();
    QApplication::processEvents();
    driver = form->findChild<DelmoraRunDialog*>(QStringLiteral("DelmoraRunDialog"));
    ASSERT_TRUE(driver);
    if (driver->sets().empty()) {
        addSet(driver, 0, 3, 0);
        addSet(driver, 3, 5, 2);
        addSet(driver, 2, 6, 1);
    }
    driver->largestBox()->setText(QStringLiteral("8"));
    driver->internalOption()->setChecked(true);
    const std::string internal = qEnvironmentVariableIsSet("KAVRO_DELMORA_KEEP") ? "/tmp/species.opt" : work + "/species.opt";
    scripted.fileAnswers.push_back(internal);
    ASSERT_EQ(driver->runList(), DelmoraRunOutcome::Written) << scripted.lastMessage();
    const auto bySpecies = readDelmoraResult(readWholeFile(internal).value_or(""));
    ASSERT_TRUE(bySpecies.ok());
    const DelmoraResult& r = *bySpecies.staged;
    ASSERT_EQ(r.scores.size(), 7u);
    for (std::size_t set = 0; set < 3; ++set) {
        ASSERT_TRUE(r.scores[0][set] && r.scores[1][set]);
        EXPECT_DOUBLE_EQ(*r.scores[1][set], *r.scores[1][0]);
        EXPECT_GT(*r.scores[1][set], *r.scores[0][set]);
    }
    EXPECT_EQ(scripted.clipboard.substr(0, state.currentTableFile.size()), state.currentTableFile);
}

}  // namespace
}  // namespace kavro::gui

#endif
