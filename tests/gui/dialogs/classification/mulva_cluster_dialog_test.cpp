// The MULVA cluster dialog on the example table, its engine a fake of the
// scripted platform. With KAVRO_MULVA_SCREENSHOT set to a file name, a
// picture of the dialog is saved there (docs/screenshots/mulva-cluster.png
// is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QFontMetrics>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"
#include "gui/dialogs/classification/mulva_cluster_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Runs the MULVA dialog from its controls to the sorted table without a real engine. SetUp puts a
// stub engine beside the program path, and each fake process queued by engineHalves writes a small
// result file where the dialog asked the engine to run. continueRun() starts the queued fakes, one
// for each number of clusters, and the dialog reads their output. One run sorts the table; an
// interval fills the shared viewer state and opens the viewer. The fakes must therefore be queued
// before continueRun(), one for each run expected.
class MulvaDialog : public StartedWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        scripted.fileAnswers.push_back(exampleTable(work));
        form->action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 4);
        // The program path and the stub engine share the temporary folder, so an engine looked for
        // beside the program is found there.
        state.shell.programFile = work + "/kavro";
        const std::string engine = work + "/kavro-cluster";
        // The unnamed stream closes at the end of the statement, so the file exists before its
        // permissions are set.
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        state.selectors.releveColourIndex = 0;
    }

    // A fake run: records in reverse order, the first half cluster 1, the rest cluster 2.
    void engineHalves(int records) {
        // Each result line is one blank followed by fields seven characters wide, so the two lines
        // stay aligned record by record.
        std::string sequence = " ", clusters = " ";
        for (int p = 0; p < records; ++p) {
            // For 5 records the sequence reads 5 4 3 2 1 and the clusters 1 1 2 2 2, because 5 / 2
            // is 2 and the odd record goes to cluster 2.
            sequence += rightAlign(std::to_string(records - p), 7);
            clusters += rightAlign(p < records / 2 ? "1" : "2", 7);
        }
        const std::string text = " SEQUENCE RESULTS:\r\n" + sequence + "\r\n CLASSIFICATION:\r\n" + clusters + "\r\n\r\n";
        ScriptedPlatform::FakeProcess fake;
        // The text is captured by value because the fake runs long after this method has returned.
        fake.work = [text](const ProcessRequest& r) {
            // Binary mode writes the line ends exactly as given, on any platform.
            std::ofstream(fs::path(r.workingDirectory) / "prinda", std::ios::binary) << text;
        };
        scripted.fakeProcesses.push_back(fake);
    }
};

// The introduction is shown whole, its lines clear of the dialog's border.
TEST_F(MulvaDialog, IntroductionFitsTheDialog) {
    form->action(QStringLiteral("cluster(1)"))->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<MulvaClusterDialog*>(QStringLiteral("MulvaClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    const QLabel* intro = nullptr;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("The program classifies"))) intro = label;
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->wordWrap());
    // A widget's geometry is in its parent's coordinates, so this comparison counts on the label
    // lying directly on the dialog.
    EXPECT_TRUE(dialog->rect().contains(intro->geometry())) << intro->geometry().width() << " " << dialog->width();
    // The area left for the text, moved from the label's own coordinates into the dialog's.
    const QRect text = intro->contentsRect().translated(intro->pos());
    // A wrapped label needs more height as it gets narrower; this asks for the height at the width
    // it really has.
    EXPECT_GE(intro->height(), intro->heightForWidth(intro->width())) << "a line is cut off";
    EXPECT_LE(text.right(), dialog->width() - 6) << "the lines run into the border";
    // No word is too long for a line.
    const QFontMetrics metrics(intro->font());
    // The text is wrapped again in a box of the same width and ample height. A word longer than a
    // line would make the result wider than the box, and too many lines would make it taller than
    // the label.
    const QRect needed = metrics.boundingRect(QRect(0, 0, text.width(), 10000), Qt::TextWordWrap, intro->text());
    EXPECT_LE(needed.width(), text.width());
    EXPECT_LE(needed.height(), text.height());
}

TEST_F(MulvaDialog, OpensOnItsDefaultsAndOneRunSortsTheTable) {
    form->action(QStringLiteral("cluster(1)"))->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<MulvaClusterDialog*>(QStringLiteral("MulvaClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    const int releves = state.table.releveCount;
    EXPECT_EQ(dialog->scaleChoice()->checkedId(), 1);
    EXPECT_EQ(dialog->resemblanceChoice()->checkedId(), 4);
    EXPECT_EQ(dialog->linkageChoice()->checkedId(), 1);
    EXPECT_FALSE(dialog->scalarChoice()->button(1)->isEnabled());
    // The box opens on the largest number of clusters, one fewer than the relevés, and the
    // interval caption repeats it.
    EXPECT_EQ(dialog->clustersBox()->text(), QString::number(releves - 1));
    EXPECT_EQ(dialog->intervalBox()->text(), QStringLiteral("Interval 2-") + QString::number(releves - 1));
    EXPECT_FALSE(dialog->intervalBox()->isChecked());
    // Ordinal scale enables the transformations; a box without a number leaves the caption.
    dialog->scaleChoice()->button(2)->click();
    EXPECT_TRUE(dialog->scalarChoice()->button(1)->isEnabled());
    dialog->clustersBox()->setText(QStringLiteral("5"));
    // The valid 5 comes first so that the caption has a known value to keep when the word is
    // typed.
    dialog->clustersBox()->setText(QStringLiteral("five"));
    EXPECT_EQ(dialog->intervalBox()->text(), QStringLiteral("Interval 2-5"));
    // A usable number is needed again before the run. Two clusters also match what the fake engine
    // returns.
    dialog->clustersBox()->setText(QStringLiteral("2"));
    if (const QByteArray file = qgetenv("KAVRO_MULVA_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(file), "PNG"));
    }
    const MulvaParams p = dialog->params();
    EXPECT_EQ(p.scale, MulvaScale::Ordinal);
    // The resemblance in the parameters is not the id of the button: id 4 was checked on opening,
    // and with the ordinal scale the value is 14.
    EXPECT_EQ(p.resemblance, 14);

    engineHalves(releves);
    EXPECT_TRUE(dialog->continueRun());
    QApplication::processEvents();
    ASSERT_EQ(scripted.processesStarted.size(), 1u);
    // The last relevé (record N) now stands first.
    EXPECT_EQ(state.table.releveNumbers[1].id, releves);
    // The separator stands at the last column of the first cluster: with 36 relevés, at column 18.
    EXPECT_EQ(state.table.releveSeparatorLevels[static_cast<std::size_t>(releves / 2)], 1);
    // After a run that succeeds the dialog is gone, so its pointer must not be used below the
    // call.
    EXPECT_EQ(form->findChild<MulvaClusterDialog*>(QStringLiteral("MulvaClusterDialog")), nullptr);
}

TEST_F(MulvaDialog, AnIntervalOpensTheViewer) {
    MulvaClusterDialog* dialog = new MulvaClusterDialog(state, scripted.platform(), form->runner(), form.get());
    dialog->clustersBox()->setText(QStringLiteral("3"));
    // With 3 in the box the interval covers 3 and 2 clusters, hence two runs and two fakes.
    dialog->intervalBox()->setChecked(true);
    engineHalves(state.table.releveCount);
    engineHalves(state.table.releveCount);
    // The front of the queue serves the first run. The reference is taken after both fakes are
    // queued, since adding to a container can move its elements.
    ScriptedPlatform::FakeProcess& three = scripted.fakeProcesses.front();
    const auto halves = three.work;
    // Three clusters the first time: the last relevé alone in cluster 3.
    three.work = [halves, n = state.table.releveCount](const ProcessRequest& r) {
        std::string sequence = " ", clusters = " ";
        for (int p = 0; p < n; ++p) {
            sequence += rightAlign(std::to_string(n - p), 7);
            // With 36 relevés this puts 1 in cluster 3, 17 in cluster 1 and 18 in cluster 2.
            // Position 0 is the last relevé, because the sequence runs backwards.
            clusters += rightAlign(p == 0 ? "3" : p < n / 2 ? "1" : "2", 7);
        }
        std::ofstream(fs::path(r.workingDirectory) / "prinda", std::ios::binary)
            << " SEQUENCE RESULTS:\r\n" + sequence + "\r\n CLASSIFICATION:\r\n" + clusters + "\r\n";
    };
    EXPECT_TRUE(dialog->continueRun());
    QApplication::processEvents();
    EXPECT_EQ(scripted.processesStarted.size(), 2u);
    EXPECT_TRUE(state.clusters.viewer.loaded);
    // The levels stand in the order of the runs, from the largest number of clusters down to 2.
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Group_3", "Group_2"}));
    EXPECT_NE(form->findChild<QWidget*>(QStringLiteral("ClusterPartitionViewer")), nullptr);
}

TEST_F(MulvaDialog, FrameCaptions) {
    form->action(QStringLiteral("cluster(1)"))->trigger();
    QApplication::processEvents();
    auto* dialog = form->findChild<MulvaClusterDialog*>(QStringLiteral("MulvaClusterDialog"));
    ASSERT_NE(dialog, nullptr);
    // The titles are collected first so that a missing caption can be reported together with those
    // found.
    QStringList titles;
    for (const QGroupBox* frame : dialog->findChildren<QGroupBox*>()) titles << frame->title();
    // The blank at the end belongs to each caption; the comparison is exact and fails without it.
    for (const QString& caption : {QStringLiteral("Relev\u00e9s Used in Analysis "), QStringLiteral("Data Exported "),
                                   QStringLiteral("Resemblance Function "), QStringLiteral("Clusters ")})
        EXPECT_TRUE(titles.contains(caption)) << caption.toStdString() << " among " << titles.join(QStringLiteral("|")).toStdString();
}

}  // namespace
}  // namespace kavro::gui
