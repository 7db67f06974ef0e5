// The beta-diversity dialog on the example table, opened from its menu item:
// the iterations check, a run of two iterations and the Whittaker line it
// leaves on the clipboard, and a colour without relevés. With KAVRO_BETA_SCREENSHOTS set to a
// folder the dialog is saved there as beta-diversity.png.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/similarity/beta_diversity_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

TEST(BetaDiversityDialogWindow, RunsFromTheMenuOnTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 0);

    form.action(QStringLiteral("totainte"))->trigger();
    QApplication::processEvents();
    auto* dialog = form.findChild<BetaDiversityDialog*>(QStringLiteral("BetaDiversityDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->groupOption()->isChecked());
    EXPECT_EQ(dialog->chosenLabel()->text(), QStringLiteral("1"));

    // Right after opening one relevé is chosen: Calculate says the least number and changes nothing.
    scripted.clipboard = "before\n";
    dialog->calculate();
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_NE(scripted.messages[0].text.find("at least 2"), std::string::npos) << scripted.messages[0].text;
    EXPECT_EQ(dialog->resultLabel(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->list()->topLevelItemCount(), 0);
    EXPECT_EQ(scripted.clipboard, "before\n");

    dialog->iterationsBox()->setText(QStringLiteral("0"));
    dialog->checkIterations();
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().text, "No of iterations: \"0\" is not accepted.\rType a whole number from 1 to 1000.");
    EXPECT_EQ(dialog->iterationsBox()->text(), QStringLiteral("100"));
    EXPECT_FALSE(dialog->pairsOption()->isEnabled());

    // A count with a fraction is refused as a count out of range is.
    dialog->iterationsBox()->setText(QStringLiteral("2.5"));
    dialog->checkIterations();
    EXPECT_EQ(scripted.messages.back().text,
              "No of iterations: \"2.5\" is not accepted.\rType a whole number from 1 to 1000.");
    EXPECT_EQ(dialog->iterationsBox()->text(), QStringLiteral("100"));
    dialog->iterationsBox()->setText(QStringLiteral("2"));
    dialog->checkIterations();
    // The first group of at least two relevés.
    for (int g = 1; g <= dialog->groupBar()->maximum() && dialog->maximumLabel()->text().toInt() < 2; ++g)
        dialog->groupBar()->setValue(g);
    const int largest = dialog->maximumLabel()->text().toInt();
    ASSERT_GE(largest, 2);
    dialog->relevesBar()->setValue(largest);
    EXPECT_EQ(dialog->chosenLabel()->text(), QString::number(largest));
    dialog->transformationChoice()->button(2)->setChecked(true);
    QTreeWidget* list = dialog->list();
    const QStringList measures = {"Inertia", "Euclidean", "Whittaker", "Jaccard", "Sorensen", "Harrison", "Williams"};
    ASSERT_EQ(list->columnCount(), measures.size());
    for (int k = 0; k < measures.size(); ++k) EXPECT_EQ(list->headerItem()->text(k), measures[k]);
    dialog->calculate();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int k = 0; k < measures.size(); ++k)
        EXPECT_NEAR(list->topLevelItem(0)->text(k).toDouble(), dialog->resultLabel(k)->text().toDouble(), 0.00051);
    // Every column, heading and values, fits the list's width without a scroll bar.
    dialog->show();
    QApplication::processEvents();
    const QAbstractItemView* view = list;
    int total = 0;
    for (int k = 0; k < list->columnCount(); ++k) {
        const int width = list->header()->sectionSize(k);
        EXPECT_GE(width, list->header()->sectionSizeHint(k)) << measures[k].toStdString();
        EXPECT_GE(width, view->sizeHintForColumn(k)) << measures[k].toStdString();
        total += width;
    }
    EXPECT_LE(total, list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const std::string whittaker = dialog->resultLabel(2)->text().toStdString();
    EXPECT_EQ(scripted.clipboard, "before\n" + whittaker + "\n");

    dialog->chooseColourMode();
    EXPECT_TRUE(dialog->colourList()->isVisible());
    EXPECT_FALSE(dialog->groupBar()->isVisible());

    // A colour no relevé has: the refusal names it, whatever the size still shown, and the results stay.
    int empty = 1;
    while (empty < 8 && betaColourCount(state, empty) > 0) ++empty;
    ASSERT_LT(empty, 8);
    dialog->colourList()->setCurrentIndex(empty);
    dialog->colourOption()->click();
    EXPECT_EQ(dialog->maximumLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->chosenLabel()->text(), QString::number(largest));
    const std::size_t before = scripted.messages.size();
    dialog->calculate();
    ASSERT_EQ(scripted.messages.size(), before + 1);
    EXPECT_EQ(scripted.messages.back().text.rfind("The chosen colour, " + releveColourName(empty) + ", holds no relev\xE9", 0),
              0U)
        << scripted.messages.back().text;
    EXPECT_EQ(dialog->resultLabel(2)->text().toStdString(), whittaker);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(scripted.clipboard, "before\n" + whittaker + "\n");
    dialog->chooseGroupMode();

    const QByteArray target = qgetenv("KAVRO_BETA_SCREENSHOTS");
    if (!target.isEmpty()) {
        // The picture shows a run as a user makes it: ten samples of half the group.
        dialog->relevesBar()->setValue(largest / 2);
        dialog->iterationsBox()->setText(QStringLiteral("10"));
        dialog->checkIterations();
        dialog->calculate();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().toImage().save(QString::fromLocal8Bit(target) + "/beta-diversity.png", "PNG"));
    }
    dialog->close();
}

}  // namespace
}  // namespace kavro::gui
