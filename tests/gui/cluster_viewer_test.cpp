// The cluster-partition viewer on the example table as a new user meets it:
// a cluster table made by R's cutree opens through "&PC-ORD", a level cuts
// the table and numbers the short headers, the tree draws over the canvas
// and releases; SYN-TAX results from the same R run sort the table, and a
// result kept by closing with No comes back through "&PC-ORD". With
// KAVRO_CLUSTER_SCREENSHOTS set to a folder the viewer and the dendrogram
// are saved there (cluster-viewer.png, cluster-dendrogram.png).

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "gui/dialogs/classification/cluster_viewer.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

const std::string kFixtures = std::string(KAVRO_FIXTURES) + "/clusters/meadows/";

ClusterPartitionViewer* viewerOf(MainWindow& form) {
    return form.findChild<ClusterPartitionViewer*>(QStringLiteral("ClusterPartitionViewer"), Qt::FindDirectChildrenOnly);
}

// The main window with the viewer painted where it stands.
QImage withViewer(MainWindow& form, ClusterPartitionViewer* viewer) {
    QImage shot = form.grab().toImage();
    QPainter p(&shot);
    p.drawPixmap(viewer->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)), viewer->grab());
    return shot;
}

int separatorCount(const AppState& s) {
    int count = 0;
    for (std::int32_t c = 1; c <= s.table.releveCount; ++c) count += s.table.releveSeparatorLevels[c] > 0;
    return count;
}

TEST(ClusterViewerWindow, CutreeTableSyntaxResultsAndTheTree) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_EQ(state.table.releveCount, 36);

    // Sorting > Sort Relevés by Clusters > &PC-ORD asks for the cluster table.
    scripted.fileAnswers.push_back(kFixtures + "cutree.csv");
    form.action(QStringLiteral("clussort(1)"))->trigger();
    QApplication::processEvents();
    ClusterPartitionViewer* viewer = viewerOf(form);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_EQ(viewer->levelList()->count(), 34);
    EXPECT_EQ(viewer->levelList()->currentRow(), 33);
    EXPECT_EQ(viewer->levelList()->item(33)->text(), QStringLiteral("Gr_2"));
    EXPECT_EQ(separatorCount(state), 0);

    // Beside the table's columns, where the pictures show both.
    viewer->move(form.mapToGlobal(QPoint(form.width() - viewer->width() - 40, 110)));
    // Four clusters, numbered into the short headers.
    viewer->levelList()->setCurrentRow(31);
    viewer->shortHeadBox()->setChecked(true);
    viewer->applyLevel();
    QApplication::processEvents();
    EXPECT_EQ(separatorCount(state), 3);
    EXPECT_EQ(state.table.shortHeaderValues[state.table.releveNumbers[1].id], "1");
    const QImage listShot = withViewer(form, viewer);

    // The tree over the canvas; the main window waits meanwhile.
    viewer->treeButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(state.clusters.viewer.treeMode);
    EXPECT_FALSE(form.menuBar()->isEnabled());
    const bool titled = std::any_of(state.view.display.items.begin(), state.view.display.items.end(), [](const DisplayItem& i) {
        const auto* t = std::get_if<TextRun>(&i);
        return t && t->text == "Cluster Analysis Dendrogram";
    });
    EXPECT_TRUE(titled);
    EXPECT_LT(viewer->height(), 120);  // shrunk to the toggle
    const QImage treeShot = withViewer(form, viewer);
    viewer->treeButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(state.clusters.viewer.treeMode);
    EXPECT_TRUE(form.menuBar()->isEnabled());

    // A chosen table is no waiting result: closing asks nothing.
    viewer->close();
    QApplication::processEvents();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_EQ(viewerOf(form), nullptr);

    // SYN-TAX results of the same tree sort the table and reach the viewer.
    scripted.fileAnswers.push_back(kFixtures + "dendrogram.den");
    scripted.fileAnswers.push_back(kFixtures + "sequence.dat");
    form.action(QStringLiteral("clussort(3)"))->trigger();
    QApplication::processEvents();
    viewer = viewerOf(form);
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->levelList()->count(), 34);
    EXPECT_EQ(viewer->levelList()->item(0)->text(), QStringLiteral("Group_35"));

    // Closed with No, the result comes back through "&PC-ORD" without a file dialog.
    scripted.messageAnswers.push_back(MsgResult::No);
    viewer->close();
    QApplication::processEvents();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "Discard results of current Cluster Analysis?");
    const std::size_t dialogs = scripted.fileDialogs.size();
    form.action(QStringLiteral("clussort(1)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(scripted.fileDialogs.size(), dialogs);
    viewer = viewerOf(form);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->levelList()->count(), 34);

    const QByteArray target = qgetenv("KAVRO_CLUSTER_SCREENSHOTS");
    if (!target.isEmpty()) {
        EXPECT_TRUE(listShot.save(QString::fromLocal8Bit(target) + "/cluster-viewer.png", "PNG"));
        EXPECT_TRUE(treeShot.save(QString::fromLocal8Bit(target) + "/cluster-dendrogram.png", "PNG"));
    }
    scripted.messageAnswers.push_back(MsgResult::Yes);
    viewer->close();
    QApplication::processEvents();
}

// The viewer's DELMORA buttons score the selected levels into the clipboard,
// from the last selected level up, on the numbers of the short headers.
TEST(ClusterViewerWindow, DelmoraButtonsScoreTheSelectedLevels) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    for (std::int32_t id = 1; id <= state.table.releveCount; ++id) state.table.shortHeaderValues[id] = std::to_string(id % 7);
    scripted.fileAnswers.push_back(kFixtures + "cutree.csv");
    form.action(QStringLiteral("clussort(1)"))->trigger();
    QApplication::processEvents();
    ClusterPartitionViewer* viewer = viewerOf(form);
    ASSERT_NE(viewer, nullptr);
    for (int row : {31, 32, 33}) viewer->levelList()->item(row)->setSelected(true);
    const auto click = [&](const QString& caption) {
        for (QPushButton* b : viewer->findChildren<QPushButton*>())
            if (b->text() == caption) {
                EXPECT_TRUE(b->isEnabled()) << caption.toStdString();
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    };

    click(QStringLiteral("DELMORA (&Internal)"));
    QApplication::processEvents();
    EXPECT_EQ(std::count(scripted.clipboard.begin(), scripted.clipboard.end(), '\n'), 3) << scripted.clipboard;
    EXPECT_EQ(state.clusters.externalRunStep, 40);

    scripted.messages.clear();
    click(QStringLiteral("&DELMORA (External)"));
    QApplication::processEvents();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "Resulting data were saved into the clipboard.");
    EXPECT_NE(scripted.clipboard.find("DELMORA (external)"), std::string::npos);
    for (const char* level : {"\n 2\t", "\n 3\t", "\n 4\t"})
        EXPECT_NE(scripted.clipboard.find(level), std::string::npos) << level << scripted.clipboard;
    scripted.messageAnswers.push_back(MsgResult::Yes);
    viewer->close();
    QApplication::processEvents();
}

}  // namespace
}  // namespace kavro::gui
