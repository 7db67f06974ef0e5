// The Matching view of the example table (cut into groups at its
// separators) in the running window, and its sorting dialog. With
// KAVRO_MATCHING_SCREENSHOTS set to a folder the picture is saved there as
// matching-view.png.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/similarity/matching_model.h"
#include "gui/dialogs/similarity/matching_sort_dialog.h"
#include "gui/main_window.h"
#include "main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

bool shows(const DisplayList& list, const std::string& text) {
    for (const DisplayItem& item : list.items)
        if (const auto* run = std::get_if<TextRun>(&item); run && run->text.find(text) != std::string::npos) return true;
    return false;
}

TEST(MatchingScreenshot, ViewOfTheExampleTableAndItsSortingDialog) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 0);

    form.action(QStringLiteral("combinde(1)"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(state.matching.shownIndex, 1);
    ASSERT_TRUE(state.matching.model);
    const std::int32_t G = state.matching.model->groupCount();
    EXPECT_GT(G, 1);
    EXPECT_TRUE(shows(state.view.display, "Frequency-Positive Fidelity Index"));
    EXPECT_TRUE(shows(state.view.display, "Number of relev\xE9s:"));
    EXPECT_FALSE(form.topMenu(MenuFile)->menuAction()->isEnabled());
    EXPECT_TRUE(form.topMenu(MenuAnalysis)->menuAction()->isEnabled());
    EXPECT_TRUE(form.action(QStringLiteral("matching.sortReleves"))->isEnabled());
    const QImage view = form.grab().toImage();

    // The sorting dialog: the column label names "Max." and "Qual.", the
    // short head stores the best group of every relevé and leaves the dialog open.
    MatchingSortDialog dialog(state, scripted.platform(), form.runner(), &form);
    dialog.columnBar()->setValue(G + 1);
    EXPECT_EQ(dialog.columnLabel()->text(), QStringLiteral("Max."));
    dialog.columnBar()->setValue(G + 2);
    EXPECT_EQ(dialog.columnLabel()->text(), QStringLiteral("Qual."));
    dialog.columnBar()->setValue(G + 1);
    dialog.shortHeadButton()->click();
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().text, "Selected measure was stored to short headers.");
    const std::string& head = state.table.shortHeaderValues[static_cast<std::size_t>(state.table.releveNumbers[1].id)];
    EXPECT_EQ(head.substr(0, 1), " ");

    form.action(QStringLiteral("combinde(1)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(state.matching.shownIndex, 0);
    EXPECT_TRUE(form.topMenu(MenuFile)->menuAction()->isEnabled());

    const QByteArray target = qgetenv("KAVRO_MATCHING_SCREENSHOTS");
    if (!target.isEmpty()) {
        EXPECT_TRUE(view.save(QString::fromLocal8Bit(target) + "/matching-view.png", "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
