// Species response curves on the example table, with relevé moisture means
// in the short headers, run through R from the Analysis menu: one species
// gives the graph and four models, a group of five lists one value each and
// re-sorts by another. With KAVRO_RESPONSE_SCREENSHOTS set to a folder the
// graph window is saved there as response-curves.png.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include "core/app/app_state.h"
#include "core/app/indicators/indicator_commands.h"
#include "core/util/numtext.h"
#include "gui/dialogs/indicators/response_curves_dialog.h"
#include "gui/dialogs/indicators/response_graph_window.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/real_processes.h"

namespace kavro::gui {
namespace {

TEST(ResponseCurvesWindow, OneSpeciesAndAGroupOnTheExampleTable) {
    ASSERT_FALSE(installedRscript().empty())
        << "R (Rscript) is not installed: run scripts/deps.sh (r-base-core, r-cran-mgcv)";
    QTemporaryDir dir;
    RealProcessPlatform r;
    AppState state;
    MainWindow form(state, r.platform);
    openExampleTableForPictures(form, r.ui, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 10);
    state.shell.programFile = KAVRO_SOURCE_DIR "/tools/r/kavro";
    ASSERT_TRUE(storeIndicatorAveragesInHead(state, r.platform, 4));  // moisture

    form.action(QStringLiteral("ecograd2"))->trigger();
    QApplication::processEvents();
    auto* dialog = form.findChild<ResponseCurvesDialog*>(QStringLiteral("ResponseCurvesDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->modeOption(0)->text().startsWith(QStringLiteral("Analyse Species ")));
    EXPECT_FALSE(dialog->groupFunctions()->button(0)->isEnabled());
    for (int order = 1; order <= 3; ++order)
        EXPECT_EQ(dialog->glmModels()->button(10 + order)->text(), QStringLiteral("Order of Polynomial %1").arg(order));

    // The most frequent species of the table.
    std::int32_t best = 1;
    for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row)
        if (state.table.speciesFrequencies[static_cast<std::size_t>(state.table.speciesRecords[row].id)] >
            state.table.speciesFrequencies[static_cast<std::size_t>(state.table.speciesRecords[best].id)])
            best = row;
    state.view.currentSpeciesRow = best;
    dialog->refreshCaptions();

    QStringList oneSpecies;
    bool pictured = false;
    dialog->onGraphShown = [&](QDialog& shown) {
        auto& graph = static_cast<ResponseGraphWindow&>(shown);
        pictured = !graph.picture()->pixmap().isNull();
        oneSpecies = graph.lines();
        EXPECT_FALSE(graph.valueFrame()->isVisible());
        EXPECT_TRUE(graph.bannerCaption()->isVisible());
        const QByteArray target = qgetenv("KAVRO_RESPONSE_SCREENSHOTS");
        if (!target.isEmpty()) {
            EXPECT_TRUE(graph.grab().toImage().save(QString::fromLocal8Bit(target) + "/response-curves.png", "PNG"));
        }
        graph.accept();
    };
    ASSERT_EQ(dialog->calculate(), ResponseOutcome::Shown) << r.ui.lastMessage();
    EXPECT_TRUE(pictured);
    // Four blocks of six fields with an empty line between blocks.
    EXPECT_EQ(oneSpecies.size(), 27);
    EXPECT_TRUE(oneSpecies[0].startsWith(QStringLiteral("Gauss Optimum:\t")));

    // A group of five red species.
    for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row)
        state.table.speciesColours[static_cast<std::size_t>(row)].index = row <= 5 ? 1 : 0;
    state.selectors.speciesColourIndex = 1;
    dialog->chooseMode(1);
    EXPECT_TRUE(dialog->groupFunctions()->button(0)->isEnabled());
    QStringList byOptimum, byMinimum;
    dialog->onGraphShown = [&](QDialog& shown) {
        auto& graph = static_cast<ResponseGraphWindow&>(shown);
        EXPECT_TRUE(graph.valueFrame()->isVisible());
        byOptimum = graph.lines();
        graph.chooseValue(1);
        byMinimum = graph.lines();
        graph.accept();
    };
    ASSERT_EQ(dialog->calculate(), ResponseOutcome::Shown) << r.ui.lastMessage();
    ASSERT_EQ(byOptimum.size(), 5);
    ASSERT_EQ(byMinimum.size(), 5);
    const auto values = [](const QStringList& lines) {
        std::vector<double> v;
        for (const QString& line : lines) v.push_back(readLeadingNumber(line.section(QLatin1Char('\t'), 1).toStdString()));
        return v;
    };
    const std::vector<double> optima = values(byOptimum), minima = values(byMinimum);
    EXPECT_TRUE(std::is_sorted(optima.begin(), optima.end()));
    EXPECT_TRUE(std::is_sorted(minima.begin(), minima.end()));
    dialog->close();
}

}  // namespace
}  // namespace kavro::gui
